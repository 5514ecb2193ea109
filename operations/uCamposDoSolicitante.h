#pragma once

#include "db/Cursor.h"
#include "db/Dataset.h"

#include <QString>

#include <functional>
#include <initializer_list>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TBlocoEndereco;
class TMaskEdit;

namespace balcao {

// Opens the people picker of the contract (its requesters, of age, when `solicitante`); `escolhida` takes
// the chosen person's key and row. False when the user gives up.
bool EscolhePessoaDoContrato(int idContrato, const QString &cdContrato, bool solicitante,
                             const std::function<void(int idPessoa, const db::Cursor &pessoa)> &escolhida);

// The page of the person a counter register is made out to: the requester of a rental or reservation,
// the buyer of a sale (whose columns call it the requester too). The registers derive from it, as from
// CamposDoContrato, so that the edits stay theirs by name; each register adds its own fields, lays the
// page out, keeps its columns and words its checks.
struct CamposDoSolicitante
{
    int idSolicitante = 0;
    int idLogradouro = 0;

    QWidget *tbsSolicitante = nullptr;
    QLineEdit *edtSolicitante = nullptr;
    QPushButton *btnSolicitante = nullptr;
    QLineEdit *edtRgSolicitante = nullptr;
    TMaskEdit *EdtCPFSolicitante = nullptr;
    QLineEdit *EdtFonesSolicitante = nullptr;
    TBlocoEndereco *Endereco = nullptr;
    QComboBox *cmbEstado = nullptr, *cmbCidade = nullptr, *cmbBairro = nullptr, *cmbLogradouro = nullptr;
    QLineEdit *EdtCep = nullptr, *EdtNn = nullptr, *EdtDsComplemento = nullptr;
    QPushButton *BtnLogradouroReside = nullptr;

    // Adds the page "tbs<papel>" to the tabs and creates on it, in tab order, the person's name with its
    // finder, RG, CPF and phones ("edt<papel>", "btn<papel>", "edtRg<papel>", "EdtCPF<papel>",
    // "EdtFones<papel>"); the phones keep `tamanhoDosFones` characters, as the procedures do.
    void criaSolicitante(QTabWidget *abas, const QString &titulo, const QString &papel, int tamanhoDosFones);
    // Then the address combos (the chosen street in idLogradouro), the number and the complement.
    void criaEndereco();
    // The button that picks the street in the street register beside the form; the number is next.
    void criaBotaoDaRua(QWidget *form);

    // Where a register's list keeps the requester.
    struct Colunas
    {
        const char *pessoa, *nome, *rg, *cpf, *fones, *logradouro, *numero, *complemento;
    };
    // The requester's key, street, name, RG, CPF, phones, number and complement from the list's current row;
    // the address combos are the register's to show.
    void mostraDaLista(const db::Cursor &lista, const Colunas &colunas);
    // Shows nmPessoa, cdRG, cdCPF and cdTelefones of the row.
    void mostraSolicitante(const db::Cursor &pessoa);
    // The contract's requester picked and shown; nothing changes when the user gives up.
    void escolheSolicitanteDoContrato(int idContrato, const QString &cdContrato);
    // Shows the name, RG, CPF and phones of idSolicitante as the person register has them, and gives the
    // row read (also cdFoneSMS, dsEmail and dtNascimento); empty when there is no such person.
    db::Dataset mostraPessoa();

    // A rule of the page: when it does not hold, its message is shown and its control focused.
    struct Exigencia
    {
        bool cumprida;
        QString mensagem;
        QWidget *foco;
    };
    // The first rule that does not hold is refused on this page (see recusa); true when all hold. Every rule
    // is read before the first refusal, so a rule is a plain look at the controls.
    bool verificaSolicitante(QTabWidget *abas, std::initializer_list<Exigencia> exigencias) const;
};

} // namespace balcao
