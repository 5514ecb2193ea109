// Every form of the menu and the tool bar as it opens inside the main window: at least at the size it has
// on its own, within the window's area, nothing of it outside its child window, no label or column cut.

#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "controls/uDBGrid.h"
#include "login/ufrmAlteraSenha.h"
#include "login/ufrmBoasVindas.h"
#include "login/ufrmCadProtocolo.h"
#include "login/ufrmExibirMensagem.h"
#include "login/ufrmProtocolosConcluidosOuRejeitados.h"
#include "login/ufrmSobre.h"
#include "login/ufrmSolicitarTempoExtra.h"
#include "operations/ufrmAtendimentoExclusao.h"
#include "operations/ufrmBaixaRetroativaSolv.h"
#include "operations/ufrmCadDevolucao.h"
#include "operations/ufrmCadLocacao.h"
#include "operations/ufrmCadReserva.h"
#include "operations/ufrmCadVenda.h"
#include "operations/ufrmDocumentosDaBaixa.h"
#include "operations/ufrmEstornarFaturas.h"
#include "operations/ufrmExcluirFaturas.h"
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
#include "registers/ufrmCadComissao.h"
#include "registers/ufrmCadDescontos.h"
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
#include "tests/support/JanelaDaDemonstracao.h"
#include "tests/support/Typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

using testsupport::JanelaDaDemonstracao;

namespace {

// The size the form was designed at, when it sets one.
template <class Form> QSize sozinho()
{
    // Built without a parent, so neither the child window nor the area has influenced its size. Qt
    // sets WA_Resized once a size is given explicitly; without it the result is the invalid
    // QSize(-1, -1), which expandedTo later replaces by the form's size hint.
    Form form;
    return form.testAttribute(Qt::WA_Resized) ? form.size() : QSize();
}

// Ties a way into a form to the size that form has by itself.
struct FormularioDoMenu
{
    // Object name of the menu item or tool button that opens the form.
    const char *item;
    // A function and not a stored size, because this table is built before main() runs and a
    // widget cannot be created before the application object exists. The form is built only when
    // the test calls it.
    std::function<QSize()> tamanhoDesenhado;
};

// Some forms appear twice, such as TfrmCadLocacao under Locao1 and tbtLocacao, since the menu and
// the tool bar are separate routes and each is checked. A form left out of this table is not
// covered by the size test.
const std::vector<FormularioDoMenu> formularios = {
    {"ipodeVenda1", sozinho<TfrmCadTipoVenda>},
    {"Desconto1", sozinho<TfrmCadDescontos>},
    {"Parcelamento1", sozinho<TfrmDefinirValoresParcelas>},
    {"Reserva1", sozinho<TfrmCadReserva>},
    {"Locao1", sozinho<TfrmCadLocacao>},
    {"Venda1", sozinho<TfrmCadVenda>},
    {"ComissesVenda1", sozinho<TfrmCadComissao>},
    {"LiberarLocao1", sozinho<TfrmLiberaLocacao>},
    {"DevoluodeMaterial1", sozinho<TfrmCadDevolucao>},
    {"SolicitaesdeExcluses1", sozinho<TfrmAtendimentoExclusao>},
    {"Locao2", sozinho<TfrmEstornarFaturasLocacao>},
    {"Venda2", sozinho<TfrmEstornarFaturasVenda>},
    {"Locao3", sozinho<TfrmExcluirFaturasLocacao>},
    {"Venda3", sozinho<TfrmExcluirFaturasVenda>},
    {"BaixaRetroativa1", sozinho<TfrmBaixaRetroativaSolv>},
    {"ContratodeLocao1", sozinho<TfrmImpContratoVenda>},
    {"ContratodeLocao2", sozinho<TfrmImpContratoLocacao>},
    {"CaixaAnaltico1", sozinho<TfrmImpCaixaAnaliticoSolv>},
    {"CaixaAnalticoPorFilial1", sozinho<TfrmImpCaixaAnaliticoFilial>},
    {"Recibo1", sozinho<TfrmImpRecibo>},
    {"Carn1", sozinho<TfrmImpCarne>},
    {"RecibodeDevoluo1", sozinho<TfrmImpReciboDevolucao>},
    {"Inadomplncia1", sozinho<TfrmImpInadimplenciaSolv>},
    {"LisadeNotificao1", sozinho<TfrmImpNotificacao>},
    {"Locaes1", sozinho<TfrmSinteticoLocacao>},
    {"SolicitaesdeExcluso1", sozinho<TfrmImpSolicitacao>},
    {"abeladePreos1", sozinho<TfrmImpListaTabelaPrecos>},
    {"DevoluoPorDataeFilial1", sozinho<TfrmImpDevolucao>},
    {"LocaesPorDataeFilial1", sozinho<TfrmImpLocacoes>},
    {"ReservasporDataeFilial1", sozinho<TfrmImpReserva>},
    {"VendasPorDataeFilial1", sozinho<TfrmImpVendas>},
    {"mniVendaPorUsuario", sozinho<TfrmImpVendasUsuario>},
    {"VendasSinttico1", sozinho<TfrmImpVendaSintetica>},
    {"ItensNoDevolvidos1", sozinho<TfrmImpItensNaoDevolvidos>},
    {"ItensNoDevolvidoSinttico1", sozinho<TfrmImpItensNaoDevolvidosSintetico>},
    {"Comparativo1", sozinho<TfrmImpItensNaoDevolvicoComparativo>},
    {"RedutorPorPerformance1", sozinho<TfrmImpRedutorPerformance>},
    {"ItensRecuperados1", sozinho<TfrmImpItensRecuperados>},
    {"LocaesemAbertoComFalecido1", sozinho<TfrmImpLocacoesFalecidos>},
    {"ComissoPorVenda1", sozinho<TfrmImpComissaoVendasSolv>},
    {"BoletimSolvena1", sozinho<TfrmImpBoletimSolvena>},
    {"tbtLocacao", sozinho<TfrmCadLocacao>},
    {"tbtVenda", sozinho<TfrmCadVenda>},
    {"tbtReserva", sozinho<TfrmCadReserva>},
    {"tbtDevolucao", sozinho<TfrmCadDevolucao>},
    {"ToolButton4", sozinho<TfrmImpCarne>},
    {"ToolButton6", sozinho<TfrmImpCaixaAnaliticoSolv>},
    {"ToolButton7", sozinho<TfrmImpInadimplenciaSolv>},
    {"btnTabelaPrecos", sozinho<TfrmTabelaValores>},
    {"tbtMonitoramentoEmissao", sozinho<TfrmMonitoramentoFiscalVenda>},
    {"mniCadastrodeProtocolo1", sozinho<TfrmCadProtocolo>},
};

// What a clerk would see cut in the child window: a control outside it, a label narrower than its text, a
// list whose columns run past its width.
QStringList defeitosDeLayout(QMdiSubWindow &filho)
{
    // Gathers all the defects instead of stopping at the first, so that one run shows everything
    // wrong with a form.
    QStringList defeitos;
    // In the child window's own coordinates, which is why positions are mapped to it below.
    const QRect quadro = filho.rect();
    for (QWidget *w : filho.widget()->findChildren<QWidget *>()) {
        // isVisibleTo leaves out controls on tab pages that are not in front, whose geometry may
        // not have been laid out. Popups, such as a combo's list, are windows of their own and
        // need not fit inside.
        if (!w->isVisibleTo(&filho) || w->isWindow())
            continue;
        const QString nome = QString("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
        // The whole rectangle has to fit: in a child 600 wide, a control at x 550 with a width of
        // 80 is reported although most of it can be seen.
        if (!quadro.contains(QRect(w->mapTo(&filho, QPoint(0, 0)), w->size())))
            defeitos << nome + " lies outside";
        if (auto *rotulo = qobject_cast<QLabel *>(w)) {
            // A label that wraps may be narrower than its text, and a picture has no text to cut.
            // For the others the minimum size hint is the room the text needs.
            if (!rotulo->wordWrap() && rotulo->pixmap().isNull() &&
                rotulo->width() < rotulo->minimumSizeHint().width())
                defeitos << QString("label \"%1\" is cut").arg(rotulo->text());
        }
        QHeaderView *cabecalho = nullptr;
        if (auto *tabela = qobject_cast<QTableView *>(w))
            cabecalho = tabela->horizontalHeader();
        else if (auto *arvore = qobject_cast<QTreeView *>(w))
            cabecalho = arvore->header();
        // Only tables and trees have headings to measure; any other control is finished here.
        if (!cabecalho)
            continue;
        // A list wider than its view scrolls; its headings still show whole.
        auto *vista = static_cast<QAbstractItemView *>(w);
        // Columns wider than the view are a defect only where the horizontal scroll bar is
        // switched off, as the clerk then cannot reach them.
        if (cabecalho->length() > vista->viewport()->width() &&
            vista->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            defeitos << nome + ": columns past its width";
        // Goes by column index in the model, which stays the same when columns are shown in
        // another order. Hidden columns and the last one are not measured.
        for (int coluna = 0; coluna < cabecalho->count(); ++coluna) {
            if (cabecalho->isSectionHidden(coluna) || coluna == cabecalho->count() - 1)
                continue;
            const QString titulo = vista->model()->headerData(coluna, Qt::Horizontal).toString();
            // The heading needs its text width plus 8 pixels: a title 60 wide in a column of 65 is
            // reported, in one of 68 it is not.
            if (cabecalho->sectionSize(coluna) < cabecalho->fontMetrics().horizontalAdvance(titulo) + 8)
                defeitos << QString("%1: heading \"%2\" cut").arg(nome, titulo);
        }
    }
    return defeitos;
}

// The rental-or-sale finder as a clerk answers it: rental Codigo, chosen in the grid.
std::function<int(QDialog &)> escolheALocacao(const QString &codigo)
{
    // The code is copied into the function, which is called long after escolheALocacao has
    // returned.
    return [codigo](QDialog &dialogo) {
        auto *localiza = qobject_cast<TfrmLocalizaVendaLocacao *>(&dialogo);
        // Any other dialog that comes up meanwhile is cancelled, so it cannot hold up the test.
        if (!localiza)
            return int(ModalResult::Cancel);
        // Shown, not executed: this function takes the place of the dialog's modal run, and a
        // nested one would wait for a user.
        localiza->show();
        QApplication::setActiveWindow(localiza);
        // The keys typed below need an active window. EXPECT is used because ASSERT returns
        // without a value, which a function returning int cannot do.
        EXPECT_TRUE(QTest::qWaitForWindowActive(localiza));
        // The first option searches rentals, so the code is not looked up among the sales.
        localiza->rgSolvena->setItemIndex(0);
        // Enter in the text field runs the search, and Return in the grid then takes the row
        // found. In the other order there would be no row to take.
        testsupport::type(*localiza->EdtTextoLocaliza, codigo + "{ENTER}");
        QTest::keyClick(localiza->dbg, Qt::Key_Return);
        // Passes on whatever the dialog set when it closed, so the caller sees the same answer as
        // after a real modal run.
        return localiza->result();
    };
}

// Texts of one column from top to bottom; only the top-level rows are read.
QStringList coluna(const QTreeWidget &lista, int indice)
{
    QStringList textos;
    for (int i = 0; i < lista.topLevelItemCount(); ++i)
        textos << lista.topLevelItem(i)->text(indice);
    return textos;
}

} // namespace

// Opens the forms one at a time, each closed and deleted before the next, so that none is measured
// beside another.
TEST_F(JanelaDaDemonstracao, CadaFormularioAbreNoSeuTamanhoDentroDaArea)
{
    entra();
    // The viewport is the part of the area where child windows can be seen. It is measured once,
    // so the main window must keep its size during the loop.
    const QRect area(QPoint(0, 0), janela->AreaMDI->viewport()->size());
    for (const FormularioDoMenu &formulario : formularios) {
        SCOPED_TRACE(formulario.item);
        // Taken before the menu opens the form, so the separate instance is already destroyed when
        // the real one is created.
        const QSize desenhado = formulario.tamanhoDesenhado();
        QWidget *form = acionaDoMenu(formulario.item);
        // A missing item or form gives null here and stops at the check below with the item's name
        // in the trace.
        auto *filho = form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
        ASSERT_NE(filho, nullptr);
        // Lets pending layout and show events run; sizes read earlier could still be provisional.
        QApplication::processEvents();
        const std::string nome = form->metaObject()->className();
        // What the title bar and borders take from the area. With an area of 1000 by 600 and a
        // frame of 8 by 30, a form has at most 992 by 570: one designed at 1100 by 500 with a hint
        // of 900 by 520 is then asked for 992 by 520.
        const QSize moldura = filho->size() - form->size();
        // What the form asks for, and what it was designed at, as far as the area holds it.
        const QSize pedido = desenhado.expandedTo(form->sizeHint()).boundedTo(area.size() - moldura);
        EXPECT_TRUE(area.contains(filho->geometry())) << nome;
        // Larger is allowed, since a form may be stretched, but smaller is not.
        EXPECT_GE(form->width(), pedido.width()) << nome;
        EXPECT_GE(form->height(), pedido.height()) << nome;
        // Compared with an empty text, so that a failure prints the defects themselves.
        EXPECT_EQ(defeitosDeLayout(*filho).join("; ").toStdString(), "") << nome;
        foto(QString("menu-") + formulario.item);
        filho->close();
        // Without this the closed child would still be waiting for its deletion while the next
        // form opens.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The receipt and the booklet once the clerk has chosen a rental: its holder's name and the invoice list
// show whole.
TEST_F(JanelaDaDemonstracao, ImpressoesMostramOTitularInteiro)
{
    entra();
    // Has to be in place before the item is triggered, because the finder comes up while the form
    // is still opening.
    interface->aoExecutarModal = escolheALocacao("1");
    for (const char *item : {"Recibo1", "Carn1"}) {
        SCOPED_TRACE(item);
        QWidget *form = acionaDoMenu(item);
        auto *filho = form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
        ASSERT_NE(filho, nullptr);
        QApplication::processEvents();
        // The exact text, so a name that was shortened in the data fails here, while one cut only
        // on the screen is found by the layout check.
        EXPECT_EQ(form->findChild<QLabel *>("lblTitular")->text(), "Solicitante : MARIA APARECIDA PEREIRA");
        EXPECT_EQ(defeitosDeLayout(*filho).join("; ").toStdString(), "");
        // Repeats the check after maximizing and restoring, because a layout can fit when first
        // shown and still not shrink back properly.
        maximizaERestaura(*form);
        EXPECT_EQ(defeitosDeLayout(*filho).join("; ").toStdString(), "");
        foto(QString("impressao-") + item);
        filho->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

// Points of the form's own picture where it paints nothing: what lies behind it shows there.
int pontosSemFundo(QWidget &form)
{
    // The format with an alpha channel keeps unpainted points apart from painted ones; without it
    // both would look opaque.
    const QImage foto = form.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Looks at every second point in both directions, a quarter of the picture: at 800 by 380 that
    // is 400 by 190, or 76000 points. A partly transparent point counts as well, because anything
    // below 255 lets the background through.
    int transparentes = 0;
    for (int y = 0; y < foto.height(); y += 2)
        for (int x = 0; x < foto.width(); x += 2)
            transparentes += qAlpha(foto.pixel(x, y)) < 255;
    return transparentes;
}

} // namespace

// While the finder the receipt opens with sits over it, the receipt already has its size and its own face.
TEST_F(JanelaDaDemonstracao, FormularioSobOLocalizadorTemSeuTamanhoESeuFundo)
{
    entra();
    // The checks inside the handler would be skipped without notice if no finder came up, so its
    // having run is checked afterwards.
    bool perguntou = false;
    // Runs while acionaDoMenu has not returned yet, so the receipt is examined in the state the
    // clerk sees behind the finder.
    interface->aoExecutarModal = [&](QDialog &dialogo) {
        perguntou = true;
        // The finder really has to be on the screen here, as it is the receipt lying under it that
        // is being checked.
        dialogo.show();
        QApplication::processEvents();
        // value(0) gives null for an empty list, so the receipt must already be among the child
        // windows when the finder is asked for.
        QWidget *recibo = janela->AreaMDI->subWindowList().value(0)->widget();
        // The size must already be there at this moment, not only after the finder has been
        // answered.
        EXPECT_GE(recibo->width(), 800);
        EXPECT_GE(recibo->height(), 380);
        EXPECT_EQ(pontosSemFundo(*recibo), 0);
        foto("recibo-sob-o-localizador");
        return int(ModalResult::Cancel);
    };
    QWidget *recibo = acionaDoMenu("Recibo1");
    // Cancelling the finder leaves the receipt open, so a form is still returned and can be
    // checked again without the finder over it.
    ASSERT_NE(recibo, nullptr);
    EXPECT_TRUE(perguntou);
    EXPECT_EQ(pontosSemFundo(*recibo), 0);
}

namespace {

// Shows the dialog as its caller runs it and presses Esc where the focus is: true when it closed as
// cancelled.
template <class Dialogo> bool fechaComEsc()
{
    // Needs a dialog that can be built without arguments. It is destroyed on return, so no dialog
    // is left to take the focus from the next one.
    Dialogo dialogo;
    dialogo.setModal(true);
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    QApplication::processEvents();
    // A control with the focus may treat Esc itself, so the key goes where a user's key would go.
    // When nothing has the focus, or something outside this dialog has it, the dialog receives the
    // key directly.
    QWidget *foco = QApplication::focusWidget();
    QTest::keyClick(foco && dialogo.isAncestorOf(foco) ? foco : static_cast<QWidget *>(&dialogo),
                    Qt::Key_Escape);
    QApplication::processEvents();
    // Being hidden is not enough: the caller decides by the result, which must say cancelled.
    return !dialogo.isVisible() && dialogo.result() == int(ModalResult::Cancel);
}

} // namespace

// The dialogs that close on Esc, as cancelled.
TEST_F(JanelaDaDemonstracao, DialogosFechamComEsc)
{
    // Logs in first, so that dialogs which look up the current user or the database find them.
    entra();
    // Holds functions and not dialogs, so that each dialog is created only when its turn comes.
    const std::vector<std::pair<const char *, std::function<bool()>>> dialogos = {
        {"TfrmDocumentosDaBaixa", fechaComEsc<TfrmDocumentosDaBaixa>},
        {"TfrmLocalizaContrato", fechaComEsc<TfrmLocalizaContrato>},
        {"TfrmLocalizaPessoaContrato", fechaComEsc<TfrmLocalizaPessoaContrato>},
        {"TfrmHistorico", fechaComEsc<TfrmHistorico>},
        {"TfrmLocalizaLocacao", fechaComEsc<TfrmLocalizaLocacao>},
        {"TfrmLocalizaVendaLocacao", fechaComEsc<TfrmLocalizaVendaLocacao>},
        {"TfrmLocalizaVenda", fechaComEsc<TfrmLocalizaVenda>},
        {"TfrmAlteraSenha", fechaComEsc<TfrmAlteraSenha>},
        {"TfrmSolicitarTempoExtra", fechaComEsc<TfrmSolicitarTempoExtra>},
        {"TfrmExibirMensagem", fechaComEsc<TfrmExibirMensagem>},
        {"TfrmBoasVindas", fechaComEsc<TfrmBoasVindas>},
        {"TfrmSobre", fechaComEsc<TfrmSobre>},
        {"TfrmProtocolosConcluidosOuRejeitados", fechaComEsc<TfrmProtocolosConcluidosOuRejeitados>},
        {"TfrmUltimoDesejo", fechaComEsc<TfrmUltimoDesejo>},
    };
    // Goes on after a failure and names the dialog, so one run lists all that do not close.
    for (const auto &[nome, fecha] : dialogos)
        EXPECT_TRUE(fecha()) << nome;
}

// Money as a clerk reads it: a fixed number with a decimal comma in the lists, the currency beside it.
TEST_F(JanelaDaDemonstracao, ValoresEmFormatoBrasileiro)
{
    entra();
    // Anchored at both ends: 1234,50 passes, while 1.234,50, 10,5 and R$ 10,00 do not. The lists
    // therefore show no thousands separator and no currency sign.
    const QRegularExpression fixo("^\\d+,\\d\\d$");

    // Filled directly without being shown, since only its texts matter here.
    TfrmListaVendaFaturaAberta vencidas;
    vencidas.MontaLista();
    // An empty list would let the loop below pass without having checked a single value.
    ASSERT_GT(vencidas.LVLista->topLevelItemCount(), 0);
    for (const QString &valor : coluna(*vencidas.LVLista, 4))
        EXPECT_TRUE(fixo.match(valor).hasMatch()) << valor.toStdString();
    // Looks for the amount anywhere in the label, so words around it are allowed; the space after
    // the currency sign is optional.
    EXPECT_TRUE(vencidas.lblValor->text().contains(QRegularExpression("R\\$\\s?\\d+,\\d\\d")))
        << vencidas.lblValor->text().toStdString();

    // The write-off form asks for a rental as it opens; without an answer its invoice list would
    // have nothing to check.
    interface->aoExecutarModal = escolheALocacao("1");
    QWidget *baixa = acionaDoMenu("BaixaRetroativa1");
    ASSERT_NE(baixa, nullptr);
    auto *faturas = baixa->findChild<QTreeWidget *>("LsvFaturas");
    ASSERT_GT(faturas->topLevelItemCount(), 0);
    for (const QString &valor : coluna(*faturas, 3))
        EXPECT_TRUE(fixo.match(valor).hasMatch()) << valor.toStdString();
}

// The sale register's address combos show their prompts, and a launch shows the sale's new payment status
// (demo sale 5 has no invoice yet).
TEST_F(JanelaDaDemonstracao, VendaMostraAvisosDoEnderecoEStatusDoPagamentoAposLancar)
{
    // The first half stays within a new sale that is cancelled again, so that the second half can
    // search for an existing one.
    entra();
    auto *venda = abreDoMenu<TfrmCadVenda>("Venda1");
    ASSERT_NE(venda, nullptr);
    // Starts a new sale, which makes the address combos available for filling in.
    venda->findChild<QToolButton *>("tbtInclui")->click();
    // Before any state is chosen, the city combo already shows its prompt and is not blank.
    EXPECT_EQ(venda->cmbCidade->itemText(0), "-- Selecione uma Cidade -");
    // Choosing a state reloads the cities. If GO were not in the list, findText would give -1 and
    // no state would be selected, which the count below would then bring to light.
    venda->cmbEstado->setCurrentIndex(venda->cmbEstado->findText("GO"));
    ASSERT_GT(venda->cmbCidade->count(), 1);
    // The prompt must survive the reload at position 0; that is also why index 1 is the first real
    // city.
    EXPECT_EQ(venda->cmbCidade->itemText(0), "-- Selecione uma Cidade -");
    venda->cmbCidade->setCurrentIndex(1);
    EXPECT_EQ(venda->cmbBairro->itemText(0), "-- Selecione um Bairro -");
    // A city may have no neighbourhoods beyond the prompt, so this step is taken only when there
    // is one to choose.
    if (venda->cmbBairro->count() > 1)
        venda->cmbBairro->setCurrentIndex(1);
    EXPECT_EQ(venda->cmbLogradouro->itemText(0), "-- Selecione um Logradouro -");
    // Drops the unfinished sale before the search below.
    venda->findChild<QToolButton *>("tbtCancela")->click();

    maximizaERestaura(*venda);
    // Back to the search page, where the text field and its button are.
    venda->PGC->setCurrentIndex(0);
    venda->cmbLocalizaPor->setCurrentIndex(0);
    testsupport::type(*venda->EdtTextoLocaliza, "5");
    venda->findChild<QPushButton *>("BtnLocaliza")->click();
    venda->PGC->setCurrentWidget(venda->tbsDados);
    // The state before the launch, without which the change checked at the end would prove
    // nothing.
    EXPECT_EQ(venda->lblStatusPagamento->text(), "Status do Pagamento: Sem Faturas");
    venda->pgcDados->setCurrentWidget(venda->tbsFaturas);
    // Clicking a disabled button does nothing, so this stops the test with a clear reason.
    ASSERT_TRUE(venda->btnGeraFatura->isEnabled());
    venda->btnGeraFatura->click();
    EXPECT_EQ(interface->mensagens.back().texto, "Faturas Lançadas com Sucesso!");
    // The expected status is read from the database through outraMesa and not written here, so the
    // label has to agree with the stored data. The value is trimmed because it may carry padding.
    EXPECT_EQ(venda->lblStatusPagamento->text(),
              "Status do Pagamento: " +
                  outraMesa
                      .query("SELECT S.dsStatusPagamento FROM vwSlvStatusPagamentoVenda S "
                             "INNER JOIN slvVenda V ON V.idVenda = S.idVenda WHERE V.cdVenda = 5")
                      .value(0, 0)
                      .toString()
                      .trimmed());
    // Label and view could agree on the old status, which would satisfy the comparison above; this
    // makes sure it really changed.
    EXPECT_NE(venda->lblStatusPagamento->text(), "Status do Pagamento: Sem Faturas");
}

// The tool bar shows a picture of its own on each button and its hint, no caption.
TEST_F(JanelaDaDemonstracao, BarraDeFerramentasMostraFigurasEDicas)
{
    entra();
    // Each button's object name with the exact hint expected on it.
    const std::vector<std::pair<const char *, const char *>> botoes = {
        {"ToolButton1", "Procedimentos da Empresa"},
        {"ToolButton2", "Bloqueia o programa, exibindo a janela de Login"},
        {"tbtLocacao", "Cadastro De Locação"},
        {"tbtVenda", "Cadastro de Venda"},
        {"tbtReserva", "Cadastro de Reserva para Locação"},
        {"tbtDevolucao", "Cadastro para Devolução de Material"},
        {"ToolButton4", "Impressão De Carnês"},
        {"ToolButton6", "Impressão de Caixa Analitico"},
        {"ToolButton7", "Impressão do relatório de Inadimplência"},
        {"btnTabelaPrecos", "Tabela de Preços para Venda de Itens"},
        {"tbtMonitoramentoEmissao", "Monitoramento de Emissão Fiscal"},
    };
    // Pictures of the buttons already visited.
    QList<QImage> figuras;
    for (const auto &[nome, dica] : botoes) {
        SCOPED_TRACE(nome);
        auto *botao = janela->findChild<QToolButton *>(nome);
        ASSERT_NE(botao, nullptr);
        EXPECT_EQ(botao->toolTip(), dica);
        EXPECT_EQ(botao->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Drawn at one fixed size, so that pictures can be compared point by point.
        const QImage figura = botao->icon().pixmap(40, 40).toImage();
        // A button without an icon gives a null image and would otherwise show up only as a
        // likeness to another empty one.
        ASSERT_FALSE(figura.isNull());
        // Each picture its own: no two buttons alike.
        EXPECT_FALSE(figuras.contains(figura));
        // Added after the comparison, or each picture would be found equal to itself.
        figuras << figura;
        // What a clerk sees: the picture, no text beside or below it.
        EXPECT_LE(botao->sizeHint().width(), 40 + 16);
    }
    foto("barra-de-ferramentas");
}
