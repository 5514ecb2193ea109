#pragma once

#include "registers/ufrmSemelhantes.h"

// Lists the cities of the same parent with a name like the one being registered.
class TfrmCidadesSemelhantes : public TfrmSemelhantes
{
    Q_OBJECT
public:
    TfrmCidadesSemelhantes();

    QString nmCidade;
    QString nmEstado;
    QString sgEstado;
    int &idCidade = Resultado;

protected:
    QString NomeDigitado() const override { return nmCidade; }
    QString Consulta(const QString &tabelaDeTermos) override;
    QString CampoChave() const override { return "idCidade"; }
    QString CampoNome() const override { return "nmCidade"; }
    QStringList CamposPais() const override { return {"nmEstado", "sgEstado"}; }
};
