#pragma once

#include "registers/ufrmSemelhantes.h"

// Lists the neighbourhoods of the same parent with a name like the one being registered.
class TfrmBairrosSemelhantes : public TfrmSemelhantes
{
    Q_OBJECT
public:
    TfrmBairrosSemelhantes();

    QString nmBairro;
    QString nmCidade;
    QString nmEstado;
    QString sgEstado;
    int &idBairro = Resultado;

protected:
    QString NomeDigitado() const override { return nmBairro; }
    QString Consulta(const QString &tabelaDeTermos) override;
    QString CampoChave() const override { return "idBairro"; }
    QString CampoNome() const override { return "nmBairro"; }
    QStringList CamposPais() const override { return {"nmCidade", "nmEstado", "sgEstado"}; }
};
