/*
 * Reads the items of rentals not yet returned into three queries and gives them out as a printed
 * report or as a workbook of three sheets. Both buttons go through Prepara, which checks and
 * stores the filters before the queries are opened. For the workbook the datasets go to
 * MontaPlanilhas, where a function per sheet builds rows as lists of values and writes them
 * through a Celula that fixes the row and its colours. The two sheets grouped by branch share
 * escrevePorFilial, which relies on a branch's rows being consecutive in the dataset.
 */
#include "reports/ufrmImpItensNaoDevolvidos.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "platform/xlsx/Workbook.h"
#include "services/uLocal.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <functional>

namespace {

// Colours with blue in the high byte and red in the low one, which is why navy is 0x800000; in
// RRGGBB order that value would be a dark red.
constexpr int kBranco = 0xFFFFFF;
constexpr int kPreto = 0;
constexpr int kAzulMarinho = 0x800000;
// The first branch's heading (or the titles of a sheet without branches).
constexpr int kLinhaInicial = 7;

// One of the two latest collection notes of the rental L, "dd/mm/yyyy - note - Usuário: login", the note
// cut at 300 characters, read through the alias H; `Outra` leaves out the note it selects.
QString notaDeCobranca(const QString &H, const QString &Outra)
{
    // The one arg(H) fills every %1, so H1 also names its user alias UH1, and two notes can stand
    // in one statement without their aliases clashing. L is the rental of the outer query, which
    // makes this a correlated subquery.
    QString sql =
        QString("SELECT TOP 1 CONVERT(char(10), %1.dtHistoricoCobranca, 103) + ' - ' + "
                "CAST(%1.dsHistoricoCobranca AS varchar(300)) + ' - Usuário: ' + LTRIM(RTRIM(U%1.nmLogin)) "
                "FROM slvHistoricoCobranca %1 WITH (NOLOCK) "
                "INNER JOIN segUsuario U%1 WITH (NOLOCK) ON U%1.idPessoa = %1.idUsuario "
                "WHERE %1.idLocacao = L.idLocacao")
            .arg(H);
    if (!Outra.isEmpty())
        sql += QString(" AND %1.idHistoricoCobranca <> (%2)").arg(H, Outra);
    // The ORDER BY has to follow the optional exclusion, hence the text built in steps. The id
    // breaks ties between notes of the same date, and the parentheses make the whole a scalar that
    // can be joined to other text.
    return QString("(%1 ORDER BY %2.dtHistoricoCobranca DESC, %2.idHistoricoCobranca DESC)").arg(sql, H);
}

// The latest note and, on the next line, the note before it; NULL without notes. The line break is a line
// feed inside the literal.
QString historicoDeCobranca()
{
    // The order repeats that of notaDeCobranca, as both must agree on which note comes first;
    // change them together.
    const QString ultima = "SELECT TOP 1 HU.idHistoricoCobranca FROM slvHistoricoCobranca HU WITH (NOLOCK) "
                           "WHERE HU.idLocacao = L.idLocacao "
                           "ORDER BY HU.dtHistoricoCobranca DESC, HU.idHistoricoCobranca DESC";
    // With a single note H2 is NULL, the line feed joined to it is NULL too, and ISNULL leaves the
    // first note without a trailing line break.
    return notaDeCobranca("H1", {}) + " + ISNULL('\n' + " + notaDeCobranca("H2", ultima) + ", '')";
}

using Celula = std::function<void(int coluna, const db::Value &valor)>;

// Binds the sheet, row and colours, so that escreveLinha need only give column and value. The
// sheet is held by reference and has to outlive the returned function; the callers here use it at
// once.
Celula cabecalho(xlsx::Sheet &planilha, int linha, int corFonte, int corFundo)
{
    return [&planilha, linha, corFonte, corFundo](int coluna, const db::Value &valor) {
        TGeral::AddCabecalhoExcel(linha, coluna, valor, planilha, corFonte, corFundo, false, 10, true, false);
    };
}

Celula rodape(xlsx::Sheet &planilha, int linha, int corFonte, int corFundo)
{
    return [&planilha, linha, corFonte, corFundo](int coluna, const db::Value &valor) {
        // A leading "=" is what tells a formula from a label: "=SUM(F9:F11)" is written as a
        // formula, "TOTAL GERAL" as text.
        const bool formula = valor.toString().startsWith('=');
        TGeral::AddRodapeExcel(linha, coluna, valor, false, formula, planilha, corFonte, corFundo);
    };
}

// The values of a row, from the first column; the rest of the row's columns up to `colunas` get " ".
void escreveLinha(const Celula &celula, const QList<db::Value> &valores, int colunas)
{
    // Columns count from 1 and the list from 0. The branch row of "Lista" passes one value for 13
    // columns, so columns 2 to 13 are still written and take the row's colours.
    for (int coluna = 1; coluna <= colunas; ++coluna)
        celula(coluna, coluna <= valores.size() ? valores[coluna - 1] : db::Value(" "));
}

db::Value texto(const db::Value &valor)
{
    return valor.toString().trimmed();
}

// Turns the dd/mm/yyyy text that MontaRelatorio's CONVERT produces back into a date, so that the
// cell receives a date and not a string. Empty or malformed text gives an invalid QDate.
db::Value data(const db::Value &valor)
{
    return QDate::fromString(valor.toString().trimmed(), "dd/MM/yyyy");
}

// A sheet with its paper, font, title and period rows.
xlsx::Sheet &preparaPlanilha(xlsx::Sheet &planilha, const QString &titulo, const QString &inicio,
                             const QString &fim)
{
    planilha.setPaperSize(9);
    planilha.formatAllColumns({.fontName = QStringLiteral("Tahoma"), .alignment = xlsx::Alignment::Left});
    planilha.setValue(1, 1, titulo);
    planilha.format(1, 1).fontSize = 14;
    planilha.format(1, 1).bold = true;
    planilha.setValue(2, 1, "Período De: " + inicio + " A " + fim);
    // Has to be a reference: on a copy, the three settings below would not reach the sheet.
    xlsx::Format &periodo = planilha.format(2, 1);
    periodo.fontSize = 9;
    periodo.bold = true;
    periodo.italic = true;
    return planilha;
}

// How a sheet grouped by branch lays out its rows.
struct PorFilial
{
    // Their number is the width of every row of the sheet, the branch and total rows included.
    QStringList titulos;
    // Takes the dataset's row, counted from 0, and must return a value for each title in the same
    // order, as the list is indexed without a check on its length.
    std::function<QList<db::Value>(int linha)> conteudo;
    // The subtotal's columns from the second, over the content rows first..last.
    std::function<QList<db::Value>(int primeira, int ultima)> subtotal;
};

// Per branch (consecutive rows of the same nmFilial): the branch row, the titles, the content rows and
// the subtotal row, then two blank rows. Returns the grand total's row and the ranges of content rows.
int escrevePorFilial(xlsx::Sheet &planilha, const db::Dataset &dados, const PorFilial &layout, int CorSistema,
                     QList<std::pair<int, int>> &faixas)
{
    const int colunas = int(layout.titulos.size());
    int linha = kLinhaInicial;
    // The loop has no step of its own: the inner loop moves `atual` on. It takes at least one row
    // each time, since the row that gave the name matches itself, so the outer loop ends. A branch
    // name that came back later in the dataset would open a second block.
    for (int atual = 0; atual < dados.rowCount();) {
        const QString filial = dados.value(atual, "nmFilial").toString().trimmed();
        escreveLinha(cabecalho(planilha, linha, kBranco, CorSistema), {filial}, colunas);
        QList<db::Value> titulos;
        for (const QString &titulo : layout.titulos)
            titulos << titulo;
        escreveLinha(cabecalho(planilha, linha + 1, kPreto, kBranco), titulos, colunas);
        linha += 2;
        const int primeira = linha;
        for (; atual < dados.rowCount() && dados.value(atual, "nmFilial").toString().trimmed() == filial;
             ++atual, ++linha) {
            const QList<db::Value> valores = layout.conteudo(atual);
            for (int coluna = 1; coluna <= colunas; ++coluna)
                TGeral::AddConteudoExcel(linha, coluna, valores[coluna - 1], false, planilha, false, false);
        }
        // The last content row is linha - 1, as `linha` already stands on the subtotal row.
        faixas.append({primeira, linha - 1});
        // The label takes column 1, which is why the layout's subtotal starts at the second;
        // escreveLinha fills what is left.
        escreveLinha(rodape(planilha, linha, kBranco, CorSistema),
                     QList<db::Value>{"Total Filial (" + filial + ")"} + layout.subtotal(primeira, linha - 1),
                     colunas);
        // For a first branch with three rows: name on 7, titles on 8, content on 9 to 11, subtotal
        // on 12, and the next block, or the grand total, on 15.
        linha += 3;
    }
    return linha;
}

// Builds a range within one column: ('F', 9, 11) gives "F9:F11".
QString faixa(QChar coluna, int primeira, int ultima)
{
    return QString("%1%2:%1%3").arg(coluna).arg(primeira).arg(ultima);
}

void planilhaLista(xlsx::Sheet &planilha, const db::Dataset &dados, int CorSistema)
{
    // Titles and values are matched by position alone. "Qtd." is the sixth, so the quantities fall
    // in column F, the letter fixed in the formulas below; a column put in before it means
    // changing that letter too.
    const PorFilial layout{{"Locação", "Contrato", "Dt. Locação", "Dt. Previsão", "Solicitante", "Qtd.",
                            "Item", "Endereço", "Bairro", "Cidade/UF", "Telefones", "Histórico",
                            "Qtd. Fatura Aberta"},
                           [&dados](int l) -> QList<db::Value> {
                               const auto v = [&](const char *campo) { return dados.value(l, campo); };
                               return {v("cdLocacao"),       v("cdContrato"),
                                       data(v("dtLocacao")), data(v("dtPrevisaoDevolucao")),
                                       texto(v("nmPessoa")), v("qtMovimento"),
                                       texto(v("nmItem")),   texto(v("Endereco")),
                                       texto(v("nmBairro")), texto(v("nmCidade")),
                                       texto(v("cdFones")),  texto(v("txtHistorico")),
                                       v("QtdFaturaAberta")};
                           },
                           [](int primeira, int ultima) -> QList<db::Value> {
                               // COUNT takes only numeric cells, so it gives the number of rows
                               // with a quantity, while SUM adds the quantities themselves. The
                               // formulas land in columns B and C.
                               return {"=COUNT(" + faixa('F', primeira, ultima) + ")",
                                       "=SUM(" + faixa('F', primeira, ultima) + ")"};
                           }};
    QList<std::pair<int, int>> faixas;
    // One range is enough for this grand total, because the subtotals are in B and C and not in F.
    // With the single branch of three rows the total is on row 15 and reads F9:F13; titles and
    // blanks in F are text and add nothing.
    const int linha = escrevePorFilial(planilha, dados, layout, CorSistema, faixas);
    // Column F of the subtotal rows holds " ": the grand total counts the content rows alone.
    const QString total = faixa('F', kLinhaInicial + 2, linha - 2);
    escreveLinha(rodape(planilha, linha, kAzulMarinho, kBranco),
                 {QStringLiteral("TOTAL GERAL"), "=COUNT(" + total + ")", "=SUM(" + total + ")"},
                 int(layout.titulos.size()));
}

// The sum of the quantities in column B over the content ranges; with none, over the empty rows above
// the total, so that the formula never reads its own cell.
QString somaDasFaixas(const QList<std::pair<int, int>> &faixas, int linhaDoTotal)
{
    // Here the subtotals are in column B among the quantities, so one range over all the rows
    // would count each quantity twice. Content on rows 9 to 11 and 17 to 18 gives
    // "=SUM(B9:B11,B17:B18)".
    QStringList partes;
    for (const auto &[primeira, ultima] : faixas)
        partes << faixa('B', primeira, ultima);
    // Row 3 is the first below the title and the period. Without branches the total is on row 7
    // and the formula reads B3:B6.
    if (partes.isEmpty())
        partes << faixa('B', 3, linhaDoTotal - 1);
    return "=SUM(" + partes.join(',') + ")";
}

void planilhaResumoItemFilial(xlsx::Sheet &planilha, const db::Dataset &dados, int CorSistema)
{
    const PorFilial layout{{"Item", "Qtd"},
                           [&dados](int l) -> QList<db::Value> {
                               return {texto(dados.value(l, "nmItem")), dados.value(l, "qtMovimento")};
                           },
                           [](int primeira, int ultima) -> QList<db::Value> {
                               // The subtotal is in the same column it adds up, hence the list of
                               // ranges for the grand total.
                               return {"=SUM(" + faixa('B', primeira, ultima) + ")"};
                           }};
    QList<std::pair<int, int>> faixas;
    const int linha = escrevePorFilial(planilha, dados, layout, CorSistema, faixas);
    escreveLinha(rodape(planilha, linha, kAzulMarinho, kBranco),
                 {QStringLiteral("TOTAL GERAL"), somaDasFaixas(faixas, linha)}, 2);
}

void planilhaResumo(xlsx::Sheet &planilha, const db::Dataset &dados)
{
    // Without branches there is a single title row, on 7, and the items start on 8; two items put
    // the total on row 10, with "=SUM(B8:B9)".
    escreveLinha(cabecalho(planilha, kLinhaInicial, kPreto, kBranco),
                 {QStringLiteral("Item"), QStringLiteral("Qtd")}, 2);
    int linha = kLinhaInicial + 1;
    for (int atual = 0; atual < dados.rowCount(); ++atual, ++linha) {
        TGeral::AddConteudoExcel(linha, 1, texto(dados.value(atual, "nmItem")), false, planilha, false,
                                 false);
        TGeral::AddConteudoExcel(linha, 2, dados.value(atual, "qtMovimento"), false, planilha, false, false);
    }
    QList<std::pair<int, int>> faixas;
    // Without items the range would run backwards, from 8 to 7; leaving the list empty makes
    // somaDasFaixas use its fallback.
    if (dados.rowCount() > 0)
        faixas.append({kLinhaInicial + 1, linha - 1});
    escreveLinha(rodape(planilha, linha, kAzulMarinho, kBranco),
                 {QStringLiteral("TOTAL GERAL"), somaDasFaixas(faixas, linha)}, 2);
}

} // namespace

TfrmImpItensNaoDevolvidos::TfrmImpItensNaoDevolvidos(QWidget *parent)
    : TfrmImpNaoDevolvidos("Relatórios de Itens Não Devolvidos", "ItensNaoDevolvidos.fr3", parent),
      qryRelatorio(DM->ADOConnection1), qryResumo(DM->ADOConnection1), qryResumoItem(DM->ADOConnection1)
{
    // The base class brings the window and its row of buttons, `Botoes`; this form adds only the
    // Excel button.
    btnExcel = new QPushButton("&Excel", this);
    btnExcel->setObjectName("btnExcel");
    Botoes->addWidget(btnExcel);
    connect(btnExcel, &QPushButton::clicked, this, [this] { btnExcelClick(); });
}

bool TfrmImpItensNaoDevolvidos::Prepara()
{
    // Has to come first, as the queries are built from the keys it stores; after a refusal none of
    // the three is opened.
    if (!ValidaEGuardaChaves())
        return false;
    MontaRelatorio();
    MontaResumo();
    MontaResumoItem();
    return true;
}

void TfrmImpItensNaoDevolvidos::btnVisualizaClick()
{
    if (!Prepara())
        return;
    Visualiza({{"Relatorio", &qryRelatorio}, {"Resumo", &qryResumo}, {"ResumoItem", &qryResumoItem}});
}

void TfrmImpItensNaoDevolvidos::btnExcelClick()
{
    if (Prepara())
        MontaExcel();
}

void TfrmImpItensNaoDevolvidos::MontaRelatorio()
{
    // Filled by Origem while the text below is put together, so it is complete only once `sql` is.
    // The order by nmFilial is what keeps each branch in one block on the sheet. The inner join on
    // the address leaves out rentals whose street is not in vwEndereco, and the rental's own
    // telephone goes before the person's.
    db::Params parametros;
    // Open invoices only: the paid ones are not counted.
    const QString sql =
        "SELECT L.cdLocacao, C.cdContrato, L.idLocacao, CONVERT(varchar(10), L.dtLocacao, 103) AS dtLocacao, "
        "CONVERT(varchar(10), L.dtPrevisaoDevolucao, 103) AS dtPrevisaoDevolucao, L.dtDevolucao, "
        "I.nmItemTombamento + ' - ' + I.nmLocalCompleto AS nmItem, M.qtMovimento, P.nmPessoa, F.nmFilial, "
        "E.nmLogradouro + ISNULL(' Nº ' + L.nnEnderecoSolicitante, ' ') AS Endereco, E.nmBairro, "
        "E.nmCidade + ' - ' + E.sgEstado AS nmCidade, ISNULL(L.cdTelefoneSolicitante, P.cdTelefones) AS "
        "cdFones, " +
        historicoDeCobranca() +
        " AS txtHistorico, "
        "(SELECT COUNT(*) FROM cntFatura FA WITH (NOLOCK) "
        "INNER JOIN slvFaturaLocacao FL WITH (NOLOCK) ON FL.idFatura = FA.idFatura "
        "WHERE FL.idLocacao = L.idLocacao AND FA.flExcluida = 0 AND FA.dtPago IS NULL) AS QtdFaturaAberta" +
        Origem("INNER JOIN vwEndereco E WITH (NOLOCK) ON E.idLogradouro = L.idLogradouroSolicitante ",
               parametros) +
        " ORDER BY F.nmFilial, L.idLocacao";
    TMolduraRelatorio::Abre(qryRelatorio, sql, parametros);
}

void TfrmImpItensNaoDevolvidos::MontaResumo()
{
    // The sheet by branch reads nmFilial, nmItem and qtMovimento from this query and needs the
    // rows of a branch together.
    MontaPorFilialEItem(qryResumo);
}

void TfrmImpItensNaoDevolvidos::MontaResumoItem()
{
    // No further join is passed, unlike in the "Sintético" form, which adds the regional here.
    MontaPorItem(qryResumoItem, {});
}

void TfrmImpItensNaoDevolvidos::MontaPlanilhas(xlsx::Workbook &Pasta, const db::Dataset &Relatorio,
                                               const db::Dataset &Resumo, const db::Dataset &ResumoItem,
                                               const QString &Inicio, const QString &Fim, int CorSistema)
{
    // Static and fed only by its arguments, so it needs neither the form nor the connection. The
    // references to the sheets are kept while others are added, so adding a sheet must not move
    // the earlier ones.
    xlsx::Sheet &lista =
        preparaPlanilha(Pasta.addSheet("Lista"), "Itens Não Devolvido - Analitico", Inicio, Fim);
    planilhaLista(lista, Relatorio, CorSistema);
    // Each summary goes in front of the sheet active at that moment, so the order of creation,
    // "Lista" first and "Resumo" last, is the reverse of the order of the tabs.
    xlsx::Sheet &porFilial = preparaPlanilha(Pasta.addSheetBeforeActive("ResumoItemFilial"),
                                             "Itens Não Devolvido - Resumo Item Por Filial", Inicio, Fim);
    planilhaResumoItemFilial(porFilial, Resumo, CorSistema);
    xlsx::Sheet &resumo = preparaPlanilha(Pasta.addSheetBeforeActive("Resumo"),
                                          "Itens Não Devolvido - Resumo Item", Inicio, Fim);
    planilhaResumo(resumo, ResumoItem);
    // Done last, when the cells that decide the widths are all written.
    for (xlsx::Sheet *planilha : {&lista, &porFilial, &resumo})
        planilha->fitColumns();
}

void TfrmImpItensNaoDevolvidos::MontaExcel()
{
    // Prepara must have run before: the datasets are taken from the queries as it left them, and
    // the dates as typed in the form.
    xlsx::Workbook pasta;
    MontaPlanilhas(pasta, qryRelatorio.dataset(), qryResumo.dataset(), qryResumoItem.dataset(),
                   EdtDtIni->text(), EdtDtFim->text(), Local->CorSistema);
    TMolduraRelatorio::MostraPlanilha(pasta, "ItensNaoDevolvidos");
}
