/*
 * Shows, per branch and item at its place, how much is out on open rentals due back in a period,
 * and what is left after the place's reducer is subtracted. The regional combo decides which
 * branches are listed, while the item combo is filled independently. "&Visualiza" takes the marked
 * branches, checks the period and groups the rows in one statement whose source and filters come
 * from OrigemNaoDevolvidos. The difference is calculated in the database, so the report receives
 * finished rows.
 */
#include "reports/ufrmImpRedutorPerformance.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "reports/uFiltrosDeFilial.h"
#include "reports/uImpNaoDevolvidos.h"
#include "reports/uImpPorDataEFilial.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The date edits are created in the initialiser list because Moldura needs them there. The other
// widgets are created in the body, and have to be assigned before the layout and the connections
// below use them.
TfrmImpRedutorPerformance::TfrmImpRedutorPerformance(QWidget *parent)
    : TfrmSimples(parent), EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1),
      Moldura("RedutorPerformance.fr3", TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Redutor Por Performance");

    cbbRegional = new QComboBox(this);
    cbbRegional->setObjectName("cbbRegional");
    lsvFilial = TMolduraRelatorio::ListaDeFiliais(this, "lsvFilial");
    ChbMarcaDesmarcaFilial =
        TMolduraRelatorio::CaixaDeMarcar(this, "ChbMarcaDesmarcaFilial", "Marca/desmarca todos");
    cbbItem = new QComboBox(this);
    cbbItem->setObjectName("cbbItem");
    btnVisualiza = new QPushButton("&Visualiza", this);
    btnVisualiza->setObjectName("btnVisualiza");

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualiza);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Regional", this));
    layout->addWidget(cbbRegional);
    layout->addWidget(lsvFilial, 1);
    layout->addWidget(ChbMarcaDesmarcaFilial);
    layout->addWidget(new QLabel("Item", this));
    layout->addWidget(cbbItem);
    layout->addWidget(new QLabel("Previsão de Devoluções", this));
    layout->addLayout(Moldura.LinhaDoPeriodo(this, "De:"));
    layout->addLayout(botoes);

    // currentIndexChanged also fires when code changes the current entry, so filling the combo can
    // already trigger a refill of the branches.
    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] { cbbRegionalClick(); });
    connect(ChbMarcaDesmarcaFilial, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(lsvFilial, marcado); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

// MontaFilial reads the key selected in cbbRegional, so the combo must be filled before it runs.
void TfrmImpRedutorPerformance::FormShow()
{
    MontaRegional();
    MontaFilial();
    Montaitem();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Dia, Local->DataServidor().date());
    cbbRegional->setFocus();
}

bool TfrmImpRedutorPerformance::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpRedutorPerformance::cbbRegionalClick()
{
    MontaFilial();
}

void TfrmImpRedutorPerformance::MontaRegional()
{
    filtros::MontaRegional(cbbRegional, qryDados, "-- TODAS AS REGIONAIS --");
}

// Every branch of the regional, deactivated ones too: no visibility rule of the user applies here.
void TfrmImpRedutorPerformance::MontaFilial()
{
    filtros::MontaFilial(lsvFilial, qryDados, TGeral::CbbChave(cbbRegional), 0, true);
}

// A whole group's stock is a long list: read apart while the form opens, the list holding
// "-- TODOS OS ITENS --" alone meanwhile.
void TfrmImpRedutorPerformance::Montaitem()
{
    LeListaLongaNoCbb(cbbItem, DM->ADOConnection1, TMolduraRelatorio::SqlDosItensDeLocacao(),
                      "-- TODOS OS ITENS --", "idItem", "nmItem");
}

void TfrmImpRedutorPerformance::btnVisualizaClick()
{
    // Just the branches are copied into a member; the regional and item keys are read from their
    // combos inside MontaRelatorio.
    idFilial = TMolduraRelatorio::ChavesMarcadas(lsvFilial);
    if (!Moldura.ValidaPeriodo())
        return;
    MontaRelatorio();
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    Moldura.Visualiza(frxReport1, {{"Regional", "Regional: " + cbbRegional->currentText()},
                                   {"Item", "Item : " + cbbItem->currentText()}});
}

// A place without a reducer counts it as 0; the result may be negative.
void TfrmImpRedutorPerformance::MontaRelatorio()
{
    // Gathers the three place and item filters for OrigemNaoDevolvidos, which also receives
    // Moldura for the period and fills parametros; the set must therefore be passed to Abre after
    // the text is complete.
    TFiltrosNaoDevolvidos filtros;
    filtros.idRegional = TGeral::CbbChave(cbbRegional);
    filtros.Filiais = idFilial;
    filtros.idItem = TGeral::CbbChave(cbbItem);
    db::Params parametros;
    const QString sql =
        QString("SELECT ") + kItemDoLocal +
        ", SUM(M.qtMovimento) AS qtMovimento, F.nmFilial, ISNULL(I.qtRedutor, 0) AS qtRedutor, "
        "SUM(M.qtMovimento) - ISNULL(I.qtRedutor, 0) AS qtResultado" +
        OrigemNaoDevolvidos(Moldura, filtros, {}, parametros) +
        " GROUP BY F.nmFilial, I.nmItemTombamento, I.nmLocalCompleto, I.qtRedutor "
        "ORDER BY F.nmFilial, nmItem";
    TMolduraRelatorio::Abre(qryRelatorio, sql, parametros);
}
