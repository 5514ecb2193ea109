// The addresses of the deployment as the demo leaves them (none set): the main window's items that need one
// say in Portuguese which setting is missing.

#include "services/uLocal.h"
#include "tests/support/JanelaDaDemonstracao.h"

#include <QAction>

using testsupport::JanelaDaDemonstracao;

namespace {

const QString kFaltaPortal =
    "o endereço do portal do grupo não está configurado: informe [Web] PaginaDeSuporte "
    "(ou [Web] Servidor) no arquivo de configuração da instalação (solvena.ini).";

} // namespace

TEST_F(JanelaDaDemonstracao, PortalSemEnderecoDizQualConfiguracaoFaltaEComEleAbre)
{
    entra();
    janela->findChild<QAction *>("PortalGrupoTavessa1")->trigger();
    EXPECT_EQ(interface->textos(), QStringList{"Não é possível abrir o portal: " + kFaltaPortal});
    EXPECT_EQ(interface->mensagens.back().icone, IconeMensagem::Erro);
    EXPECT_TRUE(interface->enderecosAbertos.empty());

    interface->mensagens.clear();
    Local->PaginaDeSuporte = "https://portal.grupo.exemplo/Portal";
    janela->findChild<QAction *>("PortalGrupoTavessa1")->trigger();
    EXPECT_TRUE(interface->mensagens.empty());
    EXPECT_EQ(interface->enderecosAbertos, std::vector<QString>{"https://portal.grupo.exemplo/Portal"});
}

// The demo's installers lie on a host that does not exist; the message's address names the missing setting.
TEST_F(JanelaDaDemonstracao, InstalarUltimaSemPortalDizQualConfiguracaoFalta)
{
    entra();
    interface->respostas.push_back(ModalResult::Yes);
    janela->findChild<QAction *>("InstalarltimaVerso2")->trigger();
    const QStringList textos = interface->textos();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_TRUE(textos[0].startsWith("A versão que será instalada é: "));
    EXPECT_EQ(textos[1], "Não foi possível baixar o arquivo de instalação.\rBaixe da internet e faça a "
                         "instalação manualmente.\r\rEndereço: " +
                             kFaltaPortal);
    EXPECT_TRUE(interface->processos.empty());
}
