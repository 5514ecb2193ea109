#include "reports/ufrmImpDevolucao.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "platform/xlsx/Workbook.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBranco = 0xFFFFFF;
constexpr int kPreto = 0;
constexpr int kAzulMarinho = 0x800000;
constexpr int kColunas = 6;
// The first branch's heading, titles and first data row.
constexpr int kLinhaInicial = 7;

// Columns 2 to the last of a heading or footer row hold a single blank.
template <class Escreve> void preencheComBrancos(int primeiraColuna, Escreve escreve)
{
    for (int coluna = primeiraColuna; coluna <= kColunas; ++coluna)
        escreve(coluna, db::Value(" "));
}

} // namespace

TfrmImpDevolucao::TfrmImpDevolucao(QWidget *parent)
    : TfrmSimples(parent), EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1),
      Moldura("Devolucoes.fr3", TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Relatório de Devoluções");

    cbbRegional = new QComboBox(this);
    cbbRegional->setObjectName("cbbRegional");
    cbbFilialAdm = new QComboBox(this);
    cbbFilialAdm->setObjectName("cbbFilialAdm");
    clbFilial = new QListWidget(this);
    clbFilial->setObjectName("clbFilial");
    ChbMarcaDesmarcaFilial =
        TMolduraRelatorio::CaixaDeMarcar(this, "ChbMarcaDesmarcaFilial", "Marca/desmarca todos");
    cbbItem = new QComboBox(this);
    cbbItem->setObjectName("cbbItem");
    btnVisualiza = new QPushButton("&Visualiza", this);
    btnVisualiza->setObjectName("btnVisualiza");
    btnExcel = new QPushButton("Excel", this);
    btnExcel->setObjectName("btnExcel");

    auto *filtros = new QGridLayout;
    filtros->addWidget(new QLabel("Regional", this), 0, 0);
    filtros->addWidget(cbbRegional, 0, 1);
    filtros->addWidget(new QLabel("Filial Administrativa", this), 1, 0);
    filtros->addWidget(cbbFilialAdm, 1, 1);
    filtros->addWidget(new QLabel("Filial", this), 2, 0, Qt::AlignTop);
    filtros->addWidget(clbFilial, 2, 1);
    filtros->addWidget(ChbMarcaDesmarcaFilial, 3, 1);
    filtros->addWidget(new QLabel("Item", this), 4, 0);
    filtros->addWidget(cbbItem, 4, 1);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(new QLabel("Devoluções de:", this));
    periodo->addWidget(EdtDtIni);
    periodo->addWidget(new QLabel("Até:", this));
    periodo->addWidget(EdtDtFim);
    periodo->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnVisualiza);
    botoes->addWidget(btnExcel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addLayout(periodo);
    layout->addLayout(botoes);

    connect(cbbRegional, &QComboBox::currentIndexChanged, this, [this] { cbbRegioalClick(); });
    connect(cbbFilialAdm, &QComboBox::currentIndexChanged, this, [this] { cbbFilialAdmClick(); });
    connect(ChbMarcaDesmarcaFilial, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(clbFilial, marcado); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { btnExcelClick(); });
}

void TfrmImpDevolucao::FormShow()
{
    MontaRegional();
    MontaFilialAdm();
    MontaFilial();
    Montaitem();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Dia, Local->DataServidor().date());
    cbbRegional->setFocus();
}

bool TfrmImpDevolucao::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpDevolucao::cbbRegioalClick()
{
    MontaFilialAdm();
    MontaFilial();
}

void TfrmImpDevolucao::cbbFilialAdmClick()
{
    MontaFilial();
}

void TfrmImpDevolucao::MontaRegional()
{
    TMolduraRelatorio::MontaRegionais(cbbRegional, "-- TODAS AS REGIONAIS", qryDados);
}

void TfrmImpDevolucao::MontaFilialAdm()
{
    TMolduraRelatorio::MontaFiliaisAdm(cbbFilialAdm, "--TODAS AS FILIAIS ADM", cbbRegional, qryDados);
}

void TfrmImpDevolucao::MontaFilial()
{
    TMolduraRelatorio::MontaFiliais(clbFilial, cbbRegional, cbbFilialAdm, qryDados);
}

void TfrmImpDevolucao::Montaitem()
{
    TMolduraRelatorio::Abre(qryDados, TMolduraRelatorio::SqlDosItens(), {});
    TGeral::MontaCbb("-- TODOS OS ITENS", "idItem", "nmItem", cbbItem, qryDados.dataset());
    qryDados.close();
}

bool TfrmImpDevolucao::Prepara()
{
    idFilial = TMolduraRelatorio::ChavesMarcadas(clbFilial);
    if (!Moldura.ValidaPeriodo())
        return false;
    if (idFilial.isEmpty()) {
        Local->MSG_OK("Escolha pelo Menos uma Filial!", true);
        clbFilial->setFocus();
        return false;
    }
    MontaRelatorio();
    return true;
}

void TfrmImpDevolucao::btnVisualizaClick()
{
    if (!Prepara())
        return;
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    Moldura.Visualiza(frxReport1, {{"Regional", "Regional: " + cbbRegional->currentText()},
                                   {"Item", "Item : " + cbbItem->currentText()}});
}

void TfrmImpDevolucao::btnExcelClick()
{
    if (Prepara())
        MontaExcel();
}

void TfrmImpDevolucao::MontaRelatorio()
{
    db::Params parametros;
    QString sql =
        "SELECT L.cdLocacao, C.cdContrato, CONVERT(varchar(10), L.dtLocacao, 103) AS dtLocacao, "
        "CONVERT(varchar(10), L.dtDevolucao, 103) AS dtDevolucao, "
        "I.nmItemTombamento + ' - ' + I.nmLocalCompleto AS nmItem, M.qtMovimento, P.nmPessoa, F.nmFilial "
        "FROM slvLocacao L WITH (NOLOCK) "
        "INNER JOIN cntContrato C WITH (NOLOCK) ON L.idContrato = C.idContrato "
        "INNER JOIN tbgFilial F WITH (NOLOCK) ON L.idFilial = F.idFilial "
        "INNER JOIN estMovimento M WITH (NOLOCK) ON L.idMovimento = M.idMovimento "
        "INNER JOIN vwItemLocal I WITH (NOLOCK) ON M.idItemLocal = I.idItemLocal "
        "INNER JOIN tbgPessoa P WITH (NOLOCK) ON P.idPessoa = L.idPessoaSolicitante "
        "WHERE L.dtDevolucao IS NOT NULL AND " +
        Moldura.ClausulaPeriodo("L.dtDevolucao", parametros) + " AND " +
        TMolduraRelatorio::ClausulaIn("L.idFilial", idFilial, "idFilial", parametros);
    if (cbbItem->currentIndex() > 0) {
        sql += " AND I.idItem = :idItem";
        parametros.set("idItem", TGeral::CbbChave(cbbItem));
    }
    // Qualified, the order reads the dates, not their dd/mm/yyyy texts.
    TMolduraRelatorio::Abre(qryRelatorio, sql + " ORDER BY F.nmFilial, L.dtDevolucao", parametros);
}

void TfrmImpDevolucao::MontaPlanilha(xlsx::Workbook &Pasta, const db::Dataset &Relatorio,
                                     const QString &Inicio, const QString &Fim, int CorSistema)
{
    xlsx::Sheet &planilha = Pasta.addSheet("Lista");
    planilha.setPaperSize(9);
    planilha.formatAllColumns({.fontName = QStringLiteral("Tahoma"), .alignment = xlsx::Alignment::Left});
    planilha.setValue(1, 1, QStringLiteral("Relatório de Devolução Por Data/Filial"));
    planilha.format(1, 1).fontSize = 14;
    planilha.format(1, 1).bold = true;
    planilha.setValue(2, 1, "Período De: " + Inicio + " A " + Fim);
    xlsx::Format &periodo = planilha.format(2, 1);
    periodo.fontSize = 9;
    periodo.bold = true;
    periodo.italic = true;

    const auto cabecalho = [&](int linha, int corFonte, int corFundo) {
        return [&planilha, linha, corFonte, corFundo](int coluna, const db::Value &valor) {
            TGeral::AddCabecalhoExcel(linha, coluna, valor, planilha, corFonte, corFundo, false, 10, true,
                                      false);
        };
    };
    const auto rodape = [&](int linha, int corFonte, int corFundo) {
        return [&planilha, linha, corFonte, corFundo](int coluna, const db::Value &valor) {
            TGeral::AddRodapeExcel(linha, coluna, valor, false, coluna == 2, planilha, corFonte, corFundo);
        };
    };
    const auto data = [](const db::Value &texto) -> db::Value {
        return QDate::fromString(texto.toString().trimmed(), "dd/MM/yyyy");
    };
    const auto texto = [](const db::Value &valor) -> db::Value { return valor.toString().trimmed(); };
    const QString titulos[kColunas] = {"Locação",     "Dt. Locação", "Dt. Devolução",
                                       "Solicitante", "Qtd.",        "Item"};

    int linha = kLinhaInicial;
    for (int atual = 0; atual < Relatorio.rowCount();) {
        const QString filial = Relatorio.value(atual, "nmFilial").toString().trimmed();
        cabecalho(linha, kBranco, CorSistema)(1, filial);
        preencheComBrancos(2, cabecalho(linha, kBranco, CorSistema));
        for (int coluna = 1; coluna <= kColunas; ++coluna)
            cabecalho(linha + 1, kPreto, kBranco)(coluna, titulos[coluna - 1]);
        linha += 2;
        const int primeira = linha;
        for (; atual < Relatorio.rowCount() &&
               Relatorio.value(atual, "nmFilial").toString().trimmed() == filial;
             ++atual, ++linha) {
            const db::Value celulas[kColunas] = {
                Relatorio.value(atual, "cdLocacao"),         data(Relatorio.value(atual, "dtLocacao")),
                data(Relatorio.value(atual, "dtDevolucao")), texto(Relatorio.value(atual, "nmPessoa")),
                Relatorio.value(atual, "qtMovimento"),       texto(Relatorio.value(atual, "nmItem"))};
            for (int coluna = 1; coluna <= kColunas; ++coluna)
                TGeral::AddConteudoExcel(linha, coluna, celulas[coluna - 1], false, planilha, false, false);
        }
        const auto rodapeDaFilial = rodape(linha, kBranco, CorSistema);
        rodapeDaFilial(1, "Total Filial (" + filial + ")");
        rodapeDaFilial(2, QString("=COUNT(E%1:E%2)").arg(primeira).arg(linha - 1));
        preencheComBrancos(3, rodapeDaFilial);
        linha += 3;
    }
    const auto total = rodape(linha, kAzulMarinho, kBranco);
    total(1, QStringLiteral("TOTAL GERAL"));
    total(2, QString("=COUNT(E%1:E%2)").arg(kLinhaInicial + 2).arg(linha - 2));
    preencheComBrancos(3, total);
    planilha.fitColumns();
}

void TfrmImpDevolucao::MontaExcel()
{
    xlsx::Workbook pasta;
    MontaPlanilha(pasta, qryRelatorio.dataset(), EdtDtIni->text(), EdtDtFim->text(), Local->CorSistema);
    TMolduraRelatorio::MostraPlanilha(pasta, "Devolucoes");
}
