/*
 * Runs the frame of the main window: login, the steps after it, the background picture and a timer
 * that ends the program when working hours or a usage limit run out. FazerLoginClick drives a
 * login, first from the derived constructor and later from the menu, and FormActivate follows with
 * the checks made once per login. Steps that end the program call EncerraPrograma, which raises
 * encerrando_; the callers then test Encerrando() and stop. The global Local is created and
 * deleted here, and the code in between reads the user's state from it.
 */
#include "app/ufrmPrincipalPai.h"

#include "data/uDM.h"
#include "login/uVersoes.h"
#include "login/ufrmAtualizaCPF.h"
#include "login/ufrmBoasVindas.h"
#include "login/ufrmCadProtocolo.h"
#include "login/ufrmExibirMensagem.h"
#include "login/ufrmPendencias.h"
#include "login/ufrmProtocolosConcluidosOuRejeitados.h"
#include "login/ufrmSolicitarTempoExtra.h"
#include "login/ufrmVisualizaProcedimentos.h"
#include "services/Cores.h"
#include "services/uLocal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <map>

namespace {

const char *const kIndisponivel = "Ainda não disponível";

// The parent owns the label, so callers keep the pointer without deleting it. desenhaFundo reads
// its texts and picture from such labels.
QLabel *rotulo(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(nome);
    l->hide(); // painted into the background picture, under the MDI children
    return l;
}

// Times in the timer's messages.
QString comoHora(const QDateTime &momento)
{
    return momento.time().toString("hh:mm:ss");
}

// Fits spans under a day: 5400 seconds give "01:30:00", but QTime wraps at midnight, so 86400
// would read "00:00:00".
QString comoDuracao(qint64 segundos)
{
    return QTime(0, 0).addSecs(int(segundos)).toString("hh:mm:ss");
}

// The built-in background: a gradient in the system's colour. A vertical gradient loses nothing when
// stretched across, so a narrow strip spares the start a 3.5 MB picture.
QPixmap imagemEmbutida(int corSistema)
{
    QPixmap imagem(8, 720);
    QPainter pintor(&imagem);
    QLinearGradient degrade(0, 0, 0, imagem.height());
    const QColor cor = CorQt(corSistema);
    degrade.setColorAt(0, cor.lighter(170));
    degrade.setColorAt(1, cor.lighter(120));
    pintor.fillRect(imagem.rect(), degrade);
    return imagem;
}

} // namespace

// Without Local there is no message box to use and the error is dropped here; showStartupError
// tests Local first and shows the text itself.
void AppException(const std::exception &erro)
{
    if (Local)
        Local->MSG_OK(QString("ACONTECEU UM ERRO: \r") + QString::fromUtf8(erro.what()), true);
}

// The arguments are read before Local exists, so a bad branch number throws with no services
// object to undo. Local comes next because the background colour is read from it. The login is
// left to the derived constructor, which has to add its menus first.
TfrmPrincipalPai::TfrmPrincipalPai(const QStringList &argumentos,
                                   std::shared_ptr<InterfaceUsuario> interfaceUsuario,
                                   DialogoDeLogin dialogoDeLogin, DialogoDeSenha dialogoDeSenha)
    : dialogoDeLogin_(std::move(dialogoDeLogin)), dialogoDeSenha_(std::move(dialogoDeSenha))
{
    setObjectName("frmPrincipal");
    setMinimumSize(652, 492);
    PrimeiraExecucao = true;
    // Unknown arguments, the program path among them, are passed over; a repeated one takes its
    // last value. The numbers in mid() are the prefix lengths, 6 for "Login=" and 9 for
    // "Servidor=".
    for (const QString &argumento : argumentos) {
        if (argumento.startsWith("Login="))
            Parametros.Login = argumento.mid(6);
        else if (argumento.startsWith("Senha="))
            Parametros.Senha = argumento.mid(6);
        else if (argumento.startsWith("Servidor="))
            Parametros.Servidor = argumento.mid(9);
        else if (argumento.startsWith("Database="))
            Parametros.Database = argumento.mid(9);
        else if (argumento.startsWith("Filial=")) {
            bool ok = true;
            const QString filial = argumento.mid(7).trimmed();
            // "Filial=12" gives 12 and "Filial=" gives 0 with ok still true; "Filial=1a" clears ok
            // and throws.
            Parametros.Filial = filial.isEmpty() ? 0 : filial.toInt(&ok);
            if (!ok)
                throw std::invalid_argument(
                    ("A filial da linha de comando (" + argumento + ") deve ser um número.").toStdString());
        }
    }
    Local = new TLocal(std::move(interfaceUsuario));
    criaAreaPrincipal();
    criaMenusDaBase();
    // Kept as the fallback: desenhaFundo stretches it under a company picture, and
    // aplicaImagemDaEmpresa goes back to it.
    ImagemPadrao = imagemEmbutida(Local->CorSistema);
    ImgPrincipal->setPixmap(ImagemPadrao);
    Local->AreaMDI = AreaMDI;
    tmrRelogio = new QTimer(this);
    tmrRelogio->setObjectName("tmrRelogio");
    // 600000 ms is ten minutes, the same span as the closing warning in verificaExpediente, so a
    // regular tick falls inside that span. The timer is started by FazerLoginClick, not here.
    tmrRelogio->setInterval(600000);
    connect(tmrRelogio, &QTimer::timeout, this, &TfrmPrincipalPai::tmrRelogioTimer);
}

// Qt deletes the child widgets after this body, when Local is already null, so their destructors
// cannot rely on it.
TfrmPrincipalPai::~TfrmPrincipalPai()
{
    delete Local;
    Local = nullptr;
}

void TfrmPrincipalPai::criaAreaPrincipal()
{
    AreaMDI = new QMdiArea(this);
    AreaMDI->setObjectName("AreaMDI");
    setCentralWidget(AreaMDI);
    ImgPrincipal = rotulo(this, "ImgPrincipal");
    lblnmPrograma = rotulo(this, "lblnmPrograma");
    lblNmPrograma2 = rotulo(this, "lblNmPrograma2");
    lbldsPrograma = rotulo(this, "lbldsPrograma");
    LBLUsuario = rotulo(this, "LBLUsuario");
    lblFilial = rotulo(this, "lblFilial");
    LblNmUsuario = rotulo(this, "LblNmUsuario");

    statusBar()->setObjectName("StatusBar1");
    // Panel 4, the user's name, is the wide one that takes the spare width. Panels 0 to 4 are
    // filled by preencheRotulos and panel 5 by the clock.
    for (int i = 0; i < 6; ++i) {
        auto *painel = new QLabel(statusBar());
        painel->setObjectName(QString("StatusBar1_Painel%1").arg(i));
        painel->setMinimumWidth(i == 4 ? 220 : 110);
        statusBar()->addPermanentWidget(painel, i == 4 ? 1 : 0);
        PaineisStatus << painel;
    }

    TLB = addToolBar("TLB");
    TLB->setObjectName("TLB");
    TLB->setIconSize(QSize(40, 40));
    TLB->setMovable(false);
    ToolButton1 = new QToolButton(TLB);
    ToolButton1->setObjectName("ToolButton1");
    ToolButton1->setText("Procedimentos");
    ToolButton1->setIcon(QIcon(":/icones/procedimentos.png"));
    ToolButton1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolButton1->setToolTip("Procedimentos da Empresa");
    connect(ToolButton1, &QToolButton::clicked, this, [] {
        try {
            TfrmVisualizaProcedimentosEmpresa procedimentos;
            Local->Interface().executaModal(procedimentos);
        } catch (const std::exception &erro) {
            AppException(erro);
        }
    });
    TLB->addWidget(ToolButton1);
    ToolButton2 = new QToolButton(TLB);
    ToolButton2->setObjectName("ToolButton2");
    ToolButton2->setText("Bloquear");
    ToolButton2->setIcon(QIcon(":/icones/bloquear.png"));
    ToolButton2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolButton2->setToolTip("Bloqueia o programa, exibindo a janela de Login");
    TLB->addWidget(ToolButton2);
    TLB->addSeparator();
}

// Gives menu items one treatment: the object name, the code as the Tag property when it is not 0,
// and the error handling. An empty acao makes a disabled item, remembered in indisponiveis_, whose
// hint replaces dica.
QAction *TfrmPrincipalPai::AdicionaItem(QMenu *menu, const char *nome, const QString &texto, int tag,
                                        const std::function<void()> &acao, const QString &dica)
{
    QAction *item = menu->addAction(texto);
    item->setObjectName(nome);
    if (tag != 0)
        item->setProperty("Tag", tag);
    if (!dica.isEmpty())
        item->setToolTip(dica);
    if (acao) {
        // The function is copied into the lambda because acao is a reference that may be gone when
        // the click comes. The catch keeps an exception from travelling through Qt's signal code.
        connect(item, &QAction::triggered, this, [acao] {
            try {
                acao();
            } catch (const std::exception &erro) {
                AppException(erro);
            }
        });
    } else {
        item->setEnabled(false);
        item->setToolTip(kIndisponivel);
        indisponiveis_ << item;
    }
    return item;
}

// Run after DesabilitaOperacoes, so an item without a form stays off whatever the permissions did
// to it. QAction and QWidget share no setEnabled, hence the two casts; other objects are passed
// over.
void TfrmPrincipalPai::DesabilitaIndisponiveis()
{
    for (QObject *objeto : indisponiveis_) {
        if (auto *acao = qobject_cast<QAction *>(objeto))
            acao->setEnabled(false);
        else if (auto *widget = qobject_cast<QWidget *>(objeto))
            widget->setEnabled(false);
    }
}

void TfrmPrincipalPai::criaMenusDaBase()
{
    menuBar()->setObjectName("MNU");
    Programa1 = menuBar()->addMenu("&Programa");
    Programa1->setObjectName("Programa1");
    QAction *login = AdicionaItem(
        Programa1, "FazerLogin", "Fazer Login", 0, [this] { FazerLoginClick(); },
        "Bloqueia o programa, exinbindo a janela de Login");
    login->setShortcut(Qt::Key_F2);
    AdicionaItem(Programa1, "AlterarSenha1", "Altera Minha Senha", 0, dialogoDeSenha_);
    Programa1->addSeparator();
    AdicionaItem(Programa1, "mniProtocolosConcludosouRejeitados1", "Protocolos Concluídos ou Rejeitados", 0,
                 [] { MostraProtocolosConcluidos(false); });
    AdicionaItem(Programa1, "mniCadastrodeProtocolo1", "Cadastro de Protocolo", 0, [] {
        TfrmCadProtocolo *cadastro = nullptr;
        Local->CriaForm(cadastro, false);
    });
    Programa1->addSeparator();
    AdicionaItem(Programa1, "ReiniciarProgra2", "&Reiniciar programa", 0,
                 [this] { ReiniciarProgra2Click(); });
    AdicionaItem(Programa1, "InstalarltimaVerso2", "&Instalar Última Versão", 0,
                 [this] { InstalarVersao(true); });
    AdicionaItem(Programa1, "InstalarPenltimaVerso1", "&Instalar Penúltima Versão", 0,
                 [this] { InstalarVersao(false); });
    AdicionaItem(
        Programa1, "FecharPrograma", "&Fechar programa", 0, [this] { close(); }, "Fecha programa");

    Ferramentas1 = menuBar()->addMenu("&Ferramentas");
    Ferramentas1->setObjectName("Ferramentas1");
    AdicionaItem(
        Ferramentas1, "CalculadoradoWindows1", "Calculadora do Windows", 0, [this] { abreCalculadora(); },
        "Abre a Calculadora do Windows");
    AdicionaItem(Ferramentas1, "AlterarMinhaSenha", "Alterar Minha Senha", 0, dialogoDeSenha_,
                 "Altera a senha do usuário logado");
}

void TfrmPrincipalPai::montaMenuJanela()
{
    // clear() deletes the actions this menu owns, and their connections with them, so repeated
    // openings do not pile up entries.
    Janela1->clear();
    AdicionaItem(Janela1, "FecharTodas", "Fechar Todas", 0, [this] {
        // Works on a copy of the list, because closing a window changes the area's own. The newest
        // closes first, and a window that refuses stays open while the rest are still asked.
        const auto janelas = AreaMDI->subWindowList(QMdiArea::CreationOrder);
        for (auto it = janelas.rbegin(); it != janelas.rend(); ++it)
            (*it)->close();
    });
    AdicionaItem(Janela1, "RestaurarTodas", "Restaurar Todas", 0, [this] {
        for (QMdiSubWindow *janela : AreaMDI->subWindowList())
            janela->showNormal();
    });
    AdicionaItem(Janela1, "MinimizarTodas", "Minimizar Todas", 0, [this] {
        for (QMdiSubWindow *janela : AreaMDI->subWindowList())
            janela->showMinimized();
    });
    AdicionaItem(Janela1, "OrganizaremCascata1", "Organizar em Cascata", 0,
                 [this] { AreaMDI->cascadeSubWindows(); });
    Janela1->addSeparator();
    // The open child windows, as the platform lists them under the window menu.
    int numero = 1;
    for (QMdiSubWindow *janela : AreaMDI->subWindowList(QMdiArea::CreationOrder)) {
        // Numbered from 1 with the digit as access key. From 10 on the key is the leading digit,
        // so window 10 shares the key 1 with the first.
        QAction *item = Janela1->addAction(QString("&%1 %2").arg(numero++).arg(janela->windowTitle()));
        item->setCheckable(true);
        item->setChecked(janela == AreaMDI->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, janela] { AreaMDI->setActiveSubWindow(janela); });
    }
}

void TfrmPrincipalPai::showEvent(QShowEvent *evento)
{
    QMainWindow::showEvent(evento);
    if (QScreen *tela = screen())
        setGeometry(tela->availableGeometry());
    setWindowTitle(QApplication::applicationDisplayName() + " - Versão " + Local->Versao);
    // The timer's warnings are not cleared here: the first login's run has already given them.
    desenhaFundo();
}

void TfrmPrincipalPai::resizeEvent(QResizeEvent *evento)
{
    QMainWindow::resizeEvent(evento);
    desenhaFundo();
}

// Repaints the whole background from the labels and pictures, so code that changes one of those
// has to call it afterwards; resizeEvent does so for a new size.
void TfrmPrincipalPai::desenhaFundo()
{
    // The picture centred at the client area's width, the system's name and the user's labels over it.
    const QSize tamanho = AreaMDI->viewport()->size();
    // A pixmap of zero size cannot be painted on.
    if (tamanho.isEmpty())
        return;
    QPixmap fundo(tamanho);
    QPainter pintor(&fundo);
    pintor.drawPixmap(fundo.rect(), ImagemPadrao);
    // Copies of a QPixmap share the cache key, so equal keys mean that no company picture is set
    // and the gradient stays alone.
    if (ImgPrincipal->pixmap().cacheKey() != ImagemPadrao.cacheKey()) {
        const QPixmap imagem =
            ImgPrincipal->pixmap().scaledToWidth(tamanho.width(), Qt::SmoothTransformation);
        // In a 1000 by 600 area a 2000 by 1000 picture shrinks to 1000 by 500 and starts at 50,
        // with the gradient above and below. One that scales to 800 high starts at -100 and loses
        // 100 at each end.
        pintor.drawPixmap(0, (tamanho.height() - imagem.height()) / 2, imagem);
    }
    QFont fonte = font();
    fonte.setPointSize(28);
    fonte.setBold(true);
    pintor.setFont(fonte);
    pintor.setPen(CorQt(Local->CorSistema));
    pintor.drawText(QRect(24, 16, tamanho.width() / 2, 48), Qt::AlignLeft, lblnmPrograma->text());
    fonte.setPointSize(12);
    fonte.setBold(false);
    pintor.setFont(fonte);
    pintor.setPen(CorQt(Local->CorFontesLogin));
    pintor.drawText(QRect(24, 64, tamanho.width() / 2, 24), Qt::AlignLeft, lbldsPrograma->text());
    // Three lines at 16, 40 and 64 from the top, ending 16 pixels short of the right edge.
    int topo = 16;
    for (QLabel *rotuloUsuario : {LBLUsuario, lblFilial, LblNmUsuario}) {
        pintor.drawText(QRect(0, topo, tamanho.width() - 16, 22), Qt::AlignRight, rotuloUsuario->text());
        topo += 24;
    }
    // The painter has to let go of the pixmap before the area takes it.
    pintor.end();
    AreaMDI->setBackground(fundo);
}

// One login cycle: dialog, company picture, steps after login, labels, a first clock check and, on
// later logins, the activation checks. It is refused while child windows are open, so no form
// opened by the previous user stays on screen. A missing dialog function counts as a refused login
// and ends the program.
void TfrmPrincipalPai::FazerLoginClick()
{
    // passoDoRelogio may have stopped the timer for a user without time rules, so a login starts
    // it again.
    tmrRelogio->start();
    if (!AreaMDI->subWindowList().isEmpty()) {
        Local->MSG_OK("Feche todas as janelas antes de Fazer Login.", false);
        return;
    }
    const bool entrou = dialogoDeLogin_ ? dialogoDeLogin_(Parametros) : false;
    if (!entrou) {
        EncerraPrograma();
        return;
    }
    aplicaImagemDaEmpresa();
    // These command-line values serve one login, and the next dialog starts without them. Servidor
    // and Database stay for later logins.
    Parametros.Login.clear();
    Parametros.Senha.clear();
    Parametros.Filial = 0;
    if (Local->Logado) {
        Local->ContinuaAposLogin = true;
        passosAposLogin();
    }
    preencheRotulos();
    Local->MetodosAposLogin();
    // Checks the time rules right away instead of after the first ten minutes, and may end the
    // program.
    tmrRelogioTimer();
    if (Encerrando())
        return;
    // In the first login the flag is still true, and the window's activation will do this work.
    // After a later login the flag is raised again and the checks are called directly, in the base
    // version, which leaves the derived reminders out.
    if (!PrimeiraExecucao) {
        PrimeiraExecucao = true;
        TfrmPrincipalPai::FormActivate();
    }
}

// Chooses the picture and label colour valid today for the user's company. A row for that company
// beats the one for all companies; with neither, the built-in picture returns while the label
// colour stays as it was.
void TfrmPrincipalPai::aplicaImagemDaEmpresa()
{
    const QString empresa = Local
                                ->Volte("SELECT E.nmFantasia FROM tbgEmpresa E WITH (NOLOCK) "
                                        "INNER JOIN tbgFilial F WITH (NOLOCK) ON F.idEmpresa = E.idEmpresa "
                                        "WHERE F.idFilial = :idFilial",
                                        "nmFantasia", "", {{"idFilial", Local->idFilialUsuario}})
                                .toString();
    // dtFim counts as a whole day: 10 March 00:00 plus one day keeps the row valid until 11 March
    // 00:00.
    const db::Dataset imagens = DM->ADOConnection1.query(
        "SELECT imgPrincipal, cdCorLabels, nmFantasiaEmpresa FROM segImagemSistemas WITH (NOLOCK) "
        "WHERE dtInicio <= GETDATE() AND DATEADD(DAY, 1, dtFim) >= GETDATE() "
        "AND (nmFantasiaEmpresa = :empresa OR nmFantasiaEmpresa = '-- TODAS AS EMPRESAS --')",
        {{"empresa", empresa}});
    if (imagens.isEmpty()) {
        ImgPrincipal->setPixmap(ImagemPadrao);
        return;
    }
    // Row 0 stands unless the loop finds the company's own row. With several of those the last one
    // wins, as the loop does not stop at a match.
    int escolhida = 0;
    for (int linha = 0; linha < imagens.rowCount(); ++linha)
        if (imagens.value(linha, "nmFantasiaEmpresa").toString().compare(empresa, Qt::CaseInsensitive) == 0)
            escolhida = linha;
    QPixmap imagem;
    // Bytes that do not decode leave the current picture in place.
    if (imagem.loadFromData(imagens.value(escolhida, "imgPrincipal").toBytes()))
        ImgPrincipal->setPixmap(imagem);
    // A text that is not a colour keeps the colour the labels had.
    if (const auto cor = LeCor(imagens.value(escolhida, "cdCorLabels").toString()))
        Local->CorFontesLogin = *cor;
}

void TfrmPrincipalPai::passosAposLogin()
{
    Local->idUsuarioZUB = int(Local
                                  ->Volte("SELECT idUsuario FROM zubUsuario WITH (NOLOCK) "
                                          "WHERE idUsuarioRerudovavid = :idUsuario",
                                          "idUsuario", 0, {{"idUsuario", Local->idUsuario}})
                                  .toInt());
    if (TfrmBoasVindas::VersaoMudou()) {
        TfrmBoasVindas frmBoasVindas;
        Local->Interface().executaModal(frmBoasVindas);
    }
    mostraMensagens();
    // The order counts: operations are selected, then applied to the window, and
    // DesabilitaIndisponiveis has the last word on items without an action.
    Local->SelecionaOperacoes();
    Local->DesabilitaOperacoes(this);
    DesabilitaIndisponiveis();
    Local->nnLogoEmpresaUsuario = Local->LogomarcaDaEmpresa(Local->idFilialUsuario);
    if (Local->idFilialComputador > 0)
        Local->nmFilialComputador =
            Local
                ->Volte("SELECT nmFilial FROM tbgFilial WITH (NOLOCK) WHERE idFilial = :idFilial", "nmFilial",
                        "", {{"idFilial", Local->idFilialComputador}})
                .toString()
                .trimmed();
    // Where the system refuses to set the clock the program goes on as it is.
    Local->Interface().ajustaRelogio(Local->DataServidor());
}

// The texts are set first and drawn at the end, since the hidden labels show only through
// desenhaFundo. Login and branch are put in capitals; the person's name is kept as stored.
void TfrmPrincipalPai::preencheRotulos()
{
    LBLUsuario->setText(Local->nmLogin.toUpper());
    lblFilial->setText(Local->nmFilial.toUpper());
    LblNmUsuario->setText(Local->Nome);
    lblnmPrograma->setText(Local->nmSistema);
    lblNmPrograma2->setText(Local->nmSistema);
    lbldsPrograma->setText(Local->dsSistema);
    PaineisStatus[0]->setText(Local->nmSistema);
    PaineisStatus[1]->setText("Versão: " + Local->Versao);
    PaineisStatus[2]->setText("Conexão: " + NomeDaConexaoEscolhida());
    PaineisStatus[3]->setText(Local->nmLogin.toUpper());
    PaineisStatus[4]->setText(Local->Nome);
    desenhaFundo();
}

QString TfrmPrincipalPai::NomeDaConexaoEscolhida() const
{
    return Local->Conexao ? Local->Conexao->NomeDaConexao : QString();
}

// ActivationChange comes for gaining and for losing activation, and isActiveWindow() keeps the
// first case. The virtual call reaches the derived FormActivate too. Closing a modal box activates
// the window again, so this runs often and the flags must hold back repeats.
void TfrmPrincipalPai::changeEvent(QEvent *evento)
{
    QMainWindow::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow() && !encerrando_) {
        try {
            FormActivate();
        } catch (const std::exception &erro) {
            AppException(erro);
        }
    }
}

void TfrmPrincipalPai::FormActivate()
{
    if (!PrimeiraExecucao)
        return;
    // Lowered before the dialogs below, because each one gives the activation back to the window
    // when it closes and would otherwise start the sequence again inside itself.
    PrimeiraExecucao = false;
    MostraProtocolosConcluidos(true);
    // Tested after each step, since a dialog's event loop also lets the clock run, and the clock
    // can end the program meanwhile.
    if (Encerrando())
        return;
    verificaPendencias();
    if (Encerrando())
        return;
    if (Local->flLimitaFunerarioGestorPendencias)
        anunciaLimiteDeUso();
    if (Encerrando())
        return;
    capturaCPF();
}

// Goes through the kinds of pending item in the order of kTiposDePendencia, not of the rows, and
// runs the check of those marked for this user. A row whose kind is outside that list has no
// effect.
void TfrmPrincipalPai::verificaPendencias()
{
    const db::Dataset avisos = DM->ADOConnection1.query(
        "SELECT idTipoAviso, flApenasNotifica FROM segUsuarioBloqueioAvisos WITH (NOLOCK) "
        "WHERE idUsuario = :idUsuario ORDER BY idBloqueio",
        {{"idUsuario", Local->idUsuario}});
    // The rows come by idBloqueio, so a kind stored first as false and then as true ends as true.
    std::map<int, bool> marcadas; // kind -> notice only; a later row of a kind wins
    for (int linha = 0; linha < avisos.rowCount(); ++linha)
        marcadas[int(avisos.value(linha, "idTipoAviso").toInt())] =
            avisos.value(linha, "flApenasNotifica").toBool();
    for (const int tipo : kTiposDePendencia) {
        const auto marcada = marcadas.find(tipo);
        if (marcada == marcadas.end())
            continue;
        const std::unique_ptr<TfrmPendenciaBase> pendencia = CriaPendencia(tipo);
        pendencia->flApenasNotifica = marcada->second;
        // The form asks for the end of the program through this callback; the test below then
        // stops the loop before the next kind.
        pendencia->aoEncerrarPrograma = [this] { EncerraPrograma(); };
        pendencia->VerificaPendencias();
        if (Encerrando())
            return;
    }
}

// A later login keeps the end already set: logging in again never lengthens the limit.
void TfrmPrincipalPai::anunciaLimiteDeUso()
{
    // There is no default: a missing parameter becomes an error for the caller's handler, and no
    // limit is set.
    const db::Value minutos = Local->Volte(
        "SELECT vlInteger FROM cntParametro WITH (NOLOCK) WHERE idParametro = 9239", "vlInteger");
    if (minutos.isNull())
        throw std::runtime_error("O parâmetro 9239 (minutos de uso com pendências) não está cadastrado.");
    const int n = int(minutos.toInt());
    Local->MSG_OK(
        "Você Possui Pendências de Aceite.\rVocê Terá Apenas " + QString::number(n) +
            " Mintuos de Uso do sistema.\rCorrija as pendências para se ter o uso liberado sem restrições",
        false);
    // Counted from after the message, by the server's clock. With 30 minutes, 09:00 gives 09:30; a
    // login at 09:20 works out 09:50, and the earlier 09:30 stays.
    const QDateTime fim = Local->DataServidor().addSecs(qint64(n) * 60);
    if (!DataHoraFinalBloqueio.isValid() || fim < DataHoraFinalBloqueio)
        DataHoraFinalBloqueio = fim;
    tmrRelogio->start();
}

// One form is reused for the whole dataset and loaded with a row before each showing, so the user
// sees the messages one at a time in the dataset's order.
void TfrmPrincipalPai::mostraMensagens()
{
    const db::Dataset mensagens =
        MensagensNaoLidas(Local->idUsuario, Local->idFilialUsuario, Local->DataServidor().date());
    if (mensagens.isEmpty())
        return;
    TfrmExibirMensagem form;
    for (int linha = 0; linha < mensagens.rowCount(); ++linha) {
        form.Carrega(mensagens, linha);
        Local->Interface().executaModal(form);
    }
}

// Asks for the CPF only while it is empty and the user id is above 0. A cancelled form leaves it
// empty, so a later login cycle can ask again.
void TfrmPrincipalPai::capturaCPF()
{
    if (!Local->CPF.isEmpty() || Local->idUsuario <= 0)
        return;
    TfrmAtualizaCPF captura;
    captura.lblPessoa->setText(Local->Nome);
    captura.idPessoa = Local->idUsuario;
    captura.AtualizaFuncionario = true;
    if (Local->Interface().executaModal(captura) == int(ModalResult::Ok))
        Local->CPF = captura.CPF();
}

void MostraProtocolosConcluidos(bool SoComProtocolos)
{
    TfrmProtocolosConcluidosOuRejeitados protocolos;
    // MontaProtocolos stands on the left because it fills the list and must run in both cases. The
    // activation passes true, and an empty list then stays silent; the menu passes false and the
    // form opens anyway.
    if (protocolos.MontaProtocolos() > 0 || !SoComProtocolos)
        Local->Interface().executaModal(protocolos);
}

// Three cases in order: an end already decided passes without a question, open child windows
// refuse the close, and otherwise the user confirms. EncerraPrograma relies on the first case.
void TfrmPrincipalPai::closeEvent(QCloseEvent *evento)
{
    if (encerrando_) {
        evento->accept();
        return;
    }
    if (!AreaMDI->subWindowList().isEmpty()) {
        Local->MSG_OK("Feche todas as janelas primeiro.", false);
        evento->ignore();
        return;
    }
    if (Local->MSG_SIM_NAO("Deseja realmente sair do programa?") == int(ModalResult::Yes))
        evento->accept();
    else
        evento->ignore();
}

// The flag goes up before the request to end, so a close event, an activation or a tick that
// follows finds the program already ending. Callers still have to return by themselves.
void TfrmPrincipalPai::EncerraPrograma()
{
    encerrando_ = true;
    Local->Interface().encerraPrograma(0);
}

void TfrmPrincipalPai::ReiniciarProgra2Click()
{
    if (Local->MSG_SIM_NAO("Deseja reiniciar o aplicativo?") != int(ModalResult::Yes))
        return;
    // The new run gets the login and the branch, never the password: its login dialog asks for it.
    Local->Interface().iniciaProcesso(
        QCoreApplication::applicationFilePath(),
        {"Login=" + Local->nmLogin, "Filial=" + QString::number(Local->idFilialUsuario)});
    EncerraPrograma();
}

void TfrmPrincipalPai::abreCalculadora()
{
#ifdef Q_OS_WIN
    const QString programa = "calc.exe";
#else
    QString programa;
    // The first candidate found wins. When none is, programa ends empty, which leads to the same
    // message as a failed start.
    for (const char *candidato : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        programa = QStandardPaths::findExecutable(candidato);
        if (!programa.isEmpty())
            break;
    }
#endif
    if (programa.isEmpty() || !Local->Interface().iniciaProcesso(programa, {}))
        Local->MSG_OK("Não foi possível abrir a calculadora.", false);
}

void TfrmPrincipalPai::tmrRelogioTimer()
{
    // A run that starts inside another run's message box or overtime form leaves the work to that run.
    if (relogioEmExecucao_ || encerrando_)
        return;
    // Covers the step and its error message, since both can open boxes whose event loop lets the
    // timer fire again. It is cleared after the catch, so a failed step does not block later
    // ticks.
    relogioEmExecucao_ = true;
    try {
        passoDoRelogio();
    } catch (const std::exception &erro) {
        AppException(erro);
    }
    relogioEmExecucao_ = false;
}

void TfrmPrincipalPai::passoDoRelogio()
{
    // The working clock is the server's time of this run, so a window blocked by a dialog or a sleeping
    // computer cannot carry the day past its end.
    const QDateTime agora = Local->DataServidor();
    // The date stays invalid until anunciaLimiteDeUso sets it, so the flag alone ends nothing.
    if (Local->flLimitaFunerarioGestorPendencias && DataHoraFinalBloqueio.isValid() &&
        agora >= DataHoraFinalBloqueio) {
        Local->MSG_OK("O Limite Definido Para Uso devido ter Bloqueio de Pendências Foi Atingido.\rO Sistema "
                      "Será Fechado a seguir.\rRegularize as Pendências para Utilizar o Sistema Normalmente!",
                      true);
        EncerraPrograma();
        return;
    }
    if (Local->Logado && Local->FuncionarioTemHorario) {
        Local->dtServidor = agora;
        if (!verificaExpediente(agora))
            return;
        PaineisStatus[5]->setText(agora.time().toString("hh:mm"));
    }
    // Neither time rule applies to this user, so further ticks would have nothing to check; the
    // next login restarts the timer.
    if (!Local->FuncionarioTemHorario && !Local->flLimitaFunerarioGestorPendencias) {
        tmrRelogio->stop();
        PaineisStatus[5]->clear();
    }
}

// False when the program ends: no rule today, before the start or after the end of the working day.
bool TfrmPrincipalPai::verificaExpediente(const QDateTime &relogio)
{
    if (!Local->DiaComRegraDefinida) {
        Local->MSG_Simples("Você não possui expediente cadastrado para o dia de hoje.\r\rO Sistema será "
                           "fechado!");
        EncerraPrograma();
        return false;
    }
    // Exactly at the start the user may work. At 07:30 with a start of 08:00 the message says
    // 00:30:00.
    if (Local->DataHoraInicioExpediente > relogio) {
        // AvisouTempo holds back a second message, not the end: EncerraPrograma runs either way.
        if (!AvisouTempo) {
            AvisouTempo = true;
            Local->MSG_Simples("Faltam " + comoDuracao(relogio.secsTo(Local->DataHoraInicioExpediente)) +
                               " para começar seu expediente." + "\r" + "\r" +
                               "O início está cadastrado para " + comoHora(Local->DataHoraInicioExpediente) +
                               "\r" + "\r" + "O Sistema será fechado!");
        }
        EncerraPrograma();
        return false;
    }
    // Extra time is looked up only once the end has passed. With an end of 18:00 and 19:00 found
    // here, a tick at 18:05 moves the end to 19:00 and the test below lets the work go on. MAX
    // gives null when no row of today matches.
    if (relogio > Local->DataHoraFimExpediente) {
        const db::Value aprovado =
            Local->Volte("SELECT MAX(tempoSolicitado) dtHoraFim FROM tbgSolicitacaoHoraExtra WITH (NOLOCK) "
                         "WHERE CAST(tempoSolicitado AS DATE) = CAST(GETDATE() AS DATE) AND idStatus = 3 "
                         "AND idUsuarioSolicita = :idUsuario",
                         "dtHoraFim", db::Params{{"idUsuario", Local->idUsuario}});
        if (!aprovado.isNull() && aprovado.toDateTime() != Local->DataHoraFimExpediente) {
            Local->DataHoraFimExpediente = aprovado.toDateTime();
            AvisoFechamento = false; // a new end gets its own closing warning
        }
    }
    // The same test again, on an end that may just have moved. The request offered here does not
    // cancel the closing: the program ends after the answer.
    if (relogio > Local->DataHoraFimExpediente) {
        if (!AvisouTempo) {
            AvisouTempo = true;
            Local->MSG_Simples("O horário do seu expediente encerrou às " +
                               comoHora(Local->DataHoraFimExpediente) + "\r\r" + "O Sistema será fechado!");
            ofereceTempoExtra();
        }
        EncerraPrograma();
        return false;
    }
    // The comparison is strict: for an end at 18:00, 17:50:00 gives no warning and 17:50:01 does.
    // AvisoFechamento holds it to one warning per end.
    if (relogio.addSecs(600) > Local->DataHoraFimExpediente && !AvisouTempo && !AvisoFechamento) {
        AvisoFechamento = true;
        Local->MSG_Simples("Faltam menos de 10 minutos para encerrar o seu expediente.\r\r" +
                           comoHora(Local->DataHoraFimExpediente) +
                           " O sistema será FECHADO automaticamente!" + "\r\r" +
                           "Finalize e salve suas atividades.");
        ofereceTempoExtra();
    }
    return true;
}

void TfrmPrincipalPai::ofereceTempoExtra()
{
    if (Local->MSG_SIM_NAO("Deseja Solicitar Tempo Extra?") != int(ModalResult::Yes))
        return;
    TfrmSolicitarTempoExtra pedido(this);
    Local->Interface().executaModal(pedido);
}

// IDNumero picks the row, 1 for the latest version and 2 for the one before. Without such a row
// nothing happens. A refusal, or false from InstalaVersao, leaves the program running.
void TfrmPrincipalPai::InstalarVersao(bool Ultima)
{
    const db::Dataset versoes =
        DM->ADOConnection1.query(versoes::SqlDuasUltimas(), {{"nmSistema", Local->nmSistema}});
    const int procurada = Ultima ? 1 : 2;
    for (int linha = 0; linha < versoes.rowCount(); ++linha) {
        if (versoes.value(linha, "IDNumero").toInt() != procurada)
            continue;
        const auto campo = [&](const char *nome) { return versoes.value(linha, nome).toString().trimmed(); };
        if (Local->MSG_SIM_NAO("A versão que será instalada é: " + campo("nnVersao") + "\r\r" +
                               "DESEJA INSTALAR?") != int(ModalResult::Yes))
            return;
        if (Local->InstalaVersao(campo("dsArquivoOrigem1"), campo("dsArquivoOrigem2"),
                                 campo("dsArquivoDestino"), campo("dsParametros")))
            EncerraPrograma();
        return;
    }
}
