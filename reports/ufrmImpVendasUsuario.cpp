#include "reports/ufrmImpVendasUsuario.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "reports/uFiltrosDeFilial.h"
#include "reports/uVendasDosRelatorios.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kTabelas = QString(" FROM slvFaturaVenda FV WITH (NOLOCK) "
                                 "INNER JOIN cntFatura FA WITH (NOLOCK) ON FV.idFatura = FA.idFatura "
                                 "INNER JOIN slvVenda V WITH (NOLOCK) ON FV.idVenda = V.idVenda "
                                 "INNER JOIN tbgPessoa P WITH (NOLOCK) ON V.idUsuarioVende = P.idPessoa "
                                 "INNER JOIN tbgFilial F WITH (NOLOCK) ON V.idFilial = F.idFilial "
                                 "INNER JOIN vwUsuario U WITH (NOLOCK) ON P.idPessoa = U.idPessoa") +
                         vendasDosRelatorios::kJuncaoDoItem;

// The sale's invoices passing the filter, under alias X joined to its links.
const char *const kFaturasDaVenda = " FROM slvFaturaVenda XV WITH (NOLOCK) "
                                    "INNER JOIN cntFatura X WITH (NOLOCK) ON X.idFatura = XV.idFatura "
                                    "INNER JOIN slvVenda XS WITH (NOLOCK) ON XS.idVenda = XV.idVenda ";

} // namespace

TfrmImpVendasUsuario::TfrmImpVendasUsuario(QWidget *parent)
    : TfrmSimples(parent), EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1), qryResumo(DM->ADOConnection1),
      Moldura("VendasUsuario.fr3", TMolduraRelatorio::expPDF, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Relatório de Vendas Por Usuário");
    FiltroDeFiliais = filtros::CriaFiliais(
        this, "chkMarcaDesmarcaFilial", [this] { FiltroDeFiliais.MontaFilialAdm(qryDados); },
        [this] { MontaFilial(); }, [this] { MontaUsuarios(); });
    cbbRegional = FiltroDeFiliais.regionais.cbbRegional;
    cbbFilialAdm = FiltroDeFiliais.regionais.cbbFilialAdm;
    lsvFilial = FiltroDeFiliais.lsvFilial;
    chkMarcaDesmarcaFilial = FiltroDeFiliais.marcaTodos;
    lsvUsuario = new QTreeWidget(this);
    lsvUsuario->setObjectName("lsvUsuario");
    lsvUsuario->setHeaderLabels({"Usuário"});
    lsvUsuario->setRootIsDecorated(false);
    chkMarcaDesmarcaUsr =
        TMolduraRelatorio::CaixaDeMarcar(this, "chkMarcaDesmarcaUsr", "Marca/desmarca todos");
    btnVisualiza = new QPushButton("&Visualiza", this);
    btnVisualiza->setObjectName("btnVisualiza");

    auto *layout = new QVBoxLayout(this);
    filtros::ColocaFiliais(layout, FiltroDeFiliais);
    layout->addWidget(lsvUsuario, 1);
    layout->addWidget(chkMarcaDesmarcaUsr);
    layout->addLayout(Moldura.LinhaDoPeriodo(this, "Vendas de:"));
    layout->addWidget(btnVisualiza);

    // Both edits from the server's day, once, when the form is made.
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Dia, Local->DataServidor().date());

    connect(lsvFilial, &QTreeWidget::itemChanged, this, [this] { MontaUsuarios(); });
    connect(lsvFilial, &QTreeWidget::itemClicked, this, [this] { MontaUsuarios(); });
    connect(chkMarcaDesmarcaUsr, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(lsvUsuario, marcado); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

void TfrmImpVendasUsuario::FormShow()
{
    FiltroDeFiliais.MontaRegional(qryDados);
    MontaFilial();
    MontaUsuarios();
    cbbRegional->setFocus();
}

bool TfrmImpVendasUsuario::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpVendasUsuario::MontaFilial()
{
    FiltroDeFiliais.MontaFilial(qryDados, false);
}

// Users whose password has not expired, but "N_D", of the marked branches when any is marked: only the
// columns the list needs (never the password digests).
void TfrmImpVendasUsuario::MontaUsuarios()
{
    idFiliais = TMolduraRelatorio::ChavesMarcadas(lsvFilial);
    db::Params parametros;
    QString sql = "SELECT idPessoa, nmLogin, idFilial FROM segUsuario WITH (NOLOCK) "
                  "WHERE dtVencimentoSenha >= GETDATE() AND nmLogin <> 'N_D'";
    if (!idFiliais.isEmpty())
        sql += " AND " + TMolduraRelatorio::ClausulaIn("idFilial", idFiliais, "idFilial", parametros);
    TMolduraRelatorio::Abre(qryDados, sql, parametros);
    TMolduraRelatorio::MontaLsv(lsvUsuario, "idPessoa", "nmLogin", qryDados.dataset());
    qryDados.close();
}

void TfrmImpVendasUsuario::btnVisualizaClick()
{
    idUsuarios = TMolduraRelatorio::ChavesMarcadas(lsvUsuario);
    if (!Moldura.ValidaPeriodo())
        return;
    if (idUsuarios.isEmpty()) {
        Local->MSG_OK("Escolha pelo Menos ao Usuário!", true);
        lsvFilial->setFocus();
        return;
    }
    MontaRelatorio();
    MontaResumo();
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    frxReport1.setDataset("Resumo", qryResumo.dataset());
    Moldura.Visualiza(frxReport1, {{"Regional", "Regional: " + cbbRegional->currentText()}});
}

// Payments of the period, its last day included as in every report; deleted invoices never count.
QString TfrmImpVendasUsuario::Filtro(const QString &Fatura, db::Params &Parametros) const
{
    Parametros.set("dtIni", QDateTime(Moldura.Inicio(), QTime(0, 0)));
    Parametros.set("dtFim", QDateTime(Moldura.FimExclusivo(), QTime(0, 0)));
    const QString vendedor = Fatura == "FA" ? "V" : "XS";
    return Fatura + ".flExcluida = 0 AND " + Fatura + ".dtPago >= :dtIni AND " + Fatura +
           ".dtPago < :dtFim AND " +
           TMolduraRelatorio::ClausulaIn(vendedor + ".idUsuarioVende", idUsuarios, "idUsuario", Parametros);
}

void TfrmImpVendasUsuario::MontaRelatorio()
{
    db::Params parametros;
    const QString filtro = Filtro("FA", parametros);
    const QString filtroDaVenda = Filtro("X", parametros);
    TMolduraRelatorio::Abre(
        qryRelatorio,
        QString("SELECT DISTINCT V.idVenda, (SELECT COUNT(*)") + kFaturasDaVenda +
            "WHERE XV.idVenda = V.idVenda AND X.flExcluida = 0) AS numParcelas, (SELECT COUNT(*)" +
            kFaturasDaVenda + "WHERE XV.idVenda = V.idVenda AND " + filtroDaVenda +
            ") AS numParcelasPagas, V.dtVenda, (SELECT SUM(X.vlPago)" + kFaturasDaVenda +
            "WHERE XV.idVenda = V.idVenda AND " + filtroDaVenda +
            ") AS vlTotalPg, P.nmPessoa, U.nmLogin, F.nmFilial, " + vendasDosRelatorios::kItemComLocal +
            kTabelas + " WHERE " + filtro + " ORDER BY P.nmPessoa, V.dtVenda",
        parametros);
}

// A seller with sales in two branches has a row for each, both with the seller's whole total.
void TfrmImpVendasUsuario::MontaResumo()
{
    db::Params parametros;
    const QString filtro = Filtro("FA", parametros);
    const QString filtroDaVenda = Filtro("X", parametros);
    TMolduraRelatorio::Abre(qryResumo,
                            QString("SELECT DISTINCT P.nmPessoa, (SELECT SUM(X.vlPago)") + kFaturasDaVenda +
                                "WHERE XS.idUsuarioVende = P.idPessoa AND " + filtroDaVenda +
                                ") AS vlTotalPago, U.nmLogin, F.nmFilial" + kTabelas + " WHERE " + filtro +
                                " ORDER BY P.nmPessoa",
                            parametros);
}
