/*
 * Loads the deployment settings and the secrets from two separate INI files and combines them into
 * SQL Server connection options. An environment variable can point to each file, and each has a
 * fixed place otherwise. Settings fall back to defaults key by key. Secrets are looked up on
 * demand, first in the environment and then in the file, provided carregaDe() accepted its
 * permissions. A refused file is only recorded there; opcoesSqlServer() turns it into an exception
 * when the login depends on it.
 */
#include "data/Configuracoes.h"

#include "platform/os/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <stdexcept>

namespace {

QString textoDe(const QSettings &arquivo, const char *chave, const QString &padrao)
{
    // QSettings reads a value holding commas (host\\instance,port) as a list.
    const QVariant valor = arquivo.value(chave, padrao);
    // A text such as "host,1433" arrives as two items, and joining them puts the comma back.
    if (valor.typeId() == QMetaType::QStringList)
        return valor.toStringList().join(',').trimmed();
    return valor.toString().trimmed();
}

} // namespace

ConfiguracaoImplantacao ConfiguracaoImplantacao::carrega()
{
    const QString indicado = qEnvironmentVariable("SOLVENA_SETTINGS");
    return carregaDe(indicado.isEmpty() ? os::executableFolder() + "solvena.ini" : indicado);
}

ConfiguracaoImplantacao ConfiguracaoImplantacao::carregaDe(const QString &caminho)
{
    ConfiguracaoImplantacao c;
    // A missing file is no error: the defaults of the structure apply.
    if (!QFileInfo::exists(caminho))
        return c;
    const QSettings arquivo(caminho, QSettings::IniFormat);
    // The current member serves as default, so a file may set just a few keys. A key that is
    // present but empty still replaces the default with an empty text.
    c.servidorPadrao = textoDe(arquivo, "Banco/Servidor", c.servidorPadrao);
    c.databasePadrao = textoDe(arquivo, "Banco/Database", c.databasePadrao);
    c.driverOdbc = textoDe(arquivo, "Banco/DriverODBC", c.driverOdbc);
    // As QVariant converts text, only an empty value, "0" or "false" means no; other words, even
    // "nao", count as yes.
    c.criptografarConexao = arquivo.value("Banco/Criptografar", c.criptografarConexao).toBool();
    c.confiarNoCertificado = arquivo.value("Banco/ConfiarNoCertificado", c.confiarNoCertificado).toBool();
    c.arquivoCA = textoDe(arquivo, "Banco/ArquivoCA", c.arquivoCA);
    c.bancoEmbutido = textoDe(arquivo, "Banco/ArquivoEmbutido", c.bancoEmbutido);
    c.databaseFinanceiro = textoDe(arquivo, "Banco/DatabaseFinanceiro", c.databaseFinanceiro);
    c.servidorWeb = textoDe(arquivo, "Web/Servidor", c.servidorWeb);
    c.paginaDeSuporte = textoDe(arquivo, "Web/PaginaDeSuporte", c.paginaDeSuporte);
    c.diretorioAnexos = textoDe(arquivo, "Web/DiretorioAnexos", c.diretorioAnexos);
    c.siteDoGrupo = textoDe(arquivo, "Web/Site", c.siteDoGrupo);
    c.enderecoGateway = textoDe(arquivo, "Gateway/Endereco", c.enderecoGateway);
    c.regiaoObjetos = textoDe(arquivo, "Objetos/Regiao", c.regiaoObjetos);
    c.enderecoObjetos = textoDe(arquivo, "Objetos/Endereco", c.enderecoObjetos);
    c.enderecoBackOffice = textoDe(arquivo, "Web/BackOffice", c.enderecoBackOffice);
    c.certificadoPublicador = textoDe(arquivo, "Instalador/CertificadoPublicador", c.certificadoPublicador);
    // An absent or non-numeric branch gives 0.
    c.filialDoComputador = textoDe(arquivo, "Estacao/Filial", {}).toInt();
    c.vendedorContratoVenda = textoDe(arquivo, "ContratoVenda/Vendedor", c.vendedorContratoVenda);
    c.foroContratoVenda = textoDe(arquivo, "ContratoVenda/Foro", c.foroContratoVenda);
    return c;
}

Segredos Segredos::carrega()
{
    QString caminho = qEnvironmentVariable("SOLVENA_SECRETS");
    if (caminho.isEmpty())
        caminho = QDir::homePath() + "/.config/solvena/segredos.ini";
    return carregaDe(caminho);
}

Segredos Segredos::carregaDe(const QString &caminho)
{
    Segredos segredos;
    segredos.arquivo_ = caminho;
    const QFileInfo info(caminho);
    // No file leaves no error and arquivoAceito_ unset, so the environment alone can supply the
    // secrets.
    if (!info.exists())
        return segredos;
    const auto outros =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // One read or write bit for group or others is enough to refuse the file: mode 0600 is
    // accepted, 0640 is not.
    if (info.permissions() & outros) {
        segredos.erro_ =
            "O arquivo de segredos " + caminho + " pode ser lido por outros usuários e foi ignorado.";
        return segredos;
    }
    segredos.arquivoAceito_ = true;
    return segredos;
}

QString Segredos::valor(const QString &nome) const
{
    // The environment wins over the file. SQL_LOGIN is looked up as a variable with the prefix
    // added, then as Segredos/SQL_LOGIN. An empty variable counts as unset.
    const QString doAmbiente = qEnvironmentVariable(("SOLVENA_" + nome).toUtf8().constData());
    if (!doAmbiente.isEmpty())
        return doAmbiente;
    if (!arquivoAceito_)
        return {};
    const QSettings arquivo(arquivo_, QSettings::IniFormat);
    return arquivo.value("Segredos/" + nome).toString();
}

db::odbc::Options opcoesSqlServer(const ConfiguracaoImplantacao &implantacao, const Segredos &segredos,
                                  const QString &servidor, const QString &database)
{
    db::odbc::Options opcoes;
    opcoes.driver = implantacao.driverOdbc;
    opcoes.server = servidor;
    opcoes.database = database;
    opcoes.encrypt = implantacao.criptografarConexao;
    opcoes.trustServerCertificate = implantacao.confiarNoCertificado;
    opcoes.caFile = implantacao.arquivoCA;
    opcoes.login = segredos.valor("SQL_LOGIN");
    opcoes.password = segredos.valor("SQL_PASSWORD");
    // A refused file matters only if the login or password is still empty; with both in the
    // environment it is passed over. If they are empty and no error was recorded, the options are
    // returned with them empty.
    if ((opcoes.login.isEmpty() || opcoes.password.isEmpty()) && !segredos.erro().isEmpty())
        throw std::runtime_error(segredos.erro().toStdString());
    return opcoes;
}
