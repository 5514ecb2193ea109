#include "services/uEnderecosConfigurados.h"

#include "platform/net/Error.h"

bool EnderecoWebConfigurado(const QString &endereco)
{
    const QUrl url(endereco.trimmed());
    return (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

QString FaltaConfiguracao(const QString &oQue, const QString &secaoEChave)
{
    return oQue + " não está configurado: informe " + secaoEChave +
           " no arquivo de configuração da instalação (solvena.ini).";
}

QString FaltaServidorWeb()
{
    return FaltaConfiguracao("o endereço do servidor web do grupo", "[Web] Servidor");
}

QString FaltaPortal()
{
    return FaltaConfiguracao("o endereço do portal do grupo", "[Web] PaginaDeSuporte (ou [Web] Servidor)");
}

QString FaltaGateway()
{
    return FaltaConfiguracao("o endereço do gateway de pagamento", "[Gateway] Endereco");
}

QString DescreveFalhaDeRede(const net::Error &erro, const QUrl &endereco)
{
    const QString host = endereco.host().isEmpty() ? endereco.toDisplayString() : endereco.host();
    switch (erro.kind()) {
    case net::ErrorKind::Connection:
        return "não foi possível conectar ao servidor " + host +
               " (servidor não encontrado, fora do ar ou conexão recusada)";
    case net::ErrorKind::Tls:
        return "a conexão segura com o servidor " + host + " falhou (certificado não confiável ou recusado)";
    case net::ErrorKind::Timeout:
        return "o servidor " + host + " não respondeu a tempo";
    case net::ErrorKind::Cancelled:
        return "a transferência com o servidor " + host + " foi cancelada";
    case net::ErrorKind::Denied:
        return "o servidor " + host + " recusou o acesso";
    case net::ErrorKind::Refused:
        return erro.status() > 0
                   ? QString("o servidor %1 recusou o pedido (HTTP %2)").arg(host).arg(erro.status())
                   : "o servidor " + host + " recusou o pedido";
    case net::ErrorKind::File:
        return "não foi possível gravar o arquivo recebido de " + host;
    case net::ErrorKind::Folder:
    case net::ErrorKind::Protocol:
        break;
    }
    return "a resposta do servidor " + host + " não pôde ser lida";
}
