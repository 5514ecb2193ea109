#pragma once

#include "platform/net/Transfer.h"

#include <QString>
#include <QStringList>

#include <functional>

// The running version and the download and check of an installer of a newer one. The services object
// gives what it needs (the download, the start of a process) as callbacks, so this part never calls
// back into it.
namespace atualizacao {

// The four parts of the executable's file version as decimal texts; false, the texts unchanged, when it
// cannot be read.
bool NumeroDeVersaoDoSistema(QString &Versao1, QString &Versao2, QString &Versao3, QString &Versao4);
QString NomeDoComputador();
// A version as one number to compare: each part padded with "0" to two digits and cut to two, joined.
qint64 NumeroDaVersao(const QString &Versao1, const QString &Versao2, const QString &Versao3,
                      const QString &Versao4);
// The installer's path under the folder, or empty when the destination leaves it.
QString DestinoDoInstalador(const QString &Pasta, const QString &ArquivoDestino);

// Downloads a file to a destination; an existing file is replaced only by a complete download.
using Baixa =
    std::function<bool(const QString &origem, const QString &destino, const net::Progress &progresso)>;

// Downloads the installer into `destino` from the first location, else the second, and keeps it only
// when it is signed by the pinned publisher; true when it is there to be started.
bool BaixaInstalador(const Baixa &baixa, const QString &certificadoPublicador, const QString &Origem1,
                     const QString &Origem2, const QString &destino, const net::Progress &Progresso);

} // namespace atualizacao
