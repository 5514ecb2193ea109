#include "registers/uTermosSemelhantes.h"
#include "registers/ufrmCidadesSemelhantes.h"
#include "tests/registers/CadastroDeEnderecos.h"

#include <QTreeWidget>

using namespace testsupport;

namespace {

QString mostra(const QList<TermoSemelhante> &termos)
{
    QStringList partes;
    for (const auto &termo : termos)
        partes << QString("%1:%2").arg(termo.Nome).arg(termo.Tamanho);
    return partes.join(" | ");
}

using CidadesSemelhantes = CadastroDeEnderecos;

} // namespace

TEST(TermosSemelhantes, TermosDoNomeDigitado)
{
    struct Caso
    {
        QString nome;
        bool logradouro;
        QString termos;
    };
    for (const Caso &caso : {
             Caso{"Sao Joao de Meriti", false,
                  "Sao Joao de Meriti:4 | Sao Joao de:3 | Sao Joao:2 | Sao:1 | Joao:1 | Meriti:1"},
             Caso{"Goiânia", false, "Goiânia:1"},
             Caso{"DE", false, ""},
             Caso{"", false, ""},
             Caso{"  Setor   Bueno ", false, "Setor Bueno:2 | Setor:1 | Bueno:1"},
             // Only the first "do" goes; "R." and "Rua" are stop words of streets only.
             Caso{"Rua do Sol do Norte", true,
                  "Rua do Sol do Norte:5 | Rua do Sol do:4 | Rua do Sol:3 | Rua do:2 | Sol:1 | do:1 | "
                  "Norte:1"},
             Caso{"rua das Flores", true, "rua das Flores:3 | rua das:2 | das:1 | Flores:1"},
             Caso{"R. Sítio Av. X", true, "R. Sítio Av. X:4 | R. Sítio Av.:3 | R. Sítio:2 | X:1"},
             Caso{"Rua Sol", false, "Rua Sol:2 | Rua:1 | Sol:1"},
         }) {
        const QStringList &ignoradas =
            caso.logradouro ? PalavrasIgnoradasDeLogradouro() : PalavrasIgnoradasDeLugar();
        EXPECT_EQ(mostra(MontaTermosSemelhantes(caso.nome, ignoradas)), caso.termos)
            << caso.nome.toStdString();
    }
}

TEST_F(CidadesSemelhantes, CadaCidadeUmaVezNoLugarDoSeuTermoMaisLongo)
{
    const int go = contagem("SELECT idEstado FROM tbgEstado WHERE sgEstado = 'GO'");
    for (const char *nome : {"SÃO JOÃO DA ALIANÇA", "SÃO JOÃO D'ALIANÇA", "JOÃO PINHEIRO", "SÃO SIMÃO"})
        dm->ADOConnection1.execute("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES (:n, :e)",
                                   {{"n", nome}, {"e", go}});
    dm->ADOConnection1.execute(
        "INSERT INTO tbgCidade (nmCidade, idEstado) SELECT 'SÃO JOÃO DA BARRA', idEstado "
        "FROM tbgEstado WHERE sgEstado = 'RJ'");
    struct Caso
    {
        QString nome;
        QStringList listadas;
    };
    for (const Caso &caso : {
             Caso{"Sao Joao da Alianca",
                  {"SÃO JOÃO DA ALIANÇA", "SÃO JOÃO D'ALIANÇA", "JOÃO PINHEIRO", "SÃO SIMÃO"}},
             Caso{"de", {}},
             Caso{"   ", {}},
             Caso{"Pinheiro", {"JOÃO PINHEIRO"}},
         }) {
        TfrmCidadesSemelhantes d;
        EXPECT_EQ(d.idCidade, -1);
        d.nmCidade = caso.nome;
        d.nmEstado = "GOIÁS";
        d.sgEstado = "GO";
        d.VerificaSemelhantes();
        QStringList listadas;
        for (int i = 0; i < d.lsv->topLevelItemCount(); ++i)
            listadas << d.lsv->topLevelItem(i)->text(0);
        EXPECT_EQ(listadas, caso.listadas) << caso.nome.toStdString();
    }
}
