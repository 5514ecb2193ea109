/*
 * Builds and previews a bulletin of rentals, sales and ledger results for a span of months. A
 * click checks the edits and sets bancoFinanceiro_, dtIni and dtFim; then sixteen Monta methods
 * give Prepara a query and the method that builds its SQL. Each builder serves two queries, one
 * for the chosen months and one for everything up to their end. The shared members must be set
 * first, because RegraDeData and SqlFinanceiro read them. Once openTogether has run the queries,
 * the sale types are split, the result variables computed and the datasets bound to the report.
 */
#include "reports/ufrmImpBoletimSolvena.h"

#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Bound as :idConta in SqlFinanceiro: this key is compared with idCONTACREDITO and summed as
// Receita, the next one with idCONTADEBITO and summed as Despesa.
constexpr int kContaReceita = 181;
constexpr int kContaDespesa = 132;
const char *const kMascaraMes = "!99/9999;1;_";

// Built once, on the first call; it supplies the decimal comma whatever the workstation's own
// locale is.
const QLocale &brasil()
{
    static const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    return local;
}

// A decimal text without its trailing zeros ("12.50" as "12.5", "3.00" as "3").
QString semZerosADireita(QString texto)
{
    // Without a point the zeros belong to the whole number: "100" must not become "1".
    if (!texto.contains('.'))
        return texto;
    // The point stops this loop, so "100.00" ends as "100." and the step below leaves "100".
    while (texto.endsWith('0'))
        texto.chop(1);
    if (texto.endsWith('.'))
        texto.chop(1);
    return texto;
}

// The branch, its regional and the user's visibility of it, from the table that names the branch.
QString doModulo(const QString &Tabela)
{
    // Tabela has to be the table and its alias with one blank between them: "slvVenda V" gives
    // "V", which the join to tbgFilial then uses.
    const QString alias = Tabela.section(' ', 1, 1);
    return "FROM " + Tabela + " WITH (NOLOCK) INNER JOIN tbgFilial F WITH (NOLOCK) ON F.idFilial = " + alias +
           ".idFilial INNER JOIN tbgRegional R WITH (NOLOCK) ON R.idRegional = F.idRegional "
           "INNER JOIN segVisibilidadeFilial VF WITH (NOLOCK) ON VF.idFilial = F.idFilial";
}

// The rows X, each of a branch (X.idFilial), with their branch and regional.
QString porFilial(const QString &Linhas)
{
    // The aliases F and R introduced here are what Nome(), kCor and the labels refer to, so a
    // statement that uses those has to be built on this text or name its tables alike.
    return "FROM (" + Linhas +
           ") X INNER JOIN tbgFilial F WITH (NOLOCK) ON F.idFilial = X.idFilial "
           "INNER JOIN tbgRegional R WITH (NOLOCK) ON R.idRegional = F.idRegional";
}

// Expects the rental as L and adds one row per invoice, as FA. A rental with three invoices
// appears three times, so counts over it need DISTINCT.
const char *const kFaturasDaLocacao =
    " INNER JOIN slvFaturaLocacao FL WITH (NOLOCK) ON FL.idLocacao = L.idLocacao "
    "INNER JOIN cntFatura FA WITH (NOLOCK) ON FA.idFatura = FL.idFatura";
const char *const kFaturasDaVenda = " INNER JOIN slvFaturaVenda FV WITH (NOLOCK) ON FV.idVenda = V.idVenda "
                                    "INNER JOIN cntFatura FA WITH (NOLOCK) ON FA.idFatura = FV.idFatura";
// The live invoices of each sale summed once, read in the order of the sale's invoice links, so that the
// totals by name or type group one row a sale rather than one an invoice.
const char *const kTotaisPorVenda =
    " INNER JOIN (SELECT FV.idVenda, SUM(FA.vlFatura) AS Total FROM slvFaturaVenda FV WITH (NOLOCK) "
    "INNER JOIN cntFatura FA WITH (NOLOCK) ON FA.idFatura = FV.idFatura WHERE FA.flExcluida = 0 "
    "GROUP BY FV.idVenda) PV ON PV.idVenda = V.idVenda";
// The server's time, read once for the whole statement rather than once a row.
const char *const kAgora = "(SELECT GETDATE())";
// Unpaid invoices whose due day is before today: due before today's first moment.
const char *const kEmAtraso =
    " AND FA.dtPago IS NULL AND FA.dtVencimento < (SELECT CAST(CAST(GETDATE() AS date) AS datetime))";
// A regional without a colour falls back to 'clWindow'. Statements that select this also group by
// R.cdCor, since SQL Server accepts no plain column outside the grouping.
const char *const kCor = "ISNULL(R.cdCor, 'clWindow') AS cdCor";

// The chart label: the money sum in Brazilian currency, two blanks, the count in parentheses, the name.
QString rotulo(const QString &Soma, const QString &Contagem, const QString &Nome)
{
    // Soma and Contagem are SQL expressions, not values. Joining texts with + gives null as soon
    // as one part is null, so a null sum or name would lose the whole label.
    return "FORMAT(" + Soma + ", 'C', 'pt-br') + '  (' + CAST(" + Contagem +
           " AS varchar(20)) + ') ' + RTRIM(LTRIM(" + Nome + ")) AS nmQtdDados";
}

// Reads the first row alone, which is enough for the ledger statements: they sum without a
// grouping and so return one row. An empty dataset counts as zero.
db::Decimal soma(const db::Query &Query, const QString &Campo)
{
    const db::Dataset &linhas = Query.dataset();
    return linhas.isEmpty() ? db::Decimal() : linhas.value(0, Campo).toDecimal(2);
}

} // namespace

// Moldura receives the two edits, so the class has to declare them before it: members are
// initialised in the order of declaration, not in the order written here.
TfrmImpBoletimSolvena::TfrmImpBoletimSolvena(QWidget *parent)
    : TfrmSimples(parent), EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni", kMascaraMes)),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim", kMascaraMes)), qryDados(DM->ADOConnection1),
      qryNaoDevolvidos(DM->ADOConnection1), qryLocacaoPeriodo(DM->ADOConnection1),
      qryLocacaoInadimplencia(DM->ADOConnection1), qryVendasTipo(DM->ADOConnection1),
      qryVendaPeriodoDados(DM->ADOConnection1), qryVendaInadimplencia(DM->ADOConnection1),
      qryCredito(DM->ADOConnection1), qryDebito(DM->ADOConnection1),
      qryNaoDevolvidosAcumulado(DM->ADOConnection1), qryLocacaoPeriodoAcumulado(DM->ADOConnection1),
      qryLocacaoInadimplenciaAcumulado(DM->ADOConnection1), qryVendasTipoAcumulado(DM->ADOConnection1),
      qryVendaPeriodoDadosAcumulado(DM->ADOConnection1), qryVendaInadimplenciaAcumulado(DM->ADOConnection1),
      qryCreditoAcumulado(DM->ADOConnection1), qryDebitoAcumulado(DM->ADOConnection1),
      Moldura("Boletim.fr3", TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Boletim Solvena");
    // Seven characters hold MM/yyyy; EditDeData has set ten, for a full date.
    EdtDtIni->setMaxLength(7);
    EdtDtFim->setMaxLength(7);
    cbbRegional = new QComboBox(this);
    cbbRegional->setObjectName("cbbRegional");
    cbbFilial = new QComboBox(this);
    cbbFilial->setObjectName("cbbFilial");
    rggrupo = new TRadioGroup(this);
    rggrupo->setObjectName("rggrupo");
    rggrupo->setTitle("Agrupar Por");
    // The order matters: Nome() and SqlLocacaoInadimplencia take index 1 as Filial, and other
    // indexes as Regional.
    rggrupo->setItems({"Regional", "Filial"});
    rggrupo->setItemIndex(0);
    btnVisualiza = new QPushButton("&Visualiza", this);
    btnVisualiza->setObjectName("btnVisualiza");
    Panel1 = new QGroupBox("Dados Gerais", this);
    Panel1->setObjectName("Panel1");
    Panel2 = new QGroupBox("Dados Gerais Acumulados", this);
    Panel2->setObjectName("Panel2");

    auto *filtros = new QGridLayout(Panel1);
    filtros->addWidget(new QLabel("Regional", Panel1), 0, 0);
    filtros->addWidget(cbbRegional, 0, 1);
    filtros->addWidget(new QLabel("Filial", Panel1), 1, 0);
    filtros->addWidget(cbbFilial, 1, 1);
    // The row brings in the edits that Moldura already holds, so what is typed here is what
    // ValidaPeriodo and Periodo() read.
    filtros->addLayout(Moldura.LinhaDoPeriodo(Panel1, "Período de:"), 2, 0, 1, 2);
    filtros->addWidget(rggrupo, 3, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addStretch();
    layout->addWidget(btnVisualiza);
    resize(460, 360);

    // Connected once both combos exist, because the handler reads the regional and refills the
    // branches.
    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] { cbbRegionalClick(); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

void TfrmImpBoletimSolvena::FormShow()
{
    // The regionals come first, since MontaFilial reads the chosen regional. Both use qryDados, so
    // each closes it before the other opens it.
    MontaRegional();
    MontaFilial();
    // Taken from the server's date, so a wrong workstation clock does not change the month
    // offered. With the same month in both edits the report covers that one month.
    const QString mes = Local->DataServidor().date().toString("MM/yyyy");
    EdtDtIni->setText(mes);
    EdtDtFim->setText(mes);
    cbbRegional->setFocus();
}

bool TfrmImpBoletimSolvena::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpBoletimSolvena::cbbRegionalClick()
{
    MontaFilial();
}

void TfrmImpBoletimSolvena::MontaRegional()
{
    // The join to the branches repeats a regional once per branch the user sees, and DISTINCT
    // brings it back to one row. A regional without a visible branch is not offered.
    TMolduraRelatorio::Abre(qryDados,
                            "SELECT DISTINCT R.idRegional, R.nmRegional FROM tbgRegional R WITH (NOLOCK) "
                            "INNER JOIN tbgFilial F WITH (NOLOCK) ON F.idRegional = R.idRegional "
                            "INNER JOIN segVisibilidadeFilial VF WITH (NOLOCK) ON VF.idFilial = F.idFilial "
                            "WHERE VF.idUsuario = :idUsuario ORDER BY R.nmRegional",
                            {{"idUsuario", Local->idUsuario}});
    TGeral::MontaCbb("-- TODAS AS REGIONAIS --", "idRegional", "nmRegional", cbbRegional, qryDados.dataset());
    qryDados.close();
}

void TfrmImpBoletimSolvena::MontaFilial()
{
    db::Params parametros{{"idUsuario", Local->idUsuario}};
    QString sql = "SELECT F.idFilial, F.nmFilial FROM tbgFilial F WITH (NOLOCK) "
                  "INNER JOIN segVisibilidadeFilial VF WITH (NOLOCK) ON VF.idFilial = F.idFilial "
                  "WHERE VF.idUsuario = :idUsuario";
    // Index 0 is the item for all regionals; then the list is limited by the user's visibility
    // alone.
    if (cbbRegional->currentIndex() > 0) {
        sql += " AND F.idRegional = :idRegional";
        parametros.set("idRegional", TGeral::CbbChave(cbbRegional));
    }
    TMolduraRelatorio::Abre(qryDados, sql + " ORDER BY F.nmFilial", parametros);
    TGeral::MontaCbb("-- TODAS AS FILIAIS --", "idFilial", "nmFilial", cbbFilial, qryDados.dataset());
    qryDados.close();
}

void TfrmImpBoletimSolvena::btnVisualizaClick()
{
    // The edits hold only month and year, so the day is put in front to make a date that can be
    // checked.
    if (!Moldura.ValidaPeriodo("01/"))
        return;
    // Settled before any statement is built, because the name becomes part of the SQL text. An
    // empty result means BancoFinanceiro has already shown its message.
    bancoFinanceiro_ = BancoFinanceiro();
    if (bancoFinanceiro_.isEmpty())
        return;
    const QDate inicio = QDate::fromString("01/" + EdtDtIni->text(), "dd/MM/yyyy");
    const QDate ultimo = QDate::fromString("01/" + EdtDtFim->text(), "dd/MM/yyyy");
    dtIni = inicio.toString("yyyy-MM-dd");
    // The first day after the last month, to be compared with "<". Months 03 to 04 give 1 March
    // and 1 May, so the whole of 30 April is inside.
    dtFim = ultimo.addMonths(1).toString("yyyy-MM-dd");

    // These sixteen calls only set statements and parameters. They read the combos, the grouping,
    // dtIni and dtFim as they are now, so all of those must be final by this point.
    MontaNaoDevolvidos();
    MontaLocacaoesPeriodo();
    MontaLocacoesInadimplencia();
    MontaVendaPeriodoTipo();
    MontaVendaPeriodoDados();
    MontaVendasInadimplencia();
    MontaFinanCredito();
    MontaFinanDebito();
    MontaNaoDevolvidosAcumulado();
    MontaLocacaoesPeriodoAcumulado();
    MontaLocacoesInadimplenciaAcumulado();
    MontaVendaPeriodoTipoAcumulado();
    MontaVendaPeriodoDadosAcumulado();
    MontaVendasInadimplenciaAcumulado();
    MontaFinanCreditoAcumulado();
    MontaFinanDebitoAcumulado();
    // From here on the queries have rows. Splitting the types, computing the variables and binding
    // the datasets all read those rows and so have to come after.
    db::Query::openTogether(Conjuntos());
    SeparaTipos(qryVendasTipo, qryVendaAssociado, qryVendaParticular, qryVendaConsignado);
    SeparaTipos(qryVendasTipoAcumulado, qryVendaAssociadoAcumulado, qryVendaParticularAcumulado,
                qryVendaConsignadoAcumulado);

    MontaVariaveis();
    LigaConjuntos();
    // The returned result is not needed: Visualiza gives its own message when the template fails
    // to load.
    Moldura.Visualiza(frxReport1, Variaveis);
}

std::vector<db::Query *> TfrmImpBoletimSolvena::Conjuntos()
{
    // A new query has to be added here as well as to LigaConjuntos; one that is only prepared
    // would never be opened with the others.
    return {&qryNaoDevolvidos,
            &qryLocacaoPeriodo,
            &qryLocacaoInadimplencia,
            &qryVendasTipo,
            &qryVendaPeriodoDados,
            &qryVendaInadimplencia,
            &qryCredito,
            &qryDebito,
            &qryNaoDevolvidosAcumulado,
            &qryLocacaoPeriodoAcumulado,
            &qryLocacaoInadimplenciaAcumulado,
            &qryVendasTipoAcumulado,
            &qryVendaPeriodoDadosAcumulado,
            &qryVendaInadimplenciaAcumulado,
            &qryCreditoAcumulado,
            &qryDebitoAcumulado};
}

QString TfrmImpBoletimSolvena::BancoFinanceiro() const
{
    // A database name cannot be bound as a parameter, so it is limited to letters, digits and
    // underscores before it is joined to the SQL. "Financeiro_01" passes; a name with a blank, a
    // dot or a hyphen fails, and so does an empty one.
    static const QRegularExpression nomeSimples("^[A-Za-z0-9_]+$");
    const QString nome = Local->Implantacao.databaseFinanceiro;
    if (nomeSimples.match(nome).hasMatch())
        return nome;
    Local->MSG_OK(
        "O nome do banco de dados financeiro configurado (Banco/DatabaseFinanceiro) é inválido: \"" + nome +
            "\".",
        true);
    return {};
}

QString TfrmImpBoletimSolvena::RegraDeData(TIntervalo Intervalo, const QString &Coluna, bool AteAgora,
                                           db::Params &Parametros) const
{
    // The upper bound applies to both intervals, but dtIni is bound only for the period, as the
    // accumulated condition does not mention it.
    Parametros.set("dtFim", QDateTime(QDate::fromString(dtFim, "yyyy-MM-dd"), QTime(0, 0)));
    if (Intervalo == TIntervalo::Periodo) {
        Parametros.set("dtIni", QDateTime(QDate::fromString(dtIni, "yyyy-MM-dd"), QTime(0, 0)));
        return Coluna + " >= :dtIni AND " + Coluna + " < :dtFim";
    }
    // Accumulated figures have no start. The end month may still be running, so with AteAgora rows
    // dated later than the server's present moment are left out; for the period that argument has
    // no effect.
    return (AteAgora ? Coluna + " < " + kAgora + " AND " : QString()) + Coluna + " < :dtFim";
}

QString TfrmImpBoletimSolvena::FiltrosDeFilial(db::Params &Parametros) const
{
    // The visibility condition is there whatever is chosen, so "all" means all the branches this
    // user may see.
    Parametros.set("idUsuario", Local->idUsuario);
    QString filtros = " AND VF.idUsuario = :idUsuario";
    const std::pair<const QComboBox *, const char *> escolhas[] = {{cbbRegional, "idRegional"},
                                                                   {cbbFilial, "idFilial"}};
    for (const auto &[cbb, coluna] : escolhas) {
        if (cbb->currentIndex() > 0) {
            // arg replaces both places of %1, so the column also names the parameter: F.idRegional
            // = :idRegional. The statement around it must define the aliases F and VF and already
            // have a WHERE, because the text begins with AND.
            filtros += QString(" AND F.%1 = :%1").arg(coluna);
            Parametros.set(coluna, TGeral::CbbChave(cbb));
        }
    }
    return filtros;
}

QString TfrmImpBoletimSolvena::FiliaisVistas(const QString &Coluna, const QString &Filiais,
                                             db::Params &Parametros) const
{
    // A test with IN cannot multiply the outer rows, as a join might, so sums and counts stay
    // right. WHERE 1 = 1 gives the conditions from FiltrosDeFilial, which begin with AND,
    // something to follow.
    return " AND " + Coluna + " IN (SELECT F.idFilial FROM " + Filiais +
           " F WITH (NOLOCK) INNER JOIN segVisibilidadeFilial VF WITH (NOLOCK) ON VF.idFilial = F.idFilial "
           "WHERE 1 = 1" +
           FiltrosDeFilial(Parametros) + ")";
}

QString TfrmImpBoletimSolvena::Nome() const
{
    // Returns a column, not a value. It goes into both SELECT and GROUP BY, which must name the
    // same one.
    return rggrupo->itemIndex() == 1 ? "F.nmFilial" : "R.nmRegional";
}

// Per rental still out whose forecast day has fully passed: its quantity and its unpaid invoices; then per
// name.
QString TfrmImpBoletimSolvena::SqlNaoDevolvidos(TIntervalo Intervalo, db::Params &Parametros) const
{
    // The invoices are summed in a subquery so that each rental stays one row: joined, a rental of
    // 2 units with 3 invoices would count 6 units. ISNULL gives 0 when nothing is unpaid, which
    // keeps the label from becoming null. AteAgora is false because the forecast is already
    // limited to more than a day ago.
    const QString locacoes =
        "SELECT L.idFilial, M.qtMovimento AS Qtd, "
        "(SELECT ISNULL(SUM(FA.vlFatura), 0) FROM cntFatura FA WITH (NOLOCK) "
        "INNER JOIN slvFaturaLocacao FL WITH (NOLOCK) ON FL.idFatura = FA.idFatura "
        "WHERE FL.idLocacao = L.idLocacao AND FA.flExcluida = 0 AND FA.dtPago IS NULL) AS vlTotal "
        "FROM slvLocacao L WITH (NOLOCK) INNER JOIN estMovimento M WITH (NOLOCK) ON M.idMovimento = "
        "L.idMovimento WHERE L.dtDevolucao IS NULL AND L.dtPrevisaoDevolucao < (SELECT DATEADD(DAY, -1, "
        "GETDATE())) AND " +
        RegraDeData(Intervalo, "L.dtPrevisaoDevolucao", false, Parametros) +
        FiliaisVistas("L.idFilial", "tbgFilial", Parametros);
    return "SELECT " + Nome() + " AS nmDados, SUM(X.Qtd) AS Qtd, " +
           rotulo("SUM(X.vlTotal)", "SUM(X.Qtd)", Nome()) + ", " + kCor + " " + porFilial(locacoes) +
           " GROUP BY " + Nome() + ", R.cdCor ORDER BY Qtd DESC, nmDados";
}

// The live invoices summed per branch first, then per name.
QString TfrmImpBoletimSolvena::SqlLocacaoPeriodo(TIntervalo Intervalo, db::Params &Parametros) const
{
    // Grouping by branch leaves few rows for the joins to branch and regional. AteAgora is true
    // because a rental may carry a date later in the current month.
    const QString filiais = "SELECT L.idFilial, SUM(FA.vlFatura) AS Total FROM slvLocacao L WITH (NOLOCK)" +
                            QString(kFaturasDaLocacao) + " WHERE FA.flExcluida = 0 AND " +
                            RegraDeData(Intervalo, "L.dtLocacao", true, Parametros) +
                            FiliaisVistas("L.idFilial", "tbgFilial", Parametros) + " GROUP BY L.idFilial";
    return "SELECT " + Nome() + " AS nmDados, " + kCor + ", SUM(X.Total) AS Total " + porFilial(filiais) +
           " GROUP BY " + Nome() + ", R.cdCor ORDER BY Total DESC, nmDados";
}

// The overdue invoices and their rentals counted per branch first, then per name; grouped by the key and
// the name: two branches of one name stay apart.
QString TfrmImpBoletimSolvena::SqlLocacaoInadimplencia(TIntervalo Intervalo, db::Params &Parametros) const
{
    // A rental with two overdue invoices adds both to Total but only one to Qtd, thanks to
    // DISTINCT. AteAgora is false since kEmAtraso already keeps due dates before today.
    const QString filiais =
        "SELECT L.idFilial, COUNT(DISTINCT L.idLocacao) AS Qtd, SUM(FA.vlFatura) AS Total "
        "FROM slvLocacao L WITH (NOLOCK)" +
        QString(kFaturasDaLocacao) + " WHERE FA.flExcluida = 0" + kEmAtraso + " AND " +
        RegraDeData(Intervalo, "FA.dtVencimento", false, Parametros) +
        FiliaisVistas("L.idFilial", "tbgFilial", Parametros) + " GROUP BY L.idFilial";
    // Follows the same choice as Nome(), so the key and the name in the grouping belong to the
    // same table.
    const QString chave = rggrupo->itemIndex() == 1 ? "F.idFilial" : "R.idRegional";
    return "SELECT " + Nome() + " AS nmDados, " + rotulo("SUM(X.Total)", "SUM(X.Qtd)", Nome()) + ", " + kCor +
           ", SUM(X.Total) AS Total " + porFilial(filiais) + " GROUP BY " + chave + ", " + Nome() +
           ", R.cdCor ORDER BY Total DESC, nmDados";
}

// Every sale type, those without sales at 0.
QString TfrmImpBoletimSolvena::SqlVendasTipo(TIntervalo Intervalo, db::Params &Parametros) const
{
    // Here the branch is joined directly, so FiltrosDeFilial finds the aliases F and VF that
    // doModulo defines. kTotaisPorVenda gives one total per sale and drops sales without a live
    // invoice.
    const QString vendas = "SELECT TV.idTipoVenda, SUM(PV.Total) AS Total " + doModulo("slvVenda V") +
                           kTotaisPorVenda +
                           " INNER JOIN slvTipoVenda TV WITH (NOLOCK) ON TV.idTipoVenda = V.idTipoVenda "
                           "WHERE " +
                           RegraDeData(Intervalo, "V.dtVenda", true, Parametros) +
                           FiltrosDeFilial(Parametros) + " GROUP BY TV.idTipoVenda";
    // The period and branch conditions stay inside X. In the outer statement they would remove the
    // types without sales, which the LEFT JOIN keeps and ISNULL shows as 0.
    return "SELECT T.nmTipoVenda, ISNULL(SUM(X.Total), 0.0) AS Total FROM slvTipoVenda T WITH (NOLOCK) "
           "LEFT JOIN (" +
           vendas + ") X ON X.idTipoVenda = T.idTipoVenda GROUP BY T.nmTipoVenda ORDER BY T.nmTipoVenda";
}

// A period's sales have many invoices: they are summed once a sale first.
QString TfrmImpBoletimSolvena::SqlVendaPeriodoDados(TIntervalo Intervalo, db::Params &Parametros) const
{
    // COUNT(*) counts sales here because kTotaisPorVenda joins exactly one row to each; with the
    // invoices joined directly it would count invoices.
    return SqlVendasPorNome("SUM(PV.Total)", "COUNT(*)",
                            QString(kTotaisPorVenda) + " WHERE " +
                                RegraDeData(Intervalo, "V.dtVenda", true, Parametros),
                            Parametros);
}

// Overdue invoices are few: they are joined straight, and their sales counted apart.
QString TfrmImpBoletimSolvena::SqlVendaInadimplencia(TIntervalo Intervalo, db::Params &Parametros) const
{
    // Each overdue invoice is a row of its own here, so a sale with three of them is counted once
    // only through DISTINCT, while the sum takes all three.
    return SqlVendasPorNome("SUM(FA.vlFatura)", "COUNT(DISTINCT V.idVenda)",
                            QString(kFaturasDaVenda) + " WHERE FA.flExcluida = 0" + kEmAtraso + " AND " +
                                RegraDeData(Intervalo, "FA.dtVencimento", false, Parametros),
                            Parametros);
}

// The sum and the count per branch first, then per name.
QString TfrmImpBoletimSolvena::SqlVendasPorNome(const QString &Soma, const QString &Contagem,
                                                const QString &Faturas, db::Params &Parametros) const
{
    // Faturas has to bring its own WHERE, as both callers do, because the text FiliaisVistas adds
    // begins with AND. Contagem and Soma have to suit the joins in Faturas: one row per sale or
    // one per invoice.
    const QString filiais = "SELECT V.idFilial, " + Contagem + " AS Qtd, " + Soma +
                            " AS Total FROM slvVenda V WITH (NOLOCK)" + Faturas +
                            FiliaisVistas("V.idFilial", "tbgFilial", Parametros) + " GROUP BY V.idFilial";
    return "SELECT " + Nome() + " AS nmDados, " + rotulo("SUM(X.Total)", "SUM(X.Qtd)", Nome()) + ", " + kCor +
           ", SUM(X.Total) AS Total " + porFilial(filiais) + " GROUP BY " + Nome() +
           ", R.cdCor ORDER BY Total DESC, nmDados";
}

// The ledger lines of the account in the financial system's database, of the branches the user sees (a
// branch is one row of each, so a line is summed once); the other database's column types are not known
// here, so the sum says its own.
QString TfrmImpBoletimSolvena::SqlFinanceiro(TIntervalo Intervalo, const QString &ColunaConta, int Conta,
                                             const QString &Soma, db::Params &Parametros) const
{
    // Soma becomes the name of the result column, and MontaVariaveis reads the sum by that same
    // name, so the two must change together.
    Parametros.set("idConta", Conta);
    // The two dots leave out the schema, so SQL Server uses the default one in that database. The
    // branches also come from there, through vwFilial, while the visibility table has no prefix
    // and is read from the connection's own database.
    return "SELECT CAST(SUM(L.vlLANCAMENTO) AS decimal(18, 2)) AS " + Soma + " FROM " + bancoFinanceiro_ +
           "..vwLancamentoContabil L WITH (NOLOCK) WHERE L." + ColunaConta + " = :idConta AND " +
           RegraDeData(Intervalo, "L.dtEFETIVACAO", true, Parametros) +
           FiliaisVistas("L.idFilial", bancoFinanceiro_ + "..vwFilial", Parametros);
}

// Construtor writes the SQL and fills parametros in the same call, so the statement and its values
// always match. The query is not opened here; btnVisualizaClick opens all of them together.
void TfrmImpBoletimSolvena::Prepara(db::Query &Query, TConstrutor Construtor, TIntervalo Intervalo)
{
    db::Params parametros;
    Query.setSql((this->*Construtor)(Intervalo, parametros));
    Query.params() = parametros;
}

// Gives SqlFinanceiro the signature of a TConstrutor, so that Prepara can take it by pointer like
// the other builders.
QString TfrmImpBoletimSolvena::SqlCredito(TIntervalo Intervalo, db::Params &Parametros) const
{
    return SqlFinanceiro(Intervalo, "idCONTACREDITO", kContaReceita, "Receita", Parametros);
}

QString TfrmImpBoletimSolvena::SqlDebito(TIntervalo Intervalo, db::Params &Parametros) const
{
    return SqlFinanceiro(Intervalo, "idCONTADEBITO", kContaDespesa, "Despesa", Parametros);
}

// The first of eight methods that pair a query with its builder for the chosen months. None of
// them reads the database.
void TfrmImpBoletimSolvena::MontaNaoDevolvidos()
{
    Prepara(qryNaoDevolvidos, &TfrmImpBoletimSolvena::SqlNaoDevolvidos, TIntervalo::Periodo);
}

void TfrmImpBoletimSolvena::MontaLocacaoesPeriodo()
{
    Prepara(qryLocacaoPeriodo, &TfrmImpBoletimSolvena::SqlLocacaoPeriodo, TIntervalo::Periodo);
}

void TfrmImpBoletimSolvena::MontaLocacoesInadimplencia()
{
    Prepara(qryLocacaoInadimplencia, &TfrmImpBoletimSolvena::SqlLocacaoInadimplencia, TIntervalo::Periodo);
}

void TfrmImpBoletimSolvena::MontaVendaPeriodoTipo()
{
    Prepara(qryVendasTipo, &TfrmImpBoletimSolvena::SqlVendasTipo, TIntervalo::Periodo);
}

void TfrmImpBoletimSolvena::MontaVendaPeriodoDados()
{
    Prepara(qryVendaPeriodoDados, &TfrmImpBoletimSolvena::SqlVendaPeriodoDados, TIntervalo::Periodo);
}

void TfrmImpBoletimSolvena::MontaVendasInadimplencia()
{
    Prepara(qryVendaInadimplencia, &TfrmImpBoletimSolvena::SqlVendaInadimplencia, TIntervalo::Periodo);
}

void TfrmImpBoletimSolvena::MontaFinanCredito()
{
    Prepara(qryCredito, &TfrmImpBoletimSolvena::SqlCredito, TIntervalo::Periodo);
}

void TfrmImpBoletimSolvena::MontaFinanDebito()
{
    Prepara(qryDebito, &TfrmImpBoletimSolvena::SqlDebito, TIntervalo::Periodo);
}

// From here the same eight builders serve the accumulated queries. Only TIntervalo differs, so a
// change to a builder affects both halves of the report.
void TfrmImpBoletimSolvena::MontaNaoDevolvidosAcumulado()
{
    Prepara(qryNaoDevolvidosAcumulado, &TfrmImpBoletimSolvena::SqlNaoDevolvidos, TIntervalo::Acumulado);
}

void TfrmImpBoletimSolvena::MontaLocacaoesPeriodoAcumulado()
{
    Prepara(qryLocacaoPeriodoAcumulado, &TfrmImpBoletimSolvena::SqlLocacaoPeriodo, TIntervalo::Acumulado);
}

void TfrmImpBoletimSolvena::MontaLocacoesInadimplenciaAcumulado()
{
    Prepara(qryLocacaoInadimplenciaAcumulado, &TfrmImpBoletimSolvena::SqlLocacaoInadimplencia,
            TIntervalo::Acumulado);
}

void TfrmImpBoletimSolvena::MontaVendaPeriodoTipoAcumulado()
{
    Prepara(qryVendasTipoAcumulado, &TfrmImpBoletimSolvena::SqlVendasTipo, TIntervalo::Acumulado);
}

void TfrmImpBoletimSolvena::MontaVendaPeriodoDadosAcumulado()
{
    Prepara(qryVendaPeriodoDadosAcumulado, &TfrmImpBoletimSolvena::SqlVendaPeriodoDados,
            TIntervalo::Acumulado);
}

void TfrmImpBoletimSolvena::MontaVendasInadimplenciaAcumulado()
{
    Prepara(qryVendaInadimplenciaAcumulado, &TfrmImpBoletimSolvena::SqlVendaInadimplencia,
            TIntervalo::Acumulado);
}

void TfrmImpBoletimSolvena::MontaFinanCreditoAcumulado()
{
    Prepara(qryCreditoAcumulado, &TfrmImpBoletimSolvena::SqlCredito, TIntervalo::Acumulado);
}

void TfrmImpBoletimSolvena::MontaFinanDebitoAcumulado()
{
    Prepara(qryDebitoAcumulado, &TfrmImpBoletimSolvena::SqlDebito, TIntervalo::Acumulado);
}

// The type dataset's three copies by name, taken from its rows.
void TfrmImpBoletimSolvena::SeparaTipos(const db::Query &Tipos, db::Dataset &Associado,
                                        db::Dataset &Particular, db::Dataset &Consignado)
{
    // Filtered from rows already read, which saves three more statements for each interval. The
    // copies are assigned anew at each preview, so none keeps rows of an earlier one, and the
    // names compared are those SqlVendasTipo returns.
    Associado = Tipos.rowsWhere("nmTipoVenda", "Associado");
    Particular = Tipos.rowsWhere("nmTipoVenda", "Particular");
    Consignado = Tipos.rowsWhere("nmTipoVenda", "Consignado");
}

QString TfrmImpBoletimSolvena::TextoResultado(const db::Decimal &Resultado)
{
    // The zeros are cut while the decimal sign is still a point, which is what semZerosADireita
    // looks for: 1234.50 becomes 1234.5 and then 1234,5. No thousands separator is added.
    return semZerosADireita(Resultado.toString()).replace('.', brasil().decimalPoint());
}

double TfrmImpBoletimSolvena::Porcentagem(const db::Decimal &Receita, const db::Decimal &Resultado)
{
    // Tested before the revenue: with neither revenue nor expense the result is 0, and it must
    // show 0 rather than the -100 below.
    if (Resultado == db::Decimal())
        return 0;
    // Revenue of 1000 and expense of 750 leave 250, which is 25 percent. The test for a positive
    // revenue also prevents a division by zero.
    if (Receita > db::Decimal())
        return Resultado.toDouble() / Receita.toDouble() * 100;
    // Without revenue there is no base to divide by, so an expense of 300 against revenue 0 counts
    // as a full loss.
    return -100;
}

QString TfrmImpBoletimSolvena::TextoPorcentagem(double Porcentagem)
{
    // Rounded to two decimals before the zeros are cut: 33.3333 becomes "33,33%" and 12.5 becomes
    // "12,5%".
    const double arredondada = std::round(Porcentagem * 100) / 100;
    QString texto = semZerosADireita(QString::number(arredondada, 'f', 2));
    // A small loss such as -0.001 rounds to a negative zero; this drops the sign if it is still in
    // the text.
    if (texto == "-0")
        texto = "0";
    return texto.replace('.', brasil().decimalPoint()) + "%";
}

void TfrmImpBoletimSolvena::MontaVariaveis()
{
    const db::Decimal receita = soma(qryCredito, "Receita"), despesa = soma(qryDebito, "Despesa");
    const db::Decimal receitaAcumulada = soma(qryCreditoAcumulado, "Receita"),
                      despesaAcumulada = soma(qryDebitoAcumulado, "Despesa");
    // The subtraction is done on db::Decimal, so cents stay exact; only the percentage goes
    // through double.
    const db::Decimal resultado = receita - despesa, resultadoAcumulado = receitaAcumulada - despesaAcumulada;
    // Visualiza sets "Periodo" too, from the same Moldura.Periodo(), so both texts agree. With
    // nothing chosen, the combos' text is that of the item for all.
    Variaveis = {
        {"Periodo", Moldura.Periodo()},
        {"Regional", "Regional: " + cbbRegional->currentText()},
        {"Filial", "Filial : " + cbbFilial->currentText()},
        {"Resultado", TextoResultado(resultado)},
        {"Porcentagem", TextoPorcentagem(Porcentagem(receita, resultado))},
        {"ResultadoAcumulado", TextoResultado(resultadoAcumulado)},
        {"PorcentagemAcumulado", TextoPorcentagem(Porcentagem(receitaAcumulada, resultadoAcumulado))}};
}

void TfrmImpBoletimSolvena::LigaConjuntos()
{
    // The report object serves every preview, so the bindings of the one before are removed first.
    frxReport1.clearBindings();
    // Pairs each query with the name under which the report receives it. The names often differ
    // from the members': qryCredito goes in as "Credito" and qryNaoDevolvidos as
    // "QtdNaoDevolvidos".
    const std::pair<const char *, const db::Query *> consultas[] = {
        {"QtdNaoDevolvidos", &qryNaoDevolvidos},
        {"LocadoPeriodo", &qryLocacaoPeriodo},
        {"LocacaoInadimplencia", &qryLocacaoInadimplencia},
        {"VendaPeriodoTipo", &qryVendasTipo},
        {"VendaPeriodoDados", &qryVendaPeriodoDados},
        {"VendasInadimplencia", &qryVendaInadimplencia},
        {"Credito", &qryCredito},
        {"Debito", &qryDebito},
        {"QtdNaoDevolvidosAcumulado", &qryNaoDevolvidosAcumulado},
        {"LocadoPeriodoAcumulado", &qryLocacaoPeriodoAcumulado},
        {"LocacaoInadimplenciaAcumulado", &qryLocacaoInadimplenciaAcumulado},
        {"VendaPeriodoTipoAcumulado", &qryVendasTipoAcumulado},
        {"VendaPeriodoDadosAcumulado", &qryVendaPeriodoDadosAcumulado},
        {"VendasInadimplenciaAcumulado", &qryVendaInadimplenciaAcumulado},
        {"CreditoAcumulado", &qryCreditoAcumulado},
        {"DebitoAcumulado", &qryDebitoAcumulado}};
    for (const auto &[nome, consulta] : consultas)
        frxReport1.setDataset(nome, consulta->dataset());
    // These are datasets rather than queries, hence a list of their own. SeparaTipos has to have
    // filled them before this point.
    const std::pair<const char *, const db::Dataset *> copias[] = {
        {"TipoAssociado", &qryVendaAssociado},
        {"TipoParticular", &qryVendaParticular},
        {"TipoConsignado", &qryVendaConsignado},
        {"TipoAssociadoAcumulado", &qryVendaAssociadoAcumulado},
        {"TipoParticularAcumulado", &qryVendaParticularAcumulado},
        {"TipoConsignadoAcumulado", &qryVendaConsignadoAcumulado}};
    for (const auto &[nome, copia] : copias)
        frxReport1.setDataset(nome, *copia);
}
