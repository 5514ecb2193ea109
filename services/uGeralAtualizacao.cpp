// The running version, and the download, check and start of an installer of a newer one.
#include "platform/os/Folders.h"
#include "platform/os/Signature.h"
#include "platform/os/Version.h"
#include "services/uEnderecosConfigurados.h"
#include "services/uGeral.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QString duasCasas(const QString &parte)
{
    return parte.rightJustified(2, '0').left(2);
}

bool baixaAssinado(TGeral &geral, const QString &origem, const QString &destino,
                   const net::Progress &progresso)
{
    if (origem.isEmpty() || !geral.BaixarArquivo(origem, destino, progresso))
        return false;
    if (!QFileInfo(destino).isFile())
        return false;
    if (!os::verifyPublisherSignature(destino, geral.Implantacao.certificadoPublicador)) {
        QFile::remove(destino);
        return false;
    }
    return true;
}

} // namespace

bool TGeral::NumeroDeVersaoDoSistema(QString &Versao1, QString &Versao2, QString &Versao3, QString &Versao4)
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

QString TGeral::GetNomeComputador()
{
#ifdef Q_OS_WIN
    wchar_t nome[16] = {};
    DWORD tamanho = 16;
    return GetComputerNameW(nome, &tamanho) ? QString::fromWCharArray(nome, int(tamanho)) : QString();
#else
    return QSysInfo::machineHostName().section('.', 0, 0).left(15).toUpper();
#endif
}

qint64 TGeral::NumeroDaVersao(const QString &Versao1, const QString &Versao2, const QString &Versao3,
                              const QString &Versao4)
{
    return (duasCasas(Versao1) + duasCasas(Versao2) + duasCasas(Versao3) + duasCasas(Versao4)).toLongLong();
}

QString TGeral::DestinoDoInstalador(const QString &Pasta, const QString &ArquivoDestino)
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

bool TGeral::InstalaVersao(const QString &Origem1, const QString &Origem2, const QString &ArquivoDestino,
                           const QString &Parametros, const net::Progress &Progresso)
{
    QString pasta = RetornaPastaEspecialDoWindows(os::kLocalAppData);
    if (pasta.isEmpty())
        pasta = DiretorioAplicacao();
    const QString destino = DestinoDoInstalador(pasta, ArquivoDestino);
    bool pronto = !destino.isEmpty() && QDir().mkpath(QFileInfo(destino).absolutePath());
    pronto = pronto && (baixaAssinado(*this, Origem1.trimmed(), destino, Progresso) ||
                        baixaAssinado(*this, Origem2.trimmed(), destino, Progresso));
    const QStringList argumentos =
        QProcess::splitCommand(Parametros.trimmed())
        << "Login=" + LoginConfirmado
        << "Filial=" + QString::number(LoginConfirmado.isEmpty() ? 0 : idFilialUsuario);
    if (pronto && Interface().iniciaProcesso(QDir::toNativeSeparators(destino), argumentos))
        return true;
    MSG_OK("Não foi possível baixar o arquivo de instalação.\rBaixe da internet e faça a instalação "
           "manualmente.\r\rEndereço: " +
               (EnderecoWebConfigurado(PaginaDeSuporte) ? PaginaDeSuporte : FaltaPortal()),
           true);
    return false;
}
