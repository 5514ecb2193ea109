#include "tests/support/Locacoes.h"

namespace testsupport {

namespace {

int newId(db::Connection &connection)
{
    return int(connection.query("SELECT SCOPE_IDENTITY() AS id").value(0, 0).toInt());
}

db::Value dateOrNull(const QDateTime &date)
{
    return date.isValid() ? db::Value(date) : db::Value();
}

} // namespace

int addPlace(db::Connection &connection, const QString &nmLocal, int idFilial)
{
    connection.execute("INSERT INTO dbo.estLocal (nmLocal, idFilial) VALUES (:nome, :filial)",
                       {{"nome", nmLocal}, {"filial", idFilial}});
    return newId(connection);
}

int addItem(db::Connection &connection, const QString &nmItem, const QString &cdTombamento, double vlLocacao)
{
    connection.execute("INSERT INTO dbo.estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao) "
                       "VALUES (:nome, :tombamento, 1, 1, :valor)",
                       {{"nome", nmItem}, {"tombamento", cdTombamento}, {"valor", vlLocacao}});
    return newId(connection);
}

int addItemAtPlace(db::Connection &connection, int idItem, int idLocal, int qtAtual)
{
    connection.execute("INSERT INTO dbo.estItemLocal (idItem, idLocal, qtAtual) VALUES (:item, :local, :qt)",
                       {{"item", idItem}, {"local", idLocal}, {"qt", qtAtual}});
    return newId(connection);
}

int addRental(db::Connection &connection, const NewRental &rental)
{
    const QDateTime inicio(rental.dtLocacao, QTime(0, 0));
    connection.execute(
        "INSERT INTO dbo.estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, "
        "dtMovimento) VALUES (:item, 1, 1, :valor, :data)",
        {{"item", rental.idItemLocal}, {"valor", rental.vlCobrado}, {"data", inicio}});
    const int idMovimento = newId(connection);
    const QDateTime fim(rental.dtLocacao.addMonths(rental.meses), QTime(0, 0));
    connection.execute(
        "INSERT INTO dbo.slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade, "
        "dtPrevisaoDevolucao, dtDevolucao, vlCobrado, idPessoaSolicitante, idPessoaUtiliza, qtdRenovacoes) "
        "SELECT ISNULL(MAX(cdLocacao), 0) + 1, :contrato, :filial, :movimento, :inicio, :fim, :fim, "
        ":devolucao, "
        ":valor, :pessoa, :pessoa, :renovacoes FROM dbo.slvLocacao",
        {{"contrato", rental.idContrato},
         {"filial", rental.idFilial},
         {"movimento", idMovimento},
         {"inicio", inicio},
         {"fim", fim},
         {"devolucao", dateOrNull(QDateTime(rental.dtDevolucao, QTime(0, 0)))},
         {"valor", rental.vlCobrado},
         {"pessoa", rental.idPessoaSolicitante},
         {"renovacoes", rental.qtdRenovacoes < 0 ? db::Value() : db::Value(rental.qtdRenovacoes)}});
    const int idLocacao = newId(connection);
    if (!rental.dtDevolucao.isValid())
        connection.execute("UPDATE dbo.estItemLocal SET qtAtual = 0 WHERE idItemLocal = :item",
                           {{"item", rental.idItemLocal}});
    return idLocacao;
}

int addRentalInvoice(db::Connection &connection, int idLocacao, QDate dtVencimento, QDateTime dtPago,
                     double vlPago, bool flExcluida)
{
    connection.execute("INSERT INTO dbo.cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, "
                       "vlPago, idTipoFatura, "
                       "flExcluida) SELECT L.idContrato, :referencia, :vencimento, :pago, L.vlCobrado, "
                       ":vlPago, 2, :excluida "
                       "FROM dbo.slvLocacao L WHERE L.idLocacao = :locacao",
                       {{"referencia", dtVencimento.toString("MM/yyyy")},
                        {"vencimento", QDateTime(dtVencimento, QTime(0, 0))},
                        {"pago", dateOrNull(dtPago)},
                        {"vlPago", dtPago.isValid() ? db::Value(vlPago) : db::Value()},
                        {"excluida", flExcluida},
                        {"locacao", idLocacao}});
    const int idFatura = newId(connection);
    connection.execute("INSERT INTO dbo.slvFaturaLocacao (idLocacao, idFatura) VALUES (:locacao, :fatura)",
                       {{"locacao", idLocacao}, {"fatura", idFatura}});
    return idFatura;
}

QStringList rentalHistory(db::Connection &connection, int cdLocacao)
{
    const db::Dataset lines = connection.query("SELECT H.dsHistorico FROM dbo.slvHistorico H INNER JOIN "
                                               "dbo.slvLocacao L ON L.idLocacao = H.idLocacao "
                                               "WHERE L.cdLocacao = :cd ORDER BY H.idHistorico",
                                               {{"cd", cdLocacao}});
    QStringList texts;
    for (int i = 0; i < lines.rowCount(); ++i)
        texts << lines.value(i, 0).toString();
    return texts;
}

int addSale(db::Connection &connection, const NewSale &sale)
{
    connection.execute("INSERT INTO dbo.slvVenda (cdVenda, dtVenda, idContrato, idPessoaCompra, idFilial, "
                       "idLogradouro, vlItem, vlDesconto, "
                       "vlTotal, vlCobrado, qtParcelas) SELECT ISNULL(MAX(cdVenda), 0) + 1, :data, "
                       ":contrato, :pessoa, :filial, :logradouro, "
                       ":valor, 0, :valor, :valor, 1 FROM dbo.slvVenda",
                       {{"data", QDateTime(sale.dtVenda, QTime(0, 0))},
                        {"contrato", sale.idContrato > 0 ? db::Value(sale.idContrato) : db::Value()},
                        {"pessoa", sale.idPessoaCompra},
                        {"filial", sale.idFilial},
                        {"logradouro", sale.idLogradouro > 0 ? db::Value(sale.idLogradouro) : db::Value()},
                        {"valor", sale.vlCobrado}});
    return newId(connection);
}

int addSaleInvoice(db::Connection &connection, int idVenda, QDate dtVencimento, const QString &vlFatura)
{
    connection.execute(
        "INSERT INTO dbo.cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, idTipoFatura) "
        "SELECT V.idContrato, :referencia, :vencimento, CAST(:valor AS DECIMAL(18,2)), 3 "
        "FROM dbo.slvVenda V WHERE V.idVenda = :venda",
        {{"referencia", dtVencimento.toString("MM/yyyy")},
         {"vencimento", QDateTime(dtVencimento, QTime(0, 0))},
         {"valor", vlFatura},
         {"venda", idVenda}});
    const int idFatura = newId(connection);
    connection.execute("INSERT INTO dbo.slvFaturaVenda (idVenda, idFatura) VALUES (:venda, :fatura)",
                       {{"venda", idVenda}, {"fatura", idFatura}});
    return idFatura;
}

} // namespace testsupport
