#include "tests/login/BancoLogin.h"

#include "db/Batches.h"
#include "db/Error.h"
#include "db/sqlite/ProcedureRunner.h"
#include "db/sqlite/SqliteBackend.h"

#include <QFile>
#include <QTextStream>
#include <sqlite3.h>

namespace {

QString leArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(("não abriu " + caminho).toStdString());
    return QString::fromUtf8(arquivo.readAll());
}

// The tables and demo rows of database/, in load order.
void carregaTabelas(db::Connection &conexao)
{
    const QString raiz = QStringLiteral(SOLVENA_DATABASE_DIR) + "/";
    for (QString linha : leArquivo(raiz + "load-order.txt").split('\n')) {
        linha = linha.trimmed();
        const bool tabela = linha.contains("/tables/");
        if (linha.startsWith('#') || (!tabela && !linha.startsWith("demo/")))
            continue;
        QString texto = leArquivo(raiz + linha);
        if (linha.startsWith("dbFolha/"))
            texto.replace("dbo.", "dbFolha.dbo.");
        for (const db::Batch &lote : db::splitBatches(texto))
            conexao.execute(lote.text);
    }
}

void formatarCPF(sqlite3_context *contexto, int, sqlite3_value **argumentos)
{
    if (sqlite3_value_type(argumentos[0]) == SQLITE_NULL) {
        sqlite3_result_null(contexto);
        return;
    }
    const QString cpf = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argumentos[0])));
    const QString f =
        cpf.size() == 11 ? cpf.left(3) + "." + cpf.mid(3, 3) + "." + cpf.mid(6, 3) + "-" + cpf.mid(9) : cpf;
    const QByteArray bytes = f.toUtf8();
    sqlite3_result_text(contexto, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// The login's procedures with the effects of their database/ bodies.
class ProcedimentosDoLogin : public db::sqlite::ProcedureRunner
{
public:
    db::StatementResult call(db::sqlite::SqliteBackend &banco, const QString &nome, db::Params &p) override
    {
        const QString procedimento = nome.section('.', -1).section(';', 0, 0).toLower();
        if (procedimento == "spisegconexao") {
            banco.runTranslated("INSERT INTO segConexao (idPessoa, nmLogin, nmSistema, nnVersao, dtConexao) "
                                "SELECT idPessoa, @nmLogin, @nmSistema, @nnVersao, GETDATE() FROM segUsuario "
                                "WHERE idPessoa = @idPessoa",
                                entradas(p));
        } else if (procedimento == "spusegusuario_idfilial") {
            const db::Dataset visivel =
                banco
                    .runTranslated("SELECT 1 AS ok FROM segVisibilidadeFilial "
                                   "WHERE idUsuario = @idPessoa AND idFilial = @idFilial",
                                   entradas(p))
                    .resultSets.front();
            if (visivel.rowCount() == 0)
                throw db::Error("Filial não permitida para o usuário.");
            banco.runTranslated("UPDATE segUsuario SET idFilial = @idFilial WHERE idPessoa = @idPessoa",
                                entradas(p));
        } else if (procedimento == "spusegusuarioalteracaosenha") {
            banco.runTranslated(
                "UPDATE segUsuario SET dsSenha = @dsSenha, dtVencimentoSenha = @dtVencimentoSenha "
                "WHERE idPessoa = @idPessoa",
                entradas(p));
        } else {
            throw db::Error("procedimento desconhecido: " + nome);
        }
        p.setReturnValue(1);
        if (db::Param *retorno = p.find("Retorno"); retorno && retorno->direction != db::ParamDirection::In)
            retorno->value = 1;
        return {};
    }
    std::optional<db::StatementResult> runStatement(db::sqlite::SqliteBackend &, const QString &,
                                                    const db::Params &) override
    {
        return std::nullopt;
    }

private:
    static db::Params entradas(const db::Params &p)
    {
        db::Params e;
        for (const db::Param &param : p)
            if (param.direction == db::ParamDirection::In)
                e.set(param.name, param.value);
        return e;
    }
};

// What the embedded engine will create itself from database/: views, the CPF function, procedures.
void preparaConexao(db::Connection &conexao)
{
    auto &banco = static_cast<db::sqlite::SqliteBackend &>(*conexao.backend());
    sqlite3_create_function(banco.handle(), "formatarCPF", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            formatarCPF, nullptr, nullptr);
    banco.runSqlite("CREATE TEMP VIEW IF NOT EXISTS vwPessoa AS SELECT P.idPessoa, P.nmPessoa, PF.cdCPF "
                    "FROM main.tbgPessoa P LEFT JOIN main.tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa",
                    {});
    banco.runSqlite(
        "CREATE TEMP VIEW IF NOT EXISTS vwUsuarioDesativadoFerias AS SELECT FE.idFerias, U.idPessoa, "
        "U.nmLogin, FE.dtFimFerias, FE.flInativo FROM dbFolha.folFerias FE "
        "JOIN dbFolha.folFuncionario FU ON FU.idFuncionario = FE.idFuncionario "
        "JOIN main.segUsuario U ON U.idPessoa = FU.idUsuario",
        {});
    banco.runSqlite(
        "CREATE VIEW IF NOT EXISTS dbFolha.vwUltimaCarreiraFuncionario AS SELECT F.idFuncionario, "
        "C.idCarreira, C.idCargo, C.idCargoNivel, C.flExigeHorarioExpediente, F.idUsuario, "
        "F.idHorarioDeTrabalho FROM folFuncionario F JOIN folCarreira C ON C.idFuncionario = "
        "F.idFuncionario WHERE F.dtDemissao IS NULL AND C.idCarreira = (SELECT MAX(C2.idCarreira) "
        "FROM folCarreira C2 WHERE C2.idFuncionario = F.idFuncionario)",
        {});
    banco.setProcedureRunner(std::make_unique<ProcedimentosDoLogin>());
}

} // namespace

BancoLogin::BancoLogin()
{
    qputenv("SOLVENA_COMMON_APPDATA", pasta.path().toUtf8());
    qputenv("SOLVENA_SETTINGS", (pasta.path() + "/sem-configuracao.ini").toUtf8());
    dm = std::make_unique<TDM>();
    DM = dm.get();
    ui = std::make_shared<testsupport::InterfaceRoteirizada>();
    local = std::make_unique<TLocal>(ui);
    Local = local.get();
    local->PreparaBancoEmbutido = preparaConexao;
    local->Servidor.clear();
    QString erro;
    local->CriaBancoEmbutido = [](const QString &arquivo, const QString &database) {
        db::Connection conexao;
        db::sqlite::Options opcoes;
        opcoes.path = arquivo;
        opcoes.names.mainDatabase = database;
        db::sqlite::open(conexao, opcoes);
        carregaTabelas(conexao);
    };
    if (!local->ConectaBD(erro))
        throw std::runtime_error(erro.toStdString());
    dm->ADOConnection1.clock().fix(T());
}

BancoLogin::~BancoLogin()
{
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
