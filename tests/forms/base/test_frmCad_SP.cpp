#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "db/sqlite/Embedded.h"
#include "forms/base/ufrmCad_SP.h"
#include "forms/base/ufrmCad_SPMestreDetalhe.h"
#include "services/uLocal.h"
#include "tests/support/InterfaceRoteirizada.h"
#include "tests/support/Snapshot.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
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

namespace {

// The religion register with its three procedures: the insert refuses a blank name, the delete refuses the
// religion of a person.
class TfrmCadReligiaoGravacao : public TfrmCadReligiaoTeste
{
public:
    TfrmCadReligiaoGravacao()
    {
        SPI.setProcedureName("dbo.SPItbgReligiao");
        SPU.setProcedureName("dbo.SPUtbgReligiao");
        SPD.setProcedureName("dbo.SPDtbgReligiao");
        for (db::StoredProc *sp : {&SPI, &SPU, &SPD})
            sp->declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
        SPI.declare("@idReligiao", db::ParamDirection::InOut, db::Type::Integer);
    }
    void SetInsert() override { SPI.setParam("@nmReligiao", edtNome->text()); }
    void SetKey() override { ChaveID = int(SPI.param("@idReligiao").toInt()); }
    void SetUpdate() override
    {
        SPU.setParam("@idReligiao", ChaveID);
        SPU.setParam("@nmReligiao", edtNome->text());
    }
    void SetDelete() override { SPD.setParam("@idReligiao", ChaveID); }
};

void criaProcedimentos(db::Connection &c)
{
    c.execute("CREATE TABLE tbgPessoaReligiao (idPessoa INT, idReligiao INT)");
    c.execute(R"(CREATE PROCEDURE dbo.SPItbgReligiao @idReligiao INT = NULL OUTPUT, @nmReligiao VARCHAR(50),
        @Retorno INT = NULL OUTPUT AS
    BEGIN
        IF LTRIM(RTRIM(ISNULL(@nmReligiao, ''))) = '' BEGIN SET @Retorno = -1; RETURN; END
        INSERT INTO tbgReligiao (nmReligiao) VALUES (@nmReligiao);
        SET @idReligiao = SCOPE_IDENTITY();
        SET @Retorno = 1;
    END)");
    c.execute(R"(CREATE PROCEDURE dbo.SPUtbgReligiao @idReligiao INT, @nmReligiao VARCHAR(50),
        @Retorno INT = NULL OUTPUT AS
    BEGIN
        IF @nmReligiao = 'ERRO' RAISERROR('Nome reservado.', 16, 1);
        UPDATE tbgReligiao SET nmReligiao = @nmReligiao WHERE idReligiao = @idReligiao;
        SET @Retorno = 0;
    END)");
    c.execute(R"(CREATE PROCEDURE dbo.SPDtbgReligiao @idReligiao INT, @Retorno INT = NULL OUTPUT AS
    BEGIN
        IF EXISTS (SELECT 1 FROM tbgPessoaReligiao WHERE idReligiao = @idReligiao) BEGIN SET @Retorno = -1; RETURN; END
        DELETE FROM tbgReligiao WHERE idReligiao = @idReligiao;
        SET @Retorno = 1;
    END)");
}

QStringList religioes(db::Connection &c)
{
    QStringList nomes;
    const db::Dataset dados = c.query("SELECT nmReligiao FROM tbgReligiao ORDER BY idReligiao");
    for (int linha = 0; linha < dados.rowCount(); ++linha)
        nomes << dados.value(linha, "nmReligiao").toString();
    return nomes;
}

} // namespace

TEST_F(Registro, GravaInclusaoEAlteracaoPelosProcedimentos)
{
    criaProcedimentos(dm->ADOConnection1);
    TfrmCadReligiaoGravacao f;
    f.show();
    f.tbtInclui->click();
    QTest::keyClicks(f.edtNome, "UMBANDA");
    f.tbtGrava->click();
    EXPECT_TRUE(interface->mensagens.empty());
    EXPECT_EQ(f.ChaveID, 5);
    EXPECT_EQ(religioes(dm->ADOConnection1).last(), "UMBANDA");
    EXPECT_EQ(nomesDaLista(f), QStringList{"UMBANDA"}); // the list shows the saved record
    EXPECT_EQ(f.lblQtdResultado->text(), "Qtd.: 1");
    EXPECT_EQ(f.GetOp(), TOperacao::b);
    EXPECT_FALSE(f.tbsDados->isEnabled());
    EXPECT_TRUE(f.tbtInclui->isEnabled());

    // A blank name: the procedure answers -1 and the record stays in edition to be corrected.
    f.tbtInclui->click();
    f.tbtGrava->click();
    EXPECT_EQ(interface->textos(), QStringList{"Tentativa de Inserir falhou!"});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    EXPECT_EQ(religioes(dm->ADOConnection1).size(), 5);
    EXPECT_EQ(f.GetOp(), TOperacao::i);
    EXPECT_TRUE(f.tbsDados->isEnabled());
    QTest::keyClicks(f.edtNome, "CANDOMBLÉ");
    f.tbtGrava->click();
    EXPECT_EQ(religioes(dm->ADOConnection1).last(), "CANDOMBLÉ");
    EXPECT_EQ(f.GetOp(), TOperacao::b);

    // An error raised by the procedure keeps the record in edition.
    f.dbg->selecionaLinha(0);
    f.tbtAltera->click();
    f.edtNome->setText("ERRO");
    f.tbtGrava->click();
    EXPECT_EQ(interface->textos().last(), "Aconteceu um erro ao tentar gravar: \r\rNome reservado.");
    EXPECT_EQ(f.GetOp(), TOperacao::u);
    f.edtNome->setText("UMBANDISTA");
    f.tbtGrava->click(); // a return of 0 is not a failure
    EXPECT_EQ(religioes(dm->ADOConnection1).last(), "UMBANDISTA");
    EXPECT_EQ(f.GetOp(), TOperacao::b);
}

TEST_F(Registro, ExclusaoPerguntaERespeitaARecusa)
{
    criaProcedimentos(dm->ADOConnection1);
    dm->ADOConnection1.execute("INSERT INTO tbgPessoaReligiao VALUES (1, 2)"); // ESPÍRITA is in use
    TfrmCadReligiaoGravacao f;
    f.show();
    f.dbg->selecionaLinha(2); // ESPÍRITA (list in name order: BUDISTA, CATÓLICA, ESPÍRITA, ...)
    interface->respostas = {ModalResult::Yes};
    f.tbtExclui->click();
    EXPECT_EQ(interface->textos(),
              QStringList({"Deseja realmente excluir este cadastro?", "Tentativa de Excluir falhou!"}));
    EXPECT_EQ(religioes(dm->ADOConnection1).size(), 4);

    f.dbg->selecionaLinha(0); // BUDISTA
    interface->respostas = {ModalResult::No};
    f.tbtExclui->click();
    EXPECT_EQ(religioes(dm->ADOConnection1).size(), 4);

    interface->respostas = {ModalResult::Yes};
    f.tbtExclui->click();
    EXPECT_EQ(religioes(dm->ADOConnection1), QStringList({"CATÓLICA", "ESPÍRITA", "EVANGÉLICA"}));
    EXPECT_EQ(f.PGC->currentWidget(), f.tbsLista);
    EXPECT_EQ(f.GetOp(), TOperacao::b);
}

TEST_F(Registro, GravarNoModoDeSelecaoDevolveANovaChave)
{
    criaProcedimentos(dm->ADOConnection1);
    TfrmCadReligiaoGravacao f;
    f.Secundaria = true;
    interface->aoExecutarModal = [&](QDialog &d) {
        f.tbtInclui->click();
        QTest::keyClicks(f.edtNome, "XINTOÍSTA");
        f.tbtGrava->click();
        return d.result();
    };
    f.setModal(true);
    f.show();
    EXPECT_EQ(interface->executaModal(f), int(ModalResult::Ok));
    EXPECT_EQ(local->Coringa, "5");
}

TEST_F(Registro, SemLinhaAtualAlteraExcluiEDuploCliqueNaoAgem)
{
    // The religion register after its only listed record was deleted, and a master-detail register over
    // an empty table.
    criaProcedimentos(dm->ADOConnection1);
    TfrmCadReligiaoGravacao f;
    f.show();
    f.dbg->selecionaLinha(0);
    f.tbtAltera->click();
    f.tbtGrava->click(); // the list now holds only that record
    interface->respostas = {ModalResult::Yes};
    f.tbtExclui->click();
    ASSERT_EQ(religioes(dm->ADOConnection1).size(), 3);
    EXPECT_EQ(f.dbg->model()->rowCount(), 0);

    dm->ADOConnection1.execute("DELETE FROM tbgReligiao");
    TfrmCadMestreTeste m;
    m.show();

    for (TfrmCad_SP *form : std::initializer_list<TfrmCad_SP *>{&f, &m}) {
        interface->mensagens.clear();
        interface->respostas = {ModalResult::Yes};
        form->PGC->setCurrentWidget(form->tbsLista);
        form->tbtAltera->click();
        EXPECT_EQ(form->GetOp(), TOperacao::b);
        EXPECT_EQ(form->PGC->currentWidget(), form->tbsLista);
        form->tbtExclui->click();
        EXPECT_TRUE(interface->mensagens.empty()) << interface->textos().join('|').toStdString();
        EXPECT_EQ(form->PGC->currentWidget(), form->tbsLista);
        form->dbg->linhaEscolhida(0);
        EXPECT_EQ(form->PGC->currentWidget(), form->tbsLista);
        EXPECT_TRUE(form->tbtInclui->isEnabled());
    }
    EXPECT_EQ(religioes(dm->ADOConnection1).size(), 0);
}

namespace {

// The religion register whose list cannot be read again once a record was saved.
class TfrmCadReligiaoListaQuebrada : public TfrmCadReligiaoGravacao
{
public:
    void MontaQry(bool PreencherCampos) override
    {
        if (PreencherCampos)
            QRY.setSql("SELECT idReligiao, nmReligiao FROM tbgReligiaoQueNaoExiste");
        else
            TfrmCadReligiaoGravacao::MontaQry(false);
    }
};

} // namespace

TEST_F(Registro, GravacaoFeitaSaiDaInclusaoMesmoQuandoAListaNaoRecarrega)
{
    criaProcedimentos(dm->ADOConnection1);
    for (const bool secundaria : {false, true}) {
        interface->mensagens.clear();
        local->Coringa.clear();
        TfrmCadReligiaoListaQuebrada f;
        f.Secundaria = secundaria;
        f.show();
        f.tbtInclui->click();
        const QString nome = secundaria ? "JAINISTA" : "TAOÍSTA";
        QTest::keyClicks(f.edtNome, nome);
        f.tbtGrava->click();

        const QStringList textos = interface->textos();
        ASSERT_EQ(textos.size(), 1);
        EXPECT_TRUE(
            textos[0].startsWith("O cadastro foi gravado, mas a lista não pôde ser recarregada: \r\r"))
            << textos[0].toStdString();
        EXPECT_TRUE(textos[0].contains("tbgReligiaoQueNaoExiste")) << textos[0].toStdString();
        EXPECT_EQ(f.GetOp(), TOperacao::b);
        EXPECT_FALSE(f.tbtGrava->isEnabled());
        EXPECT_TRUE(f.tbtInclui->isEnabled());
        EXPECT_FALSE(f.tbsDados->isEnabled());
        EXPECT_EQ(f.dbg->model()->rowCount(), 0); // no row of the list that could not be read
        const int id =
            int(dm->ADOConnection1
                    .query("SELECT idReligiao FROM tbgReligiao WHERE nmReligiao = :n", {{"n", nome}})
                    .value(0, 0)
                    .toInt());
        EXPECT_EQ(f.ChaveID, id);
        EXPECT_EQ(local->Coringa, secundaria ? QString::number(id) : QString());

        f.tbtGrava->click(); // nothing to save again
        EXPECT_EQ(religioes(dm->ADOConnection1).count(nome), 1);
    }
}

namespace {

// The religion register whose search has no TOP: a search may list every religion.
class TfrmCadReligiaoSemLimite : public TfrmCadReligiaoTeste
{
public:
    void MontaQry(bool) override
    {
        QRY.setSql("SELECT idReligiao, nmReligiao FROM tbgReligiao WHERE nmReligiao LIKE :texto "
                   "ORDER BY nmReligiao");
        QRY.setParam("texto", "%" + EdtTextoLocaliza->text() + "%");
    }
};

} // namespace

TEST_F(Registro, ListaLongaLidaAoRolarUmaVezCadaLinhaComAContagemExata)
{
    db::sqlite::embeddedBackend(dm->ADOConnection1)
        .runSqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                   "INSERT INTO tbgReligiao (nmReligiao) SELECT printf('RELIGIÃO %04d', 3001 - i) FROM n",
                   {});
    QStringList esperadas;
    for (int i = 1; i <= 3000; ++i)
        esperadas << QString("RELIGIÃO %1").arg(i, 4, 10, QChar('0'));

    TfrmCadReligiaoSemLimite f;
    f.show();
    QTest::keyClicks(f.EdtTextoLocaliza, "religi");
    f.BtnLocaliza->click();
    QAbstractItemModel *modelo = f.dbg->model();
    EXPECT_LE(modelo->rowCount(), 300); // the grid holds the first rows, not the three thousand
    EXPECT_LE(f.QRY.rowsRead().rowCount(), 300);
    EXPECT_EQ(nomesDaLista(f).first(), "RELIGIÃO 0001");
    QApplication::processEvents(); // the count comes once the first rows are shown
    EXPECT_EQ(f.lblQtdResultado->text(), "Qtd.: 3000");

    // Scrolling to the end, as the user drags the scroll bar down.
    for (int vez = 0; vez < 100 && modelo->canFetchMore({}); ++vez) {
        f.dbg->scrollToBottom();
        QApplication::processEvents();
    }
    EXPECT_FALSE(modelo->canFetchMore({}));
    EXPECT_EQ(nomesDaLista(f), esperadas); // each row once, in list order
    EXPECT_EQ(f.lblQtdResultado->text(), "Qtd.: 3000");

    f.dbg->selecionaLinha(2999);
    f.dbg->linhaEscolhida(2999);
    EXPECT_EQ(f.edtNome->text(), "RELIGIÃO 3000");
}

namespace {

// The register on a database file, as the program keeps it, with 3,000 religions more.
struct RegistroEmArquivo : ::testing::Test
{
    QTemporaryDir pasta;
    std::shared_ptr<testsupport::InterfaceRoteirizada> interface =
        std::make_shared<testsupport::InterfaceRoteirizada>();
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    std::unique_ptr<TLocal> local;

    RegistroEmArquivo()
    {
        dm->AbreConexaoPadrao("", "dbRerudovavid", pasta.filePath("solvena.db"));
        DM = dm.get();
        local = std::make_unique<TLocal>(interface);
        Local = local.get();
        dm->ADOConnection1.execute("CREATE TABLE tbgReligiao (idReligiao INT IDENTITY(1,1) PRIMARY KEY, "
                                   "nmReligiao VARCHAR(50) NOT NULL)");
        db::sqlite::embeddedBackend(dm->ADOConnection1)
            .runSqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                       "INSERT INTO tbgReligiao (nmReligiao) SELECT printf('RELIGIÃO %04d', i) FROM n",
                       {});
    }
    ~RegistroEmArquivo() override
    {
        Local = nullptr;
        DM = nullptr;
    }
};

QString quantidadeQuandoVier(TfrmCad_SP &f)
{
    QElapsedTimer espera;
    espera.start();
    while (f.lblQtdResultado->text() == "Qtd.: " && espera.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return f.lblQtdResultado->text();
}

} // namespace

// A long list of a database file is counted on a connection of its own while the window goes on; the
// count of a list searched again before it came is not shown.
TEST_F(RegistroEmArquivo, ContagemDaListaLongaVemDeOutraConexaoEAUltimaPesquisaVale)
{
    TfrmCadReligiaoSemLimite f;
    f.show();
    QTest::keyClicks(f.EdtTextoLocaliza, "religi");
    f.BtnLocaliza->click();
    EXPECT_EQ(f.lblQtdResultado->text(), "Qtd.: ");
    EXPECT_EQ(nomesDaLista(f).first(), "RELIGIÃO 0001");
    EXPECT_EQ(quantidadeQuandoVier(f), "Qtd.: 3000");
    EXPECT_TRUE(f.QRY.hasUnreadRows()); // counted without reading the list

    f.BtnLocaliza->click();
    f.EdtTextoLocaliza->setText("religião 1");
    f.BtnLocaliza->click();
    EXPECT_EQ(quantidadeQuandoVier(f), "Qtd.: 1000");
    QElapsedTimer depois;
    depois.start();
    while (depois.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(f.lblQtdResultado->text(), "Qtd.: 1000");
    EXPECT_TRUE(interface->textos().isEmpty());
}
