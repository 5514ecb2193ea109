#include "data/uDMPai.h"

#include "data/Configuracoes.h"
#include "db/Error.h"
#include "db/odbc/OdbcBackend.h"
#include "db/sqlite/Embedded.h"

TDMPai::TDMPai() : qryPermissoes(ADOConnection1), SPUFatura(ADOConnection1, "dbo.SPUcntFatura")
{
    using db::ParamDirection;
    using db::Type;
    SPUFatura.declare("@RETURN_VALUE", ParamDirection::ReturnValue, Type::Integer);
    const std::pair<const char *, Type> entradas[] = {
        {"@idFatura", Type::Integer},      {"@idContrato", Type::Integer},
        {"@cdReferencia", Type::Text},     {"@dtVencimento", Type::DateTime},
        {"@dtPago", Type::DateTime},       {"@vlFatura", Type::Decimal},
        {"@vlDesconto", Type::Decimal},    {"@vlPago", Type::Decimal},
        {"@flPlano", Type::Boolean},       {"@idAcordo", Type::Integer},
        {"@idPessoaBaixa", Type::Integer}, {"@idFilialBaixa", Type::Integer},
        {"@idTipoFatura", Type::Integer},  {"@nmLoginConectado", Type::Text},
    };
    for (const auto &[nome, tipo] : entradas)
        SPUFatura.declare(nome, ParamDirection::In, tipo);
    SPUFatura.declare("@Retorno", ParamDirection::InOut, Type::Integer);
}

TDMPai::~TDMPai() = default;

void TDMPai::AbreConexaoPadrao(const QString &servidor, const QString &database,
                               const QString &arquivoEmbutido)
{
    if (!servidor.isEmpty()) {
        // SQL Server: the driver and encryption from the installation, the login and password from the
        // secrets.
        db::odbc::open(ADOConnection1, opcoesSqlServer(ConfiguracaoImplantacao::carrega(),
                                                       Segredos::carrega(), servidor, database));
        return;
    }
    db::sqlite::Options opcoes;
    opcoes.path = arquivoEmbutido;
    opcoes.names.mainDatabase = database;
    db::sqlite::openEmbedded(ADOConnection1, opcoes);
}
