// "Procedimentos" from the main window, with the embedded browser started as the program starts it (this
// binary does not turn the browser's sandbox off for itself): where the browser cannot start, the viewer
// says so and the program goes on; a document that does not load, or a web server that is not set, is
// said too.

#include "app/Startup.h"
#include "login/ufrmVisualizaProcedimentos.h"
#include "operations/ufrmCadLocacao.h"
#include "services/uLocal.h"
#include "tests/support/JanelaDaDemonstracao.h"
#include "tests/support/LoopbackServer.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <mutex>
#include <unistd.h>

using testsupport::JanelaDaDemonstracao;

namespace {

// Sets environment variables for the life of the object, restoring what was there.
class Ambiente
{
public:
    void define(const char *nome, const QByteArray &valor)
    {
        guarda(nome);
        qputenv(nome, valor);
    }
    void remove(const char *nome)
    {
        guarda(nome);
        qunsetenv(nome);
    }
    ~Ambiente()
    {
        for (const auto &[nome, valor] : anteriores_)
            valor ? qputenv(nome, *valor) : qunsetenv(nome);
    }

private:
    void guarda(const char *nome)
    {
        anteriores_.emplace_back(
            nome, qEnvironmentVariableIsSet(nome) ? std::optional<QByteArray>(qgetenv(nome)) : std::nullopt);
    }
    std::vector<std::pair<const char *, std::optional<QByteArray>>> anteriores_;
};

void escolhe(QComboBox *combo, const QString &texto)
{
    const int indice = combo->findText(texto);
    ASSERT_GE(indice, 0) << texto.toStdString();
    combo->setCurrentIndex(indice);
    emit combo->activated(indice);
}

const QString kNaoInicia = "Não foi possível iniciar o navegador dos procedimentos nesta estação (";

} // namespace

class ProcedimentosDaJanela : public JanelaDaDemonstracao
{
protected:
    // Clicks "Procedimentos" and runs the viewer through the step; the viewer was shown.
    void abreProcedimentos(const std::function<void(TfrmVisualizaProcedimentosEmpresa &)> &passo)
    {
        bool aberto = false;
        interface->aoExecutarModal = [&](QDialog &dialogo) {
            auto *procedimentos = qobject_cast<TfrmVisualizaProcedimentosEmpresa *>(&dialogo);
            if (!procedimentos)
                return int(ModalResult::Cancel);
            aberto = true;
            dialogo.show();
            QApplication::processEvents();
            passo(*procedimentos);
            dialogo.hide();
            return int(ModalResult::Cancel);
        };
        janela->findChild<QToolButton *>("ToolButton1")->click();
        EXPECT_TRUE(aberto);
        interface->aoExecutarModal = [](QDialog &) { return int(ModalResult::Cancel); };
    }

    QStringList textos() const
    {
        QStringList lista;
        for (const auto &mensagem : interface->mensagens)
            lista << mensagem.texto;
        return lista;
    }
};

// Chromium ends the process it cannot start in: as root without its sandbox turned off, or without its
// helper process. The viewer finds it out first and the program carries on.
TEST_F(ProcedimentosDaJanela, QuandoONavegadorNaoIniciaAJanelaDizPorQueEOProgramaSegue)
{
    const struct
    {
        const char *caso;
        bool preparaComoOPrograma;
        const char *processoDoNavegador; // nullptr: the installed one
    } casos[] = {
        {"root without the program's start", false, nullptr},
        {"no helper process", true, "/nonexistent/QtWebEngineProcess"},
    };
    entra();
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        if (!caso.preparaComoOPrograma && geteuid() != 0)
            continue; // only root is refused the sandbox
        Ambiente ambiente;
        ambiente.remove("QTWEBENGINE_DISABLE_SANDBOX");
        ambiente.remove("QTWEBENGINE_CHROMIUM_FLAGS");
        if (caso.preparaComoOPrograma)
            app::prepareEmbeddedBrowser();
        if (caso.processoDoNavegador)
            ambiente.define("QTWEBENGINEPROCESS_PATH", caso.processoDoNavegador);
        interface->mensagens.clear();
        abreProcedimentos([](TfrmVisualizaProcedimentosEmpresa &f) {
            EXPECT_EQ(f.WebBrowser1, nullptr);
            const auto *aviso = f.findChild<QLabel *>("lblNavegadorIndisponivel");
            ASSERT_NE(aviso, nullptr);
            EXPECT_TRUE(aviso->text().startsWith(kNaoInicia)) << aviso->text().toStdString();
            f.btnVisualizar->click();
        });
        ASSERT_EQ(interface->mensagens.size(), 1u);
        EXPECT_TRUE(interface->mensagens[0].texto.startsWith(kNaoInicia));
        EXPECT_TRUE(interface->mensagens[0].texto.endsWith("Os procedimentos não podem ser exibidos."));
        EXPECT_EQ(interface->mensagens[0].icone, IconeMensagem::Erro);
    }
    // Still running: the menu opens its forms.
    EXPECT_NE(abreDoMenu<TfrmCadLocacao>("Locao1"), nullptr);
}

TEST_F(ProcedimentosDaJanela, ComoOProgramaIniciaONavegadorODocumentoAbreEOQueNaoCarregaEDito)
{
    Ambiente ambiente;
    ambiente.remove("QTWEBENGINE_DISABLE_SANDBOX");
    ambiente.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    app::prepareEmbeddedBrowser();
    httplib::Server http;
    std::mutex mutex;
    QStringList caminhos;
    http.Get(".*", [&](const httplib::Request &pedido, httplib::Response &resposta) {
        {
            const std::lock_guard trava(mutex);
            caminhos << QString::fromStdString(pedido.path);
        }
        resposta.set_content("<html><body>procedimento</body></html>", "text/html");
    });
    auto servidor = std::make_unique<testsupport::LoopbackServer>(http);
    entra();

    // The demo names no web server: the viewer says which setting is missing.
    abreProcedimentos([](TfrmVisualizaProcedimentosEmpresa &f) {
        ASSERT_NE(f.WebBrowser1, nullptr);
        f.btnVisualizar->click();
    });
    EXPECT_EQ(textos(),
              QStringList{"Não é possível exibir o procedimento: o endereço do servidor web do grupo "
                          "não está configurado: informe [Web] Servidor no arquivo de configuração "
                          "da instalação (solvena.ini)."});

    interface->mensagens.clear();
    const QString web = QString("http://127.0.0.1:%1").arg(servidor->port());
    Local->Implantacao.servidorWeb = web;
    abreProcedimentos([&](TfrmVisualizaProcedimentosEmpresa &f) {
        ASSERT_NE(f.WebBrowser1, nullptr);
        escolhe(f.cbbDepartamento, "ESTOQUE");
        QSignalSpy carregou(f.WebBrowser1, SIGNAL(loadFinished(bool)));
        f.btnVisualizar->click();
        ASSERT_TRUE(carregou.wait(30000));
        EXPECT_TRUE(carregou.first().first().toBool());

        // The web server goes away: the document that does not load is said.
        servidor.reset();
        carregou.clear();
        escolhe(f.cbbDepartamento, "ATENDIMENTO");
        f.btnVisualizar->click();
        ASSERT_TRUE(carregou.wait(30000));
        EXPECT_FALSE(carregou.first().first().toBool());
    });
    {
        const std::lock_guard trava(mutex);
        EXPECT_EQ(caminhos, QStringList{"/ArquivosAnexados/ProcedimentosEmpresa/devolucao.pdf"});
    }
    EXPECT_EQ(textos(),
              QStringList{"Não foi possível carregar o procedimento de " + web +
                          "/ArquivosAnexados/ProcedimentosEmpresa/locacao de equipamento.pdf. Verifique se o "
                          "servidor web 127.0.0.1 está acessível."});
}
