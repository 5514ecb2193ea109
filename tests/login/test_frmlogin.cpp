#include "login/ufrmLogin.h"
#include "tests/login/BancoLogin.h"

TEST(ClarearCor, ClareiaCadaComponenteAte255)
{
    EXPECT_EQ(TfrmLogin::ClarearCor(QColor(0, 128, 64), 0.3), QColor(0, 166, 83));
    EXPECT_EQ(TfrmLogin::ClarearCor(QColor(200, 250, 10), 0.2), QColor(240, 255, 12));
}

#include "tests/support/Snapshot.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace {

// Shows the dialog as the login cycle does, lets its first activation run, then acts as the person.
std::function<int(QDialog &)> comoPessoa(std::function<void(QDialog &)> acoes)
{
    return [acoes](QDialog &d) {
        static_cast<TfrmLogin &>(d).EsperaConexaoMs = 0;
        d.show();
        QApplication::setActiveWindow(&d);
        // Until it logged in by itself and closed, or waits for input.
        auto *mensagens = d.findChild<QLabel *>("lblMensagens");
        const bool pronto = QTest::qWaitFor(
            [&] {
                return !d.isVisible() ||
                       mensagens->text() == "Digite seu login e senha para acesso ao sistema";
            },
            5000);
        EXPECT_TRUE(pronto) << "the dialog neither closed nor asked for input";
        QTest::qWait(10);
        if (d.isVisible())
            acoes(d);
        QTest::qWait(20);
        return d.result();
    };
}

template <class T> T *achado(QDialog &d, const char *nome)
{
    return d.findChild<T *>(nome);
}

} // namespace

class Login : public BancoLogin
{
protected:
    Login()
    {
        id = novoUsuario("gil", TGeral::GerarMD5("abc123"));
        sul = int(valor("SELECT idFilial FROM tbgFilial WHERE nmFilial <> 'FILIAL CENTRO' ORDER BY idFilial")
                      .toInt());
        sql("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:id, :f)",
            {{"id", id}, {"f", sul}});
    }
    int filialGravada()
    {
        return int(valor("SELECT idFilial FROM segUsuario WHERE idPessoa = :id", {{"id", id}}).toInt());
    }
    int id = 0, sul = 0;
};

TEST_F(Login, DigitandoLoginSenhaEFilial)
{
    ui->aoExecutarModal = comoPessoa([this](QDialog &d) {
        EXPECT_EQ(achado<QLabel>(d, "lblMensagens")->text(),
                  "Digite seu login e senha para acesso ao sistema");
        EXPECT_FALSE(achado<QComboBox>(d, "cmbConexao")->isVisible()); // one connection only
        QLineEdit *login = achado<QLineEdit>(d, "edtLogin");
        EXPECT_TRUE(login->hasFocus());
        QTest::keyClicks(login, "gil");
        QTest::keyClick(login, Qt::Key_Return); // to the password, leaving the login builds the branches
        auto *filiais = achado<QComboBox>(d, "cmbFilial");
        EXPECT_EQ(filiais->count(), 3);
        EXPECT_EQ(filiais->itemText(0), "-- Selecione sua filial --");
        EXPECT_EQ(filiais->currentText(), "FILIAL CENTRO"); // the user's current branch
        QLineEdit *senha = achado<QLineEdit>(d, "edtSenha");
        QTest::keyClicks(senha, "abc123");
        EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
        filiais->setCurrentIndex(filiais->findData(sul));
        testsupport::saveSnapshot(d, "frmLogin");
        QTest::keyClick(senha, Qt::Key_Return);
        QTest::keyClick(filiais, Qt::Key_Return);
    });
    EXPECT_TRUE(ExecutaLogin({}));
    EXPECT_TRUE(ui->mensagens.empty()) << ui->textos().join('/').toStdString();
    EXPECT_EQ(filialGravada(), sul);
    EXPECT_EQ(local->idFilialUsuario, sul);
    EXPECT_EQ(local->idUsuario, id);
    EXPECT_EQ(local->Conexao->NomeDaConexao, "Principal");
}

TEST_F(Login, VerificacoesDoBotaoEntrar)
{
    struct Caso
    {
        QString login, senha, mensagem;
    };
    const Caso casos[] = {
        {"", "", "Digite o login do usuário."},
        {"gil", "", "Digite a senha do usuário."},
        {"ninguem", "abc123", "Selecione uma filial."},
        {"gil", "errada", "Login ou senha inválido!"},
    };
    ui->aoExecutarModal = comoPessoa([&](QDialog &d) {
        for (const Caso &c : casos) {
            ui->mensagens.clear();
            achado<QLineEdit>(d, "edtLogin")->setText(c.login);
            achado<QLineEdit>(d, "edtSenha")->setText(c.senha);
            QTest::mouseClick(achado<QLabel>(d, "lblEntrar"), Qt::LeftButton);
            EXPECT_EQ(ui->textos(), QStringList({c.mensagem})) << c.mensagem.toStdString();
        }
    });
    EXPECT_FALSE(ExecutaLogin({}));
    EXPECT_EQ(filialGravada(),
              int(valor("SELECT idFilial FROM tbgFilial WHERE nmFilial = 'FILIAL CENTRO'").toInt()));
}

TEST_F(Login, LinhaDeComandoEntraDiretoOuEsperaODigitado)
{
    const TParametrosLogin p = TParametrosLogin::DaLinhaDeComando({"solvena", "Login=gil", "Senha=abc123",
                                                                   QString("Filial=%1").arg(sul),
                                                                   "Servidor=", "Database=dbRerudovavid"});
    EXPECT_EQ(p.Filial, sul);
    bool agiu = false;
    ui->aoExecutarModal = comoPessoa([&agiu](QDialog &) { agiu = true; });
    EXPECT_TRUE(ExecutaLogin(p));
    EXPECT_FALSE(agiu) << ui->textos().join("/").toStdString(); // closed before any input
    EXPECT_EQ(filialGravada(), sul);

    // A wrong password falls back to the fields, emptied of the command-line values.
    TParametrosLogin errado = p;
    errado.Senha = "errada";
    ui->mensagens.clear();
    ui->aoExecutarModal = comoPessoa([this](QDialog &d) {
        EXPECT_EQ(ui->textos(), QStringList({"Login ou senha inválido!"}));
        EXPECT_TRUE(achado<QLineEdit>(d, "edtLogin")->isVisible());
        achado<QLineEdit>(d, "edtSenha")->setText("abc123");
        QTest::mouseClick(achado<QLabel>(d, "lblEntrar"), Qt::LeftButton);
        EXPECT_EQ(ui->textos().last(), "Digite o login do usuário.");
        QTest::keyClick(achado<QLineEdit>(d, "edtLogin"), Qt::Key_Escape);
    });
    EXPECT_FALSE(ExecutaLogin(errado));
}

// A restart's command line: the login and its branch are shown, only the password is asked for.
TEST_F(Login, LoginEFilialDoReinicioEsperamSoASenha)
{
    const TParametrosLogin p =
        TParametrosLogin::DaLinhaDeComando({"solvena", "Login=gil", QString("Filial=%1").arg(sul)});
    ui->aoExecutarModal = comoPessoa([this](QDialog &d) {
        EXPECT_EQ(achado<QLineEdit>(d, "edtLogin")->text(), "gil");
        auto *filiais = achado<QComboBox>(d, "cmbFilial");
        EXPECT_EQ(filiais->currentData().toInt(), sul); // not the user's current branch
        QLineEdit *senha = achado<QLineEdit>(d, "edtSenha");
        EXPECT_TRUE(senha->hasFocus());
        QTest::keyClicks(senha, "abc123");
        QTest::keyClick(senha, Qt::Key_Return);
        QTest::keyClick(filiais, Qt::Key_Return);
    });
    EXPECT_TRUE(ExecutaLogin(p)) << ui->textos().join("/").toStdString();
    EXPECT_EQ(filialGravada(), sul);
}

TEST_F(Login, ConectaBDFalhaSemMostrarSegredos)
{
    qputenv("SOLVENA_SQL_PASSWORD", "s3nh@Secreta");
    struct Caso
    {
        QString servidor, database, erro;
    };
    const Caso casos[] = {
        {"srvbanco,19800", "dbRerudovavid", ""}, // the driver's own message: no such server here
        {"", "db;Password=x", "Nome de banco de dados inválido: db;Password=x"},
    };
    for (const Caso &c : casos) {
        local->Servidor = c.servidor;
        local->DataBase = c.database;
        QString erro = "antigo";
        EXPECT_FALSE(local->ConectaBD(erro));
        if (c.erro.isEmpty())
            EXPECT_FALSE(erro.isEmpty() || erro == "antigo");
        else
            EXPECT_EQ(erro, c.erro);
        EXPECT_FALSE(erro.contains("s3nh@Secreta"));
        EXPECT_FALSE(dm->ADOConnection1.isOpen()); // the previous connection is closed first
    }
    qunsetenv("SOLVENA_SQL_PASSWORD");
    local->Servidor.clear();
    local->DataBase = "dbRerudovavid";
    QString erro;
    EXPECT_TRUE(local->ConectaBD(erro));
    EXPECT_TRUE(erro.isEmpty());
}

TEST_F(Login, OutraConexaoQueFalhaMantemODialogo)
{
    local->Ini->WriteString("Conexao.Filial", "Servidor", "srvfilial,19800");
    // No SQL Server answers here: the first message is the driver's, after "Erro: ".
    auto semOPrimeiro = [&] {
        QStringList textos = ui->textos();
        EXPECT_TRUE(!textos.isEmpty() && textos.front().startsWith("Erro: "))
            << textos.join('|').toStdString();
        if (!textos.isEmpty())
            textos.removeFirst();
        return textos;
    };
    ui->aoExecutarModal = comoPessoa([&](QDialog &d) {
        auto *conexoes = achado<QComboBox>(d, "cmbConexao");
        ASSERT_TRUE(conexoes->isVisible());
        EXPECT_EQ(conexoes->itemText(0), "Filial");      // file order: Principal was written after it
        EXPECT_EQ(conexoes->currentText(), "Principal"); // named by the command line
        QTest::keyClick(conexoes, Qt::Key_Up);
        EXPECT_EQ(semOPrimeiro(), QStringList({"Não foi possível conectar! Escolha outro servidor."}));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(local->Conexao->NomeDaConexao, "Filial");
        ui->mensagens.clear();
        QTest::keyClick(conexoes, Qt::Key_Down);
        EXPECT_TRUE(ui->mensagens.empty());
        QTest::keyClicks(achado<QLineEdit>(d, "edtLogin"), "gil");
        achado<QLineEdit>(d, "edtSenha")->setFocus();
        QTest::keyClicks(achado<QLineEdit>(d, "edtSenha"), "abc123");
        QTest::keyClick(achado<QLineEdit>(d, "edtSenha"), Qt::Key_Return);
        QTest::keyClick(achado<QComboBox>(d, "cmbFilial"), Qt::Key_Return);
    });
    TParametrosLogin p;
    p.Servidor = local->Implantacao.servidorPadrao; // the settings' server: Principal's
    p.Database = "dbRerudovavid";
    EXPECT_TRUE(ExecutaLogin(p));
    EXPECT_EQ(local->Conexao->NomeDaConexao, "Principal");

    // The first connection failing cancels the dialog.
    ui->mensagens.clear();
    p.Servidor = "srvfilial,19800";
    p.Database = "";
    EXPECT_FALSE(ExecutaLogin(p));
    EXPECT_EQ(semOPrimeiro(), QStringList({"ERRO: Não foi possível conectar ao banco de dados."}));
}

TEST_F(Login, ImagemDaEmpresaDaFilial)
{
    auto png = [](Qt::GlobalColor cor) {
        QImage imagem(40, 40, QImage::Format_RGB32);
        imagem.fill(cor);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        imagem.save(&buffer, "PNG");
        return bytes;
    };
    const QString empresa = valor("SELECT E.nmFantasia FROM tbgEmpresa E JOIN tbgFilial F ON F.idEmpresa = "
                                  "E.idEmpresa WHERE F.nmFilial = 'FILIAL CENTRO'")
                                .toString();
    const char *insere = "INSERT INTO segImagemSistemas (nmFantasiaEmpresa, imgLogin, dtInicio, dtFim) "
                         "VALUES (:e, :img, '2020-01-01', '2030-12-31')";
    sql(insere, {{"e", empresa}, {"img", png(Qt::red)}});
    sql(insere, {{"e", "-- TODAS AS EMPRESAS --"}, {"img", png(Qt::blue)}});
    auto corExibida = [](QDialog &d) {
        const QImage imagem = achado<QLabel>(d, "imgPrincipal")->pixmap().toImage();
        return imagem.pixelColor(imagem.width() / 2, imagem.height() / 2);
    };
    ui->aoExecutarModal = comoPessoa([&](QDialog &d) {
        auto *filiais = achado<QComboBox>(d, "cmbFilial");
        QTest::keyClicks(achado<QLineEdit>(d, "edtLogin"), "gil");
        QTest::keyClick(achado<QLineEdit>(d, "edtLogin"), Qt::Key_Return);
        EXPECT_EQ(filiais->currentText(), "FILIAL CENTRO");
        EXPECT_EQ(corExibida(d), QColor(Qt::red));
        filiais->setFocus();
        QTest::keyClick(filiais, Qt::Key_Home); // the placeholder
        EXPECT_EQ(filiais->currentIndex(), 0);
        EXPECT_EQ(corExibida(d), QColor(Qt::blue));
        // The password button shows and hides the password.
        QAction *botao = achado<QLineEdit>(d, "edtSenha")->findChild<QAction *>("btnSenha");
        botao->trigger();
        EXPECT_EQ(achado<QLineEdit>(d, "edtSenha")->echoMode(), QLineEdit::Normal);
        botao->trigger();
        EXPECT_EQ(achado<QLineEdit>(d, "edtSenha")->echoMode(), QLineEdit::Password);
        QTest::keyClick(filiais, Qt::Key_Escape);
    });
    EXPECT_FALSE(ExecutaLogin({}));

    sql("DELETE FROM segImagemSistemas WHERE nmFantasiaEmpresa = '-- TODAS AS EMPRESAS --'");
    QColor padrao;
    ui->aoExecutarModal = comoPessoa([&](QDialog &d) { padrao = corExibida(d); });
    ExecutaLogin({});
    EXPECT_NE(padrao, QColor(Qt::red));
    EXPECT_NE(padrao, QColor(Qt::blue));
}

TEST_F(Login, ListaDeFiliaisSempreDoLoginQueEntra)
{
    const int outra = int(valor("SELECT MAX(idFilial) FROM tbgFilial WHERE idFilial NOT IN "
                                "(SELECT idFilial FROM segVisibilidadeFilial WHERE idUsuario = :id)",
                                {{"id", id}})
                              .toInt());
    ASSERT_GT(outra, 0);
    ui->aoExecutarModal = comoPessoa([&](QDialog &d) {
        auto *login = achado<QLineEdit>(d, "edtLogin");
        QTest::keyClicks(login, "admin");
        QTest::keyClick(login, Qt::Key_Return); // every branch is listed for admin
        auto *filiais = achado<QComboBox>(d, "cmbFilial");
        filiais->setCurrentIndex(filiais->findData(outra));
        // Another login typed without leaving the field, then the enter label clicked: the list is rebuilt
        // for that login, where the branch chosen before is not offered.
        login->setFocus();
        login->setText("gil");
        achado<QLineEdit>(d, "edtSenha")->setText("abc123");
        QTest::mouseClick(achado<QLabel>(d, "lblEntrar"), Qt::LeftButton);
        EXPECT_EQ(ui->textos(), QStringList({"Selecione uma filial."}));
        EXPECT_EQ(filiais->count(), 3);
        EXPECT_EQ(filiais->findData(outra), -1);
        filiais->setCurrentIndex(filiais->findData(sul));
        QTest::mouseClick(achado<QLabel>(d, "lblEntrar"), Qt::LeftButton);
    });
    EXPECT_TRUE(ExecutaLogin({})) << ui->textos().join('/').toStdString();
    EXPECT_EQ(filialGravada(), sul);
}

TEST(PrimeiroUso, OBancoDeDemonstracaoECriadoEASenhaMostradaUmaVez)
{
    QTemporaryDir pasta;
    qputenv("SOLVENA_COMMON_APPDATA", pasta.path().toUtf8());
    qputenv("SOLVENA_SETTINGS", (pasta.path() + "/sem-configuracao.ini").toUtf8());
    qputenv("SOLVENA_DEMO_PASSWORD", "Primeira#1");
    TDM dm;
    DM = &dm;
    auto ui = std::make_shared<testsupport::InterfaceRoteirizada>();
    TLocal local(ui);
    Local = &local;
    // An earlier start left the file empty: it is moved aside, not deleted, and the demo takes its place.
    dm.AbreConexaoPadrao("", "dbRerudovavid", local.PastaTemporaria + "Solvena.db");

    ui->aoExecutarModal = comoPessoa([&](QDialog &d) {
        ASSERT_EQ(ui->mensagens.size(), 1u);
        const QString texto = ui->mensagens[0].texto;
        EXPECT_TRUE(texto.startsWith("O banco de dados embutido não tinha tabelas. Nada foi apagado: os "
                                     "arquivos que havia foram guardados com outro nome.\r" +
                                     local.PastaTemporaria + "Solvena.db -> " + local.PastaTemporaria +
                                     "Solvena.db.antigo-"))
            << texto.toStdString();
        EXPECT_TRUE(texto.endsWith("\r\rFoi criado o banco de dados de demonstração.\r\rLogin: admin\r"
                                   "Senha: Primeira#1\r\rAnote a senha: ela não será exibida novamente."))
            << texto.toStdString();
        EXPECT_EQ(QDir(local.PastaTemporaria).entryList({"Solvena.db.antigo-[0-9]*[0-9]"}).size(), 1);
        QTest::keyClicks(achado<QLineEdit>(d, "edtLogin"), "admin");
        QTest::keyClick(achado<QLineEdit>(d, "edtLogin"), Qt::Key_Return);
        QTest::keyClicks(achado<QLineEdit>(d, "edtSenha"), "Primeira#1");
        QTest::keyClick(achado<QLineEdit>(d, "edtSenha"), Qt::Key_Return);
        QTest::keyClick(achado<QComboBox>(d, "cmbFilial"), Qt::Key_Return);
    });
    EXPECT_TRUE(ExecutaLogin({})) << ui->textos().join('/').toStdString();
    EXPECT_EQ(ui->mensagens.size(), 1u);

    // The next start finds the database: no second message.
    ui->mensagens.clear();
    ui->aoExecutarModal = comoPessoa([](QDialog &) {});
    ExecutaLogin({});
    EXPECT_TRUE(ui->mensagens.empty());
    qunsetenv("SOLVENA_DEMO_PASSWORD");
    Local = nullptr;
    DM = nullptr;
}
