#include "controls/uDBGrid.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/sqlite/SqliteBackend.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"
#include "tests/support/Snapshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

db::Dataset faturas()
{
    db::Dataset dados({{"idFatura", db::Type::Integer},
                       {"dtVencimento", db::Type::DateTime},
                       {"vlFatura", db::Type::Decimal, 2},
                       {"flPago", db::Type::Boolean}});
    dados.addRow(
        {qint64(1), QDateTime(QDate(2026, 1, 10), QTime(0, 0)), *db::Decimal::parse("1234.5"), true});
    dados.addRow({qint64(2), QDateTime(QDate(2026, 2, 10), QTime(14, 30)), *db::Decimal::parse("80"), false});
    return dados;
}

} // namespace

TEST(AdicionaColuna, MostraOsCamposComOsFormatosDoSistema)
{
    TDBGrid grade;
    grade.defineDados(faturas());
    TGeral::AdicionaColuna("idFatura", "Fatura", 50, &grade, TSemFormato);
    TGeral::AdicionaColuna("vlFatura", "Valor", 90, &grade, TFloatColumn);
    TGeral::AdicionaColuna("dtVencimento", "Vencimento", 90, &grade, TDateColumn);
    TGeral::AdicionaColuna("dtVencimento", "Hora", 60, &grade, TTimeColumn);
    TGeral::AdicionaColuna("flPago", "Pago", 40, &grade, TBooleanColumn);
    TGeral::AdicionaColuna("dtVencimento", "Quando", 120, &grade, 3);

    const auto texto = [&](int linha, int coluna) {
        return grade.model()->index(linha, coluna).data().toString();
    };
    EXPECT_EQ(grade.model()->columnCount(), 6);
    EXPECT_EQ(grade.model()->headerData(1, Qt::Horizontal).toString(), "Valor");
    EXPECT_EQ(texto(0, 1), "1.234,50");
    EXPECT_EQ(texto(0, 2), "10/01/2026");
    EXPECT_EQ(texto(1, 3), "14:30");
    EXPECT_EQ(texto(0, 4), "Sim");
    EXPECT_EQ(texto(1, 4), "Não");
    EXPECT_EQ(texto(1, 5), "10/02/2026 14:30");
    EXPECT_EQ(grade.columnWidth(1), 90);

    grade.resize(560, 120);
    grade.show();
    testsupport::saveSnapshot(grade, "grade-faturas");
}

TEST(AdicionaColuna, LinhaAtualCampoEEscolhaPorEnter)
{
    TDBGrid grade;
    EXPECT_TRUE(grade.campo("idFatura").isNull());
    grade.defineDados(faturas());
    EXPECT_EQ(grade.campo("idFatura").toInt(), 1);
    QSignalSpy escolhas(&grade, &TDBGrid::linhaEscolhida);
    grade.show();
    grade.setFocus();
    QTest::keyClick(&grade, Qt::Key_Down);
    QTest::keyClick(&grade, Qt::Key_Return);
    ASSERT_EQ(escolhas.size(), 1);
    EXPECT_EQ(escolhas.front().front().toInt(), 1);
    EXPECT_EQ(grade.campo("vlFatura").toDecimal().toString(), "80.00");
}

TEST(AdicionaColuna, OCursorDaConsultaSegueALinhaSelecionadaAposCadaAbertura)
{
    db::Connection conexao;
    db::sqlite::open(conexao);
    db::Query qry(conexao, "SELECT 1 AS id UNION ALL SELECT 2 UNION ALL SELECT 3 ORDER BY id");
    qry.open();
    TDBGrid grade;
    grade.mostraCursor(qry);
    EXPECT_EQ(qry.field("id").toInt(), 1);
    grade.selecionaLinha(2);
    EXPECT_EQ(qry.field("id").toInt(), 3);

    qry.setSql("SELECT 7 AS id WHERE 1 = 0");
    qry.open();
    grade.mostraCursor(qry);
    EXPECT_TRUE(qry.eof());
    EXPECT_TRUE(qry.field("id").isNull());
}

TEST(BtnEdit, EnterPressionaOBotaoHabilitadoEOAvisoSomeAoSair)
{
    QWidget janela;
    auto *edit = new QLineEdit(&janela);
    auto *outro = new QLineEdit(&janela);
    auto *botao = new QToolButton(&janela);
    edit->setGeometry(10, 10, 150, 22);
    botao->setGeometry(159, 10, 25, 22); // overlapping the edit by one pixel
    outro->setGeometry(10, 40, 150, 22);
    TGeral::BtnEdit(edit, botao);
    EXPECT_EQ(edit->width(), 175);
    EXPECT_EQ(botao->parentWidget(), edit);
    EXPECT_EQ(botao->toolTip(), "Pesquisar...");

    int cliques = 0;
    QObject::connect(botao, &QToolButton::clicked, [&] { ++cliques; });
    janela.show();
    QApplication::setActiveWindow(&janela);
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), "Pressione Enter para pesquisar...");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(cliques, 1);
    botao->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(cliques, 1);
    outro->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), "");
}

TEST(InputComMascara, DevolveOTextoDoEditSoNoOKComTexto)
{
    auto interface = std::make_shared<testsupport::InterfaceRoteirizada>();
    TLocal local(interface);
    for (const auto &[digitado, botao, esperado, valor] :
         {std::tuple<QString, QString, bool, QString>{"12052020", "btnOK", true, "12/05/2020"},
          {"", "btnOK", true, "  /  /    "}, // the literals make it not blank
          {"12052020", "btnCancelar", false, ""}}) {
        interface->aoExecutarModal = [&, digitado = digitado, botao = botao](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), "Data");
            QTest::keyClicks(d.findChild<QLineEdit *>("edtValor"), digitado);
            d.findChild<QPushButton *>(botao)->click();
            return d.result();
        };
        QString lido = "lixo";
        EXPECT_EQ(local.InputComMascara("Data", "Informe a data:", "!99/99/9999;1;_", lido), esperado);
        EXPECT_EQ(lido, valor);
    }
}
