#pragma once

#include "forms/base/ufrmCad_SP.h"
#include "registers/uEnderecos.h"
#include "services/uLocal.h"

class QLineEdit;
class TfrmSemelhantes;

// The shared body of the address geography registers (states, cities, districts, neighbourhoods,
// streets): the homologation right, the key of the three procedures, the parent picked in its own
// register and locked while altering, and the name checks of a save. A register gives its controls,
// its query, its fields and the parameters of its procedures.
class TfrmCadGeografia : public TfrmCad_SP
{
    Q_OBJECT
public:
    explicit TfrmCadGeografia(QWidget *parent = nullptr);

    bool Homologa = false;
    QLabel *lblAviso = nullptr;

    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;

protected:
    // The form's and its buttons' rights: the code, +1 include, +2 alter, +5 delete.
    void DefineTags(int tag);
    // The procedures and their key ("@idCidade"), declared with its direction, and the result "@Retorno".
    void DeclaraProcedimentos(const QString &spi, const QString &spu, const QString &spd,
                              const QString &chave, db::ParamDirection direcaoDaChave);
    // The parent's button, made a search box with its edit, and the warning that it is locked.
    QPushButton *CriaBotaoDoPai(const char *nome, QLineEdit *campoDoPai, const QString &aviso);

    // The fields of the entry, common to including and altering.
    virtual void Parametros(db::StoredProc &procedimento, bool homologado) = 0;
    // The parents' keys a new entry starts with.
    virtual void LimpaPais() {}
    // The name checks of a save: true after refusing a duplicate; the similar entry taken instead, 0 for
    // none, -1 when the finder was closed without a choice.
    virtual bool ExisteDuplicado() { return false; }
    virtual int EscolheSemelhante() { return 0; }

    // The shared forms of those checks, run only when the name is new (see DeveVerificarNome).
    bool ExisteDuplicado(const QString &digitado, const QString &doRegistro, const QString &sql,
                         db::Params parametros, const QString &mensagem);
    int EscolheSemelhante(const QString &digitado, const QString &doRegistro, TfrmSemelhantes &semelhantes);
    // The similar entry shown in the list in place of the typed one: nothing is saved.
    void MostraSemelhante(int id);
    // Saves and unlocks the parent.
    void Grava();

    // Picks a parent in its register (Cadastro), keeping its key in id and showing its fields.
    template <class Cadastro> void EscolhePai(int &id)
    {
        if (EscolheNoCadastro<Cadastro>(this, id))
            RetornaDados();
    }

    void FormShow() override;
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;

private:
    void travaPai(bool travado);

    QString chave;
    bool chaveDeEntrada = false;
    QLineEdit *campoDoPai = nullptr;
    QPushButton *botaoDoPai = nullptr;
};
