/*
 * Lists the rentals still open, made in a chosen period, whose user appears as the deceased in a
 * service order. Regional marks narrow the branch list, and on "&Visualiza" the marks of both
 * lists become key lists that restrict a single statement. That statement arrives already sorted
 * and is the report's one dataset. The period is checked before anything is queried.
 */
#include "reports/ufrmImpLocacoesFalecidos.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The date edits are declared ahead of Moldura in the header and so are initialised before it
// takes them; moving Moldura above them would pass it pointers not yet set.
TfrmImpLocacoesFalecidos::TfrmImpLocacoesFalecidos(QWidget *parent)
    : TfrmSimples(parent), lsvRegional(TMolduraRelatorio::ListaDeMarcar(this, "lsvRegional")),
      ChbMarcaDesmarcaRegional(
          TMolduraRelatorio::CaixaDeMarcar(this, "ChbMarcaDesmarcaRegional", "Marca/desmarca todos")),
      lsvFilial(TMolduraRelatorio::ListaDeFiliais(this, "lsvFilial")),
      ChbMarcaDesmarcaFilial(
          TMolduraRelatorio::CaixaDeMarcar(this, "ChbMarcaDesmarcaFilial", "Marca/desmarca todos")),
      EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")),
      btnVisualiza(new QPushButton("&Visualiza", this)), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1),
      Moldura("LocacoesFalecidos.fr3", TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Locações Em Aberto(Com Falecido)");
    btnVisualiza->setObjectName("btnVisualiza");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Regional", this));
    layout->addWidget(lsvRegional);
    layout->addWidget(ChbMarcaDesmarcaRegional);
    layout->addWidget(lsvFilial, 1);
    layout->addWidget(ChbMarcaDesmarcaFilial);
    auto *periodo = Moldura.LinhaDoPeriodo(this, "Data de Locações :");
    periodo->addWidget(btnVisualiza);
    layout->addLayout(periodo);

    // A mark on a regional refills the branches at once, so the branch list follows the regionals
    // while the user is still choosing.
    connect(lsvRegional, &QListWidget::itemChanged, this, [this] { MontaFilial(); });
    // MontaFilial is called here as well as from itemChanged, so the branches are refilled even if
    // marking everything changed no item.
    connect(ChbMarcaDesmarcaRegional, &QCheckBox::clicked, this, [this](bool marcado) {
        TMolduraRelatorio::MarcaTodos(lsvRegional, marcado);
        MontaFilial();
    });
    connect(ChbMarcaDesmarcaFilial, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(lsvFilial, marcado); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

// The regionals come first because MontaFilial reads their marks. The suggested period starts from
// the date given by Local->DataServidor(), not from the clock of this machine.
void TfrmImpLocacoesFalecidos::FormShow()
{
    MontaRegional();
    MontaFilial();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Dia, Local->DataServidor().date());
    lsvRegional->setFocus();
}

bool TfrmImpLocacoesFalecidos::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpLocacoesFalecidos::MontaRegional()
{
    TMolduraRelatorio::MontaClbRegionais(lsvRegional, qryDados);
}

void TfrmImpLocacoesFalecidos::MontaFilial()
{
    TMolduraRelatorio::MontaLsvFiliais(lsvFilial, TMolduraRelatorio::ChavesMarcadas(lsvRegional), {},
                                       qryDados);
}

void TfrmImpLocacoesFalecidos::btnVisualizaClick()
{
    // Both key lists are renewed before the period check; MontaRelatorio works from them and never
    // looks at the widgets for its place filters.
    idFilial = TMolduraRelatorio::ChavesMarcadas(lsvFilial);
    idRegional = TMolduraRelatorio::ChavesMarcadas(lsvRegional);
    if (!Moldura.ValidaPeriodo())
        return;
    MontaRelatorio();
    // frxReport1 is kept between clicks, so its old bindings are cleared before the new dataset is
    // bound.
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    Moldura.Visualiza(frxReport1, {});
}

// Any service order of the user counts, whatever its status: a rental is listed once per order.
void TfrmImpLocacoesFalecidos::MontaRelatorio()
{
    db::Params parametros;
    // The join pairs each open rental of a person with each order naming that person as deceased:
    // 2 open rentals and 3 orders give 6 rows. The period applies to the rental date, so the date
    // of the order does not matter, and an order without an open rental gives no row.
    QString sql =
        "SELECT O.cdOS, L.cdLocacao, I.nmItemTombamento AS nmItem, O.dtOS, L.dtLocacao, L.dtValidade, "
        "P.nmPessoa, F.nmFilial, R.nmRegional "
        "FROM funOS O WITH (NOLOCK) "
        "INNER JOIN slvLocacao L WITH (NOLOCK) ON O.idPessoaFalecida = L.idPessoaUtiliza "
        "INNER JOIN tbgFilial F WITH (NOLOCK) ON L.idFilial = F.idFilial "
        "INNER JOIN estMovimento M WITH (NOLOCK) ON L.idMovimento = M.idMovimento "
        "INNER JOIN tbgPessoa P WITH (NOLOCK) ON P.idPessoa = L.idPessoaUtiliza "
        "INNER JOIN tbgRegional R WITH (NOLOCK) ON F.idRegional = R.idRegional "
        "INNER JOIN vwItemLocal I WITH (NOLOCK) ON M.idItemLocal = I.idItemLocal "
        "WHERE L.dtDevolucao IS NULL AND " +
        Moldura.ClausulaPeriodo("L.dtLocacao", parametros);
    // Regional and branch conditions are added together, so a row must satisfy both; an empty key
    // list leaves its level unrestricted.
    if (!idRegional.isEmpty())
        sql += " AND " + TMolduraRelatorio::ClausulaIn("R.idRegional", idRegional, "idRegional", parametros);
    if (!idFilial.isEmpty())
        sql += " AND " + TMolduraRelatorio::ClausulaIn("F.idFilial", idFilial, "idFilial", parametros);
    // Within a branch the rows follow the rental date, and cdOS fixes the order of those sharing
    // it, among them the repeated rows of one rental.
    TMolduraRelatorio::Abre(qryRelatorio, sql + " ORDER BY R.nmRegional, F.nmFilial, L.dtLocacao, O.cdOS",
                            parametros);
}
