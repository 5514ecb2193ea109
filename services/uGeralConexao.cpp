#include "services/uGeral.h"

#include "data/uDM.h"
#include "db/Error.h"
#include "db/odbc/OdbcBackend.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kPrefixoConexao = "Conexao.";
const QString kSecaoPrincipal = "Conexao.Principal";

// Database names end up in file names and in three-part names of SQL texts.
bool nomeDeBancoValido(const QString &nome)
{
    static const QRegularExpression identificador("^[A-Za-z0-9_]+$");
    return identificador.match(nome).hasMatch();
}

// Whether the connection is open, outside a transaction, on that embedded database file under that name,
// with the database's tables in it.
bool abertoNoArquivo(db::Connection &conexao, const QString &arquivo, const QString &database)
{
    auto *banco = dynamic_cast<db::sqlite::SqliteBackend *>(conexao.backend());
    if (!conexao.isOpen() || !banco || banco->inTransaction() ||
        banco->options().names.mainDatabase != database ||
        QFileInfo(banco->options().path) != QFileInfo(arquivo))
        return false;
    const db::StatementResult tabelas =
        banco->runSqlite("SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                         "'sqlite%' AND name <> 'tsql_modules'",
                         {});
    return tabelas.resultSets.front().value(0, 0).toInt() > 0;
}

} // namespace

std::vector<TConexao *> TGeral::MontaConexoes()
{
    Servidor = Implantacao.servidorPadrao;
    Ini->WriteString(kSecaoPrincipal, "Servidor", Servidor);
    Ini->WriteString(kSecaoPrincipal, "Database", Implantacao.databasePadrao);

    // Entries of an earlier list stay alive: Conexao may still point at one of them.
    std::vector<TConexao *> lista;
    for (const QString &secao : Ini->ReadSections()) {
        if (!secao.startsWith(kPrefixoConexao, Qt::CaseSensitive))
            continue;
        auto conexao = std::make_unique<TConexao>();
        conexao->NomeDaConexao = secao.mid(kPrefixoConexao.size());
        conexao->Servidor = Ini->ReadString(secao, "Servidor", "");
        conexao->Database = Ini->ReadString(secao, "Database", "");
        lista.push_back(conexao.get());
        Conexoes.push_back(std::move(conexao));
    }
    return lista;
}

QString TGeral::ArquivoBancoEmbutido(const QString &database) const
{
    if (database == Implantacao.databasePadrao)
        return Implantacao.bancoEmbutido.isEmpty() ? PastaTemporaria + "Solvena.db"
                                                   : Implantacao.bancoEmbutido;
    return PastaTemporaria + database + ".db";
}

QString TGeral::AbreBancoEmbutido(db::Connection &conexao, const QString &arquivo, const QString &database)
{
    db::sqlite::Options opcoes;
    opcoes.path = arquivo;
    opcoes.names.mainDatabase = database;
    db::sqlite::PreparedDatabase preparado;
    try {
        preparado = db::sqlite::openPreparedEmbedded(conexao, opcoes);
    } catch (const db::Error &erro) {
        throw db::Error("Não foi possível usar o banco de dados embutido " + arquivo + ".\r" +
                        erro.message());
    }
    QString aviso;
    if (!preparado.movedAside.isEmpty())
        aviso = "O banco de dados embutido não tinha tabelas. Nada foi apagado: os arquivos que havia foram "
                "guardados com outro nome.\r" +
                preparado.movedAside.join("\r") + "\r\r";
    // The generated password is shown this once and kept nowhere.
    if (preparado.demo)
        aviso += "Foi criado o banco de dados de demonstração.\r\rLogin: " + preparado.demo->login +
                 "\rSenha: " + preparado.demo->password +
                 "\r\rAnote a senha: ela não será exibida novamente.";
    return aviso;
}

bool TGeral::ConectaBD(QString &Erro)
{
    Erro.clear();
    try {
        if (!DataBase.isEmpty() && !nomeDeBancoValido(DataBase))
            throw db::Error("Nome de banco de dados inválido: " + DataBase);
        const QString database = DataBase.isEmpty() ? Implantacao.databasePadrao : DataBase;
        const bool embutido = Servidor.trimmed().isEmpty();
        // The start opened this very embedded database a moment ago: opening it again would only repeat it.
        if (embutido && abertoNoArquivo(DM->ADOConnection1, ArquivoBancoEmbutido(database), database))
            return true;
        DM->ADOConnection1.close();
        if (embutido) {
            // No server: the embedded database; an entry without a database takes the default one.
            const QString aviso =
                AbreBancoEmbutido(DM->ADOConnection1, ArquivoBancoEmbutido(database), database);
            if (!aviso.isEmpty())
                MSG_OK(aviso, false);
        } else {
            db::odbc::Options opcoes =
                opcoesSqlServer(ConfiguracaoImplantacao::carrega(), Segredos::carrega(), Servidor, DataBase);
            opcoes.applicationName = nmSistema;
            db::odbc::open(DM->ADOConnection1, opcoes);
        }
        return DM->ADOConnection1.isOpen();
    } catch (const std::exception &erro) {
        Erro = QString::fromUtf8(erro.what());
        return false;
    }
}

QString TGeral::MontaLogin() const
{
    return Segredos::carrega().valor("SQL_LOGIN");
}

QString TGeral::MontaSenha() const
{
    return Segredos::carrega().valor("SQL_PASSWORD");
}

QString TGeral::GerarMD5(const QString &Texto)
{
    return db::sqlite::passwordDigest(Texto);
}
