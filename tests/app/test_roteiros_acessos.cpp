// The demo's administrator reaches every gated action: each operation code the program checks (the main
// window's items and buttons, the Tag of every control of every form, the codes the forms ask for in their
// own logic) is in the demo database as the program builds it and granted through the demo's own groups.

#include "controls/uDBGrid.h"
#include "login/ufrmSolicitarTempoExtra.h"
#include "operations/ufrmCadHistoricoCobranca.h"
#include "operations/ufrmCadVenda.h"
#include "operations/ufrmEstornarFaturas.h"
#include "operations/ufrmExcluirFaturas.h"
#include "operations/ufrmLocalizaVenda.h"
#include "registers/uEnderecos.h"
#include "registers/ufrmCadBairro.h"
#include "registers/ufrmCadCidade.h"
#include "registers/ufrmCadDistrito.h"
#include "registers/ufrmCadEstado.h"
#include "registers/ufrmCadEstadoCivil.h"
#include "registers/ufrmCadLogradouro.h"
#include "registers/ufrmCadPessoaFisica.h"
#include "registers/ufrmCadProfissao.h"
#include "registers/ufrmCadRegiao.h"
#include "registers/ufrmCadReligiao.h"
#include "registers/ufrmCadTipoAposentadoria.h"
#include "registers/ufrmUltimoDesejo.h"
#include "reports/ufrmImpCaixaAnaliticoSolv.h"
#include "services/uLocal.h"
#include "tests/support/JanelaDaDemonstracao.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <set>

using testsupport::JanelaDaDemonstracao;

namespace {

// The codes an object and everything under it carry in their Tag: widgets, actions of menus and pop-ups.
void coletaCodigos(const QObject &raiz, std::set<int> &codigos)
{
    QList<const QObject *> objetos{&raiz};
    for (const QObject *filho : raiz.findChildren<QObject *>())
        objetos << filho;
    for (const QObject *objeto : objetos)
        if (const int codigo = objeto->property("Tag").toInt(); codigo > 0)
            codigos.insert(codigo);
}

// The codes of the registers and dialogs that forms open from their own buttons, never from the menu.
template <class Form> void coletaCodigosDoForm(std::set<int> &codigos)
{
    Form form;
    coletaCodigos(form, codigos);
}

template <class... Forms> void coletaCodigosDe(std::set<int> &codigos)
{
    (coletaCodigosDoForm<Forms>(codigos), ...);
}

// The sale locator as a clerk uses it: types the text, presses Enter, picks the first row found.
std::function<int(QDialog &)> procuraVenda(const QString &texto, QString &tipoDoLocalizador)
{
    return [texto, &tipoDoLocalizador](QDialog &dialogo) {
        tipoDoLocalizador = dialogo.metaObject()->className();
        auto *localiza = qobject_cast<TfrmLocalizaVenda *>(&dialogo);
        if (!localiza)
            return int(ModalResult::Cancel);
        dialogo.show();
        QApplication::setActiveWindow(&dialogo);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialogo));
        QTest::keyClicks(localiza->EdtLocaliza, texto);
        QTest::keyClick(localiza->EdtLocaliza, Qt::Key_Return);
        QTest::keyClick(localiza->dbg, Qt::Key_Return);
        return dialogo.result();
    };
}

} // namespace

class AcessosDaDemonstracao : public JanelaDaDemonstracao
{
protected:
    bool existe(int codigo)
    {
        return outraMesa.query("SELECT COUNT(*) FROM segOperacao WHERE cdOperacao = :c", {{"c", codigo}})
                   .value(0, 0)
                   .toInt() == 1;
    }

    // Every menu item and tool button of the main window that carries a code, by name.
    QStringList itensComCodigo() const
    {
        QStringList nomes;
        for (const QAction *acao : janela->findChildren<QAction *>())
            if (acao->property("Tag").toInt() > 0)
                nomes << acao->objectName();
        for (const QToolButton *botao : janela->findChildren<QToolButton *>())
            if (botao->property("Tag").toInt() > 0)
                nomes << botao->objectName();
        return nomes;
    }
};

TEST_F(AcessosDaDemonstracao, TodoCodigoConferidoPeloProgramaEstaNaDemonstracaoEConcedidoAoAdministrador)
{
    entra();
    std::set<int> codigos;
    coletaCodigos(*janela, codigos);
    // Dialogs that a form runs as it opens (the audit windows' locators) are read and cancelled.
    interface->aoExecutarModal = [&codigos](QDialog &dialogo) {
        coletaCodigos(dialogo, codigos);
        return int(ModalResult::Cancel);
    };
    const QStringList itens = itensComCodigo();
    ASSERT_GT(itens.size(), 50);
    for (const QString &item : itens) {
        if (QWidget *form = acionaDoMenu(item))
            coletaCodigos(*form, codigos);
        else
            ADD_FAILURE() << item.toStdString() << " opened no form";
    }
    coletaCodigosDe<TfrmCadPessoaFisica, TfrmCadEstadoCivil, TfrmCadProfissao, TfrmCadReligiao,
                    TfrmCadTipoAposentadoria, TfrmUltimoDesejo, TfrmCadRegiao, TfrmCadEstado, TfrmCadCidade,
                    TfrmCadDistrito, TfrmCadBairro, TfrmCadLogradouro, TfrmSolicitarTempoExtra,
                    TfrmCadHistoricoCobranca>(codigos);
    for (const int codigo :
         {kCodigoHomologacao, TfrmCadVenda::kAlteraFormaPagamento, TfrmCadVenda::kAlteraTipoVenda})
        codigos.insert(codigo);

    QStringList ausentes, negados;
    for (const int codigo : codigos) {
        if (!existe(codigo))
            ausentes << QString::number(codigo);
        else if (!Local->Permitido(codigo))
            negados << QString::number(codigo);
    }
    EXPECT_TRUE(ausentes.isEmpty()) << "not in segOperacao: " << ausentes.join(", ").toStdString();
    EXPECT_TRUE(negados.isEmpty()) << "not granted to admin: " << negados.join(", ").toStdString();

    // The codes that narrow the cash report exist, and the administrator is not narrowed by them.
    for (const int restricao :
         {TfrmImpCaixaAnaliticoSolv::kUsuarioLimitado, TfrmImpCaixaAnaliticoSolv::kRelatorioUmDia,
          TfrmImpCaixaAnaliticoSolv::kRelatorioTrintaDia}) {
        EXPECT_TRUE(existe(restricao)) << restricao;
        EXPECT_FALSE(Local->Permitido(restricao)) << restricao;
    }
}

TEST_F(AcessosDaDemonstracao, CancelarVendaExclusoesECadastroDePessoaHabilitadosParaOAdministrador)
{
    entra();
    auto *venda = abreDoMenu<TfrmCadVenda>("Venda1");
    ASSERT_NE(venda, nullptr);
    maximizaERestaura(*venda);
    for (const char *item : {"MenuItem1", "MenuItem2", "MenuItem3"}) {
        const QAction *acao = venda->findChild<QAction *>(item);
        ASSERT_NE(acao, nullptr) << item;
        EXPECT_TRUE(acao->isEnabled()) << acao->text().toStdString();
    }

    // Registering a buyer: the person register opens from the sale's buyer button and includes.
    bool pessoasAbertas = false;
    interface->aoExecutarModal = [this, &pessoasAbertas](QDialog &dialogo) {
        auto *pessoas = qobject_cast<TfrmCadPessoaFisica *>(&dialogo);
        if (!pessoas)
            return int(ModalResult::Cancel);
        pessoasAbertas = true;
        dialogo.show();
        QApplication::processEvents();
        QToolButton *inclui = pessoas->findChild<QToolButton *>("tbtInclui");
        EXPECT_TRUE(inclui->isEnabled());
        inclui->click();
        EXPECT_EQ(pessoas->GetOp(), TOperacao::i);
        EXPECT_TRUE(pessoas->findChild<QToolButton *>("tbtGrava")->isEnabled());
        pessoas->findChild<QToolButton *>("tbtCancela")->click();
        dialogo.hide();
        return int(ModalResult::Cancel);
    };
    venda->findChild<QToolButton *>("tbtInclui")->click();
    // A private sale takes its buyer from the person register.
    venda->cbbTipoVenda->setCurrentIndex(venda->cbbTipoVenda->findText("PARTICULAR"));
    venda->findChild<QPushButton *>("btnComprador")->click();
    EXPECT_TRUE(pessoasAbertas);
    for (const auto &mensagem : interface->mensagens)
        EXPECT_FALSE(mensagem.texto.startsWith("Sem permissão")) << mensagem.texto.toStdString();
}

TEST_F(AcessosDaDemonstracao, AuditoriaDeVendaAchaAVendaPeloNumeroOuPeloNomeDoComprador)
{
    entra();
    QString localizador;
    // Demo sale 1, MARIA APARECIDA PEREIRA's on a contract: one invoice paid, two open.
    interface->aoExecutarModal = procuraVenda("MARIA APARECIDA", localizador);
    auto *exclusao = abreDoMenu<TfrmExcluirFaturasVenda>("Venda3");
    ASSERT_NE(exclusao, nullptr);
    EXPECT_EQ(localizador, "TfrmLocalizaVenda");
    EXPECT_EQ(exclusao->Quadro->lblCodigo->text(), "1");
    EXPECT_EQ(exclusao->LsvFaturas->topLevelItemCount(), 2);

    localizador.clear();
    interface->aoExecutarModal = procuraVenda("1", localizador);
    auto *estorno = abreDoMenu<TfrmEstornarFaturasVenda>("Venda2");
    ASSERT_NE(estorno, nullptr);
    maximizaERestaura(*estorno);
    EXPECT_EQ(localizador, "TfrmLocalizaVenda");
    EXPECT_EQ(estorno->Quadro->lblCodigo->text(), "1");
    EXPECT_EQ(estorno->LsvFaturas->topLevelItemCount(), 1);
}
