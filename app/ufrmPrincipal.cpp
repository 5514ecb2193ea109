/*
 * Fills the base window with this system's menus and tool buttons from two static tables, then
 * runs the first login from the constructor. A table row pairs a caption and an operation code
 * with a function that opens a form through Local->CriaForm, so adding a screen means adding a
 * row. The constructor's order matters: the base has built Programa, Ferramentas and the tool bar
 * before the tables are read, and the login needs the finished items because its steps disable
 * some of them. On the first activation the window also shows two reminders read from the
 * database.
 */
#include "app/ufrmPrincipal.h"

#include "data/uDM.h"
#include "login/ufrmBoasVindas.h"
#include "login/ufrmSobre.h"
#include "operations/ufrmAtendimentoExclusao.h"
#include "operations/ufrmBaixaRetroativaSolv.h"
#include "operations/ufrmCadDevolucao.h"
#include "operations/ufrmCadLocacao.h"
#include "operations/ufrmCadReserva.h"
#include "operations/ufrmCadVenda.h"
#include "operations/ufrmEstornarFaturas.h"
#include "operations/ufrmExcluirFaturas.h"
#include "operations/ufrmImpCarne.h"
#include "operations/ufrmImpContratoLocacao.h"
#include "operations/ufrmImpContratoVenda.h"
#include "operations/ufrmImpRecibo.h"
#include "operations/ufrmImpReciboDevolucao.h"
#include "operations/ufrmLiberaLocacao.h"
#include "operations/ufrmMonitoramentoFiscalVenda.h"
#include "registers/ufrmCadComissao.h"
#include "registers/ufrmCadDescontos.h"
#include "registers/ufrmCadTipoVenda.h"
#include "registers/ufrmDefinirValoresParcelas.h"
#include "registers/ufrmTabelaPrecos.h"
#include "reports/ufrmImpBoletimSolvena.h"
#include "reports/ufrmImpCaixaAnaliticoFilial.h"
#include "reports/ufrmImpCaixaAnaliticoSolv.h"
#include "reports/ufrmImpComissaoVendaSolv.h"
#include "reports/ufrmImpDevolucao.h"
#include "reports/ufrmImpHistoricoLocacaoTombamento.h"
#include "reports/ufrmImpInadimplenciaSolv.h"
#include "reports/ufrmImpItensNaoDevolvidos.h"
#include "reports/ufrmImpItensNaoDevolvidosComparativo.h"
#include "reports/ufrmImpItensNaoDevolvidosSintetico.h"
#include "reports/ufrmImpItensRecuperados.h"
#include "reports/ufrmImpLocacoes.h"
#include "reports/ufrmImpLocacoesFalecidos.h"
#include "reports/ufrmImpNotificacao.h"
#include "reports/ufrmImpRedutorPerformance.h"
#include "reports/ufrmImpReservas.h"
#include "reports/ufrmImpSinteticoLocacao.h"
#include "reports/ufrmImpSolicitacao.h"
#include "reports/ufrmImpTabelaPrecos.h"
#include "reports/ufrmImpVendaSintetica.h"
#include "reports/ufrmImpVendas.h"
#include "reports/ufrmImpVendasUsuario.h"
#include "reports/ufrmListaVendaFaturaAberta.h"
#include "services/uEnderecosConfigurados.h"
#include "services/uLocal.h"

#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

TfrmPrincipal *frmPrincipal = nullptr;

namespace {

// Does what abre<TfrmCadLocacao> would; the Locação item in Cadastro and the tbtLocacao button
// share it.
void abreLocacao()
{
    TfrmCadLocacao *frmCadLocacao = nullptr;
    Local->CriaForm(frmCadLocacao, false);
}

void abreBaixaRetroativa()
{
    TfrmBaixaRetroativaSolv *frmBaixaRetroativa = nullptr;
    Local->CriaForm(frmBaixaRetroativa, false);
}

// Shared by the Inadimplência menu item and ToolButton7, so both lead to the same form.
void abreInadimplencia()
{
    TfrmImpInadimplenciaSolv *frmImpInadimplenciaSolv = nullptr;
    Local->CriaForm(frmImpInadimplenciaSolv, false);
}

// The portal page in the default browser; an address that is not set or does not open is said.
void abrePortal()
{
    // Two failures, two messages: an address that is not configured is caught before the browser
    // is asked, and one that abreEndereco refuses is named in the text.
    if (!EnderecoWebConfigurado(Local->PaginaDeSuporte))
        Local->MSG_OK("Não é possível abrir o portal: " + FaltaPortal(), true);
    else if (!Local->Interface().abreEndereco(Local->PaginaDeSuporte))
        Local->MSG_OK("Não foi possível abrir o endereço " + Local->PaginaDeSuporte + " no navegador.", true);
}

// Opens the form as an MDI child, or brings its open one to the front.
template <class Formulario> void abre()
{
    // The pointer lives for this call alone: its type tells CriaForm which form is wanted, and it
    // is dropped on return, so nothing here owns the form.
    Formulario *formulario = nullptr;
    Local->CriaForm(formulario, false);
}

// One item of this system's menus: where it stands, its name, caption and operation code, and the form it
// opens (none while that form is not built).
struct ItemDoMenu
{
    // Must equal a key of the menus map in criaMenus, ampersand included: "Ferramentas" without it
    // would make menus.at throw while the window is being built.
    const char *menu;
    const char *submenu; // nullptr: directly in the menu
    const char *nome;
    // A lone "-" makes a separator; the row's tag and abre are then ignored.
    const char *texto;
    // Zero means no code: AdicionaItem then leaves the Tag property unset. Two rows may share a
    // code, as the two Estorno items do with 103030020.
    int tag;
    // Empty for separators; on a normal row an empty function gives a greyed item marked as not
    // available.
    std::function<void()> abre;
};

struct BotaoDaBarra
{
    const char *nome;
    // Serves as hint and as button text; nullptr turns the row into a separator.
    const char *dica;
    int tag;
    std::function<void()> abre;
    // The bare file name: "venda" becomes :/icones/venda.png.
    const char *figura = nullptr; // in the resources' /icones
};

// The rows are added in order, so this is also the order on screen. A submenu takes its place
// where its first row stands: Vendas in Relatórios comes after the three direct items above it.
// The list is built on the first call and shared by reference from then on.
const std::vector<ItemDoMenu> &itensDoMenu()
{
    static const std::vector<ItemDoMenu> itens = {
        {"Cadastro", nullptr, "ipodeVenda1", "Tipo de Venda", 1025, abre<TfrmCadTipoVenda>},
        {"Cadastro", nullptr, "Desconto1", "Desconto", 1026, abre<TfrmCadDescontos>},
        {"Cadastro", nullptr, "Parcelamento1", "Parcelamento", 105240006, abre<TfrmDefinirValoresParcelas>},
        {"Cadastro", nullptr, "N2", "-", 0, {}},
        {"Cadastro", nullptr, "Reserva1", "Reserva", 1001, abre<TfrmCadReserva>},
        {"Cadastro", nullptr, "N3", "-", 0, {}},
        {"Cadastro", nullptr, "Locao1", "Locação", 1002, abreLocacao},
        {"Cadastro", nullptr, "Venda1", "Venda", 1011, abre<TfrmCadVenda>},
        {"Cadastro", nullptr, "N7", "-", 0, {}},
        {"Cadastro", nullptr, "ComissesVenda1", "Comissões Venda", 10038, abre<TfrmCadComissao>},
        {"&Ferramentas", nullptr, "N4", "-", 0, {}},
        {"&Ferramentas", nullptr, "LiberarLocao1", "Liberar Locação", 103030021, abre<TfrmLiberaLocacao>},
        {"&Ferramentas", nullptr, "DevoluodeMaterial1", "Devolução de Material", 1010,
         abre<TfrmCadDevolucao>},
        {"&Ferramentas", nullptr, "N6", "-", 0, {}},
        {"&Ferramentas", nullptr, "SolicitaesdeExcluses1", "Solicitações de Exclusões", 10034,
         abre<TfrmAtendimentoExclusao>},
        {"Auditoria", "Estorno", "Locao2", "Locação", 103030020, abre<TfrmEstornarFaturasLocacao>},
        {"Auditoria", "Estorno", "Venda2", "Venda", 103030020, abre<TfrmEstornarFaturasVenda>},
        {"Auditoria", "Excluir Fatura", "Locao3", "Locação", 1020, abre<TfrmExcluirFaturasLocacao>},
        {"Auditoria", "Excluir Fatura", "Venda3", "Venda", 1021, abre<TfrmExcluirFaturasVenda>},
        {"Auditoria", nullptr, "BaixaRetroativa1", "Baixa Retroativa", 103030010, abreBaixaRetroativa},
        {"Impressão", "Contratos", "ContratodeLocao1", "Contrato de Venda", 10036,
         abre<TfrmImpContratoVenda>},
        {"Impressão", "Contratos", "ContratodeLocao2", "Contrato de Locação", 1012,
         abre<TfrmImpContratoLocacao>},
        {"Impressão", "Caixa", "CaixaAnaltico1", "Caixa Analítico", 1014, abre<TfrmImpCaixaAnaliticoSolv>},
        {"Impressão", "Caixa", "CaixaAnalticoPorFilial1", "Caixa Analítico Por Filial", 1015,
         abre<TfrmImpCaixaAnaliticoFilial>},
        {"Impressão", nullptr, "Recibo1", "Recibo", 1017, abre<TfrmImpRecibo>},
        {"Impressão", nullptr, "Carn1", "Carnê", 10025, abre<TfrmImpCarne>},
        {"Impressão", nullptr, "RecibodeDevoluo1", "Recibo de Devolução", 1023, abre<TfrmImpReciboDevolucao>},
        {"Impressão", nullptr, "Inadomplncia1", "Inadimplência", 1019, abreInadimplencia},
        {"Impressão", nullptr, "LisadeNotificao1", "Lista de Notificação", 10037, abre<TfrmImpNotificacao>},
        {"Impressão", nullptr, "Locaes1", "Sintético Locações", 107051040, abre<TfrmSinteticoLocacao>},
        {"Impressão", nullptr, "SolicitaesdeExcluso1", "Solicitações de Exclusão", 107051041,
         abre<TfrmImpSolicitacao>},
        {"Impressão", nullptr, "abeladePreos1", "Tabela de Preços", 10042, abre<TfrmImpListaTabelaPrecos>},
        {"Relatórios", nullptr, "DevoluoPorDataeFilial1", "Devolução Por Data e Filial", 1028,
         abre<TfrmImpDevolucao>},
        {"Relatórios", nullptr, "LocaesPorDataeFilial1", "Locações Por Data e Filial", 1018,
         abre<TfrmImpLocacoes>},
        {"Relatórios", nullptr, "ReservasporDataeFilial1", "Reservas Por Data e Filial", 1016,
         abre<TfrmImpReserva>},
        {"Relatórios", "Vendas", "VendasPorDataeFilial1", "Vendas Por Data e Filial", 1022,
         abre<TfrmImpVendas>},
        {"Relatórios", "Vendas", "mniVendaPorUsuario", "Venda Por Usuário", 107051004,
         abre<TfrmImpVendasUsuario>},
        {"Relatórios", "Vendas", "VendasSinttico1", "Vendas Sintético", 1027, abre<TfrmImpVendaSintetica>},
        {"Relatórios", "Itens Não Devolvidos", "ItensNoDevolvidos1", "Analítico", 10026,
         abre<TfrmImpItensNaoDevolvidos>},
        {"Relatórios", "Itens Não Devolvidos", "ItensNoDevolvidoSinttico1", "Sintético", 10027,
         abre<TfrmImpItensNaoDevolvidosSintetico>},
        {"Relatórios", "Itens Não Devolvidos", "Comparativo1", "Comparativo", 10043,
         abre<TfrmImpItensNaoDevolvicoComparativo>},
        {"Relatórios", nullptr, "RedutorPorPerformance1", "Redutor Por Performance", 10028,
         abre<TfrmImpRedutorPerformance>},
        {"Relatórios", nullptr, "ItensRecuperados1", "Itens Recuperados", 10029,
         abre<TfrmImpItensRecuperados>},
        {"Relatórios", nullptr, "LocaesemAbertoComFalecido1", "Locações em Aberto(Com Falecido)", 10030,
         abre<TfrmImpLocacoesFalecidos>},
        {"Relatórios", "Comissões", "ComissoPorVenda1", "Comissão Por Venda", 10039,
         abre<TfrmImpComissaoVendasSolv>},
        {"Relatórios", nullptr, "BoletimSolvena1", "Boletim Solvena", 10041, abre<TfrmImpBoletimSolvena>},
        {"Relatórios", nullptr, "HistricodeLocaesdeItensdeTombamento1",
         "Histórico de Locações de Itens de Tombamento", 10047, abre<TfrmImpHistoricoLocacaoTombamento>},
    };
    return itens;
}

// Same scheme as itensDoMenu. A button repeats the code of its menu item, 1002 for Locação in both
// tables, so a change to one has to be made in the other. Two buttons open forms that have no menu
// item: btnTabelaPrecos and tbtMonitoramentoEmissao.
const std::vector<BotaoDaBarra> &botoesDaBarra()
{
    static const std::vector<BotaoDaBarra> botoes = {
        {"tbtLocacao", "Cadastro De Locação", 1002, abreLocacao, "locacao"},
        {"tbtVenda", "Cadastro de Venda", 1011, abre<TfrmCadVenda>, "venda"},
        {"ToolButton9", nullptr, 0, {}},
        {"tbtReserva", "Cadastro de Reserva para Locação", 1001, abre<TfrmCadReserva>, "reserva"},
        {"tbtDevolucao", "Cadastro para Devolução de Material", 1010, abre<TfrmCadDevolucao>, "devolucao"},
        {"ToolButton4", "Impressão De Carnês", 10025, abre<TfrmImpCarne>, "carne"},
        {"ToolButton5", nullptr, 0, {}},
        {"ToolButton6", "Impressão de Caixa Analitico", 1014, abre<TfrmImpCaixaAnaliticoSolv>, "caixa"},
        {"ToolButton7", "Impressão do relatório de Inadimplência", 1019, abreInadimplencia, "inadimplencia"},
        {"btnTabelaPrecos", "Tabela de Preços para Venda de Itens", 10040, abre<TfrmTabelaValores>,
         "tabela-precos"},
        {"ToolButton8", nullptr, 0, {}},
        {"tbtMonitoramentoEmissao", "Monitoramento de Emissão Fiscal", 10044,
         abre<TfrmMonitoramentoFiscalVenda>, "monitoramento-fiscal"},
    };
    return botoes;
}

} // namespace

TfrmPrincipal::TfrmPrincipal(const QStringList &argumentos,
                             std::shared_ptr<InterfaceUsuario> interfaceUsuario,
                             DialogoDeLogin dialogoDeLogin, DialogoDeSenha dialogoDeSenha)
    : TfrmPrincipalPai(argumentos, std::move(interfaceUsuario), std::move(dialogoDeLogin),
                       std::move(dialogoDeSenha))
{
    // Set before the rest of the body, so code run by the first login can already reach the window
    // through the global.
    frmPrincipal = this;
    criaMenus();
    criaBotoes();
    PrimeiraMensagem = true;
    // Comes last because it passes the finished window to DesabilitaOperacoes and fills its
    // labels. An error here leaves the constructor and ends the start. A refused login does not
    // throw: it makes Encerrando() true, which main checks next.
    FazerLoginClick();
}

// Adds to the menus the base constructor has made, then fills them from itensDoMenu. Janela and
// Ajuda are built by hand here, and their items carry no operation code.
void TfrmPrincipal::criaMenus()
{
    // Menu bar order: Programa, Cadastro, Ferramentas, Auditoria, Impressão, Relatórios, Janela, Ajuda.
    Cadastro1 = new QMenu("Cadastro", this);
    Auditoria1 = new QMenu("Auditoria", this);
    Impressao1 = new QMenu("Impressão", this);
    Relatorios1 = new QMenu("Relatórios", this);
    // Ferramentas1 already stands in the bar, so Cadastro goes in before it; appending would put
    // it after.
    menuBar()->insertMenu(Ferramentas1->menuAction(), Cadastro1);
    for (QMenu *menu : {Auditoria1, Impressao1, Relatorios1})
        menuBar()->addMenu(menu);
    Janela1 = menuBar()->addMenu("&Janela");
    Janela1->setObjectName("Janela1");
    // The child windows change between openings, so the list is rebuilt just before each display.
    connect(Janela1, &QMenu::aboutToShow, this, [this] { montaMenuJanela(); });
    montaMenuJanela();
    Ajuda1 = menuBar()->addMenu("Aj&uda");
    Ajuda1->setObjectName("Ajuda1");
    AdicionaItem(Ajuda1, "Novidades2", "Novidades", 0, [] {
        TfrmBoasVindas *frmBoasVindas = nullptr;
        Local->CriaForm(frmBoasVindas, true);
    });
    AdicionaItem(Ajuda1, "PortalGrupoTavessa1", "Portal Grupo Tavessa", 0, [] { abrePortal(); });
    Ajuda1->addSeparator();
    AdicionaItem(
        Ajuda1, "Sobre1", "Sobre...", 0,
        [] {
            TfrmSobre *frmSobre = nullptr;
            Local->CriaForm(frmSobre, true);
        },
        "Exibe informaçções de versão do programa");

    // The keys are the captions as the rows spell them, not the object names.
    const std::map<QString, QMenu *> menus = {{"Cadastro", Cadastro1},
                                              {"&Ferramentas", Ferramentas1},
                                              {"Auditoria", Auditoria1},
                                              {"Impressão", Impressao1},
                                              {"Relatórios", Relatorios1}};
    // Keyed by menu and submenu together, so equal submenu names in two menus would stay apart.
    // For Locao2 the key "Auditoria/Estorno" is new and the submenu is created; Venda2 finds it
    // and joins it.
    std::map<QString, QMenu *> submenus;
    for (const ItemDoMenu &item : itensDoMenu()) {
        QMenu *menu = menus.at(item.menu);
        if (item.submenu) {
            const QString chave = QString(item.menu) + "/" + item.submenu;
            if (!submenus.count(chave))
                submenus[chave] = menu->addMenu(item.submenu);
            menu = submenus[chave];
        }
        if (QString(item.texto) == "-")
            menu->addSeparator()->setObjectName(item.nome);
        else
            AdicionaItem(menu, item.nome, item.texto, item.tag, item.abre);
    }
}

// Appends to the tool bar after the base's two buttons and separator, following the rows of
// botoesDaBarra.
void TfrmPrincipal::criaBotoes()
{
    for (const BotaoDaBarra &botao : botoesDaBarra()) {
        if (!botao.dica) {
            TLB->addSeparator()->setObjectName(botao.nome);
            continue;
        }
        auto *tbt = new QToolButton(TLB);
        tbt->setObjectName(botao.nome);
        // The tool bar shows pictures and hints, not captions.
        tbt->setText(botao.dica);
        tbt->setIcon(QIcon(QString(":/icones/%1.png").arg(botao.figura)));
        tbt->setToolButtonStyle(Qt::ToolButtonIconOnly);
        tbt->setToolTip(botao.dica);
        // The same property AdicionaItem sets on menu items, so both kinds carry their code alike.
        tbt->setProperty("Tag", botao.tag);
        TLB->addWidget(tbt);
        if (botao.abre) {
            // Connected without a try block, unlike the menu items: an exception from opening the
            // form leaves the slot and is caught in AplicacaoSolvena::notify.
            connect(tbt, &QToolButton::clicked, this, botao.abre);
        } else {
            tbt->setEnabled(false);
            tbt->setToolTip(QString("%1 (Ainda não disponível)").arg(botao.dica));
            // Registered so that DesabilitaIndisponiveis can switch it off again after a login,
            // once permissions have been applied.
            RegistraIndisponivel(tbt);
        }
    }
}

// Reached through changeEvent whenever the window becomes active, so both parts guard themselves
// with a flag. The base part comes first: protocols, pending items and a missing CPF are dealt
// with before the reminders. A later login calls the base version by its qualified name and so
// does not repeat the reminders.
void TfrmPrincipal::FormActivate()
{
    TfrmPrincipalPai::FormActivate();
    if (!PrimeiraMensagem)
        return;
    // Once per run, even when a reminder fails: its error reaches the application's handler.
    PrimeiraMensagem = false;
    // An error in this reminder also skips the next one for the run, since the flag is already
    // down.
    lembraReservasAntigas();
    mostraVendasComFaturasVencidas();
}

// The list is loaded before the form is shown, so an empty list opens no window. The form lives on
// the stack and ends with this call.
void TfrmPrincipal::mostraVendasComFaturasVencidas()
{
    TfrmListaVendaFaturaAberta frmListaVendaFaturaAberta;
    frmListaVendaFaturaAberta.MontaLista();
    if (frmListaVendaFaturaAberta.LVLista->topLevelItemCount() > 0)
        Local->Interface().executaModal(frmListaVendaFaturaAberta);
}

// Lists the current user's open reservations older than a day and three months, measured by the
// database's clock. A dtReserva of 10 January 00:00 gives 11 January, then 11 April, and its code
// appears from just after that moment. DATEADD cuts to the month's end: 30 January gives 31
// January, then 30 April.
void TfrmPrincipal::lembraReservasAntigas()
{
    const db::Dataset reservas = DM->ADOConnection1.query(
        "SELECT R.cdReserva FROM slvReserva R WITH (NOLOCK) WHERE R.cdStatus = 'ABERTA' "
        "AND GETDATE() > DATEADD(MONTH,3,DATEADD(DAY,1,R.dtReserva)) AND R.idUsuarioReserva = :idUsuario "
        "ORDER BY R.cdReserva",
        {{"idUsuario", Local->idUsuario}});
    if (reservas.isEmpty())
        return;
    // The codes are trimmed and joined into one text such as "12, 15, 20", so many old
    // reservations still mean a single box.
    QStringList codigos;
    for (int linha = 0; linha < reservas.rowCount(); ++linha)
        codigos << reservas.value(linha, "cdReserva").toString().trimmed();
    Local->MSG_OK(
        "Você possui RESERVA(S) DE LOCAÇÃO em ABERTO com Mais de 3 Meses!\rSeguem abaixo os códigos das "
        "mesmas:\r\r" +
            codigos.join(", "),
        false);
}
