#pragma once

#include "registers/ufrmCadGeografia.h"

// A named entry in a city picked in the city register (neighbourhoods, districts): its name edit
// ("EdtNm" + the entity), the city chain, the list columns and the procedures' fields "@nm" + the entity,
// "@idCidade" and "@flHomologado".
class TfrmCadNaCidade : public TfrmCadGeografia
{
    Q_OBJECT
public:
    TfrmCadNaCidade(const QString &entidade, QWidget *parent);

    int idCidade = 0;
    // The name as read from the entry, for the checks of an alteration.
    QString nmGravado;

    QLineEdit *edtNome;
    QLineEdit *edtNmCidade;
    QLineEdit *edtNmEstado;
    QLineEdit *edtSgEstado;
    QPushButton *BtnCidade;

    void RetornaDados() override;
    void SetVisible() override;
    void SetFields() override;
    void Foco() override;

protected:
    void Parametros(db::StoredProc &procedimento, bool homologado) override;
    void LimpaPais() override { idCidade = 0; }

private:
    QString entidade;
};
