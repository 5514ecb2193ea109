#include "services/uAtualizacao.h"

#include "platform/os/Folders.h"
#include "platform/os/Signature.h"
#include "platform/os/Version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace atualizacao {

namespace {

QString duasCasas(const QString &parte)
{
    return parte.rightJustified(2, '0').left(2);
}

bool baixaAssinado(const Baixa &baixa, const QString &certificadoPublicador, const QString &origem,
                   const QString &destino, const net::Progress &progresso)
{
    if (origem.isEmpty() || !baixa(origem, destino, progresso))
        return false;
    if (!QFileInfo(destino).isFile())
        return false;
    if (!os::verifyPublisherSignature(destino, certificadoPublicador)) {
        QFile::remove(destino);
        return false;
    }
    return true;
}

} // namespace

bool NumeroDeVersaoDoSistema(QString &Versao1, QString &Versao2, QString &Versao3, QString &Versao4)
{
    const auto versao = os::executableVersion();
    if (!versao)
        return false;
    Versao1 = QString::number((*versao)[0]);
    Versao2 = QString::number((*versao)[1]);
    Versao3 = QString::number((*versao)[2]);
    Versao4 = QString::number((*versao)[3]);
    return true;
}

QString NomeDoComputador()
{
#ifdef Q_OS_WIN
    wchar_t nome[16] = {};
    DWORD tamanho = 16;
    return GetComputerNameW(nome, &tamanho) ? QString::fromWCharArray(nome, int(tamanho)) : QString();
#else
    return QSysInfo::machineHostName().section('.', 0, 0).left(15).toUpper();
#endif
}

qint64 NumeroDaVersao(const QString &Versao1, const QString &Versao2, const QString &Versao3,
                      const QString &Versao4)
{
    return (duasCasas(Versao1) + duasCasas(Versao2) + duasCasas(Versao3) + duasCasas(Versao4)).toLongLong();
}

QString DestinoDoInstalador(const QString &Pasta, const QString &ArquivoDestino)
{
    QString relativo = ArquivoDestino.trimmed();
    relativo.replace('\\', '/');
    if (relativo.isEmpty() || relativo.startsWith('/') || relativo.contains(':'))
        return {};
    const QStringList partes = relativo.split('/', Qt::SkipEmptyParts);
    if (partes.isEmpty() || partes.contains("..") || partes.contains("."))
        return {};
    return os::withTrailingSeparator(Pasta) + partes.join('/');
}

bool BaixaInstalador(const Baixa &baixa, const QString &certificadoPublicador, const QString &Origem1,
                     const QString &Origem2, const QString &destino, const net::Progress &Progresso)
{
    if (destino.isEmpty() || !QDir().mkpath(QFileInfo(destino).absolutePath()))
        return false;
    return baixaAssinado(baixa, certificadoPublicador, Origem1.trimmed(), destino, Progresso) ||
           baixaAssinado(baixa, certificadoPublicador, Origem2.trimmed(), destino, Progresso);
}

} // namespace atualizacao
