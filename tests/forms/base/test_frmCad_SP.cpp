#include "app/uDM.h"
#include "forms/base/MaskEdit.h"
#include "forms/base/uDBGrid.h"
#include "forms/base/ufrmCad_SP.h"
#include "forms/base/ufrmCad_SPMestreDetalhe.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"
#include "tests/support/Snapshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A small register of religions: the list from one query, searched by name.
class TfrmCadReligiaoTeste : public TfrmCad_SP
{
public:
    QLineEdit *edtNome = new QLineEdit(tbsDados);
    QStringList chamadas;

    TfrmCadReligiaoTeste()
    {
        setWindowTitle("Cadastro de Religião");
        edtNome->setObjectName("edtNome");
        cmbLocalizaPor->addItems({"Nome", "Código"});
    }

    void MontaQry(bool PreencherCampos) override
    {
        chamadas << QString("MontaQry(%1)").arg(PreencherCampos);
        QString sql = "SELECT TOP 50 idReligiao, nmReligiao FROM tbgReligiao WITH (NOLOCK)";
        if (GetOp() == TOperacao::l) {
            sql += " WHERE nmReligiao LIKE :texto";
            QRY.setParam("texto", "%" + EdtTextoLocaliza->text() + "%");
        } else if (PreencherCampos) {
            sql += " WHERE idReligiao = :id";
            QRY.setParam("id", ChaveID);
        }
        QRY.setSql(sql + " ORDER BY nmReligiao");
    }
    void RetornaDados() override { chamadas << "RetornaDados"; }
    void SetVisible() override
    {
        chamadas << "SetVisible";
        TGeral::AdicionaColuna("nmReligiao", "Religião", 200, dbg, TSemFormato);
    }
    void SetFields() override
    {
        ChaveID = int(QRY.field("idReligiao").toInt());
        edtNome->setText(QRY.field("nmReligiao").toString());
    }
};

struct Registro : ::testing::Test
{
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::unique_ptr<TLocal> local;

    Registro()
    {
        dm->AbreConexaoPadrao("", "dbRerudovavid", ":memory:");
        DM = dm.get();
        local = std::make_unique<TLocal>(interface);
        Local = local.get();
        local->idUsuario = 7;
        local->Nome = "ANA";
        dm->ADOConnection1.execute("CREATE TABLE tbgReligiao (idReligiao INT IDENTITY(1,1) PRIMARY KEY, "
                                   "nmReligiao VARCHAR(50) NOT NULL)");
        dm->ADOConnection1.execute("INSERT INTO tbgReligiao (nmReligiao) VALUES ('CATÓLICA'), ('ESPÍRITA'), "
                                   "('EVANGÉLICA'), ('BUDISTA')");
    }
    ~Registro() override
    {
        Local = nullptr;
        DM = nullptr;
    }
};

QStringList nomesDaLista(TfrmCad_SP &f)
{
    QStringList nomes;
    for (int linha = 0; linha < f.dbg->model()->rowCount(); ++linha)
        nomes << f.dbg->model()->index(linha, 0).data().toString();
    return nomes;
}

} // namespace

TEST_F(Registro, AbreNaListaEPesquisaPeloTextoDigitado)
{
    TfrmCadReligiaoTeste f;
    f.show();
    EXPECT_EQ(f.chamadas, QStringList({"RetornaDados", "MontaQry(0)", "SetVisible"}));
    EXPECT_EQ(nomesDaLista(f), QStringList({"BUDISTA", "CATÓLICA", "ESPÍRITA", "EVANGÉLICA"}));
    EXPECT_EQ(f.PGC->currentWidget(), f.tbsLista);
    EXPECT_FALSE(f.pnlBaixo->isVisible());
    EXPECT_EQ(f.lblQtdResultado->text(), "");

    f.BtnLocaliza->click();
    EXPECT_EQ(interface->textos(), QStringList{"Informe o que se desejar Pesquisar."});

    QTest::keyClicks(f.EdtTextoLocaliza, "esp");
    QTest::keyClick(f.EdtTextoLocaliza, Qt::Key_Return);
    EXPECT_EQ(nomesDaLista(f), QStringList({"ESPÍRITA"}));
    EXPECT_EQ(f.lblQtdResultado->text(), "Qtd.: 1");
    EXPECT_EQ(f.GetOp(), TOperacao::b);
    testsupport::saveSnapshot(f, "frmCad_SP-lista");
}

TEST_F(Registro, DuploCliqueMostraORegistroSomenteLeitura)
{
    TfrmCadReligiaoTeste f;
    f.show();
    f.dbg->selecionaLinha(2);
    f.dbg->linhaEscolhida(2);
    EXPECT_EQ(f.PGC->currentWidget(), f.tbsDados);
    EXPECT_FALSE(f.tbsDados->isEnabled());
    EXPECT_EQ(f.edtNome->text(), "ESPÍRITA");

    f.tbtInclui->click();
    EXPECT_TRUE(f.tbsDados->isEnabled());
    EXPECT_EQ(f.edtNome->text(), ""); // cleared for a new record
    f.tbtCancela->click();
    EXPECT_FALSE(f.tbsDados->isEnabled());
    EXPECT_EQ(f.GetOp(), TOperacao::b);
}

TEST_F(Registro, EscolhaNoModoDeSelecaoDevolveAChaveEmCoringa)
{
    TfrmCadReligiaoTeste f;
    f.Secundaria = true;
    int resultado = -1;
    interface->aoExecutarModal = [&](QDialog &d) {
        EXPECT_TRUE(f.pnlBaixo->isVisible());
        EXPECT_TRUE(f.ToolBar1->isVisible()); // not lookup-only: the register's tool bar stays
        f.dbg->selecionaLinha(1);
        QTest::keyClick(f.dbg, Qt::Key_Return);
        return d.result();
    };
    f.setModal(true);
    f.show();
    resultado = interface->executaModal(f);
    EXPECT_EQ(resultado, int(ModalResult::Ok));
    EXPECT_EQ(local->Coringa, "1"); // CATÓLICA
}

TEST_F(Registro, CodigoDoFormNaoPermitidoAbreSoParaLocalizar)
{
    for (const auto &[concedidos, negados, consulta] :
         {std::tuple<QStringList, QStringList, bool>{{}, {}, true},
          {{"102003000"}, {"102003000"}, true},
          {{"102003000"}, {}, false}}) {
        local->Permissoes = concedidos;
        local->Negacoes = negados;
        TfrmCadReligiaoTeste f;
        f.setProperty("Tag", 102003000);
        f.Secundaria = true;
        f.show();
        EXPECT_EQ(f.Consulta, consulta);
        EXPECT_EQ(f.windowTitle(), consulta ? "Localizar Religião" : "Cadastro de Religião");
        EXPECT_EQ(f.ToolBar1->isVisible(), !consulta);
        EXPECT_EQ(f.PGC->tabBar()->isVisible(), !consulta);
        if (consulta) {
            QApplication::processEvents();
            testsupport::saveSnapshot(f, "frmCad_SP-localizar");
        }
    }
}

TEST_F(Registro, EscFechaEmQualquerEstado)
{
    TfrmCadReligiaoTeste f;
    f.show();
    f.tbtInclui->click();
    QTest::keyClick(f.edtNome, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(interface->mensagens.empty());
}

namespace {

// A rental-like register: two fixed pages, then the invoices and the history.
class TfrmCadMestreTeste : public TfrmCad_SPMestreDetalhe
{
public:
    QWidget *tbsComplemento = new QWidget;
    QWidget *tbsFaturas = new QWidget;
    QWidget *tbsHistorico = new QWidget;
    QLineEdit *edtNome = new QLineEdit(tbsPrincipal);

    TfrmCadMestreTeste()
    {
        QtdAbasFixas = 2;
        pgcDados->addTab(tbsComplemento, "Complemento");
        pgcDados->addTab(tbsFaturas, "Faturas");
        pgcDados->addTab(tbsHistorico, "Histórico");
    }
    void MontaQry(bool) override
    {
        QRY.setSql("SELECT idReligiao, nmReligiao FROM tbgReligiao ORDER BY idReligiao");
    }
    void SetFields() override { edtNome->setText(QRY.field("nmReligiao").toString()); }
};

} // namespace

TEST_F(Registro, MestreDetalheEscondeOsDetalhesEnquantoEdita)
{
    TfrmCadMestreTeste f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Cadastro");
    f.tbtInclui->click();
    EXPECT_EQ(f.PGC->currentWidget(), f.tbsDados);
    EXPECT_EQ(f.pgcDados->currentIndex(), 0);
    EXPECT_TRUE(f.pgcDados->isTabVisible(1));
    EXPECT_FALSE(f.pgcDados->isTabVisible(2));
    EXPECT_FALSE(f.pgcDados->isTabVisible(3));
    EXPECT_TRUE(f.tbsComplemento->isEnabled());

    f.tbtCancela->click();
    EXPECT_TRUE(f.pgcDados->isTabVisible(3));
    EXPECT_FALSE(f.tbsPrincipal->isEnabled());

    // Cancela from the list page shows the current record read-only.
    f.tbtInclui->click();
    f.PGC->setCurrentWidget(f.tbsLista);
    f.tbtCancela->click();
    EXPECT_EQ(f.PGC->currentWidget(), f.tbsDados);
    EXPECT_EQ(f.edtNome->text(), "CATÓLICA");

    f.pgcDados->setCurrentIndex(2); // on a detail page
    f.tbtAltera->click();
    EXPECT_EQ(f.pgcDados->currentIndex(), 0);
    f.pgcDados->setCurrentIndex(1); // on the second fixed page
    f.tbtAltera->click();
    EXPECT_EQ(f.pgcDados->currentIndex(), 1);
}
