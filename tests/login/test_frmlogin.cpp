#include "login/ufrmLogin.h"
#include "tests/login/BancoLogin.h"

TEST(ClarearCor, ClareiaCadaComponenteAte255)
{
    EXPECT_EQ(TfrmLogin::ClarearCor(QColor(0, 128, 64), 0.3), QColor(0, 166, 83));
    EXPECT_EQ(TfrmLogin::ClarearCor(QColor(200, 250, 10), 0.2), QColor(240, 255, 12));
}

#include "tests/support/Snapshot.h"

#include <QComboBox>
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
        QTest::qWaitFor(
            [&] {
                return !d.isVisible() ||
                       mensagens->text() == "Digite seu login e senha para acesso ao sistema";
            },
            5000);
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
