#include "services/uGeral.h"
#include "tests/support/ConsultaFixa.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ConsultaFixa;

const QDateTime kMomento(QDate(2026, 12, 19), QTime(4, 5, 6, 789));

ConsultaFixa pessoas()
{
    ConsultaFixa consulta({{"idPessoa", db::Type::Integer},
                           {"nmPessoa", db::Type::Text},
                           {"flAtivo", db::Type::Boolean},
                           {"vlTaxa", db::Type::Float},
                           {"vlSaldo", db::Type::Decimal, 2},
                           {"dtNascimento", db::Type::DateTime}},
                          {{1, "  Ana  ", true, 2.5, db::Decimal(1050, 2), kMomento},
                           {2, "Bia \"B\"", false, 0.0, db::Decimal(-5, 2), nullptr}});
    consulta.setDisplayLabel("nmPessoa", "Nome da Pessoa");
    return consulta;
}

TEST(QueryToJson, LinhaAtualComAsChavesNaOrdemDosCampos)
{
    ConsultaFixa consulta = pessoas();
    EXPECT_EQ(TGeral::QueryToJson(consulta, rjFieldName, djPadraoBrasileiro),
              R"({"idPessoa":1,"nmPessoa":"Ana","flAtivo":true,"vlTaxa":2.5,"vlSaldo":"10.50",)"
              R"("dtNascimento":"19/12/2026 04:05:06"})");
    consulta.next();
    EXPECT_EQ(TGeral::QueryToJson(consulta, rjDisplayLabel, djSQLServer),
              R"({"idPessoa":2,"Nome da Pessoa":"Bia \"B\"","flAtivo":false,"vlTaxa":0.0,"vlSaldo":"-0.05",)"
              R"("dtNascimento":""})");
    // Past the last row the last record is the current one.
    consulta.next();
    EXPECT_TRUE(TGeral::QueryToJson(consulta, rjFieldName, djSQLServer).startsWith(R"({"idPessoa":2,)"));
}

TEST(QueryToJson, TresFormatosDeDataEDatasSemValor)
{
    struct Caso
    {
        db::Value data;
        TFormatoDataJson formato;
        const char *texto;
    };
    for (const Caso &c :
         {Caso{kMomento, djPadraoBrasileiro, "19/12/2026 04:05:06"},
          Caso{kMomento, djSQLServer, "2026-12-19 04:05:06.789"},
          Caso{kMomento, djJavaScript_ISO8601, "2026-12-19T04:05:06.789Z"},
          Caso{nullptr, djJavaScript_ISO8601, ""},
          Caso{QDateTime(QDate(1899, 12, 30), QTime(0, 0)), djPadraoBrasileiro, ""},
          Caso{QDateTime(QDate(1899, 12, 30), QTime(6, 0)), djSQLServer, "1899-12-30 06:00:00.000"},
          Caso{"2026-12-19 04:05:06.789", djSQLServer, "2026-12-19 04:05:06.789"}}) {
        const ConsultaFixa consulta({{"dtHora", db::Type::DateTime}}, {{c.data}});
        EXPECT_EQ(TGeral::QueryToJson(consulta, rjFieldName, c.formato),
                  QString(R"({"dtHora":"%1"})").arg(c.texto))
            << c.texto;
    }
}

TEST(QueryToJson, ConsultaFechadaOuVaziaDaObjetoVazio)
{
    ConsultaFixa vazia({{"a", db::Type::Text}}, {});
    EXPECT_EQ(TGeral::QueryToJson(vazia, rjFieldName, djSQLServer), "{}");
    ConsultaFixa fechada = pessoas();
    fechada.close();
    EXPECT_EQ(TGeral::QueryToJson(fechada, rjDisplayLabel, djSQLServer), "{}");
    EXPECT_FALSE(fechada.isOpen());
}

} // namespace
