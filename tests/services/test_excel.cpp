#include "platform/xlsx/Workbook.h"
#include "services/uLocal.h"
#include "tests/support/ConsultaFixa.h"
#include "tests/support/InterfaceRoteirizada.h"
#include "tests/support/XlsxReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kNenhuma = 0x1FFFFFFF;
constexpr int kAzul = 0xFF0000;     // system colour: blue in the high byte
constexpr int kVermelho = 0x0000FF; // red in the low byte

using testsupport::ConsultaFixa;

const xlsx::Cell &celula(const xlsx::Sheet &planilha, int linha, int coluna)
{
    static const xlsx::Cell vazia;
    const xlsx::Cell *achada = planilha.find(linha, coluna);
    return achada ? *achada : vazia;
}

TEST(CelulasExcel, ConteudoFazLinhasAlternadasEFormatos)
{
    xlsx::Sheet planilha("Lista");
    TGeral::AddConteudoExcel(3, 2, 10.5, true, planilha, false, false);
    TGeral::AddConteudoExcel(4, 2, 20, true, planilha, false, false);
    TGeral::AddConteudoExcel(5, 2, "=SUM(B3:B4)", true, planilha, false, true);
    TGeral::AddConteudoExcel(6, 2, "=1+1", false, planilha, false, false); // typed text stays text
    TGeral::AddConteudoExcel(7, 2, "00123", true, planilha, true, false);  // the text format wins

    struct Caso
    {
        int linha;
        std::uint32_t preenchimento;
        xlsx::Value valor;
        QString formula, formato;
    };
    for (const Caso &c :
         {Caso{3, 0xFFFFFF, 10.5, {}, "R$ ###.##0,00"}, Caso{4, 0xDBD9D7, 20.0, {}, "R$ ###.##0,00"},
          Caso{5, 0xFFFFFF, {}, "=SUM(B3:B4)", "R$ ###.##0,00"}, Caso{6, 0xDBD9D7, QString("=1+1"), {}, {}},
          Caso{7, 0xFFFFFF, QString("00123"), {}, "@"}}) {
        const xlsx::Cell &cel = celula(planilha, c.linha, 2);
        EXPECT_EQ(cel.format.fill, c.preenchimento) << c.linha;
        EXPECT_EQ(cel.format.fontSize, 9) << c.linha;
        EXPECT_EQ(cel.value, c.valor) << c.linha;
        EXPECT_EQ(cel.formula, c.formula) << c.linha;
        EXPECT_EQ(cel.format.numberFormat.value_or(""), c.formato) << c.linha;
    }
    EXPECT_EQ(xlsx::rgbFromBgr(0xDBD9D7), 0xD7D9DBu) << "red 215, green 217, blue 219";
    EXPECT_EQ(planilha.formulaResult(5, 2), 30.5);
}

TEST(CelulasExcel, CabecalhoComCorNenhumaDeixaOPreenchimento)
{
    xlsx::Sheet planilha("Lista");
    TGeral::PintaCelulaExcel(1, 1, planilha, kAzul);
    TGeral::AddCabecalhoExcel(1, 1, "Filial", planilha, kVermelho, kNenhuma, false, 14, true, false);
    TGeral::AddCabecalhoExcel(1, 2, 1500.25, planilha, kNenhuma, kAzul, true, 10, false, false);
    TGeral::AddCabecalhoExcel(1, 3, "007", planilha, kVermelho, kAzul, true, 8, false, true);

    const xlsx::Format &a1 = celula(planilha, 1, 1).format;
    EXPECT_EQ(a1.fill, std::uint32_t(kAzul)) << "the fill stays as it was";
    EXPECT_EQ(a1.fontColour, std::uint32_t(kVermelho));
    EXPECT_EQ(a1.fontSize, 14);
    EXPECT_EQ(a1.bold, true);
    EXPECT_FALSE(a1.numberFormat.has_value());
    EXPECT_EQ(celula(planilha, 1, 1).value, xlsx::Value(QString("Filial")));

    const xlsx::Format &b1 = celula(planilha, 1, 2).format;
    EXPECT_EQ(b1.fill, std::uint32_t(kAzul));
    EXPECT_EQ(b1.numberFormat, "R$ ###.##0,00");
    EXPECT_EQ(b1.bold, false);
    EXPECT_EQ(celula(planilha, 1, 3).format.numberFormat, "@");
    EXPECT_EQ(celula(planilha, 1, 3).value, xlsx::Value(QString("007")));

    // A later paint changes the written cell.
    TGeral::PintaCelulaExcel(1, 2, planilha, kVermelho);
    EXPECT_EQ(celula(planilha, 1, 2).format.fill, std::uint32_t(kVermelho));
}

TEST(CelulasExcel, RodapeEscreveAFormulaEDepoisOFormatoDeDinheiro)
{
    xlsx::Sheet planilha("Lista");
    planilha.setValue(3, 5, 100.0);
    planilha.setValue(4, 5, 23.45);
    TGeral::PintaCelulaExcel(5, 4, planilha, kAzul);
    TGeral::AddRodapeExcel(5, 5, "=SUM(E3:E4)", true, true, planilha, kVermelho, kAzul);
    TGeral::AddRodapeExcel(5, 4, "Total", false, false, planilha, kVermelho, kNenhuma);

    const xlsx::Cell &total = celula(planilha, 5, 5);
    EXPECT_EQ(total.formula, "=SUM(E3:E4)");
    EXPECT_EQ(total.format.numberFormat, "R$ ###.##0,00");
    EXPECT_EQ(total.format.fontSize, 10);
    EXPECT_EQ(total.format.bold, true);
    EXPECT_EQ(total.format.fontColour, std::uint32_t(kVermelho));
    EXPECT_EQ(total.format.fill, std::uint32_t(kAzul));
    EXPECT_DOUBLE_EQ(planilha.formulaResult(5, 5).value_or(0), 123.45);

    const xlsx::Cell &rotulo = celula(planilha, 5, 4);
    EXPECT_EQ(rotulo.value, xlsx::Value(QString("Total")));
    EXPECT_EQ(rotulo.format.fill, std::uint32_t(kAzul)) << "the none colour leaves the fill";
    EXPECT_FALSE(rotulo.format.numberFormat.has_value());
}

// The cells written by the helpers reach the file with their formats, formula results and dates.
TEST(CelulasExcel, ArquivoGuardaFormulaComResultadoEFormatos)
{
    QTemporaryDir pasta;
    xlsx::Workbook pastaDeTrabalho;
    xlsx::Sheet &planilha = pastaDeTrabalho.addSheet("Devolucoes");
    TGeral::AddCabecalhoExcel(1, 1, "Data", planilha, 0xFFFFFF, 0x8B4513, false, 10, true, false);
    TGeral::AddConteudoExcel(2, 1, QDate(2026, 12, 19), false, planilha, false, false);
    TGeral::AddConteudoExcel(2, 2, 1200.5, true, planilha, false, false);
    TGeral::AddConteudoExcel(3, 2, 300, true, planilha, false, false);
    TGeral::AddRodapeExcel(4, 2, "=SUM(B2:B3)", true, true, planilha, 0, 0xC0C0C0);
    const QString caminho = pasta.filePath("devolucoes.xlsx");
    pastaDeTrabalho.save(caminho);

    const XlsxFile arquivo = XlsxFile::read(caminho);
    const XlsxCell total = arquivo.cell("Devolucoes", "B4");
    EXPECT_EQ(total.formula, "SUM(B2:B3)");
    EXPECT_EQ(total.value, "1500.5");
    EXPECT_EQ(arquivo.styleOf(total).numberFormat, "\\R$ ###,##0.00");
    EXPECT_TRUE(arquivo.styleOf(total).bold);
    EXPECT_EQ(arquivo.styleOf(total).fill, "FFC0C0C0");

    const XlsxCell data = arquivo.cell("Devolucoes", "A2");
    EXPECT_EQ(data.value, "46375");
    EXPECT_EQ(arquivo.styleOf(data).numberFormat, "dd/mm/yyyy");
    EXPECT_EQ(arquivo.styleOf(arquivo.cell("Devolucoes", "A3")).fill, "");
    EXPECT_EQ(arquivo.styleOf(arquivo.cell("Devolucoes", "B2")).fill, "FFD7D9DB");
    EXPECT_EQ(arquivo.styleOf(arquivo.cell("Devolucoes", "B3")).fill, "FFFFFFFF");
    EXPECT_EQ(arquivo.styleOf(arquivo.cell("Devolucoes", "A1")).fill, "FF13458B");
}

class QueryToExcelTest : public ::testing::Test
{
protected:
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    TLocal geral{interface};
};

TEST_F(QueryToExcelTest, CadaCampoPeloSeuTipoComOsRotulosNaPrimeiraLinha)
{
    ConsultaFixa consulta({{"nmPessoa", db::Type::Text},
                           {"qtItem", db::Type::Integer},
                           {"flAtivo", db::Type::Boolean},
                           {"vlTaxa", db::Type::Float},
                           {"vlTotal", db::Type::Decimal, 2},
                           {"dtLocacao", db::Type::DateTime}},
                          {{"=HYPERLINK(\"x\")", 3, true, 0.5, db::Decimal(123450, 2),
                            QDateTime(QDate(2026, 12, 19), QTime(12, 0))},
                           {"Maria da Silva Sauro", nullptr, false, nullptr, nullptr, nullptr}});
    consulta.setDisplayLabel("nmPessoa", "Pessoa");
    consulta.next();

    geral.QueryToExcel(consulta);
    ASSERT_EQ(interface->arquivosAbertos.size(), 1u);
    const QString caminho = interface->arquivosAbertos[0];
    const XlsxFile arquivo = XlsxFile::read(caminho);
    QFile::remove(caminho);
    const QString plan = arquivo.sheets.at(0).name;

    struct Caso
    {
        const char *ref, *tipo, *valor, *formato;
    };
    const Caso casos[] = {
        {"A1", "s", "Pessoa", "General"},    {"B1", "s", "qtItem", "General"},
        {"F1", "s", "dtLocacao", "General"}, {"A2", "s", "=HYPERLINK(\"x\")", "General"},
        {"B2", "", "3", "General"},          {"C2", "", "1", "General"},
        {"D2", "", "0.5", "0.00"},           {"E2", "", "1234.5", "0.00"},
        {"F2", "", "46375.5", "General"},    {"C3", "", "0", "General"},
    };
    for (const Caso &c : casos) {
        const XlsxCell cel = arquivo.cell(plan, c.ref);
        EXPECT_EQ(cel.type, c.tipo) << c.ref;
        EXPECT_EQ(cel.value, c.valor) << c.ref;
        EXPECT_TRUE(cel.formula.isEmpty()) << c.ref;
        EXPECT_EQ(arquivo.styleOf(cel).numberFormat, c.formato) << c.ref;
    }
    // Null fields leave their cells empty; every column got a width from its contents.
    for (const char *vazia : {"B3", "D3", "E3", "F3"})
        EXPECT_FALSE(arquivo.cell(plan, vazia).hasValue) << vazia;
    const auto &colunas = arquivo.sheets.at(0).columns;
    ASSERT_FALSE(colunas.empty());
    EXPECT_EQ(colunas.front().first, 1);
    EXPECT_EQ(colunas.back().last, 6);
    EXPECT_EQ(consulta.recordIndex(), 1) << "the query's position stays";
}

TEST_F(QueryToExcelTest, ConsultaFechadaEErroSemAbrirNada)
{
    ConsultaFixa consulta({{"a", db::Type::Text}}, {{"x"}});
    consulta.close();
    EXPECT_THROW(geral.QueryToExcel(consulta), std::runtime_error);
    EXPECT_TRUE(interface->arquivosAbertos.empty());
}

} // namespace
