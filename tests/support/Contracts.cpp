#include "tests/support/Contracts.h"

namespace testsupport {

namespace {

int newId(db::Connection &connection)
{
    return int(connection.query("SELECT SCOPE_IDENTITY() AS id").value(0, 0).toInt());
}

db::Value keyOrNull(int key)
{
    return key > 0 ? db::Value(key) : db::Value();
}

db::Value dateOrNull(QDate date)
{
    return date.isValid() ? db::Value(QDateTime(date, QTime(0, 0))) : db::Value();
}

db::Value textOrNull(const QString &text)
{
    return text.isEmpty() ? db::Value() : db::Value(text);
}

} // namespace

int addStreet(db::Connection &connection, const QString &street, const QString &city, const QString &sgEstado)
{
    connection.execute("INSERT INTO dbo.tbgCidade (nmCidade, idEstado) "
                       "SELECT :city, idEstado FROM dbo.tbgEstado WHERE sgEstado = :uf",
                       {{"city", city}, {"uf", sgEstado}});
    const int idCidade = newId(connection);
    connection.execute("INSERT INTO dbo.tbgBairro (nmBairro, idCidade) VALUES ('CENTRO', :idCidade)",
                       {{"idCidade", idCidade}});
    const int idBairro = newId(connection);
    connection.execute("INSERT INTO dbo.tbgLogradouro (nmLogradouro, cdCEP, idBairro) "
                       "VALUES (:street, '75000-000', :idBairro)",
                       {{"street", street}, {"idBairro", idBairro}});
    return newId(connection);
}

int addNaturalPerson(db::Connection &connection, const QString &name, const QString &cpf, QDate birth,
                     QDate death, const QString &rg)
{
    connection.execute("INSERT INTO dbo.tbgPessoa (nmPessoa, flPessoaFisica, cdTelefones) "
                       "VALUES (:name, 1, '(62) 3000-0000')",
                       {{"name", name}});
    const int idPessoa = newId(connection);
    connection.execute("INSERT INTO dbo.tbgPessoaFisica (idPessoa, cdCPF, cdRG, dtNascimento, dtFalecimento) "
                       "VALUES (:id, :cpf, :rg, :birth, :death)",
                       {{"id", idPessoa},
                        {"cpf", textOrNull(cpf)},
                        {"rg", textOrNull(rg)},
                        {"birth", dateOrNull(birth)},
                        {"death", dateOrNull(death)}});
    return idPessoa;
}

int addCompany(db::Connection &connection, const QString &name, const QString &cnpj)
{
    connection.execute("INSERT INTO dbo.tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:name, 0)",
                       {{"name", name}});
    const int idPessoa = newId(connection);
    connection.execute("INSERT INTO dbo.tbgPessoaJuridica (idPessoa, cdCNPJ) VALUES (:id, :cnpj)",
                       {{"id", idPessoa}, {"cnpj", cnpj}});
    return idPessoa;
}

int addContract(db::Connection &connection, const NewContract &contract)
{
    connection.execute(
        "INSERT INTO dbo.cntContrato (cdContrato, idPessoa, idCliente, idFilial, dtAdesao, "
        "idLogradouroReside, "
        "nnEnderecoReside, dsComplementoReside, idLogradouroCobra, nnEnderecoCobra, dsComplementoCobra) "
        "VALUES (:cd, :holder, :old, :branch, '2020-01-15', :reside, :nnReside, :dsReside, :cobra, :nnCobra, "
        ":dsCobra)",
        {{"cd", contract.cdContrato},
         {"holder", contract.idPessoa},
         {"old", contract.idCliente},
         {"branch", contract.idFilial},
         {"reside", keyOrNull(contract.idLogradouroReside)},
         {"nnReside", textOrNull(contract.nnEnderecoReside)},
         {"dsReside", textOrNull(contract.dsComplementoReside)},
         {"cobra", keyOrNull(contract.idLogradouroCobra)},
         {"nnCobra", textOrNull(contract.nnEnderecoCobra)},
         {"dsCobra", textOrNull(contract.dsComplementoCobra)}});
    return newId(connection);
}

void addDependant(db::Connection &connection, int idContrato, int idPessoa, int idLogradouroReside,
                  const QString &nnEnderecoReside)
{
    connection.execute(
        "INSERT INTO dbo.cntDependente (idContrato, idPessoa, idLogradouroReside, nnEnderecoReside) "
        "VALUES (:contract, :person, :street, :number)",
        {{"contract", idContrato},
         {"person", idPessoa},
         {"street", keyOrNull(idLogradouroReside)},
         {"number", textOrNull(nnEnderecoReside)}});
}

} // namespace testsupport
