#include "login/CarregaNavegador.h"

#include "login/NavegadorEmbutido.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>

namespace {

constexpr int kEsperaDaSonda = 30000; // ms

struct ModuloNavegador
{
    CriaNavegadorFn *cria = nullptr;
    NavegaParaFn *navega = nullptr;
};

bool carrega(QLibrary &biblioteca, ModuloNavegador &modulo)
{
    if (!biblioteca.load())
        return false;
    modulo.cria = reinterpret_cast<CriaNavegadorFn *>(biblioteca.resolve(kCriaNavegador));
    modulo.navega = reinterpret_cast<NavegaParaFn *>(biblioteca.resolve(kNavegaPara));
    return modulo.cria && modulo.navega;
}

// Beside the executable, else where the build put it.
QString localiza(const QString &arquivo, const QString &caminhoDaCompilacao)
{
    const QString aoLado = QCoreApplication::applicationDirPath() + "/" + arquivo;
    return QFileInfo::exists(aoLado) ? aoLado : caminhoDaCompilacao;
}

// Loaded once and kept for the life of the process: the browser library cannot be unloaded.
const ModuloNavegador &modulo()
{
    static const ModuloNavegador carregado = [] {
        ModuloNavegador resultado;
        QLibrary biblioteca(localiza(SOLVENA_NAVEGADOR_ARQUIVO, SOLVENA_NAVEGADOR_CAMINHO));
        if (!carrega(biblioteca, resultado))
            resultado = {};
        return resultado;
    }();
    return carregado;
}

// Starts the browser in a probe process; empty when it loaded a page, else why not, in Portuguese.
QString sondaONavegador()
{
    QProcess sonda;
    sonda.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sonda.setStandardOutputFile(QProcess::nullDevice());
    sonda.start(localiza(SOLVENA_SONDA_ARQUIVO, SOLVENA_SONDA_CAMINHO), {});
    if (!sonda.waitForStarted())
        return "o programa de teste do navegador não foi encontrado";
    if (!sonda.waitForFinished(kEsperaDaSonda)) {
        sonda.kill();
        sonda.waitForFinished();
        return QString("o navegador não respondeu em %1 segundos").arg(kEsperaDaSonda / 1000);
    }
    if (sonda.exitStatus() == QProcess::CrashExit)
        return "o navegador foi interrompido ao iniciar";
    if (sonda.exitCode() != 0)
        return QString("o navegador terminou ao iniciar, com o código %1").arg(sonda.exitCode());
    return {};
}

} // namespace

QWidget *CriaNavegadorEmbutido(QWidget *pai, const QString &hostPermitido, QString &erro)
{
    // Once the browser has started in this process, it starts again.
    static bool iniciado = false;
    erro.clear();
    if (!modulo().cria) {
        erro = "Não foi possível carregar o navegador dos procedimentos.";
        return nullptr;
    }
    if (!iniciado) {
        if (const QString motivo = sondaONavegador(); !motivo.isEmpty()) {
            erro = "Não foi possível iniciar o navegador dos procedimentos nesta estação (" + motivo +
                   "). Os procedimentos não podem ser exibidos.";
            return nullptr;
        }
        iniciado = true;
    }
    return modulo().cria(pai, hostPermitido);
}

void NavegaNoNavegadorEmbutido(QWidget *navegador, const QUrl &url)
{
    modulo().navega(navegador, url);
}
