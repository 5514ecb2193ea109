/*
 * Runs a register with a list page and a data page over one query and three stored procedures.
 * Descendants supply the SQL, the parameters and the field transfer; the code here fixes their
 * order. A button sets the state first and then activates a page, whose show step reads that state
 * to clear or load the fields. After a save or a deletion the list is rebuilt through ReabreLista,
 * and its rows are counted apart from its opening.
 */
#include "forms/base/ufrmCad_SP.h"

#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// The query and the procedures take their connection from DM here, so DM must exist before a
// register is created.
TfrmCad_SP::TfrmCad_SP(QWidget *parent)
    : TfrmCad(parent), QRY(DM->ADOConnection1), SPI(DM->ADOConnection1, "dbo.SPItipos"),
      SPU(DM->ADOConnection1, "dbo.SPUtipos"), SPD(DM->ADOConnection1, "dbo.SPDtipos")
{
    criaListas();
}

void TfrmCad_SP::criaListas()
{
    PGC = new QTabWidget(this);
    PGC->setObjectName("PGC");
    tbsLista = new QWidget;
    tbsLista->setObjectName("tbsLista");
    tbsDados = new QWidget;
    tbsDados->setObjectName("tbsDados");
    PGC->addTab(tbsLista, "&Lista");
    PGC->addTab(tbsDados, "&Dados");
    LayoutPrincipal->addWidget(PGC, 1);

    PNL = new QWidget(tbsLista);
    PNL->setObjectName("PNL");
    auto *busca = new QHBoxLayout(PNL);
    busca->setContentsMargins(0, 0, 0, 0);
    auto *rotuloPor = new QLabel("Localizar por:", PNL);
    cmbLocalizaPor = new QComboBox(PNL);
    cmbLocalizaPor->setObjectName("cmbLocalizaPor");
    rotuloPor->setBuddy(cmbLocalizaPor);
    auto *rotuloTexto = new QLabel("Informação a ser pesquisada:", PNL);
    EdtTextoLocaliza = new TMaskEdit(PNL);
    EdtTextoLocaliza->setObjectName("EdtTextoLocaliza");
    EdtTextoLocaliza->setToolTip("Deve se Informar o que se deseja Pesquisar");
    rotuloTexto->setBuddy(EdtTextoLocaliza);
    BtnLocaliza = new QPushButton("Localiza", PNL);
    BtnLocaliza->setObjectName("BtnLocaliza");
    BtnLocaliza->setAutoDefault(false);
    lblQtdResultado = new QLabel("Qtd:", PNL);
    lblQtdResultado->setObjectName("lblQtdResultado");
    lblQtdResultado->setMinimumWidth(80);
    busca->addWidget(rotuloPor);
    busca->addWidget(cmbLocalizaPor);
    busca->addWidget(rotuloTexto);
    busca->addWidget(EdtTextoLocaliza, 1);
    busca->addWidget(BtnLocaliza);
    busca->addWidget(lblQtdResultado);

    dbg = new TDBGrid(tbsLista);
    dbg->setObjectName("dbg");

    pnlBaixo = new QWidget(tbsLista);
    pnlBaixo->setObjectName("pnlBaixo");
    auto *baixo = new QHBoxLayout(pnlBaixo);
    baixo->setContentsMargins(0, 0, 0, 0);
    btnOK = new QPushButton("OK", pnlBaixo);
    btnOK->setObjectName("btnOK");
    btnOK->setAutoDefault(false);
    baixo->addStretch();
    baixo->addWidget(btnOK);

    auto *lista = new QVBoxLayout(tbsLista);
    lista->addWidget(PNL);
    lista->addWidget(dbg, 1);
    lista->addWidget(pnlBaixo);

    // Connected only after both pages were added: adding the first page already raises
    // currentChanged, when the grid did not exist yet.
    connect(PGC, &QTabWidget::currentChanged, this, &TfrmCad_SP::aoMudarPagina);
    connect(dbg, &TDBGrid::linhaEscolhida, this, [this] { dbgDblClick(); });
    AvisaFalhaDeLeitura(dbg);
    connect(BtnLocaliza, &QPushButton::clicked, this, [this] { btnLocalizaClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(EdtTextoLocaliza, &QLineEdit::returnPressed, this, [this] { btnLocalizaClick(); });
    resize(760, 520);
}

void TfrmCad_SP::MontaQry(bool) {}

bool TfrmCad_SP::permitidoPorTag(int codigo) const
{
    return Local->Permitido(codigo);
}

void TfrmCad_SP::FormShow()
{
    TfrmCad::FormShow();
    const int codigoDoForm = property("Tag").toInt();
    // A form with a Tag works out Consulta from the permission for that code; without one,
    // Consulta keeps the value it had before the form was shown.
    if (codigoDoForm != 0)
        Consulta = !permitidoPorTag(codigoDoForm);
    else
        Local->DesabilitaOperacoes(this);
    NaoInclui = !permitidoPorTag(TagInclui);
    NaoAltera = !permitidoPorTag(TagAltera);
    NaoExclui = !permitidoPorTag(TagExclui);

    PGC->setCurrentIndex(0);
    cmbLocalizaPor->setCurrentIndex(cmbLocalizaPor->count() > 0 ? 0 : -1);
    RetornaDados();

    Operacao(TOperacao::b);
    AbreLista(false);
    lblQtdResultado->clear();
    SetVisible();

    pnlBaixo->hide();
    // In pick mode the OK panel appears. If the form is also for consultation only, the tool bar
    // and tabs go, leaving the list page, and a title such as "Cadastro de Cidades" becomes
    // "Localizar Cidades".
    if (Secundaria) {
        pnlBaixo->show();
        if (Consulta) {
            static const QRegularExpression cadastroDe("Cadastro de ",
                                                       QRegularExpression::CaseInsensitiveOption);
            QString titulo = windowTitle();
            const auto encontro = cadastroDe.match(titulo);
            if (encontro.hasMatch()) {
                titulo.replace(encontro.capturedStart(), encontro.capturedLength(), "Localizar ");
                setWindowTitle(titulo);
            }
            ToolBar1->hide();
            PGC->tabBar()->hide();
            PGC->setCurrentIndex(0);
        }
    }
    EdtTextoLocaliza->setFocus();
}

bool TfrmCad_SP::FormKeyDown(QKeyEvent *evento)
{
    // The base sees the key first, so Esc closes the form only when the base has not used it.
    if (TfrmCad::FormKeyDown(evento))
        return true;
    if (evento->key() == Qt::Key_Escape) {
        Fecha(ModalResult::Cancel);
        return true;
    }
    return false;
}

void TfrmCad_SP::aoMudarPagina(int indice)
{
    if (indice == 0)
        tbsListaShow();
    else if (PGC->widget(indice) == tbsDados)
        tbsDadosShow();
}

void TfrmCad_SP::tbsListaShow()
{
    dbg->setFocus();
}

void TfrmCad_SP::tbsDadosShow()
{
    const TOperacao op = GetOp();
    const bool editando = op == TOperacao::i || op == TOperacao::u;
    // Enabling comes before Foco, since a disabled page cannot take the focus. Outside i and u the
    // page is a read-only view of the current row.
    tbsDados->setEnabled(editando);
    if (op == TOperacao::i)
        Limpa();
    else
        SetFields();
    if (editando)
        Foco();
}

// Weaker than registroNaLista, which also asks for an open list that is not empty and not past its
// end.
bool TfrmCad_SP::TemRegistroAtual() const
{
    return QRY.recordIndex() >= 0;
}

bool TfrmCad_SP::registroNaLista() const
{
    return QRY.isOpen() && !QRY.isEmpty() && !QRY.eof();
}

void TfrmCad_SP::MostraDados()
{
    PGC->setCurrentWidget(tbsDados);
}

void TfrmCad_SP::dbgDblClick()
{
    if (!TemRegistroAtual())
        return;
    // In pick mode choosing a row ends the form as OK does; otherwise it opens the data page.
    if (Secundaria) {
        btnOKClick();
        return;
    }
    MostraDados();
}

void TfrmCad_SP::AtivaPagina(QWidget *pagina)
{
    // Setting the page that is already current raises no currentChanged, so the show step has to
    // be run by hand. This happens when Altera is pressed while the data page is showing.
    if (PGC->currentWidget() == pagina)
        aoMudarPagina(PGC->currentIndex());
    else
        PGC->setCurrentWidget(pagina);
}

void TfrmCad_SP::tbtIncluiClick()
{
    // The base call must come first: it sets NaoInclui and the state i, and the show step of the
    // data page relies on that state to clear the fields rather than load them.
    TfrmCad::tbtIncluiClick();
    if (!NaoInclui)
        AtivaPagina(tbsDados);
}

void TfrmCad_SP::tbtAlteraClick()
{
    if (!TemRegistroAtual())
        return;
    TfrmCad::tbtAlteraClick();
    if (!NaoAltera)
        AtivaPagina(tbsDados);
}

void TfrmCad_SP::tbtCancelaClick()
{
    TfrmCad::tbtCancelaClick();
    tbsDados->setEnabled(false);
}

bool TfrmCad_SP::FalhouRetorno(db::StoredProc &procedimento)
{
    procedimento.execute();
    const db::Value retorno = procedimento.param("@retorno");
    // A null "@retorno" counts as success, as does every value but -1. Errors raised by execute
    // pass on to the caller.
    return !retorno.isNull() && retorno.toInt() == -1;
}

bool TfrmCad_SP::ExecutaProcedimentoDaGravacao()
{
    if (GetOp() == TOperacao::i) {
        SetInsert();
        if (FalhouRetorno(SPI)) {
            Local->MSG_OK("Tentativa de Inserir falhou!", true);
            return false;
        }
        // Only an insert takes a key, and only after SPI has succeeded; an altered record already
        // has its own. In a state other than i or u nothing runs and the result is true.
        SetKey();
    } else if (GetOp() == TOperacao::u) {
        SetUpdate();
        if (FalhouRetorno(SPU)) {
            Local->MSG_OK("Tentativa de Alterar falhou!", true);
            return false;
        }
    }
    return true;
}

void TfrmCad_SP::tbtGravaClick()
{
    if (!ValidaGravacao())
        return;
    try {
        // A refused save keeps the record in edition with what the user typed, to be corrected and saved
        // again.
        if (!ExecutaProcedimentoDaGravacao())
            return;
    } catch (const std::exception &erro) {
        // The state stays i or u so that the user can correct and save again.
        Local->MSG_OK(QString("Aconteceu um erro ao tentar gravar: \r\r") + erro.what(), true);
        return;
    }
    // The record is saved and its key taken: whatever follows, a second Grava must not save it again.
    SetOp(TOperacao::b);
    AposProcedimentoDaGravacao();
    ReabreListaAposGravar();
    FinalizaGravacao();
    // This moves only the buttons: Operacao does not store s, so the state stays at the b set
    // above. In pick mode the saved record is then handed over as the choice.
    TfrmCad::tbtGravaClick();
    if (Secundaria)
        btnOKClick();
}

void TfrmCad_SP::FinalizaGravacao()
{
    tbsDados->setEnabled(false);
}

void TfrmCad_SP::MostraRegistroParaExcluir()
{
    if (PGC->currentWidget() == tbsDados)
        tbsDadosShow();
    else
        MostraDados();
}

void TfrmCad_SP::FinalizaExclusao()
{
    PGC->setCurrentWidget(tbsLista);
    tbsDados->setEnabled(false);
}

void TfrmCad_SP::tbtExcluiClick()
{
    if (!TemRegistroAtual())
        return;
    TfrmCad::tbtExcluiClick();
    if (NaoExclui)
        return;
    // The record is put on the screen before the question, so that the user sees what is about to
    // be deleted.
    MostraRegistroParaExcluir();
    if (Local->MSG_SIM_NAO("Deseja realmente excluir este cadastro?") == int(ModalResult::Yes)) {
        try {
            SetDelete();
            if (FalhouRetorno(SPD))
                Local->MSG_OK("Tentativa de Excluir falhou!", true);
            else
                ReabreLista(true);
        } catch (...) {
            // In state d all five buttons are disabled, so the state goes back to b before the
            // error travels on.
            tbtCancelaClick();
            throw;
        }
    }
    Operacao(TOperacao::b);
    FinalizaExclusao();
}

void TfrmCad_SP::btnLocalizaClick()
{
    if (EdtTextoLocaliza->text().isEmpty()) {
        Local->MSG_OK("Informe o que se desejar Pesquisar.", false);
        return;
    }
    Relocaliza();
}

void TfrmCad_SP::Relocaliza()
{
    // The state l lasts while MontaQry builds the SQL, which lets a descendant tell a search from
    // a plain opening through GetOp(). SetOp is used instead of Operacao so that the buttons do
    // not change.
    SetOp(TOperacao::l);
    AbreLista(false);
    MostraQuantidade();
    SetOp(TOperacao::b);
    SetVisible();
}

void TfrmCad_SP::btnOKClick()
{
    // SetFields runs first so that a descendant can take ChaveID from the chosen row. With no
    // current row ChaveID goes out as it stands. A form that is not modal stays open.
    if (TemRegistroAtual())
        SetFields();
    Local->Coringa = QString::number(ChaveID);
    if (isModal())
        done(int(ModalResult::Ok));
}

void TfrmCad_SP::AbreLista(bool PreencherCampos)
{
    // The grid shows the closed list until the new one opens, so that a failure leaves it empty.
    QRY.close();
    dbg->mostraCursor(QRY);
    MontaQry(PreencherCampos);
    QRY.openForBrowsing();
    dbg->mostraCursor(QRY);
}

void TfrmCad_SP::ReabreLista(bool PreencherCampos)
{
    AbreLista(PreencherCampos);
    MostraQuantidade();
    SetVisible();
}

void TfrmCad_SP::ReabreListaAposGravar()
{
    // The record is already in the database here, so the error stops at this point and
    // tbtGravaClick can still finish its remaining steps.
    try {
        ReabreLista(true);
    } catch (const std::exception &erro) {
        Local->MSG_OK(QString("O cadastro foi gravado, mas a lista não pôde ser recarregada: \r\r") +
                          erro.what(),
                      true);
    }
}

void TfrmCad_SP::MostraQuantidade()
{
    // Each request takes a new number, which also cancels the count still awaited. If a second
    // search starts while count 1 is running, contagemPedida_ becomes 2 and the late result is
    // dropped by mostraContagem.
    const int pedido = ++contagemPedida_;
    if (!QRY.hasUnreadRows()) {
        lblQtdResultado->setText("Qtd.: " + QString::number(QRY.recordCount()));
        return;
    }
    lblQtdResultado->setText("Qtd.: ");
    const auto contaNoutraConexao = QRY.countElsewhere();
    if (!contaNoutraConexao) {
        // With no second connection the count waits for the next turn of the event loop, so the
        // form is not held up here. The list may have been closed by then, hence the isOpen test.
        QTimer::singleShot(0, this, [this, pedido] {
            if (!QRY.isOpen())
                return;
            try {
                mostraContagem(pedido, QString::number(QRY.recordCount()), {});
            } catch (const std::exception &erro) {
                mostraContagem(pedido, {}, erro.what());
            }
        });
        return;
    }
    // The outer function runs on a pool thread and must not touch widgets or QRY; it only counts
    // and keeps the number or the error text. An exception must not leave it, as the pool does not
    // handle one. The function it returns runs on the window's thread, and only if the form still
    // exists.
    EmOutraThread([this, pedido, contaNoutraConexao]() -> std::function<void()> {
        QString quantidade, erro;
        try {
            quantidade = QString::number(contaNoutraConexao());
        } catch (const std::exception &falha) {
            erro = falha.what();
        }
        return [this, pedido, quantidade, erro] { mostraContagem(pedido, quantidade, erro); };
    });
}

void TfrmCad_SP::mostraContagem(int pedido, const QString &quantidade, const QString &erro)
{
    // An outdated request loses its error message too, not just its number.
    if (pedido != contagemPedida_)
        return;
    if (!erro.isEmpty()) {
        Local->MSG_OK("Não foi possível contar as linhas da lista: \r\r" + erro, true);
        return;
    }
    lblQtdResultado->setText("Qtd.: " + quantidade);
}
