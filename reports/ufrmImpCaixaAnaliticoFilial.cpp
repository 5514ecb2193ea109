/*
 * Prints the invoices settled in a period within one region, or within one branch of it, from the
 * view vwCaixaAnaliticoSolvena. Showing the form fills the region list and then the branch list,
 * which follows the chosen region; the button checks the period and the region, loads the datasets
 * and binds them to the report. Filtro turns the form's choices into the condition that both
 * statements on the view share, so the rows and the payment documents start from the same
 * invoices. The totals by kind are added up from the rows already loaded, so MontaRelatorio has to
 * run before MontaResumoGeralTipos.
 */
#include "reports/ufrmImpCaixaAnaliticoFilial.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "reports/uCaixaAnalitico.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The class declares Moldura after the two date edits, so they are already built when it receives
// them.
TfrmImpCaixaAnaliticoFilial::TfrmImpCaixaAnaliticoFilial(QWidget *parent)
    : TfrmSimples(parent), EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1), qryDocumentosGeral(DM->ADOConnection1),
      Moldura("CaixaAnaliticoFilial.fr3", TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Caixa Analitíco Por Filial");

    auto *titulo = new QLabel("Caixa Analítico Por Filial", this);
    titulo->setObjectName("lblTitulo");
    cbbRegional = new QComboBox(this);
    cbbRegional->setObjectName("cbbRegional");
    cbbFilial = new QComboBox(this);
    cbbFilial->setObjectName("cbbFilial");
    btnVisualiza = new QPushButton("&Visualiza", this);
    btnVisualiza->setObjectName("btnVisualiza");

    auto *periodo = Moldura.LinhaDoPeriodo(this, "Faturas pagas de:");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addLayout(periodo);
    layout->addWidget(new QLabel("Regional da Baixa", this));
    layout->addWidget(cbbRegional);
    layout->addWidget(new QLabel("Filial da Baixa", this));
    layout->addWidget(cbbFilial);
    layout->addStretch();
    layout->addWidget(btnVisualiza);

    // FormShow also calls MontaFilial directly, so the branches get loaded even when filling the
    // region list changes no index.
    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] { MontaFilial(); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

void TfrmImpCaixaAnaliticoFilial::FormShow()
{
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Dia, Local->DataServidor().date());
    EdtDtIni->setFocus();
    MontaRegional();
    MontaFilial();
}

bool TfrmImpCaixaAnaliticoFilial::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpCaixaAnaliticoFilial::MontaRegional()
{
    TMolduraRelatorio::Abre(
        qryDados, "SELECT idRegional, nmRegional FROM tbgRegional WITH (NOLOCK) ORDER BY nmRegional", {});
    TMolduraRelatorio::MontaCbbManual(cbbRegional, "-- ESCOLHA UMA REGIONAL --", "idRegional", "nmRegional",
                                      qryDados.dataset());
    // The combo has its entries by now, and MontaFilial uses the same query object for the
    // branches.
    qryDados.close();
}

// Every branch of the region, active or not.
void TfrmImpCaixaAnaliticoFilial::MontaFilial()
{
    db::Params parametros;
    QString sql = "SELECT idFilial, nmFilial FROM TbgFilial WITH (NOLOCK)";
    // Entry 0 is the prompt: while it is selected, the branches of all regions are listed.
    if (cbbRegional->currentIndex() > 0) {
        sql += " WHERE idRegional = :idRegional";
        parametros.set("idRegional", TGeral::CbbChave(cbbRegional));
    }
    TMolduraRelatorio::MontaCbbFiliais(cbbFilial, qryDados, sql + " ORDER BY nmFilial", parametros);
}

void TfrmImpCaixaAnaliticoFilial::btnVisualizaClick()
{
    if (!Moldura.ValidaPeriodo())
        return;
    // Index 0 is the prompt and -1 an empty list; both are refused, because Filtro adds the
    // region's key without testing it.
    if (cbbRegional->currentIndex() <= 0) {
        Local->MSG_OK("Escolha pelo Menos uma Regional!", true);
        cbbRegional->setFocus();
        return;
    }
    MontaRelatorio();
    MontaResumoGeralTipos();
    MontaDocumentosGeral();
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    frxReport1.setDataset("ResumoTipoGeral", ResumoTipo);
    frxReport1.setDataset("DocumentosGeral", qryDocumentosGeral.dataset());
    Moldura.Visualiza(frxReport1, {{"Filial", cbbFilial->currentText()}});
}

// The text brings its own WHERE, so it goes straight after the last join, and the view must have
// the alias C there. The values go into Parametros, which must be the set passed with that same
// statement.
QString TfrmImpCaixaAnaliticoFilial::Filtro(db::Params &Parametros) const
{
    QString filtro =
        " WHERE " + Moldura.ClausulaPeriodo("C.dtPago", Parametros) + " AND C.idRegional = :idRegional";
    Parametros.set("idRegional", TGeral::CbbChave(cbbRegional));
    if (cbbFilial->currentIndex() > 0) {
        filtro += " AND C.idFilialBaixa = :idFilialBaixa";
        Parametros.set("idFilialBaixa", TGeral::CbbChave(cbbFilial));
    }
    return filtro;
}

// Sorting by region and branch first keeps the rows of one branch together. TipoBaixa has to stay
// among the columns, since MontaResumoGeralTipos groups by it.
void TfrmImpCaixaAnaliticoFilial::MontaRelatorio()
{
    db::Params parametros;
    TMolduraRelatorio::Abre(
        qryRelatorio,
        "SELECT C.Cod, C.cdReferencia, C.vlPago, C.dtPago, C.idFilialBaixa, C.nmLogin, C.nmFilial, "
        "C.nmUsuario, C.TipoBaixa, C.nmItem, C.nmRegional FROM vwCaixaAnaliticoSolvena C WITH (NOLOCK)" +
            Filtro(parametros) + " ORDER BY C.nmRegional, C.nmFilial, C.dtPago, C.TipoBaixa",
        parametros);
}

void TfrmImpCaixaAnaliticoFilial::MontaResumoGeralTipos()
{
    ResumoTipo = caixa::TotaisPorChave(qryRelatorio.dataset(), {"TipoBaixa"});
}

// Each document once, however many of its payment's invoices pass the filters; Qtd counts the payments.
void TfrmImpCaixaAnaliticoFilial::MontaDocumentosGeral()
{
    // The joins repeat a document for each matching invoice, and the inner DISTINCT undoes that. A
    // payment with documents of 60 and 40 in the same form that settled two matching invoices
    // gives four joined rows, two after DISTINCT, and then vlPagamento 100 with Qtd 1.
    // idPagamentoDoc is selected so that two documents of equal form and amount stay two rows.
    db::Params parametros;
    TMolduraRelatorio::Abre(
        qryDocumentosGeral,
        "SELECT " + caixa::NomeDaFormaDePagamento("D.idFormaPagamento", false) +
            " AS nmFormaPagamento, COUNT(DISTINCT D.idPagamento) AS Qtd, "
            "SUM(D.vlPagamento) AS vlPagamento FROM (SELECT DISTINCT PD.idPagamentoDoc, "
            "PD.idPagamento, PD.idFormaPagamento, PD.vlPagamento "
            "FROM tbgPagamento PG WITH (NOLOCK) "
            "INNER JOIN tbgPagamentoDoc PD WITH (NOLOCK) ON PG.idPagamento = PD.idPagamento "
            "INNER JOIN tbgFaturaPagamento FP WITH (NOLOCK) ON FP.idPagamento = PG.idPagamento "
            "INNER JOIN vwCaixaAnaliticoSolvena C WITH (NOLOCK) ON C.idFatura = FP.idFatura" +
            Filtro(parametros) + ") D GROUP BY D.idFormaPagamento ORDER BY nmFormaPagamento",
        parametros);
}
