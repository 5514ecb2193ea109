#pragma once

#include "db/odbc/Options.h"

#include <QString>
#include <optional>

// Settings of the installation, read from a deployment file (solvena.ini beside the executable, or the file
// named by SOLVENA_SETTINGS). An absent file or key gives the default below.
struct ConfiguracaoImplantacao
{
    QString servidorPadrao; // SQL Server address host\instance,port; empty: the embedded database
    QString databasePadrao = "dbRerudovavid";
    QString driverOdbc = "FreeTDS";
    bool criptografarConexao = true;
    // The server's certificate is checked unless the deployment trusts it; against this CA file where the
    // driver takes one.
    bool confiarNoCertificado = false;
    QString arquivoCA;
    QString servidorWeb;     // base address of the group's web server
    QString paginaDeSuporte; // empty: "/Portal" on the web server
    QString diretorioAnexos; // empty: "/ArquivosAnexados/" on the web server
    QString siteDoGrupo;     // the group's web address printed on payment booklets
    QString enderecoGateway; // the payment gateway's base address; empty: not set (no payment link)
    QString regiaoObjetos;
    QString enderecoObjetos;
    QString enderecoBackOffice;    // base address of the group's back-office web service (HTTPS)
    QString certificadoPublicador; // PEM: the publisher's certificate first, then its issuers
    int filialDoComputador = 0;    // the branch (tbgFilial) where this workstation stands
    QString databaseFinanceiro = "dbMONTRIX";
    // The seller of the sale contract (legal name, registration numbers, address, telephone) and the court
    // district its clauses name.
    QString vendedorContratoVenda = "VELDRONA";
    QString foroContratoVenda;
    QString bancoEmbutido; // file of the embedded database; empty: in the settings folder

    static ConfiguracaoImplantacao carrega();
    static ConfiguracaoImplantacao carregaDe(const QString &arquivo);
};

// Secrets: the SQL Server login and password, the gateway keys and the object-store keys. They come from the
// environment (SOLVENA_<NAME>) or from a secrets file (SOLVENA_SECRETS, default
// ~/.config/solvena/segredos.ini) that only its owner may read; a file readable by others is refused. Never
// written anywhere.
class Segredos
{
public:
    static Segredos carrega();
    static Segredos carregaDe(const QString &arquivo);

    // The secret of that name (for example "SQL_LOGIN", "PAGARME_SECRET_KEY_PRODUCAO"), empty when unknown.
    QString valor(const QString &nome) const;
    // Why the secrets file was refused, when it was.
    const QString &erro() const { return erro_; }

private:
    QString arquivo_;
    QString erro_;
    bool arquivoAceito_ = false;
};

// How the program and solvena-sql reach the deployment's SQL Server: the driver, encryption and certificate
// checks of the settings, the login and password of the secrets. A secrets file refused for its permissions
// throws std::runtime_error saying so, when the login or the password is not in the environment either.
db::odbc::Options opcoesSqlServer(const ConfiguracaoImplantacao &implantacao, const Segredos &segredos,
                                  const QString &servidor, const QString &database);
