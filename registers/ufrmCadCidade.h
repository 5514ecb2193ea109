#pragma once

#include "forms/base/ufrmCad_SP.h"

class QLineEdit;

// Register of the cities, each in a state picked in the state register. Before a save the name is
// checked for a duplicate and for similar names in the same state.
class TfrmCadCidade : public TfrmCad_SP
{
    Q_OBJECT
public:
    explicit TfrmCadCidade(QWidget *parent = nullptr);

    bool Homologa = false;
    int idEstado = 0;
    QString nmCidade;

    QLineEdit *EdtNmCidade;
    QLineEdit *edtNmEstado;
    QLineEdit *edtSgEstado;
    QPushButton *btnEstado;
    QLabel *lblAviso;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

protected:
    void FormShow() override;
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;
    void btnEstadoClick();

private:
    bool existeDuplicado();
    int escolheSemelhante();
    void parametrosDaCidade(db::StoredProc &procedimento, bool homologado);
};
