/*
 * Lists the paid invoices of the rental or sale chosen in the base form and prints a receipt for
 * the ticked ones. Choosing a record reaches MontaFaturas through RegistroEscolhido. The print
 * button passes the ticked keys to MontaQryRecibos, which leaves the receipt rows open in
 * qryFaturas, and then calls VisualizaRecibo, which binds them to the report. That order matters,
 * because VisualizaRecibo runs no query itself. A history line follows a shown preview.
 */
#include "operations/ufrmImpRecibo.h"

#include "data/uDM.h"
#include "operations/uFaturasAuditoria.h"
#include "reports/uMolduraRelatorio.h"
#include "services/uLocal.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The invoice's link and the rental or sale it belongs to, under alias R with its code as Cod.
QString juncaoDoRegistro(bool venda)
{
    // Both branches give the same two aliases, X for the link table and R for the record, so that
    // the callers vary just the column names. Each ends in a space because more SQL is appended
    // directly.
    return venda ? "INNER JOIN slvFaturaVenda X WITH (NOLOCK) ON X.idFatura = F.idFatura "
                   "INNER JOIN slvVenda R WITH (NOLOCK) ON R.idVenda = X.idVenda "
                 : "INNER JOIN slvFaturaLocacao X WITH (NOLOCK) ON X.idFatura = F.idFatura "
                   "INNER JOIN slvLocacao R WITH (NOLOCK) ON R.idLocacao = X.idLocacao ";
}

} // namespace

TfrmImpRecibo::TfrmImpRecibo(QWidget *parent)
    : TfrmImpVendaLocacao(parent), qryDados(DM->ADOConnection1), qryFaturas(DM->ADOConnection1)
{
    setWindowTitle("Impressão De Recibo");
    resize(800, 380);
    // The seven headings, the seven widths below and the column numbers written in MontaFaturas
    // follow one order; a column added in one place must be added in all three.
    lsvFaturas = auditoria::criaListaFaturas(
        this, {"Referência", "Valor", "Vencimento", "Pagamento", "Valor Pago", "Usuário", "Filial Baixa"});
    lsvFaturas->setObjectName("lsvFaturas");
    int coluna = 0;
    for (const int largura : {80, 90, 90, 125, 90, 110, 150})
        lsvFaturas->setColumnWidth(coluna++, largura);
    Corpo->addWidget(lsvFaturas);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

void TfrmImpRecibo::RegistroEscolhido()
{
    MontaFaturas();
}

void TfrmImpRecibo::MontaFaturas()
{
    // Closed first because the same query object is refilled at each choice, with a text that
    // depends on EhVenda. User and branch are left joined, so a paid invoice without them still
    // appears.
    qryDados.close();
    qryDados.setSql(
        QString("SELECT F.idFatura, F.cdReferencia, F.vlFatura, F.vlPago, F.dtVencimento, F.dtPago, "
                "U.nmLogin AS Usuario, FB.nmFilial AS Filial "
                "FROM cntFatura F WITH (NOLOCK) ") +
        juncaoDoRegistro(EhVenda()) +
        "LEFT JOIN segUsuario U WITH (NOLOCK) ON U.idPessoa = F.idPessoaBaixa "
        "LEFT JOIN tbgFilial FB WITH (NOLOCK) ON FB.idFilial = F.idFilialBaixa "
        "WHERE X." +
        (EhVenda() ? "idVenda" : "idLocacao") +
        " = :id AND F.dtPago IS NOT NULL AND F.flExcluida = 0 ORDER BY F.dtVencimento, F.idFatura");
    qryDados.setParam("id", ID);
    qryDados.open();
    lsvFaturas->clear();
    const db::Dataset &faturas = qryDados.dataset();
    for (int linha = 0; linha < faturas.rowCount(); ++linha) {
        auto *item = new QTreeWidgetItem(lsvFaturas);
        item->setText(0, faturas.value(linha, "cdReferencia").toString().trimmed());
        // The invoice's key travels with its row; btnImprimirClick collects the keys of the ticked
        // rows and the receipt query filters F.idFatura by them.
        item->setData(0, kPapelChave, int(faturas.value(linha, "idFatura").toInt()));
        item->setCheckState(0, Qt::Unchecked);
        item->setText(1, auditoria::moeda(faturas.value(linha, "vlFatura")));
        item->setText(2, faturas.value(linha, "dtVencimento").toDateTime().toString("dd/MM/yyyy"));
        item->setText(3, auditoria::dataHora(faturas.value(linha, "dtPago")));
        item->setText(4, auditoria::moeda(faturas.value(linha, "vlPago")));
        item->setText(5, faturas.value(linha, "Usuario").toString().trimmed());
        item->setText(6, faturas.value(linha, "Filial").toString().trimmed());
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Adds up the chosen invoices per record through GROUP BY: two ticked invoices of one rental, paid
// at 100.00 and 50.00, give one row with vlPago 150.00. Movement, item and address are left
// joined, so a record without them keeps its receipt.
void TfrmImpRecibo::MontaQryRecibos(const QList<int> &Faturas)
{
    const bool venda = EhVenda();
    // The same expression serves SELECT, GROUP BY and ORDER BY. SQL Server rejects a selected
    // column that is neither grouped nor aggregated, so a column added to the SELECT needs its
    // place in GROUP BY too.
    const QString codigo = venda ? "R.cdVenda" : "R.cdLocacao";
    const QString pessoa = venda ? "R.idPessoaCompra" : "R.idPessoaSolicitante";
    db::Params parametros;
    // Fills parametros with the keys while it builds the clause, so this object must reach the
    // query before it is opened.
    const QString chaves = TMolduraRelatorio::ClausulaIn("F.idFatura", Faturas, "idFatura", parametros);
    qryFaturas.close();
    qryFaturas.setSql(
        "SELECT " + codigo + " AS Cod, " + (venda ? "'Venda'" : "'Locação'") +
        " AS Tipo, RTRIM(P.nmPessoa) AS nmPessoa, SUM(F.vlPago) AS vlPago, "
        "IL.nmItemTombamento AS nmItem, M.qtMovimento, E.nmRazaoSocial, "
        "EN.nmCidade + ' - ' + EN.sgEstado AS nmCidadeFilial "
        "FROM cntFatura F WITH (NOLOCK) " +
        juncaoDoRegistro(venda) + "INNER JOIN tbgPessoa P WITH (NOLOCK) ON P.idPessoa = " + pessoa +
        " LEFT JOIN estMovimento M WITH (NOLOCK) ON M.idMovimento = R.idMovimento "
        "LEFT JOIN vwItemLocal IL WITH (NOLOCK) ON IL.idItemLocal = M.idItemLocal "
        "INNER JOIN tbgFilial FI WITH (NOLOCK) ON FI.idFilial = R.idFilial "
        "INNER JOIN tbgEmpresa E WITH (NOLOCK) ON E.idEmpresa = FI.idEmpresa "
        "LEFT JOIN vwEndereco EN WITH (NOLOCK) ON EN.idLogradouro = FI.idLogradouro "
        "WHERE " +
        chaves +
        " AND F.dtPago IS NOT NULL AND F.flExcluida = 0 "
        "GROUP BY " +
        codigo +
        ", RTRIM(P.nmPessoa), IL.nmItemTombamento, M.qtMovimento, E.nmRazaoSocial, EN.nmCidade, EN.sgEstado "
        "ORDER BY " +
        codigo);
    qryFaturas.params() = parametros;
    qryFaturas.open();
}

bool TfrmImpRecibo::VisualizaRecibo()
{
    // The report object lives as long as the form, so the binding of the previous print is dropped
    // first.
    frxReport1.clearBindings();
    if (!Local->CarregaRelatorio("Recibo.fr3", frxReport1)) {
        Local->MSG_OK(frxReport1.error(), true);
        return false;
    }
    frxReport1.options().printTime = Local->DataServidor();
    frxReport1.setDataset("Recibo", qryFaturas.dataset());
    return Local->VisualizaRelatorio(frxReport1, report::Report::standardExporters());
}

void TfrmImpRecibo::btnImprimirClick()
{
    QList<int> marcadas;
    for (const int fatura : auditoria::faturasMarcadas(lsvFaturas))
        marcadas << fatura;
    // With nothing ticked the click does nothing, and ClausulaIn never gets an empty key list from
    // here.
    if (marcadas.isEmpty())
        return;
    MontaQryRecibos(marcadas);
    if (VisualizaRecibo())
        InserirHistorico("IMPRESSÃO DE RECIBO");
}
