// Long lists that a form reads on a connection of its own while it opens: the form answers before the list
// has come, and with the same result as once it has. The bulletin's statements, read at once on
// connections of their own, give what each gives read alone.

#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "reports/ufrmImpBoletimSolvena.h"
#include "reports/ufrmImpItensNaoDevolvidos.h"
#include "reports/ufrmImpItensNaoDevolvidosComparativo.h"
#include "tests/support/Formularios.h"
#include "tests/support/JanelaDaDemonstracao.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>

using namespace testsupport;

namespace {

QString locacoes(const db::Query &relatorio)
{
    QStringList codigos;
    const db::Dataset &dados = relatorio.dataset();
    for (int linha = 0; linha < dados.rowCount(); ++linha)
        codigos << dados.value(linha, "cdLocacao").toString();
    return codigos.join(',');
}

// The dataset's rows as "field|field" lines.
QString linhasDe(const db::Query &relatorio, const QStringList &campos)
{
    QStringList linhas;
    const db::Dataset &dados = relatorio.dataset();
    for (int linha = 0; linha < dados.rowCount(); ++linha) {
        QStringList valores;
        for (const QString &campo : campos)
            valores << dados.value(linha, campo).toString();
        linhas << valores.join('|');
    }
    return linhas.join('\n');
}

// Every row of the dataset, all its fields, as "field=value|…" lines.
QString todasAsLinhas(const db::Dataset &dados)
{
    QStringList linhas;
    for (int linha = 0; linha < dados.rowCount(); ++linha) {
        QStringList valores;
        for (const QString &campo : dados.columnNames())
            valores << campo + "=" + dados.value(linha, campo).toString();
        linhas << valores.join('|');
    }
    return linhas.join('\n');
}

// The bulletin's datasets as read by "&Visualiza", and as each statement reads opened alone afterwards.
std::pair<QStringList, QStringList> lidosJuntosESozinhos(TfrmImpBoletimSolvena &f)
{
    clica(f, "btnVisualiza");
    QStringList juntos, sozinhos;
    for (db::Query *conjunto : f.Conjuntos())
        juntos << todasAsLinhas(conjunto->dataset());
    for (db::Query *conjunto : f.Conjuntos()) {
        conjunto->open();
        sozinhos << todasAsLinhas(conjunto->dataset());
    }
    return {juntos, sozinhos};
}

// The main window on the demo files, where the long lists are read apart.
class ListasLongas : public JanelaDaDemonstracao
{
protected:
    // The form the menu item opened, no event handled since: a list read apart cannot have come.
    template <class Form> Form *abertoSemEventos(const char *item)
    {
        janela->findChild<QAction *>(item)->trigger();
        return qobject_cast<Form *>(janela->AreaMDI->subWindowList(QMdiArea::CreationOrder).last()->widget());
    }
};

} // namespace

// Run before its item list has come, the items-not-returned report covers every item, as "-- TODOS OS
// ITENS --" does once the list is there; then an item chosen from the list narrows it.
TEST_F(ListasLongas, ItensNaoDevolvidosAntesDaListaDeItens)
{
    entra();
    auto *relatorio = abertoSemEventos<TfrmImpItensNaoDevolvidos>("ItensNoDevolvidos1");
    ASSERT_NE(relatorio, nullptr);
    ASSERT_EQ(relatorio->cbbItem->count(), 1);
    EXPECT_EQ(relatorio->cbbItem->currentText(), "-- TODOS OS ITENS --");
    digita(relatorio->EdtDtIni, "01032025");
    digita(relatorio->EdtDtFim, "31052025");
    clica(*relatorio, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    const QString antes = interface->relatorios.back().paginasListadas;
    EXPECT_EQ(locacoes(relatorio->qryRelatorio), "3,5,9,4");
    EXPECT_TRUE(antes.contains("Item : -- TODOS OS ITENS --"));

    QTRY_VERIFY_WITH_TIMEOUT(relatorio->cbbItem->count() > 1, 10000);
    maximizaERestaura(*relatorio);
    EXPECT_EQ(relatorio->cbbItem->currentIndex(), 0);
    EXPECT_EQ(relatorio->cbbItem->count(),
              outraMesa.query(TMolduraRelatorio::SqlDosItensDeLocacao()).rowCount() + 1);
    clica(*relatorio, "btnVisualiza");
    ASSERT_EQ(interface->relatorios.size(), 2u) << interface->textos().join('|').toStdString();
    EXPECT_EQ(interface->relatorios.back().paginasListadas, antes);

    relatorio->cbbItem->setCurrentIndex(relatorio->cbbItem->findText("ANDADOR - SOL-0203"));
    clica(*relatorio, "btnVisualiza");
    EXPECT_EQ(locacoes(relatorio->qryRelatorio), "9");
    EXPECT_TRUE(interface->relatorios.back().paginasListadas.contains("Item : ANDADOR - SOL-0203"));
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
}

// The comparison's item check list: run before it has come, every item counts, as with none marked once it
// is there; then a marked item narrows the counts.
TEST_F(ListasLongas, ComparativoAntesDaListaDeItens)
{
    entra();
    auto *relatorio = abertoSemEventos<TfrmImpItensNaoDevolvicoComparativo>("Comparativo1");
    ASSERT_NE(relatorio, nullptr);
    EXPECT_EQ(relatorio->clbItens->count(), 0);
    digita(relatorio->EdtDtIni, "01022025");
    digita(relatorio->EdtDtFim, "30062025");
    for (QRadioButton *opcao : relatorio->rgGrupo->findChildren<QRadioButton *>())
        if (opcao->text() == "Filial")
            opcao->click();
    const auto visualiza = [&] {
        clica(*relatorio, "btnVisualizar");
        return linhasDe(relatorio->qryRelatorio, {"nmDados", "QtdLocacao"});
    };
    const QString antes = visualiza();
    EXPECT_EQ(antes, "FILIAL CENTRO|5\nFILIAL JARDIM AMÉRICA|1\nFILIAL SÃO CRISTÓVÃO|3");

    QTRY_VERIFY_WITH_TIMEOUT(relatorio->clbItens->count() > 0, 10000);
    maximizaERestaura(*relatorio);
    EXPECT_EQ(relatorio->clbItens->count(),
              outraMesa.query(TMolduraRelatorio::SqlDosItensDeLocacao()).rowCount());
    EXPECT_EQ(visualiza(), antes);
    const auto achados = relatorio->clbItens->findItems("CAMA HOSPITALAR - SOL-0202", Qt::MatchExactly);
    ASSERT_EQ(achados.size(), 1);
    achados[0]->setCheckState(Qt::Checked);
    EXPECT_EQ(visualiza(), "FILIAL CENTRO|1");
    foto("comparativo-itens");
    EXPECT_EQ(interface->relatorios.size(), 3u);
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
}

// The bulletin's sixteen statements, read at once on connections of their own, give what each gives read
// alone on the program's connection; an invoice paid at another desk meanwhile shows in the next one.
TEST_F(ListasLongas, BoletimLidoDeUmaVezComoCadaConsultaSozinha)
{
    entra();
    auto *boletim = abreDoMenu<TfrmImpBoletimSolvena>("BoletimSolvena1");
    ASSERT_NE(boletim, nullptr);
    digita(boletim->EdtDtIni, "012025");
    digita(boletim->EdtDtFim, "032025");
    const auto [juntos, sozinhos] = lidosJuntosESozinhos(*boletim);
    EXPECT_EQ(juntos, sozinhos);
    ASSERT_EQ(interface->relatorios.size(), 1u) << interface->textos().join('|').toStdString();
    EXPECT_FALSE(boletim->qryLocacaoInadimplenciaAcumulado.dataset().rowCount() == 0);

    outraMesa.execute("UPDATE cntFatura SET dtPago = '2025-03-10', vlPago = vlFatura WHERE idFatura = "
                      "(SELECT MIN(FA.idFatura) FROM cntFatura FA INNER JOIN slvFaturaLocacao FL ON "
                      "FL.idFatura = FA.idFatura WHERE FA.dtPago IS NULL AND FA.flExcluida = 0 AND "
                      "FA.dtVencimento < '2025-03-01')");
    maximizaERestaura(*boletim);
    const auto [depois, depoisSozinhos] = lidosJuntosESozinhos(*boletim);
    EXPECT_EQ(depois, depoisSozinhos);
    EXPECT_NE(depois, juntos);
    foto("boletim");
    EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
}
