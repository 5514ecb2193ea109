#include "platform/report/Renderer.h"
#include "platform/report/TemplateReader.h"
#include "tests/report/ReportTestHelpers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using report::Document;
using report::PageItem;
using testsupport::findText;
using testsupport::renderExample;
using testsupport::texts;

TEST(Layout, GroupsTwoLevelsWithTotalsAndLinkedDetails)
{
    const auto example = renderExample(6);
    ASSERT_TRUE(example->ok) << example->report.error().toStdString();
    const Document &doc = example->report.document();
    const QStringList expected = {
        "Regional: CENTRO",
        "Filial: FILIAL CENTRO",
        "1000",
        "1001",
        "Total da filial (2 faturas)",
        "R$ 256,91",
        "Documento: Cheque",
        "R$ 50,00", // linked by branch name under the database's collation
        "Filial: FILIAL NORTE",
        "1002",
        "1003",
        "Total da filial (2 faturas)",
        "R$ 296,95",
        "Total da regional CENTRO",
        "R$ 553,86",
        "Regional: SUL",
        "Filial: FILIAL SUL",
        "1004",
        "1005",
        "Total da filial (2 faturas)",
        "R$ 336,99",
        "Documento: Cartão de Crédito",
        "R$ 25,50",
        "Documento: Depósito Bancário",
        "R$ 10,00",
        "Total da regional SUL",
        "R$ 336,99",
        "Total geral (6 faturas)",
        "R$ 890,85",
        "Média, menor e maior",
        "148,48  123,45  173,50",
    };
    QStringList printed;
    for (const QString &text : texts(doc, {}, 0)) {
        if (text.startsWith("Regional:") || text.startsWith("Filial:") || text.startsWith("Total") ||
            text.startsWith("Documento:") || text.startsWith("R$") || text.startsWith("Média") ||
            text.contains("  ") || (text.size() == 4 && text.startsWith("100")))
            printed << text;
    }
    printed.removeAll("Total"); // the summary section's label
    EXPECT_EQ(printed.mid(0, expected.size()), expected);
    EXPECT_EQ(texts(doc, "Linha", 0).mid(5, 5),
              QStringList({"1001", "02/2025", "01/03/2025 09:31", "Locação", "133,46"}));
}

TEST(Layout, ShadesEverySecondLineOfEachGroup)
{
    const auto example = renderExample(9); // three rows per branch
    ASSERT_TRUE(example->ok);
    const auto &items = example->report.document().pages.at(0).items;
    QStringList shadedCodes;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == PageItem::Kind::Rect && items[i].band == "Linha") {
            EXPECT_EQ(items[i].style->fill, QColor(0xEB, 0xEB, 0xEB));
            EXPECT_EQ(items[i].rect.width(), 190);
            shadedCodes << items.at(i + 1).text; // the row's first text follows its background
        }
    }
    EXPECT_EQ(shadedCodes, QStringList({"1001", "1004", "1007"}));
}

TEST(Layout, BreaksPagesRepeatingHeadersAndNumberingFooters)
{
    const auto example = renderExample(240);
    ASSERT_TRUE(example->ok);
    const Document &doc = example->report.document();
    const int pages = int(doc.pages.size());
    ASSERT_GE(pages, 5);
    for (int p = 0; p < pages; ++p) {
        const QStringList onPage = texts(doc, {}, p);
        EXPECT_TRUE(onPage.contains(QStringLiteral("Folha %1 de %2").arg(p + 1).arg(pages))) << p;
        EXPECT_TRUE(onPage.contains(QStringLiteral("Página %1").arg(p + 1))) << p;
        EXPECT_TRUE(
            onPage.contains("Evite imprimir. Pense em seu compromisso com o Meio Ambiente e com os custos."));
        EXPECT_TRUE(onPage.contains("Impresso em 31/03/2025 18:45 por ")) << onPage.join('|').toStdString();
        const bool listPage = p < pages - 1;
        EXPECT_EQ(onPage.contains("Código"), listPage) << p; // the column header on every page of the list
        // Nothing of the body runs into the footer.
        double footerTop = 1e9, bodyBottom = 0;
        for (const auto &item : doc.pages[p].items) {
            if (item.band == "Rodape")
                footerTop = std::min(footerTop, item.rect.top());
            else
                bodyBottom = std::max(bodyBottom, item.rect.bottom());
        }
        EXPECT_LE(bodyBottom, footerTop + 0.01) << p;
    }
    EXPECT_EQ(texts(doc, "Titulo"),
              QStringList({"Recebimentos por Filial"})); // first page only; no period, no line
    // A group header is never left alone at the bottom of a page.
    for (const auto &page : doc.pages) {
        for (size_t i = 0; i + 1 < page.items.size(); ++i) {
            if (page.items[i].band == "Filial") {
                EXPECT_NE(page.items[i + 1].band, "Rodape");
            }
        }
    }
    // Every invoice printed once.
    EXPECT_EQ(texts(doc, "Linha").filter(QRegularExpression("^1\\d\\d\\d$")).size(), 240);
}

TEST(Layout, PrintIfEmptyKeepsHeaderAndFooterOfAnEmptyDataset)
{
    const auto example = renderExample(0);
    ASSERT_TRUE(example->ok) << example->report.error().toStdString();
    const Document &doc = example->report.document();
    EXPECT_EQ(texts(doc, "Colunas").first(), "Código");
    EXPECT_EQ(texts(doc, "TotalGeral").mid(0, 2), QStringList({"Total geral (0 faturas)", "R$ 0,00"}));
    EXPECT_TRUE(texts(doc, "Linha").isEmpty());
    EXPECT_EQ(texts(doc, "TituloPendencias"), QStringList({"Pendências"}));
    EXPECT_EQ(texts(doc, "TotalPendencias"), QStringList({"0 pendência(s)"}));
    EXPECT_TRUE(texts(doc, "Documento").isEmpty()); // details without printIfEmpty vanish
}

TEST(Layout, ConditionalColourFollowsTheCashBalance)
{
    struct Case
    {
        int rows;
        const char *balance;
        QColor fill;
        QColor color;
    };
    const Case cases[] = {{6, "R$ 805,35", QColor(0xB0, 0xFF, 0xD8), QColor(0, 0x64, 0)},
                          {0, "R$ -85,50", QColor(0xFD, 0x48, 0x48), QColor(Qt::black)}};
    for (const auto &c : cases) {
        const auto example = renderExample(c.rows);
        ASSERT_TRUE(example->ok);
        const PageItem *balance = findText(example->report.document(), c.balance);
        ASSERT_TRUE(balance) << c.balance;
        EXPECT_EQ(balance->style->fill, c.fill) << c.rows;
        EXPECT_EQ(balance->style->color, c.color) << c.rows;
    }
}

TEST(Layout, VariablesPrintVerbatimAndUnsetOnesPrintEmpty)
{
    const QString tricky = QStringLiteral("D'Ávila [Regional] 'x' [Page] ''");
    const auto example = renderExample(3, {{"Regional", tricky}, {"Usuario", "Maria"}});
    ASSERT_TRUE(example->ok);
    const Document &doc = example->report.document();
    EXPECT_EQ(texts(doc, "Filtros"), QStringList({tricky}));
    EXPECT_EQ(texts(doc, "Titulo").size(), 1); // "Periodo" was never set: its line is left out
    EXPECT_TRUE(texts(doc, "Rodape").contains("Impresso em 31/03/2025 18:45 por Maria"));
    EXPECT_TRUE(texts(doc, "Rodape").contains("")); // "Aplicacao" and "Copyright" unset
}

TEST(Layout, QuotedVariablesLoseOnlyTheirQuotes)
{
    const std::pair<const char *, const char *> cases[] = {{"'D''Ávila [x]'", "D'Ávila [x]"},
                                                           {"''", ""},
                                                           {"'a'b'", "'a'b'"},
                                                           {"sem aspas", "sem aspas"},
                                                           {"'", "'"}};
    for (const auto &[literal, printed] : cases) {
        auto example = renderExample(1);
        example->report.setQuotedVariable("Regional", QString::fromUtf8(literal));
        ASSERT_TRUE(example->report.prepare());
        EXPECT_EQ(texts(example->report.document(), "Filtros"), QStringList({QString::fromUtf8(printed)}))
            << literal;
    }
}

TEST(Layout, WrappedTextStretchesItsBandAndPushesTheNextOneDown)
{
    const auto example = renderExample(20);
    ASSERT_TRUE(example->ok);
    const Document &doc = example->report.document();
    const PageItem *longText = nullptr;
    const PageItem *nextCode = findText(doc, "1004");
    for (const auto &item : doc.pages[0].items)
        if (item.band == "Linha" && item.text.startsWith("Venda com entrega"))
            longText = longText ? longText : &item;
    ASSERT_TRUE(longText && nextCode);
    EXPECT_GT(longText->rect.height(), 5.5);
    EXPECT_NEAR(nextCode->rect.top(), longText->rect.bottom(), 0.01);
}

TEST(Layout, SectionsStartNewPagesInTheirOwnOrientation)
{
    const auto example = renderExample(6);
    ASSERT_TRUE(example->ok);
    const Document &doc = example->report.document();
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.pages[0].size, QSizeF(210, 297));
    EXPECT_EQ(doc.pages[1].size, QSizeF(297, 210));
    EXPECT_EQ(texts(doc, "LinhaResumo"),
              QStringList({"Locação", "3", "R$ 300,00", "75,00%", "Venda", "1", "R$ 100,00", "25,00%",
                           "Recorrência", "0", "R$ 0,00", "0,00%", "(sem movimento)"}));
    EXPECT_EQ(texts(doc, "Rodape", 1).at(1), "Página 2");
    const PageItem *landscapeFooter = findText(doc, "Página 2");
    EXPECT_NEAR(landscapeFooter->rect.right(), 287, 0.01); // right-anchored on the wider page
}

namespace {

Document renderInline(const char *xml, const report::DatasetBindings &datasets)
{
    return report::render(report::readTemplate(xml, "T.fr3"), datasets, {}, {});
}

} // namespace

TEST(Layout, GroupKeysCompareUnderTheDatabaseCollation)
{
    db::Dataset names({{"nome", db::Type::Text}, {"valor", db::Type::Integer}});
    for (const auto &[name, value] :
         std::vector<std::pair<const char *, int>>{{"José", 1}, {"JOSÉ  ", 2}, {"Jose", 4}, {"Maria", 8}})
        names.addRow({name, value});
    const char *xml = R"xml(<report><data dataset="N"><group key="N.nome" accentInsensitive="%1">
        <footer height="5"><text w="50" h="5" text="[N.nome]=[SUM(N.valor)] ([Line])"/></footer>
        </group><row height="5"><text w="10" h="5" text="[Line]"/></row></data></report>)xml";
    struct Case
    {
        const char *accentInsensitive;
        QStringList footers;
    };
    const Case cases[] = {{"false", {"JOSÉ  =3 (2)", "Jose=4 (1)", "Maria=8 (1)"}},
                          {"true", {"Jose=7 (3)", "Maria=8 (1)"}}};
    for (const auto &c : cases) {
        const QByteArray filled = QString::fromUtf8(xml).arg(c.accentInsensitive).toUtf8();
        const Document doc = renderInline(filled.constData(), {{"N", &names}});
        QStringList footers = texts(doc);
        footers.removeIf([](const QString &t) { return !t.contains('='); });
        EXPECT_EQ(footers, c.footers) << c.accentInsensitive;
    }
}

TEST(Layout, FailuresAreReportedNotThrown)
{
    struct Case
    {
        const char *xml;
        const char *expected;
    };
    const Case cases[] = {
        {R"(<report><data dataset="Falta"><row height="5"/></data></report>)",
         "dataset \"Falta\" is not bound"},
        {R"(<report><summary name="S" height="5"><text name="t" text="['a' * 2]"/></summary></report>)",
         "(band \"S\", object \"t\"): '*' needs numbers"},
    };
    for (const auto &c : cases) {
        report::Report rep;
        rep.setTemplate(report::readTemplate(c.xml, "T.fr3"));
        EXPECT_FALSE(rep.prepare());
        EXPECT_TRUE(rep.error().contains(c.expected)) << rep.error().toStdString();
    }
    report::Report unloaded;
    EXPECT_FALSE(unloaded.loadTemplate("NaoExiste.fr3"));
    EXPECT_FALSE(unloaded.prepare());
    EXPECT_TRUE(unloaded.error().contains("não foi encontrado")) << unloaded.error().toStdString();
}

TEST(Layout, PageTotalsAndPageCountComeFromTheWholeRun)
{
    db::Dataset numbers({{"valor", db::Type::Decimal, 2}});
    for (int i = 0; i < 130; ++i)
        numbers.addRow({db::Decimal(100 + i, 2)});
    const Document doc = renderInline(
        R"(<report><pageFooter name="P" height="10">
             <text w="60" h="5" text="[SUM(N.valor, 'page')]|[COUNT(N, 'page')]|[Page]/[TotalPages]"/></pageFooter>
           <data dataset="N"><row name="R" height="5"><text w="20" h="5" text="[N.valor]"/></row></data>
           <summary name="S" height="5"><text w="60" h="5" text="[SUM(N.valor)]"/></summary></report>)",
        {{"N", &numbers}});
    ASSERT_GE(doc.pages.size(), 3u);
    db::Decimal pagesTotal(0, 2);
    int rowsSeen = 0;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const QStringList footer = texts(doc, "P", int(p)).at(0).split('|');
        const QStringList rows = texts(doc, "R", int(p));
        db::Decimal expected(0, 2);
        for (const QString &row : rows)
            expected = expected + *db::Decimal::parse(QString(row).replace(',', '.'));
        EXPECT_EQ(footer.at(0), QString(expected.toString()).replace('.', ',')) << p;
        EXPECT_EQ(footer.at(1).toInt(), rows.size()) << p;
        EXPECT_EQ(footer.at(2), QStringLiteral("%1/%2").arg(p + 1).arg(doc.pages.size()));
        pagesTotal = pagesTotal + expected;
        rowsSeen += int(rows.size());
    }
    EXPECT_EQ(rowsSeen, 130);
    EXPECT_EQ(texts(doc, "S"), QStringList({QString(pagesTotal.toString()).replace('.', ',')}));
    EXPECT_EQ(pagesTotal.toString(), "213.85");
}

TEST(Layout, DetailRowsFollowEachMasterRowByKey)
{
    db::Dataset sales({{"idVenda", db::Type::Integer}, {"cliente", db::Type::Text}});
    sales.addRow({1, "Ana"});
    sales.addRow({2, "Bruno"});
    sales.addRow({3, "Carla"});
    db::Dataset items(
        {{"idVenda", db::Type::Decimal, 0}, {"item", db::Type::Text}, {"valor", db::Type::Decimal, 2}});
    items.addRow({db::Decimal(3, 0), "Cadeira", db::Decimal(1000, 2)});
    items.addRow({db::Decimal(1, 0), "Cama", db::Decimal(2500, 2)});
    items.addRow({db::Decimal(3, 0), "Muleta", db::Decimal(350, 2)});
    const Document doc = renderInline(
        R"(<report><data dataset="V"><row height="5"><text w="50" h="5" text="[V.cliente]"/></row>
             <data dataset="I" key="idVenda" masterKey="idVenda">
               <row height="5"><text x="5" w="50" h="5" text="[I.item] [I.valor]"/></row>
               <footer height="5"><text x="5" w="50" h="5" text="[COUNT(I)] itens, [SUM(I.valor)] de [V.cliente]"/></footer>
             </data></data>
           <summary height="5"><text w="50" h="5" text="[COUNT(I)] ao todo, último [V.cliente]"/></summary></report>)",
        {{"V", &sales}, {"I", &items}});
    EXPECT_EQ(texts(doc),
              QStringList({"Ana", "Cama 25,00", "1 itens, 25,00 de Ana", "Bruno", "Carla", "Cadeira 10,00",
                           "Muleta 3,50", "2 itens, 13,50 de Carla", "3 ao todo, último Carla"}));
}
