// solvena-formshot: shows a form on a demo database in memory, logged in as the demo administrator, and
// saves a picture of it, so that anyone can look at what a form shows without running the program. A form
// of the main window's menu is opened from it, and the picture is the whole window as a clerk sees it.
#include "app/Startup.h"
#include "app/ufrmPrincipal.h"
#include "controls/FloatEdt.h"
#include "data/uDM.h"
#include "db/sqlite/DatabaseScripts.h"
#include "db/sqlite/Embedded.h"
#include "login/ufrmAlteraSenha.h"
#include "login/ufrmAtualizaCPF.h"
#include "login/ufrmBoasVindas.h"
#include "login/ufrmCadProtocolo.h"
#include "login/ufrmExibirMensagem.h"
#include "login/ufrmLogin.h"
#include "login/ufrmPendencias.h"
#include "login/ufrmProtocolosConcluidosOuRejeitados.h"
#include "login/ufrmSobre.h"
#include "login/ufrmSolicitarTempoExtra.h"
#include "login/ufrmVisualizaProcedimentos.h"
#include "operations/ufrmAtendimentoExclusao.h"
#include "operations/ufrmBaixaRetroativaSolv.h"
#include "operations/ufrmCadDevolucao.h"
#include "operations/ufrmCadHistoricoCobranca.h"
#include "operations/ufrmCadLocacao.h"
#include "operations/ufrmCadReserva.h"
#include "operations/ufrmCadVenda.h"
#include "operations/ufrmDocumentosDaBaixa.h"
#include "operations/ufrmEstornarFaturas.h"
#include "operations/ufrmExcluirFaturas.h"
#include "operations/ufrmExibeSolicitacao.h"
#include "operations/ufrmImpCarne.h"
#include "operations/ufrmImpContratoLocacao.h"
#include "operations/ufrmImpContratoVenda.h"
#include "operations/ufrmImpRecibo.h"
#include "operations/ufrmImpReciboDevolucao.h"
#include "operations/ufrmLiberaLocacao.h"
#include "operations/ufrmLocalizaLocacao.h"
#include "operations/ufrmLocalizaVenda.h"
#include "operations/ufrmLocalizaVendaLocacao.h"
#include "operations/ufrmMonitoramentoFiscalVenda.h"
#include "operations/ufrmSelecionarItemVenda.h"
#include "registers/ufrmCadBairro.h"
#include "registers/ufrmCadCidade.h"
#include "registers/ufrmCadComissao.h"
#include "registers/ufrmCadDescontos.h"
#include "registers/ufrmCadDistrito.h"
#include "registers/ufrmCadEstado.h"
#include "registers/ufrmCadEstadoCivil.h"
#include "registers/ufrmCadLogradouro.h"
#include "registers/ufrmCadPessoaFisica.h"
#include "registers/ufrmCadProfissao.h"
#include "registers/ufrmCadRegiao.h"
#include "registers/ufrmCadReligiao.h"
#include "registers/ufrmCadTipoAposentadoria.h"
#include "registers/ufrmCadTipoVenda.h"
#include "registers/ufrmDefinirValoresParcelas.h"
#include "registers/ufrmHistorico.h"
#include "registers/ufrmLocalizaContrato.h"
#include "registers/ufrmLocalizaPessoaContrato.h"
#include "registers/ufrmTabelaPrecos.h"
#include "registers/ufrmUltimoDesejo.h"
#include "reports/ufrmImpBoletimSolvena.h"
#include "reports/ufrmImpCaixaAnaliticoFilial.h"
#include "reports/ufrmImpCaixaAnaliticoSolv.h"
#include "reports/ufrmImpComissaoVendaSolv.h"
#include "reports/ufrmImpDevolucao.h"
#include "reports/ufrmImpHistoricoLocacaoTombamento.h"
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
#include "services/uLocal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextStream>
#include <QToolButton>
#include <functional>
#include <map>

namespace {

// Message boxes and modal runs answer at once: the tool only looks.
class InterfaceSilenciosa : public InterfaceUsuarioDesktop
{
public:
    ModalResult mensagem(const QString &texto, const QString &, IconeMensagem, BotoesMensagem) override
    {
        QTextStream(stderr) << "mensagem: " << texto << '\n';
        return ModalResult::Ok;
    }
    int executaModal(QDialog &) override { return int(ModalResult::Cancel); }
    bool ajustaRelogio(const QDateTime &) override { return false; }
    void encerraPrograma(int) override {}
};

using Fabrica = std::function<std::unique_ptr<QWidget>()>;

template <class T> Fabrica fabrica()
{
    return [] { return std::make_unique<T>(); };
}

const std::map<QString, Fabrica> &formularios()
{
    static const std::map<QString, Fabrica> todos = {
        {"TfrmLogin", fabrica<TfrmLogin>()},
        {"TfrmAlteraSenha", fabrica<TfrmAlteraSenha>()},
        {"TfrmSolicitarTempoExtra", fabrica<TfrmSolicitarTempoExtra>()},
        {"TfrmAtualizaCPF", fabrica<TfrmAtualizaCPF>()},
        {"TfrmExibirMensagem", fabrica<TfrmExibirMensagem>()},
        {"TfrmPendenciaTransferenciaEstoque", fabrica<TfrmPendenciaTransferenciaEstoque>()},
        {"TfrmBoasVindas", fabrica<TfrmBoasVindas>()},
        {"TfrmSobre", fabrica<TfrmSobre>()},
        {"TfrmLocalizaContrato", fabrica<TfrmLocalizaContrato>()},
        {"TfrmLocalizaPessoaContrato", fabrica<TfrmLocalizaPessoaContrato>()},
        {"TfrmHistorico", fabrica<TfrmHistorico>()},
        {"TfrmCadLocacao", fabrica<TfrmCadLocacao>()},
        {"TfrmLocalizaLocacao", fabrica<TfrmLocalizaLocacao>()},
        {"TfrmLocalizaVendaLocacao", fabrica<TfrmLocalizaVendaLocacao>()},
        {"TfrmDocumentosDaBaixa", fabrica<TfrmDocumentosDaBaixa>()},
        {"TfrmBaixaRetroativaSolv", fabrica<TfrmBaixaRetroativaSolv>()},
        {"TfrmEstornarFaturasLocacao", fabrica<TfrmEstornarFaturasLocacao>()},
        {"TfrmEstornarFaturasVenda", fabrica<TfrmEstornarFaturasVenda>()},
        {"TfrmExcluirFaturasLocacao", fabrica<TfrmExcluirFaturasLocacao>()},
        {"TfrmExcluirFaturasVenda", fabrica<TfrmExcluirFaturasVenda>()},
        {"TfrmCadReserva", fabrica<TfrmCadReserva>()},
        {"TfrmLiberaLocacao", fabrica<TfrmLiberaLocacao>()},
        {"TfrmMonitoramentoFiscalVenda", fabrica<TfrmMonitoramentoFiscalVenda>()},
        {"TfrmCadHistoricoCobranca", fabrica<TfrmCadHistoricoCobranca>()},
        {"TfrmExibeSolicitacao", fabrica<TfrmExibeSolicitacao>()},
        {"TfrmCadRegiao", fabrica<TfrmCadRegiao>()},
        {"TfrmCadEstado", fabrica<TfrmCadEstado>()},
        {"TfrmCadCidade", fabrica<TfrmCadCidade>()},
        {"TfrmCadDistrito", fabrica<TfrmCadDistrito>()},
        {"TfrmCadBairro", fabrica<TfrmCadBairro>()},
        {"TfrmCadLogradouro", fabrica<TfrmCadLogradouro>()},
        {"TfrmCadPessoaFisica", fabrica<TfrmCadPessoaFisica>()},
        {"TfrmCadEstadoCivil", fabrica<TfrmCadEstadoCivil>()},
        {"TfrmCadProfissao", fabrica<TfrmCadProfissao>()},
        {"TfrmCadReligiao", fabrica<TfrmCadReligiao>()},
        {"TfrmCadTipoAposentadoria", fabrica<TfrmCadTipoAposentadoria>()},
        {"TfrmUltimoDesejo", fabrica<TfrmUltimoDesejo>()},
        {"TfrmCadProtocolo", fabrica<TfrmCadProtocolo>()},
        {"TfrmProtocolosConcluidosOuRejeitados",
         [] {
             auto janela = std::make_unique<TfrmProtocolosConcluidosOuRejeitados>();
             janela->MontaProtocolos();
             return std::unique_ptr<QWidget>(std::move(janela));
         }},
        {"TfrmVisualizaProcedimentosEmpresa", fabrica<TfrmVisualizaProcedimentosEmpresa>()},
        {"TfrmCadTipoVenda", fabrica<TfrmCadTipoVenda>()},
        {"TfrmCadDescontos", fabrica<TfrmCadDescontos>()},
        {"TfrmCadComissao", fabrica<TfrmCadComissao>()},
        {"TfrmSelecionarItemVenda", fabrica<TfrmSelecionarItemVenda>()},
        {"TfrmLocalizaVenda", fabrica<TfrmLocalizaVenda>()},
        {"TfrmImpCarne", fabrica<TfrmImpCarne>()},
        {"TfrmImpRecibo",
         [] {
             // The paid invoices of demo rental 1, as after choosing it in the finder.
             auto janela = std::make_unique<TfrmImpRecibo>();
             janela->ID = 1;
             janela->MontaFaturas();
             return std::unique_ptr<QWidget>(std::move(janela));
         }},
        {"TfrmDefinirValoresParcelas",
         [] {
             auto janela = std::make_unique<TfrmDefinirValoresParcelas>();
             janela->BtnLocalizaClick();
             return std::unique_ptr<QWidget>(std::move(janela));
         }},
        {"TfrmTabelaValores",
         [] {
             // A quote of the walker by credit card, with a down payment and its places shown.
             auto janela = std::make_unique<TfrmTabelaValores>();
             janela->show();
             janela->cbbItem->setCurrentIndex(janela->cbbItem->findText("ANDADOR ARTICULADO"));
             janela->edtVlEntrada->setValor(150);
             janela->btnCalcularClick();
             janela->lblInformacaoClick();
             return std::unique_ptr<QWidget>(std::move(janela));
         }},
        {"TfrmImpListaTabelaPrecos", fabrica<TfrmImpListaTabelaPrecos>()},
        {"TfrmCadVenda", fabrica<TfrmCadVenda>()},
        {"TfrmImpCaixaAnaliticoSolv", fabrica<TfrmImpCaixaAnaliticoSolv>()},
        {"TfrmImpCaixaAnaliticoFilial", fabrica<TfrmImpCaixaAnaliticoFilial>()},
        {"TfrmCadDevolucao", fabrica<TfrmCadDevolucao>()},
        {"TfrmImpContratoLocacao", fabrica<TfrmImpContratoLocacao>()},
        {"TfrmImpContratoVenda", fabrica<TfrmImpContratoVenda>()},
        {"TfrmImpReciboDevolucao", fabrica<TfrmImpReciboDevolucao>()},
        {"TfrmImpDevolucao", fabrica<TfrmImpDevolucao>()},
        {"TfrmImpLocacoes", fabrica<TfrmImpLocacoes>()},
        {"TfrmImpReserva", fabrica<TfrmImpReserva>()},
        {"TfrmImpVendas", fabrica<TfrmImpVendas>()},
        {"TfrmSinteticoLocacao", fabrica<TfrmSinteticoLocacao>()},
        {"TfrmAtendimentoExclusao", fabrica<TfrmAtendimentoExclusao>()},
        {"TfrmImpSolicitacao", fabrica<TfrmImpSolicitacao>()},
        {"TfrmImpComissaoVendasSolv", fabrica<TfrmImpComissaoVendasSolv>()},
        {"TfrmImpVendaSintetica", fabrica<TfrmImpVendaSintetica>()},
        {"TfrmImpVendasUsuario", fabrica<TfrmImpVendasUsuario>()},
        {"TfrmListaVendaFaturaAberta",
         [] {
             auto janela = std::make_unique<TfrmListaVendaFaturaAberta>();
             janela->MontaLista();
             return std::unique_ptr<QWidget>(std::move(janela));
         }},
        {"TfrmImpItensNaoDevolvidos", fabrica<TfrmImpItensNaoDevolvidos>()},
        {"TfrmImpItensNaoDevolvidosSintetico", fabrica<TfrmImpItensNaoDevolvidosSintetico>()},
        {"TfrmImpRedutorPerformance", fabrica<TfrmImpRedutorPerformance>()},
        {"TfrmImpHistoricoLocacaoTombamento", fabrica<TfrmImpHistoricoLocacaoTombamento>()},
        {"TfrmImpItensRecuperados", fabrica<TfrmImpItensRecuperados>()},
        {"TfrmImpLocacoesFalecidos", fabrica<TfrmImpLocacoesFalecidos>()},
        {"TfrmImpBoletimSolvena", fabrica<TfrmImpBoletimSolvena>()},
        {"TfrmImpNotificacao", fabrica<TfrmImpNotificacao>()},
        {"TfrmImpItensNaoDevolvicoComparativo", fabrica<TfrmImpItensNaoDevolvicoComparativo>()},
    };
    return todos;
}

// The menu item or tool button of the main window that opens each of its forms.
const std::map<QString, QString> &itensDoMenu()
{
    static const std::map<QString, QString> itens = {
        {"TfrmAtendimentoExclusao", "SolicitaesdeExcluses1"},
        {"TfrmBaixaRetroativaSolv", "BaixaRetroativa1"},
        {"TfrmCadComissao", "ComissesVenda1"},
        {"TfrmCadDescontos", "Desconto1"},
        {"TfrmCadDevolucao", "DevoluodeMaterial1"},
        {"TfrmCadLocacao", "Locao1"},
        {"TfrmCadProtocolo", "mniCadastrodeProtocolo1"},
        {"TfrmCadReserva", "Reserva1"},
        {"TfrmCadTipoVenda", "ipodeVenda1"},
        {"TfrmCadVenda", "Venda1"},
        {"TfrmDefinirValoresParcelas", "Parcelamento1"},
        {"TfrmEstornarFaturasLocacao", "Locao2"},
        {"TfrmEstornarFaturasVenda", "Venda2"},
        {"TfrmExcluirFaturasLocacao", "Locao3"},
        {"TfrmExcluirFaturasVenda", "Venda3"},
        {"TfrmImpBoletimSolvena", "BoletimSolvena1"},
        {"TfrmImpCaixaAnaliticoFilial", "CaixaAnalticoPorFilial1"},
        {"TfrmImpCaixaAnaliticoSolv", "CaixaAnaltico1"},
        {"TfrmImpCarne", "Carn1"},
        {"TfrmImpComissaoVendasSolv", "ComissoPorVenda1"},
        {"TfrmImpContratoLocacao", "ContratodeLocao2"},
        {"TfrmImpContratoVenda", "ContratodeLocao1"},
        {"TfrmImpDevolucao", "DevoluoPorDataeFilial1"},
        {"TfrmImpInadimplenciaSolv", "Inadomplncia1"},
        {"TfrmImpItensNaoDevolvicoComparativo", "Comparativo1"},
        {"TfrmImpItensNaoDevolvidos", "ItensNoDevolvidos1"},
        {"TfrmImpItensNaoDevolvidosSintetico", "ItensNoDevolvidoSinttico1"},
        {"TfrmImpItensRecuperados", "ItensRecuperados1"},
        {"TfrmImpListaTabelaPrecos", "abeladePreos1"},
        {"TfrmImpLocacoes", "LocaesPorDataeFilial1"},
        {"TfrmImpLocacoesFalecidos", "LocaesemAbertoComFalecido1"},
        {"TfrmImpNotificacao", "LisadeNotificao1"},
        {"TfrmImpRecibo", "Recibo1"},
        {"TfrmImpReciboDevolucao", "RecibodeDevoluo1"},
        {"TfrmImpRedutorPerformance", "RedutorPorPerformance1"},
        {"TfrmImpReserva", "ReservasporDataeFilial1"},
        {"TfrmImpSolicitacao", "SolicitaesdeExcluso1"},
        {"TfrmImpVendaSintetica", "VendasSinttico1"},
        {"TfrmImpVendas", "VendasPorDataeFilial1"},
        {"TfrmImpVendasUsuario", "mniVendaPorUsuario"},
        {"TfrmLiberaLocacao", "LiberarLocao1"},
        {"TfrmMonitoramentoFiscalVenda", "tbtMonitoramentoEmissao"},
        {"TfrmSinteticoLocacao", "Locaes1"},
        {"TfrmTabelaValores", "btnTabelaPrecos"},
    };
    return itens;
}

// The demo administrator, as the login would leave him.
void entraComoAdministrador()
{
    const db::Dataset u = DM->ADOConnection1.query(
        "SELECT U.idPessoa, U.nmLogin, U.idFilial, P.nmPessoa, F.nmFilial FROM segUsuario U "
        "INNER JOIN tbgPessoa P ON P.idPessoa = U.idPessoa INNER JOIN tbgFilial F ON F.idFilial = U.idFilial "
        "WHERE U.nmLogin = 'admin'");
    Local->idUsuario = int(u.value(0, "idPessoa").toInt());
    Local->nmLogin = u.value(0, "nmLogin").toString();
    Local->Nome = u.value(0, "nmPessoa").toString();
    Local->idFilialUsuario = int(u.value(0, "idFilial").toInt());
    Local->nmFilial = u.value(0, "nmFilial").toString();
    Local->Logado = true;
}

// The main window on a 1600×1000 screen, logged in as the demo administrator, with the form opened from
// its menu as a clerk opens it.
bool fotografaNaJanela(const QString &item, const QString &arquivo)
{
    TfrmPrincipal janela(
        QStringList{}, std::make_shared<InterfaceSilenciosa>(),
        [](const ParametrosDeLogin &) {
            entraComoAdministrador();
            return true;
        },
        [] {});
    janela.show();
    // The window takes its screen when shown; the offscreen screen is smaller than a clerk's.
    janela.resize(1600, 1000);
    QApplication::processEvents();
    if (auto *acao = janela.findChild<QAction *>(item))
        acao->trigger();
    else if (auto *botao = janela.findChild<QToolButton *>(item))
        botao->click();
    QApplication::processEvents();
    const bool salvou = janela.grab().save(arquivo);
    for (QMdiSubWindow *filho : janela.AreaMDI->subWindowList())
        filho->close();
    QApplication::processEvents();
    return salvou;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication aplicacao(argc, argv);
    app::configureApplication(aplicacao);
    QTextStream saida(stdout);
    const QStringList argumentos = aplicacao.arguments();
    if (argumentos.size() != 3 || !formularios().count(argumentos[1])) {
        saida << "usage: solvena-formshot FORM OUT.png\nforms:";
        for (const auto &[nome, _] : formularios())
            saida << ' ' << nome;
        saida << '\n';
        return 2;
    }
    try {
        TDM dm;
        DM = &dm;
        db::sqlite::openEmbedded(dm.ADOConnection1);
        db::sqlite::loadDatabase(dm.ADOConnection1, db::sqlite::builtInScripts());
        bool salvou = false;
        if (itensDoMenu().count(argumentos[1])) {
            salvou = fotografaNaJanela(itensDoMenu().at(argumentos[1]), argumentos[2]);
        } else {
            // A dialog of its own: shown alone, as it opens over the main window.
            TLocal local(std::make_shared<InterfaceSilenciosa>());
            Local = &local;
            entraComoAdministrador();
            Local->SelecionaOperacoes();
            auto form = formularios().at(argumentos[1])();
            form->show();
            QApplication::processEvents();
            salvou = form->grab().save(argumentos[2]);
            form.reset();
            Local = nullptr;
        }
        DM = nullptr;
        if (!salvou) {
            QTextStream(stderr) << argumentos[2] << ": could not be written\n";
            return 1;
        }
    } catch (const std::exception &erro) {
        QTextStream(stderr) << erro.what() << '\n';
        return 1;
    }
    return 0;
}
