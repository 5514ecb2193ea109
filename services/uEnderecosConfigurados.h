#pragma once

#include <QString>
#include <QUrl>

namespace net {
class Error;
}

// The deployment's web addresses as the forms check them before use, and network failures said in
// Portuguese, naming the host that could not be reached.

// True when the address is an http or https address with a host.
bool EnderecoWebConfigurado(const QString &endereco);

// Which setting of the installation's settings file (solvena.ini) is missing, as a sentence.
QString FaltaConfiguracao(const QString &oQue, const QString &secaoEChave);
// The group's web server ([Web] Servidor), the most common of them; the portal page; the payment gateway.
QString FaltaServidorWeb();
QString FaltaPortal();
QString FaltaGateway();

// What went wrong talking to the host of the address, in Portuguese.
QString DescreveFalhaDeRede(const net::Error &erro, const QUrl &endereco);
