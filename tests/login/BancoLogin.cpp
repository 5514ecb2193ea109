#include "tests/login/BancoLogin.h"

#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/SqliteBackend.h"

#include <QDir>
#include <QFile>

namespace {

const char *const kSenhaAdmin = "Demo#2026";

// The demo database built once per test binary into a folder of its own; each test copies its files.
const QString &pastaModelo()
{
    static QTemporaryDir pasta;
    static bool criada = false;
    if (!criada) {
        qputenv("SOLVENA_DEMO_PASSWORD", kSenhaAdmin);
        db::sqlite::buildDemoDatabase(pasta.path() + "/Solvena.db");
        criada = true;
    }
    static const QString caminho = pasta.path();
    return caminho;
}

} // namespace

BancoLogin::BancoLogin()
{
    qputenv("SOLVENA_COMMON_APPDATA", pasta.path().toUtf8());
    qputenv("SOLVENA_SETTINGS", (pasta.path() + "/sem-configuracao.ini").toUtf8());
    if (testsupport::onSqlServerRoad())
        usaOPar();
    dm = std::make_unique<TDM>();
    DM = dm.get();
    ui = std::make_shared<testsupport::InterfaceRoteirizada>();
    local = std::make_unique<TLocal>(ui);
    Local = local.get();
    local->Servidor.clear();
    QDir().mkpath(local->PastaTemporaria);
    const QDir modelo(pastaModelo());
    if (peer)
        local->Servidor = peer->options().server;
    else
        for (const QString &arquivo : modelo.entryList(QDir::Files))
            QFile::copy(modelo.filePath(arquivo), local->PastaTemporaria + arquivo);
    db::sqlite::engineClock().fix(T());
    QString erro;
    if (!local->ConectaBD(erro))
        throw std::runtime_error(erro.toStdString());
}

// The deployment's server is the peer (its demo copy has the same administrator's password), reached
// without encryption; the program reads the settings, the secrets and the server as in production.
void BancoLogin::usaOPar()
{
    pastaModelo(); // the administrator's password of the demo
    peer = std::make_unique<testsupport::TdsPeer>(QStringList(), true, T());
    const db::odbc::Options opcoes = peer->options();
    QFile configuracao(pasta.path() + "/sem-configuracao.ini");
    configuracao.open(QIODevice::WriteOnly);
    configuracao.write(
        ("[Banco]\nServidor=" + opcoes.server + "\nCriptografar=false\nDriverODBC=FreeTDS\n").toUtf8());
    configuracao.close();
    qputenv("SOLVENA_SQL_LOGIN", opcoes.login.toUtf8());
    qputenv("SOLVENA_SQL_PASSWORD", opcoes.password.toUtf8());
}

BancoLogin::~BancoLogin()
{
    qunsetenv("SOLVENA_SQL_LOGIN");
    qunsetenv("SOLVENA_SQL_PASSWORD");
    db::sqlite::engineClock().release();
    Local = nullptr;
    DM = nullptr;
}

void BancoLogin::sql(const QString &comando, const db::Params &parametros)
{
    dm->ADOConnection1.execute(comando, parametros);
}

db::Value BancoLogin::valor(const QString &comando, const db::Params &parametros)
{
    return dm->ADOConnection1.query(comando, parametros).value(0, 0);
}

int BancoLogin::novoUsuario(const QString &login, const QString &senha)
{
    sql("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES (:nome, 1)", {{"nome", login.toUpper()}});
    const int id = int(valor("SELECT MAX(idPessoa) FROM tbgPessoa").toInt());
    const int centro = int(valor("SELECT idFilial FROM tbgFilial WHERE nmFilial = 'FILIAL CENTRO'").toInt());
    sql("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial, flBurlaLimiteHorarioExpediente) "
        "VALUES (:id, :login, :senha, :filial, 0)",
        {{"id", id},
         {"login", login},
         {"senha", senha.isNull() ? db::Value() : db::Value(senha)},
         {"filial", centro}});
    sql("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (:id, :filial)",
        {{"id", id}, {"filial", centro}});
    sql("INSERT INTO dbFolha..folFuncionario (nmFuncionario, idUsuario, dtAdmissao) VALUES (:nome, :id, "
        ":adm)",
        {{"nome", login.toUpper()}, {"id", id}, {"adm", QDateTime(QDate(2020, 1, 2), QTime(0, 0))}});
    const db::Value funcionario = valor("SELECT MAX(idFuncionario) FROM dbFolha..folFuncionario");
    sql("INSERT INTO dbFolha..folCarreira (idFuncionario, idCargo, idCargoNivel, dtInicio, "
        "flExigeHorarioExpediente) "
        "VALUES (:f, 31, 2, :ini, 0)",
        {{"f", funcionario}, {"ini", QDateTime(QDate(2020, 1, 2), QTime(0, 0))}});
    return id;
}

int BancoLogin::conexoesDe(int idPessoa)
{
    return int(valor("SELECT COUNT(*) FROM segConexao WHERE idPessoa = :id", {{"id", idPessoa}}).toInt());
}
