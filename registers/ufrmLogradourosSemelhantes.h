#pragma once

#include "registers/ufrmSemelhantes.h"

// Lists the streets of the same parent with a name like the one being registered.
class TfrmLogradourosSemelhantes : public TfrmSemelhantes
{
    Q_OBJECT
public:
    TfrmLogradourosSemelhantes();

    QString nmLogradouro;
    QString nmBairro;
    QString nmCidade;
    QString nmEstado;
    QString sgEstado;
    int &idLogradouro = Resultado;

protected:
    QString NomeDigitado() const override { return nmLogradouro; }
    QString Consulta(const QString &tabelaDeTermos) override;
    QString CampoChave() const override { return "idLogradouro"; }
    QString CampoNome() const override { return "nmLogradouro"; }
    QStringList CamposPais() const override { return {"nmBairro", "nmCidade", "nmEstado", "sgEstado"}; }
};
