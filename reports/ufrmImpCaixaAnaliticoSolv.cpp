/*
 * Prints the invoices settled by the ticked users in a period, with payment documents and totals
 * per user and overall. Showing the form reads the user's permissions and visible branches first,
 * because the lists and the period limits depend on them. The button validates the choices,
 * ImprimeCaixaAnaliticoNovo copies most of them into members, and Filtro builds from these the
 * condition that the statements on the view share. Two of the summaries are computed from the rows
 * of qryRelatorio, so that query is opened before them. qryDados is a work query that the loading
 * of each list reuses.
 */
#include "reports/ufrmImpCaixaAnaliticoSolv.h"

#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "data/uDM.h"
#include "reports/uCaixaAnalitico.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const int kLarguraDoPainel = 320;

QComboBox *combo(QWidget *pai, const char *nome)
{
    auto *cbb = new QComboBox(pai);
    cbb->setObjectName(nome);
    return cbb;
}

void rotulado(QVBoxLayout *layout, QWidget *pai, const QString &rotulo, QWidget *controle)
{
    layout->addWidget(new QLabel(rotulo, pai));
    layout->addWidget(controle);
}

} // namespace

TfrmImpCaixaAnaliticoSolv::TfrmImpCaixaAnaliticoSolv(QWidget *parent)
    : TfrmSimples(parent), EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1), qryDocumentoUsuario(DM->ADOConnection1),
      qryDocumentosGeral(DM->ADOConnection1), qryResumoTipoPagamento(DM->ADOConnection1),
      Moldura("CaixaAnalitico.fr3", TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Caixa Analítico");

    cmbFilialAdministrativaDoUsuario = combo(this, "cmbFilialAdministrativaDoUsuario");
    cmbFilialDoUsuario = combo(this, "cmbFilialDoUsuario");
    LsvUsuarios = new QTreeWidget(this);
    LsvUsuarios->setObjectName("LsvUsuarios");
    LsvUsuarios->setHeaderLabels({"Login", "Nome"});
    LsvUsuarios->setRootIsDecorated(false);
    LsvUsuarios->setColumnWidth(0, 150);
    ChbMarcaDesmarcaUsuarios =
        TMolduraRelatorio::CaixaDeMarcar(this, "ChbMarcaDesmarcaUsuarios", "Marca/desmarca todos");
    ChbExibirSomenteAtivos =
        TMolduraRelatorio::CaixaDeMarcar(this, "ChbExibirSomenteAtivos", "Exibir somente os ativos");
    // Ticked from the start, so the first MontaUsuarios leaves out the users that have a
    // dtInativo.
    ChbExibirSomenteAtivos->setChecked(true);
    rgTipo = new TRadioGroup(this);
    rgTipo->setObjectName("rgTipo");
    rgTipo->setTitle("Tipo");
    // The order matters: Filtro tests the index, with 0 for no condition, 1 for sales and 2 for
    // rentals.
    rgTipo->setItems({"Todos", "Venda ", "Locação"});
    rgTipo->setItemIndex(0);
    BtnFiltrosOpcionais = new QPushButton(">", this);
    BtnFiltrosOpcionais->setObjectName("BtnFiltrosOpcionais");
    btnVisualiza = new QPushButton("&Visualiza", this);
    btnVisualiza->setObjectName("btnVisualiza");

    auto *painel = new QGroupBox("Filtros opcionais:", this);
    PnlLateral = painel;
    PnlLateral->setObjectName("PnlLateral");
    // The fixed width gives BtnFiltrosOpcionaisClick the same measure when it hides the panel as
    // when it shows it, so the window returns to its former size.
    PnlLateral->setFixedWidth(kLarguraDoPainel);
    cmbFilialAdministrativaDaBaixa = combo(PnlLateral, "cmbFilialAdministrativaDaBaixa");
    cmbFilialDaBaixa = combo(PnlLateral, "cmbFilialDaBaixa");
    cmbCidadeReside = combo(PnlLateral, "cmbCidadeReside");
    clbFiliaisDosContratos = new QListWidget(PnlLateral);
    clbFiliaisDosContratos->setObjectName("clbFiliaisDosContratos");
    ChbMarcaDesmarcaFiliais =
        TMolduraRelatorio::CaixaDeMarcar(PnlLateral, "ChbMarcaDesmarcaFiliais", "Marca/desmarca todos");
    auto *opcionais = new QVBoxLayout(PnlLateral);
    rotulado(opcionais, PnlLateral,
             "Somente faturas baixadas na Filial Administrativa:", cmbFilialAdministrativaDaBaixa);
    rotulado(opcionais, PnlLateral, "Somente Faturas baixadas na Filial:", cmbFilialDaBaixa);
    rotulado(opcionais, PnlLateral, "Somente dos Clientes Residentes na Cidade:", cmbCidadeReside);
    rotulado(opcionais, PnlLateral, "Somente Contratos das Filiais:", clbFiliaisDosContratos);
    opcionais->addWidget(ChbMarcaDesmarcaFiliais);

    auto *periodo = Moldura.LinhaDoPeriodo(this, "Faturas pagas de:");
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(ChbMarcaDesmarcaUsuarios);
    marcas->addWidget(ChbExibirSomenteAtivos);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnVisualiza);
    botoes->addStretch();
    botoes->addWidget(BtnFiltrosOpcionais);
    auto *filtros = new QVBoxLayout;
    filtros->addLayout(periodo);
    rotulado(filtros, this, "Filial Administrativa do Usuário:", cmbFilialAdministrativaDoUsuario);
    rotulado(filtros, this, "Filial do Usuário:", cmbFilialDoUsuario);
    filtros->addWidget(LsvUsuarios, 1);
    filtros->addLayout(marcas);
    filtros->addWidget(rgTipo);
    filtros->addLayout(botoes);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(filtros, 1);
    layout->addWidget(PnlLateral);

    // Runs on each change of the text, so EspelharData also meets dates that are still half typed.
    connect(EdtDtIni, &QLineEdit::textChanged, this, [this] { EspelharData(); });
    // The branch list is rebuilt before the users, because MontaUsuarios reads the branch selected
    // in it.
    connect(cmbFilialAdministrativaDoUsuario, &QComboBox::currentIndexChanged, this, [this] {
        MontaFiliaisDoUsuario();
        MontaUsuarios();
    });
    connect(cmbFilialDoUsuario, &QComboBox::currentIndexChanged, this, [this] { MontaUsuarios(); });
    // clicked is emitted for the user's clicks and not for setChecked, so setting a box from code
    // starts no query; the same holds for the two mark-all boxes below.
    connect(ChbExibirSomenteAtivos, &QCheckBox::clicked, this, [this] { MontaUsuarios(); });
    connect(cmbFilialAdministrativaDaBaixa, &QComboBox::currentIndexChanged, this,
            [this] { MontaFiliaisDaBaixa(); });
    connect(ChbMarcaDesmarcaUsuarios, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(LsvUsuarios, marcado); });
    connect(ChbMarcaDesmarcaFiliais, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(clbFiliaisDosContratos, marcado); });
    connect(BtnFiltrosOpcionais, &QPushButton::clicked, this, [this] { BtnFiltrosOpcionaisClick(); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

// The order counts: the permissions set the flags that EspelharData and MontaUsuarios read, qtd
// decides what FiliaisVisiveis returns, and the administrative branches must be listed before the
// branch lists that are narrowed by them.
void TfrmImpCaixaAnaliticoSolv::FormShow()
{
    // The form opens with the optional filters folded away. isHidden tells whether the panel
    // itself was hidden, whereas isVisible would also be false while the window is not yet on
    // screen.
    if (!PnlLateral->isHidden())
        BtnFiltrosOpcionaisClick();
    VerificaPermissoesAcesso();
    // Counts the branches the user has been given in segVisibilidadeFilial. With 0,
    // FiliaisVisiveis falls back to the user's own branch.
    qtd = int(Local
                  ->Volte("select distinct count(*) qtd from tbgFilial FI, segVisibilidadeFilial VF "
                          "where FI.idFilial = VF.idFilial and VF.idUsuario = :idUsuario",
                          "qtd", db::Params{{"idUsuario", Local->idUsuario}})
                  .toInt());
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Dia, Local->dtServidor.date());
    // Called explicitly because textChanged is not emitted when the default start equals the text
    // already there, and because PeriodoPadrao has by now set the period that a limit must
    // override.
    EspelharData();
    EdtDtIni->setFocus();
    MontaFiliaisAdministrativas();
    MontaFiliaisDoUsuario();
    MontaFiliaisDaBaixa();
    MontaFiliaisDoContrato();
    MontaUsuarios();
    MontaCidades();
}

bool TfrmImpCaixaAnaliticoSolv::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

// These permissions restrict: holding one narrows the user list or the period. With either period
// limit the end date is locked, since EspelharData fills it from the start.
void TfrmImpCaixaAnaliticoSolv::VerificaPermissoesAcesso()
{
    UsuarioLimitado = Local->Permitido(kUsuarioLimitado);
    RelatorioUmDia = Local->Permitido(kRelatorioUmDia);
    RelatorioTrintaDia = Local->Permitido(kRelatorioTrintaDia);
    EdtDtFim->setEnabled(!RelatorioUmDia && !RelatorioTrintaDia);
}

// With a period limit the end follows the start: the same day, or thirty days on once the start is a date.
void TfrmImpCaixaAnaliticoSolv::EspelharData()
{
    // The one-day limit wins when the user holds both. It copies the text as typed, even if
    // incomplete, while the thirty-day branch leaves the end alone until the start is a valid
    // date. A start on the 1st of a 31-day month gives the 31st.
    if (RelatorioUmDia) {
        EdtDtFim->setText(EdtDtIni->text());
    } else if (RelatorioTrintaDia) {
        const QDate inicio = QDate::fromString(EdtDtIni->text().trimmed(), "dd/MM/yyyy");
        if (inicio.isValid())
            EdtDtFim->setText(inicio.addDays(30).toString("dd/MM/yyyy"));
    }
}

// True when the period is longer than the limit. Subtracting 1 turns the distance to the exclusive
// end into the distance to the last day: from the 1st to the 31st, the exclusive end is 31 days
// away, 31 - 1 = 30 is not above 30, and the period passes. Both dates must be valid, so
// ValidaPeriodo comes first.
bool TfrmImpCaixaAnaliticoSolv::ChecarLimiteData(int Dias) const
{
    return Moldura.Inicio().daysTo(Moldura.FimExclusivo()) - 1 > Dias;
}

// Shows or hides the panel and resizes the window to match. With the panel's 320 pixels, showing
// it moves the window (320 - 8) / 2 = 156 to the left and widens it by 328; hiding it applies the
// same amounts with the opposite sign, so two clicks restore position and size.
void TfrmImpCaixaAnaliticoSolv::BtnFiltrosOpcionaisClick()
{
    const int largura = PnlLateral->width();
    const bool mostra = PnlLateral->isHidden();
    PnlLateral->setVisible(mostra);
    BtnFiltrosOpcionais->setText(mostra ? "<" : ">");
    const int sentido = mostra ? 1 : -1;
    move(x() - sentido * ((largura - 8) / 2), y());
    resize(width() + sentido * (largura + 8), height());
}

// Returns a condition without WHERE or AND, for a statement that has tbgFilial under the alias FI,
// and sets the one parameter it uses. qtd must have been read before, which FormShow does ahead of
// the lists.
QString TfrmImpCaixaAnaliticoSolv::FiliaisVisiveis(db::Params &Parametros) const
{
    if (qtd > 0) {
        Parametros.set("idUsuarioVisivel", Local->idUsuario);
        return "FI.idFilial IN (SELECT VF.idFilial FROM segVisibilidadeFilial VF WITH (NOLOCK) "
               "WHERE VF.idUsuario = :idUsuarioVisivel)";
    }
    Parametros.set("idFilialUsuario", Local->idFilialUsuario);
    return "FI.idFilial = :idFilialUsuario";
}

// An administrative branch is listed when at least one visible branch belongs to it; through IN it
// appears once, however many of them do.
void TfrmImpCaixaAnaliticoSolv::MontaFiliaisAdministrativas()
{
    db::Params parametros;
    TMolduraRelatorio::Abre(
        qryDados,
        "SELECT FA.idFilialAdministrativa, FA.nmFilialAdministrativa "
        "FROM tbgFilialAdministrativa FA WITH (NOLOCK) WHERE FA.idFilialAdministrativa IN "
        "(SELECT FI.idFilialAdministrativa FROM tbgFilial FI WITH (NOLOCK) WHERE " +
            FiliaisVisiveis(parametros) + ") ORDER BY FA.nmFilialAdministrativa",
        parametros);
    // Both combos are filled from the same open result, so the query is closed after the loop.
    for (QComboBox *cbb : {cmbFilialAdministrativaDoUsuario, cmbFilialAdministrativaDaBaixa})
        TMolduraRelatorio::MontaCbbManual(cbb, "-- TODAS AS FILIAIS ADMINISTRATIVAS --",
                                          "idFilialAdministrativa", "nmFilialAdministrativa",
                                          qryDados.dataset());
    qryDados.close();
}

void TfrmImpCaixaAnaliticoSolv::MontaFiliais(QComboBox *Cbb, const QComboBox *FilialAdministrativa)
{
    db::Params parametros;
    QString sql = "SELECT FI.idFilial, FI.nmFilial FROM tbgFilial FI WITH (NOLOCK) WHERE " +
                  FiliaisVisiveis(parametros);
    // A positive key narrows the list; otherwise all the visible branches stay in it.
    if (TGeral::CbbChave(FilialAdministrativa) > 0) {
        sql += " AND FI.idFilialAdministrativa = :idFilialAdministrativa";
        parametros.set("idFilialAdministrativa", TGeral::CbbChave(FilialAdministrativa));
    }
    TMolduraRelatorio::MontaCbbFiliais(Cbb, qryDados, sql + " ORDER BY FI.nmFilial", parametros);
}

void TfrmImpCaixaAnaliticoSolv::MontaFiliaisDoUsuario()
{
    MontaFiliais(cmbFilialDoUsuario, cmbFilialAdministrativaDoUsuario);
}

void TfrmImpCaixaAnaliticoSolv::MontaFiliaisDaBaixa()
{
    MontaFiliais(cmbFilialDaBaixa, cmbFilialAdministrativaDaBaixa);
}

// These branches do not depend on the administrative branch combos. The ticks are read when the
// report is built, and with none ticked Filtro adds no condition on the contract's branch.
void TfrmImpCaixaAnaliticoSolv::MontaFiliaisDoContrato()
{
    db::Params parametros;
    TMolduraRelatorio::Abre(qryDados,
                            "SELECT FI.idFilial, FI.nmFilial FROM tbgFilial FI WITH (NOLOCK) WHERE " +
                                FiliaisVisiveis(parametros) + " ORDER BY FI.nmFilial",
                            parametros);
    TGeral::MontaClb("idFilial", "nmFilial", clbFiliaisDosContratos, qryDados.dataset(), true);
    qryDados.close();
}

// Always through the logged-in user's visible branches, whatever qtd says.
void TfrmImpCaixaAnaliticoSolv::MontaUsuarios()
{
    db::Params parametros{{"idUsuario", Local->idUsuario}};
    QString sql = "SELECT U.idPessoa, P.nmPessoa, U.nmLogin, F.nmFilial FROM segUsuario U WITH (NOLOCK) "
                  "INNER JOIN tbgPessoa P WITH (NOLOCK) ON U.idPessoa = P.idPessoa "
                  "INNER JOIN tbgFilial F WITH (NOLOCK) ON U.idFilial = F.idFilial "
                  "INNER JOIN segVisibilidadeFilial VF WITH (NOLOCK) ON F.idFilial = VF.idFilial "
                  "WHERE VF.idUsuario = :idUsuario";
    // Reuses the parameter of the visibility condition, which holds the logged-in user, so a
    // limited user finds nobody else in the list.
    if (UsuarioLimitado)
        sql += " AND U.idPessoa = :idUsuario";
    // Here and for the branch below, entry 0 stands for no choice, and the parameter is set only
    // together with the condition that names it.
    if (cmbFilialAdministrativaDoUsuario->currentIndex() > 0) {
        sql += " AND F.idFilialAdministrativa = :idFilialAdministrativa";
        parametros.set("idFilialAdministrativa", TGeral::CbbChave(cmbFilialAdministrativaDoUsuario));
    }
    if (cmbFilialDoUsuario->currentIndex() > 0) {
        sql += " AND U.idFilial = :idFilial";
        parametros.set("idFilial", TGeral::CbbChave(cmbFilialDoUsuario));
    }
    if (ChbExibirSomenteAtivos->isChecked())
        sql += " AND U.dtInativo IS NULL";
    TMolduraRelatorio::Abre(qryDados, sql + " ORDER BY U.nmLogin, P.nmPessoa", parametros);
    TMolduraRelatorio::MontaLsv(LsvUsuarios, "idPessoa", "nmLogin", qryDados.dataset(), "nmPessoa");
    qryDados.close();
}

// The state's abbreviation is joined to the name so that cities of the same name in different
// states can be told apart.
void TfrmImpCaixaAnaliticoSolv::MontaCidades()
{
    TMolduraRelatorio::Abre(qryDados,
                            "SELECT C.idCidade, C.nmCidade + ' - ' + E.sgEstado AS Cidade "
                            "FROM tbgCidade C WITH (NOLOCK) INNER JOIN tbgEstado E WITH (NOLOCK) "
                            "ON C.idEstado = E.idEstado ORDER BY C.nmCidade, E.sgEstado",
                            {});
    TMolduraRelatorio::MontaCbbManual(cmbCidadeReside, "-- TODAS AS CIDADES --", "idCidade", "Cidade",
                                      qryDados.dataset());
    qryDados.close();
}

void TfrmImpCaixaAnaliticoSolv::btnVisualizaClick()
{
    // Kept in a member because Filtro reads it for each statement of the report.
    idUsuariosDaBaixa = TMolduraRelatorio::ChavesMarcadas(LsvUsuarios);
    // Comes before the limits, because ChecarLimiteData does arithmetic on the two dates.
    if (!Moldura.ValidaPeriodo())
        return;
    // Filtro adds the condition on the users whatever the other choices are, so an empty list must
    // not get past this point.
    if (idUsuariosDaBaixa.isEmpty()) {
        Local->MSG_OK("Escolha pelo Menos um Usuário!", true);
        LsvUsuarios->setFocus();
        return;
    }
    // The smaller limit is tested first, so a user who holds both permissions gets the message of
    // the stricter one.
    const std::pair<bool, int> limites[] = {{RelatorioUmDia, 1}, {RelatorioTrintaDia, 30}};
    for (const auto &[limitado, dias] : limites) {
        if (limitado && ChecarLimiteData(dias)) {
            Local->MSG_OK(
                "Você está limitado a visualização do período de " + QString::number(dias) + " dia.", true);
            EdtDtIni->setFocus();
            return;
        }
    }
    ImprimeCaixaAnaliticoNovo();
}

// The members have to be set before the first dataset, since Filtro reads them and not the combos;
// the kind and the period it still takes from the controls. MontaTiposUsuario and
// MontaResumoGeralTipos then need the rows that MontaRelatorio loads.
void TfrmImpCaixaAnaliticoSolv::ImprimeCaixaAnaliticoNovo()
{
    // 0 stands for no choice here and for the city, and Filtro leaves out the condition in that
    // case.
    idFilialDaBaixa = cmbFilialDaBaixa->currentIndex() > 0 ? TGeral::CbbChave(cmbFilialDaBaixa) : 0;
    idCidadeReside = cmbCidadeReside->currentIndex() > 0 ? TGeral::CbbChave(cmbCidadeReside) : 0;
    idFiliaisDosContratos = TMolduraRelatorio::ChavesMarcadas(clbFiliaisDosContratos);
    MontaRelatorio();
    MontaDocumentosUsuario();
    MontaTiposUsuario();
    MontaResumoGeralTipos();
    MontaDocumentosGeral();
    MontaResumoPorTipoPagamento();
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    frxReport1.setDataset("DocumentosUsuario", qryDocumentoUsuario.dataset());
    frxReport1.setDataset("ResumoServicoUsuario", ResumoTipoUsuario);
    frxReport1.setDataset("ResumoServico", ResumoServico);
    frxReport1.setDataset("DocumentosGeral", qryDocumentosGeral.dataset());
    frxReport1.setDataset("ResumoValorTipoPagamento", qryResumoTipoPagamento.dataset());
    Moldura.Visualiza(frxReport1, {{"UsuarioFilial", cmbFilialDoUsuario->currentText()},
                                   {"UsuarioFilialAdm", cmbFilialAdministrativaDoUsuario->currentText()},
                                   {"FilialBaixa", cmbFilialDaBaixa->currentText()},
                                   {"FilialAdmBaixa", cmbFilialAdministrativaDaBaixa->currentText()},
                                   {"CidadeCliente", cmbCidadeReside->currentText()}});
}

// Returns conditions without a leading WHERE, which the callers write themselves. Alias must be
// the one given to vwCaixaAnaliticoSolvena in that statement, and Parametros the set opened with
// it. Period and users are present in each filter; the rest is added when chosen.
QString TfrmImpCaixaAnaliticoSolv::Filtro(const QString &Alias, db::Params &Parametros) const
{
    const QString c = Alias + ".";
    QString filtro = Moldura.ClausulaPeriodo(c + "dtPago", Parametros);
    // The radio index is not the stored value: index 1, sales, becomes idTipoBaixa 1, and index 2,
    // rentals, becomes 0. Since 0 is a real value here, the test for no choice is made on the
    // index.
    if (rgTipo->itemIndex() > 0) {
        filtro += " AND " + c + "idTipoBaixa = :idTipoBaixa";
        Parametros.set("idTipoBaixa", rgTipo->itemIndex() == 1 ? 1 : 0);
    }
    if (idCidadeReside > 0) {
        filtro += " AND " + c + "idCidade = :idCidade";
        Parametros.set("idCidade", idCidadeReside);
    }
    if (idFilialDaBaixa > 0) {
        filtro += " AND " + c + "idFilialBaixa = :idFilialBaixa";
        Parametros.set("idFilialBaixa", idFilialDaBaixa);
    }
    // This is the contract's own branch, a different column from the branch of settlement above.
    if (!idFiliaisDosContratos.isEmpty())
        filtro += " AND " + TMolduraRelatorio::ClausulaIn(c + "idFilial", idFiliaisDosContratos, "idFilial",
                                                          Parametros);
    return filtro + " AND " +
           TMolduraRelatorio::ClausulaIn(c + "idPessoaBaixa", idUsuariosDaBaixa, "idUsuario", Parametros);
}

// idPessoaBaixa, TipoBaixa and vlPago must stay among the columns, because the two summaries
// computed in memory group by and add up these fields.
void TfrmImpCaixaAnaliticoSolv::MontaRelatorio()
{
    db::Params parametros;
    TMolduraRelatorio::Abre(
        qryRelatorio,
        "SELECT C.Cod, C.cdReferencia, C.vlPago, C.dtPago, C.idPessoaBaixa, C.nmLogin, C.nmFilial, "
        "C.nmUsuario, C.TipoBaixa FROM vwCaixaAnaliticoSolvena C WITH (NOLOCK) WHERE " +
            Filtro("C", parametros) + " ORDER BY C.nmLogin, C.dtPago, C.TipoBaixa",
        parametros);
}

// A document is listed once per rental or sale it paid.
void TfrmImpCaixaAnaliticoSolv::MontaDocumentosUsuario()
{
    // C.Cod among the DISTINCT columns sets how often a document appears. A document of 100 whose
    // payment settled two invoices of one Cod, by the same user, gives one row; with invoices of
    // two Cods it gives two, each showing 100. SQL Server accepts ORDER BY under DISTINCT only on
    // selected items, so a new sort column has to be selected too.
    db::Params parametros;
    TMolduraRelatorio::Abre(
        qryDocumentoUsuario,
        "SELECT DISTINCT PD.idPagamentoDoc, PG.dtPagamento, PD.idFormaPagamento, " +
            caixa::NomeDaFormaDePagamento("PD.idFormaPagamento", false) +
            " AS nmFormaPagamento, PD.vlPagamento, PD.dsObservacoes, C.idPessoaBaixa, C.nmLogin, "
            "C.nmUsuario, C.Cod "
            "FROM tbgPagamento PG WITH (NOLOCK) "
            "INNER JOIN tbgPagamentoDoc PD WITH (NOLOCK) ON PG.idPagamento = PD.idPagamento "
            "INNER JOIN tbgFaturaPagamento FP WITH (NOLOCK) ON FP.idPagamento = PG.idPagamento "
            "INNER JOIN vwCaixaAnaliticoSolvena C WITH (NOLOCK) ON C.idFatura = FP.idFatura WHERE " +
            Filtro("C", parametros) + " ORDER BY C.nmLogin, PG.dtPagamento, nmFormaPagamento, PD.vlPagamento",
        parametros);
}

// The totals come from the report's own rows: the view is read once for them.
void TfrmImpCaixaAnaliticoSolv::MontaTiposUsuario()
{
    // Grouped by the user's key together with the kind, so two users are not merged by an equal
    // name. qryRelatorio must still be open from the same run.
    ResumoTipoUsuario = qryRelatorio.sumsBy({"idPessoaBaixa", "TipoBaixa"}, "vlPago", "Total", "Qtd");
}

// Works on the same rows without the user, so these totals agree with the ones per user added
// together.
void TfrmImpCaixaAnaliticoSolv::MontaResumoGeralTipos()
{
    ResumoServico = qryRelatorio.sumsBy({"TipoBaixa"}, "vlPago", "Total", "Qtd");
}

// Pagamentos is the text of a subquery that returns the one column idPagamento; its parameters are
// the caller's to set. The result has one row per document and invoice type: a document of 100
// that paid two invoices of the same type comes once, and one that paid invoices of two types
// comes once under each. idPagamentoDoc keeps documents of equal form and amount apart.
QString TfrmImpCaixaAnaliticoSolv::DocumentosDosPagamentos(const QString &Pagamentos) const
{
    return "SELECT DISTINCT " + caixa::NomeDaFormaDePagamento("PD.idFormaPagamento", true) +
           " AS nmFormaPagamento, T.nmTipoFatura, T.idTipoFatura, PD.idPagamentoDoc, PD.vlPagamento "
           "FROM tbgPagamentoDoc PD WITH (NOLOCK) "
           "INNER JOIN tbgPagamento PG WITH (NOLOCK) ON PD.idPagamento = PG.idPagamento "
           "INNER JOIN tbgFaturaPagamento FP WITH (NOLOCK) ON FP.idPagamento = PG.idPagamento "
           "INNER JOIN cntFatura F WITH (NOLOCK) ON FP.idFatura = F.idFatura "
           "INNER JOIN cntTipoFatura T WITH (NOLOCK) ON F.idTipoFatura = T.idTipoFatura "
           "WHERE PD.idPagamento IN (" +
           Pagamentos + ")";
}

// The payments are joined to the view, so that only the invoices they settled are read from it.
void TfrmImpCaixaAnaliticoSolv::MontaDocumentosGeral()
{
    // The subquery may return a payment several times, once per matching invoice; inside IN that
    // does not multiply its documents. Qtd counts documents here, not payments.
    db::Params parametros;
    TMolduraRelatorio::Abre(
        qryDocumentosGeral,
        "SELECT D.nmFormaPagamento, D.nmTipoFatura, D.idTipoFatura, "
        "COUNT(DISTINCT D.idPagamentoDoc) AS Qtd, SUM(D.vlPagamento) AS vlPagamento FROM (" +
            DocumentosDosPagamentos("SELECT FP.idPagamento FROM tbgFaturaPagamento FP WITH (NOLOCK) "
                                    "INNER JOIN vwCaixaAnaliticoSolvena C WITH (NOLOCK) ON C.idFatura = "
                                    "FP.idFatura WHERE " +
                                    Filtro("C", parametros)) +
            ") D GROUP BY D.nmFormaPagamento, D.nmTipoFatura, D.idTipoFatura "
            "ORDER BY D.nmFormaPagamento, D.nmTipoFatura",
        parametros);
}

// First each settled invoice once, in the way its settler received money (a slip, debit or recurrence
// service user, else cash), less its share of its payments' documents (a payment's documents split evenly
// over the invoices it settled; Null for an invoice without documents, made 0 once per group rather than
// per invoice); then the documents by payment form. Both halves read the invoices of FaturasDoCaixa, so
// the view is read once for them.
void TfrmImpCaixaAnaliticoSolv::MontaResumoPorTipoPagamento()
{
    // One parameter set serves the whole statement: Filtro is applied once, inside FaturasDoCaixa,
    // and both halves take their invoices from there instead of repeating the conditions.
    db::Params parametros;
    // The first matching WHEN decides, so a user registered for both slips and debits counts as a
    // slip. The share divides by the number of invoices the payment settled, including those
    // outside the filter: documents of 90 over three invoices give 30 to each, even if just one is
    // in the report. An invoice settled by several payments adds up its shares, and the LEFT JOIN
    // keeps invoices that have no payment at all.
    const QString partePorFatura =
        "SELECT CASE WHEN EXISTS (SELECT 1 FROM tbgFilial FB WITH (NOLOCK) "
        "WHERE FB.idUsuarioBaixaBoleto = F.idPessoaBaixa) THEN 'Boleto' "
        "WHEN EXISTS (SELECT 1 FROM tbgFilial FD WITH (NOLOCK) WHERE FD.idUsuarioBaixaDebito = "
        "F.idPessoaBaixa) "
        "THEN 'Débito' "
        "WHEN EXISTS (SELECT 1 FROM tbgFilial FR WITH (NOLOCK) WHERE FR.idUsuarioBaixaRecorrencia = "
        "F.idPessoaBaixa) "
        "THEN CASE WHEN EXISTS (SELECT 1 FROM cntFaturaRecorrencia R WITH (NOLOCK) "
        "WHERE R.idFatura = F.idFatura AND R.dtPago IS NOT NULL) THEN 'Recorrência' "
        "WHEN EXISTS (SELECT 1 FROM cntFaturaVendaDireta VD WITH (NOLOCK) "
        "WHERE VD.idFatura = F.idFatura AND VD.dtPago IS NOT NULL) THEN 'Link/Cartão' ELSE '' END "
        "ELSE 'Espécie' END AS Tipo, "
        "F.idFatura, F.vlPago, TF.nmTipoFatura, PF.vlPagamento "
        "FROM FaturasDoCaixa F "
        "INNER JOIN cntTipoFatura TF WITH (NOLOCK) ON TF.idTipoFatura = F.idTipoFatura "
        "LEFT JOIN (SELECT FP.idFatura, SUM(PG.vlDocumentos / PG.qtFaturas) AS vlPagamento "
        "FROM tbgFaturaPagamento FP WITH (NOLOCK) "
        "INNER JOIN (SELECT FP2.idPagamento, COUNT(*) AS qtFaturas, "
        "ISNULL((SELECT SUM(PD.vlPagamento) FROM tbgPagamentoDoc PD WITH (NOLOCK) "
        "WHERE PD.idPagamento = FP2.idPagamento), 0) AS vlDocumentos "
        "FROM tbgFaturaPagamento FP2 WITH (NOLOCK) GROUP BY FP2.idPagamento) PG ON PG.idPagamento = "
        "FP.idPagamento "
        "GROUP BY FP.idFatura) PF ON PF.idFatura = F.idFatura "
        "WHERE F.vlPago <> 0";
    // Shares are rounded after the sum, not one by one: 100 split over three invoices comes back
    // as 100.00, where three times 33.33 would give 99.99 and leave a false difference. HAVING
    // keeps a group only if something remains beyond its documents: 50 paid with a share of 30
    // stays, as soma 50 and pgmt 30, while 50 with 50 drops out and appears just through its
    // documents in the second half. That half fills pgmt with 0 because UNION ALL needs matching
    // columns, and the final ORDER BY sorts both halves together.
    TMolduraRelatorio::Abre(
        qryResumoTipoPagamento,
        "WITH FaturasDoCaixa AS (SELECT F.idFatura, F.idTipoFatura, F.idPessoaBaixa, F.vlPago "
        "FROM vwCaixaAnaliticoSolvena F WITH (NOLOCK) WHERE " +
            Filtro("F", parametros) +
            ") SELECT X.Tipo, X.nmTipoFatura, SUM(X.vlPago) AS soma, "
            "ROUND(ISNULL(SUM(X.vlPagamento), 0), 2, 0) AS pgmt "
            "FROM (" +
            partePorFatura +
            ") X GROUP BY X.nmTipoFatura, X.Tipo "
            "HAVING SUM(X.vlPago) - ROUND(ISNULL(SUM(X.vlPagamento), 0), 2, 0) > 0 "
            "UNION ALL "
            "SELECT D.nmFormaPagamento AS Tipo, D.nmTipoFatura, SUM(D.vlPagamento) AS soma, 0 AS pgmt FROM "
            "(" +
            DocumentosDosPagamentos("SELECT FP.idPagamento FROM tbgFaturaPagamento FP WITH (NOLOCK) "
                                    "WHERE FP.idFatura IN (SELECT idFatura FROM FaturasDoCaixa)") +
            ") D GROUP BY D.nmFormaPagamento, D.nmTipoFatura, D.idTipoFatura ORDER BY nmTipoFatura, Tipo",
        parametros);
}
