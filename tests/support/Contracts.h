#pragma once

// Row builders for plan contracts: people, streets, contracts and their dependants, on top of the demo
// data (its states and branches).

#include "db/Connection.h"

#include <QDate>
#include <QString>

namespace testsupport {

// A street in a new neighbourhood of a new city of the state sgEstado.
int addStreet(db::Connection &connection, const QString &street, const QString &city,
              const QString &sgEstado = "GO");
// A natural person; a null birth or death date is stored as Null.
int addNaturalPerson(db::Connection &connection, const QString &name, const QString &cpf, QDate birth = {},
                     QDate death = {}, const QString &rg = {});
// A legal person (no natural-person record).
int addCompany(db::Connection &connection, const QString &name, const QString &cnpj);

struct NewContract
{
    int cdContrato = 0;
    int idPessoa = 0;
    int idFilial = 0;
    int idLogradouroReside = 0; // 0: no residence street
    int idLogradouroCobra = 0;  // 0: no billing street
    db::Value idCliente = {};
    QString nnEnderecoReside = {};
    QString dsComplementoReside = {};
    QString nnEnderecoCobra = {};
    QString dsComplementoCobra = {};
};
int addContract(db::Connection &connection, const NewContract &contract);
void addDependant(db::Connection &connection, int idContrato, int idPessoa, int idLogradouroReside = 0,
                  const QString &nnEnderecoReside = {});

} // namespace testsupport
