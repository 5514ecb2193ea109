#include "login/ufrmCadProtocolo.h"

#include "controls/IntegerEdt.h"
#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
const QString kFormatoDataHora = QStringLiteral("dd/MM/yyyy HH:mm");
const QString kMascaraData = QStringLiteral("!99/99/9999;1;_");

enum IndiceDaBusca { BuscaNumero, BuscaTitulo, BuscaStatus, BuscaData };

QLineEdit *campo(QWidget *pai, const char *nome, int tamanho, bool somenteLeitura)
{
    auto *edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    if (tamanho > 0)
        edit->setMaxLength(tamanho);
    edit->setReadOnly(somenteLeitura);
    return edit;
}

QTreeWidget *lista(QWidget *pai, const char *nome, const QStringList &colunas)
{
    auto *lsv = new QTreeWidget(pai);
    lsv->setObjectName(nome);
    lsv->setRootIsDecorated(false);
    lsv->setHeaderLabels(colunas);
    lsv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return lsv;
}

QString texto(const db::Dataset &linhas, int linha, const char *campo)
{
    return linhas.value(linha, campo).toString().trimmed();
}

// Fills a fixed-list combo: the prompt with key 0, then one item per row; the item of `chave` is
// selected, the prompt when the key is below 1 or not listed.
void MontaComboComChave(QComboBox *combo, const QString &primeiro, const db::Dataset &linhas,
                        const char *campoChave, const char *campoTexto, int chave)
{
    combo->clear();
    combo->addItem(primeiro, 0);
    for (int linha = 0; linha < linhas.rowCount(); ++linha)
        combo->addItem(texto(linhas, linha, campoTexto), int(linhas.value(linha, campoChave).toInt()));
    if (linhas.isEmpty())
        return;
    const int indice = chave < 1 ? 0 : combo->findData(chave);
    combo->setCurrentIndex(indice < 0 ? 0 : indice);
}

// A transfer's state: the attachment buttons disabled, the button's caption "Aguarde..." and the
// hourglass; all of it back as it was when the transfer ends, however it ends.
class TransferenciaEmCurso
{
public:
    TransferenciaEmCurso(QList<QPushButton *> botoes, QPushButton *botao)
        : botoes_(std::move(botoes)), botao_(botao), legenda_(botao->text())
    {
        for (QPushButton *b : botoes_) {
            habilitados_ << b->isEnabled();
            b->setEnabled(false);
        }
        botao_->setText("Aguarde...");
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TransferenciaEmCurso()
    {
        QApplication::restoreOverrideCursor();
        botao_->setText(legenda_);
        for (int i = 0; i < botoes_.size(); ++i)
            botoes_[i]->setEnabled(habilitados_[i]);
    }
    TransferenciaEmCurso(const TransferenciaEmCurso &) = delete;
    TransferenciaEmCurso &operator=(const TransferenciaEmCurso &) = delete;

private:
    QList<QPushButton *> botoes_;
    QList<bool> habilitados_;
    QPushButton *botao_;
    QString legenda_;
};

void repinta(QWidget *widget)
{
    widget->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

QString NomeArmazenadoDoAnexo(const QDateTime &momento, const QString &caminhoLocal)
{
    return momento.toString("yyMMddHHmmss") + "-" +
           TGeral::TrocaCaracterEspecial(QFileInfo(caminhoLocal).fileName(), true);
}

void PreencheHistoricoDoProtocolo(QTreeWidget *lista, int idProtocolo)
{
    lista->clear();
    const db::Dataset linhas = DM->ADOConnection1.query(
        "SELECT H.*, P.nmPessoa AS nmUsuario, ISNULL(E.idEquipamento, 0) AS idEquipamento, "
        "E.nnTombamentoNUSO "
        "FROM ProHistorico H "
        "LEFT JOIN proEquipamento E ON E.idEquipamento = H.idEquipamento "
        "INNER JOIN segUSuario U ON U.idPessoa = H.idUsuario "
        "INNER JOIN vwPessoa P ON P.idPessoa = U.idPessoa "
        "WHERE H.idProtocolo = :idProtocolo ORDER BY H.dtHistorico",
        {{"idProtocolo", idProtocolo}});
    for (int linha = 0; linha < linhas.rowCount(); ++linha) {
        auto *item = new QTreeWidgetItem(lista);
        item->setText(0, linhas.value(linha, "dtHistorico").toDateTime().toString(kFormatoDataHora));
        item->setData(0, Qt::UserRole, int(linhas.value(linha, "idHistorico").toInt()));
        item->setText(1, linhas.value(linha, "dsHistorico").toString());
        item->setText(2, texto(linhas, linha, "nmUsuario"));
        item->setData(2, Qt::UserRole, int(linhas.value(linha, "idUsuario").toInt()));
        item->setText(3, texto(linhas, linha, "nnTombamentoNUSO"));
        item->setData(3, Qt::UserRole, int(linhas.value(linha, "idEquipamento").toInt()));
    }
}

TfrmCadProtocolo::TfrmCadProtocolo(QWidget *parent)
    : TfrmCad_SPMestreDetalhe(parent), SPIproArquivoProtocolo(DM->ADOConnection1, "SPIproArquivoProtocolo"),
      SPDproArquivoProtocolo(DM->ADOConnection1, "SPDproArquivoProtocolo;1")
{
    setObjectName("frmCadProtocolo");
    setWindowTitle("Cadastro de Protocolo");
    QtdAbasFixas = 1;
    cmbLocalizaPor->clear();
    cmbLocalizaPor->addItems({"Número", "Título", "Status", "Data"});
    criaPaginaPrincipal();
    criaPaginasDeDetalhe();

    SPI.setProcedureName("dbo.SPIproProtocolo2");
    SPI.declare("@idProtocolo", db::ParamDirection::Out, db::Type::Integer);
    SPI.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPD.setProcedureName("dbo.SPDproProtocolo");
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPIproArquivoProtocolo.declare("@idArquivoProtocolo", db::ParamDirection::Out, db::Type::Integer);
    SPIproArquivoProtocolo.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPDproArquivoProtocolo.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);

    connect(cmbLocalizaPor, &QComboBox::activated, this, [this] { cmbLocalizaPorChange(); });
    connect(cmbDestino, &QComboBox::activated, this, [this] { MontaAssunto(); });
    connect(pgcDados, &QTabWidget::currentChanged, this, &TfrmCadProtocolo::aoMudarPaginaDeDados);
    connect(btnAnexar, &QPushButton::clicked, this, [this] { btnAnexarClick(); });
    connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });
    connect(btnExcluirAnexo, &QPushButton::clicked, this, [this] { btnExcluirAnexoClick(); });
    connect(lsvAnexos, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!lsvAnexos->selectedItems().isEmpty())
            btnDownloadClick();
    });
    connect(chbMarcarTodosAnexos, &QCheckBox::clicked, this, [this](bool marcado) {
        for (int i = 0; i < lsvAnexos->topLevelItemCount(); ++i)
            lsvAnexos->topLevelItem(i)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
    });
    resize(820, 560);
}

TfrmCadProtocolo::~TfrmCadProtocolo() = default;

void TfrmCadProtocolo::criaPaginaPrincipal()
{
    pgcDados->setTabText(0, "Protocolo");
    edtNnProtocolo = new TIntegerEdt(tbsPrincipal);
    edtNnProtocolo->setObjectName("edtNnProtocolo");
    edtNnProtocolo->setReadOnly(true);
    edtDtProtocolo = new TMaskEdit(tbsPrincipal);
    edtDtProtocolo->setObjectName("edtDtProtocolo");
    edtDtProtocolo->setEditMask(kMascaraData);
    edtDtProtocolo->setReadOnly(true);
    edtHhProtocolo = new TMaskEdit(tbsPrincipal);
    edtHhProtocolo->setObjectName("edtHhProtocolo");
    edtHhProtocolo->setEditMask("!99:99;1;_");
    edtHhProtocolo->setReadOnly(true);
    edtDsTitulo = campo(tbsPrincipal, "edtDsTitulo", 50, false);
    edtDsEmail = campo(tbsPrincipal, "edtDsEmail", 50, false);
    edtDsTelefone = campo(tbsPrincipal, "edtDsTelefone", 30, false);
    edtNmSolicitante = campo(tbsPrincipal, "edtNmSolicitante", 0, true);
    edtNmFilial = campo(tbsPrincipal, "edtNmFilial", 0, true);
    edtNmStatusSolicitacao = campo(tbsPrincipal, "edtNmStatusSolicitacao", 0, true);
    redDsSolicitacao = new QTextEdit(tbsPrincipal);
    redDsSolicitacao->setObjectName("redDsSolicitacao");
    redDsSolicitacao->setAcceptRichText(false);
    cmbDestino = new QComboBox(tbsPrincipal);
    cmbDestino->setObjectName("cmbDestino");
    cmbAssunto = new QComboBox(tbsPrincipal);
    cmbAssunto->setObjectName("cmbAssunto");

    auto *numero = new QHBoxLayout;
    numero->addWidget(edtNnProtocolo);
    numero->addWidget(new QLabel("Data", tbsPrincipal));
    numero->addWidget(edtDtProtocolo);
    numero->addWidget(new QLabel("Hora", tbsPrincipal));
    numero->addWidget(edtHhProtocolo);
    numero->addStretch();
    auto *layout = new QFormLayout(tbsPrincipal);
    layout->addRow("Número", numero);
    layout->addRow("Solicitante", edtNmSolicitante);
    layout->addRow("Filial", edtNmFilial);
    layout->addRow("Status da Solicitação", edtNmStatusSolicitacao);
    layout->addRow("Destino", cmbDestino);
    layout->addRow("Assunto", cmbAssunto);
    layout->addRow("Título", edtDsTitulo);
    layout->addRow("E-mail", edtDsEmail);
    layout->addRow("Telefone", edtDsTelefone);
    layout->addRow("Texto", redDsSolicitacao);
}

void TfrmCadProtocolo::criaPaginasDeDetalhe()
{
    tbsAnexos = new QWidget;
    tbsAnexos->setObjectName("tbsAnexos");
    lsvAnexos = lista(tbsAnexos, "lsvAnexos", {"Nome do arquivo", "Tamanho"});
    lsvAnexos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lsvAnexos->setColumnWidth(0, 520);
    btnDownload = new QPushButton("Download", tbsAnexos);
    btnDownload->setObjectName("btnDownload");
    btnAnexar = new QPushButton("Anexar", tbsAnexos);
    btnAnexar->setObjectName("btnAnexar");
    btnExcluirAnexo = new QPushButton("Excluir", tbsAnexos);
    btnExcluirAnexo->setObjectName("btnExcluirAnexo");
    chbMarcarTodosAnexos = new QCheckBox("Marcar todos", tbsAnexos);
    chbMarcarTodosAnexos->setObjectName("chbMarcarTodosAnexos");
    for (QPushButton *botao : {btnDownload, btnAnexar, btnExcluirAnexo})
        botao->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(chbMarcarTodosAnexos);
    botoes->addStretch();
    botoes->addWidget(btnDownload);
    botoes->addWidget(btnAnexar);
    botoes->addWidget(btnExcluirAnexo);
    auto *anexos = new QVBoxLayout(tbsAnexos);
    anexos->addWidget(lsvAnexos, 1);
    anexos->addLayout(botoes);
    pgcDados->addTab(tbsAnexos, "Anexos");

    tbsHistorico = new QWidget;
    tbsHistorico->setObjectName("tbsHistorico");
    lsvHistorico = lista(tbsHistorico, "lsvHistorico", {"Data", "Descrição", "Usuário", "Nº Equip"});
    lsvHistorico->setColumnWidth(0, 120);
    lsvHistorico->setColumnWidth(1, 380);
    auto *historico = new QVBoxLayout(tbsHistorico);
    historico->addWidget(new QLabel("Histórico da solicitação", tbsHistorico));
    historico->addWidget(lsvHistorico, 1);
    pgcDados->addTab(tbsHistorico, "Histórico");

    tbsEquipamentos = new QWidget;
    tbsEquipamentos->setObjectName("tbsEquipamentos");
    lsvEquipamento =
        lista(tbsEquipamentos, "lsvEquipamento", {"Nº Tomb. NUSO", "Marca", "Modelo", "Descrição"});
    auto *equipamentos = new QVBoxLayout(tbsEquipamentos);
    equipamentos->addWidget(new QLabel("Equipamentos da solicitação", tbsEquipamentos));
    equipamentos->addWidget(lsvEquipamento, 1);
    pgcDados->addTab(tbsEquipamentos, "Equipamentos");
}

void TfrmCadProtocolo::FormShow()
{
    TfrmCad_SPMestreDetalhe::FormShow();
    cmbLocalizaPorChange();
    // Lookup-only without pick mode: the protocol is shown, nothing is saved and its files stay.
    const bool somenteConsulta = Consulta && !Secundaria;
    ToolBar1->setVisible(!somenteConsulta);
    btnAnexar->setVisible(!somenteConsulta);
    btnExcluirAnexo->setVisible(!somenteConsulta);
}

void TfrmCadProtocolo::cmbLocalizaPorChange()
{
    EdtTextoLocaliza->setEditMask(cmbLocalizaPor->currentIndex() == BuscaData ? kMascaraData : QString());
}

QString TfrmCadProtocolo::CondicaoDaBusca()
{
    const QString digitado = EdtTextoLocaliza->text().trimmed();
    switch (cmbLocalizaPor->currentIndex()) {
    case BuscaNumero: {
        bool numero = false;
        const int valor = digitado.toInt(&numero);
        if (!numero || digitado.startsWith('-') || digitado.startsWith('+'))
            return "1 = 0";
        QRY.setParam("nnProtocolo", valor);
        return "P.nnProtocolo = :nnProtocolo";
    }
    case BuscaTitulo:
        QRY.setParam("texto", "%" + digitado + "%");
        return "P.dsTitulo LIKE :texto";
    case BuscaStatus:
        QRY.setParam("texto", "%" + digitado + "%");
        return "SS.nmStatusSolicitacao LIKE :texto";
    case BuscaData: {
        const QDate dia = QDate::fromString(digitado, kFormatoData);
        if (!dia.isValid())
            return "1 = 0";
        QRY.setParam("dtInicio", dia.startOfDay());
        QRY.setParam("dtFim", dia.addDays(1).startOfDay());
        return "P.dtProtocolo >= :dtInicio AND P.dtProtocolo < :dtFim";
    }
    default:
        return "1 = 0";
    }
}

void TfrmCadProtocolo::MontaQry(bool PreencherCampos)
{
    const TOperacao op = GetOp();
    QRY.params().clear();
    QString sql = QString(op == TOperacao::l ? "SELECT " : "SELECT TOP 30 ") +
                  "P.idProtocolo, P.nnProtocolo, P.dtProtocolo, PU.nmPessoa, PU.nmPessoa AS nmSolicitante, "
                  "P.dsTitulo, FL.idFilial, FL.nmFilial, SS.nmStatusSolicitacao, SP.nmStatusProducao, "
                  "P.dsEmail, P.dsTelefone, AD.idAssunto, AD.idDestino, AD.dsAssunto, D.nmDestino, "
                  "P.idSolicitante, P.idStatusProducao, P.idStatusSolicitacao, P.dtPrevisao, P.dtconclusao, "
                  "P.nmResponsavel, P.flRejeicaoLida "
                  "FROM proProtocolo P, proStatusSolicitacao SS, proStatusProducao SP, proAssuntoDestino AD, "
                  "proDestino D, segUsuario U, vwPessoa PU, tbgFilial FL "
                  "WHERE P.idStatusSolicitacao = SS.idStatusSolicitacao "
                  "AND P.idStatusProducao = SP.idStatusProducao AND P.idAssunto = AD.idAssunto "
                  "AND AD.idDestino = D.idDestino AND P.idSolicitante = U.idPessoa "
                  "AND U.idPessoa = PU.idPessoa AND FL.idFilial = P.idFilial "
                  "AND P.idSolicitante = :idSolicitante";
    QRY.setParam("idSolicitante", Local->idUsuario);
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos || Consulta) {
        sql += " AND P.idProtocolo = :idProtocolo";
        QRY.setParam("idProtocolo", ChaveID);
    }
    if (op == TOperacao::l)
        sql += " AND " + CondicaoDaBusca();
    QRY.setSql(sql + " ORDER BY P.dtProtocolo DESC");
}

void TfrmCadProtocolo::RetornaDados()
{
    MontaDestino();
    MontaAssunto();
}

void TfrmCadProtocolo::MontaDestino()
{
    const db::Dataset destinos = DM->ADOConnection1.query(
        "SELECT idDestino, nmDestino FROM ProDestino WHERE idDestino <> 3 ORDER BY nmDestino");
    MontaComboComChave(cmbDestino, "-- Selecione um destino --", destinos, "idDestino", "nmDestino",
                       idDestino);
}

void TfrmCadProtocolo::MontaAssunto()
{
    idDestino = cmbDestino->currentData().toInt();
    const db::Dataset assuntos = DM->ADOConnection1.query(
        "SELECT A.idAssunto, A.dsAssunto, A.idDestino, D.nmDestino "
        "FROM proAssuntoDestino A INNER JOIN proDestino D ON D.idDestino = A.idDestino "
        "WHERE A.idDestino = :idDestino ORDER BY A.dsAssunto",
        {{"idDestino", idDestino}});
    MontaComboComChave(cmbAssunto, "-- Selecione um Assunto --", assuntos, "idAssunto", "dsAssunto",
                       idAssunto);
}

void TfrmCadProtocolo::SetVisible()
{
    dbg->modelo()->limpaColunas();
    TGeral::AdicionaColuna("nnProtocolo", "Número", 50, dbg, TSemFormato);
    TGeral::AdicionaColuna("dtProtocolo", "Data", 120, dbg, TDateTimeColumn);
    TGeral::AdicionaColuna("dsTitulo", "Título", 300, dbg, TSemFormato);
    TGeral::AdicionaColuna("nmStatusSolicitacao", "Status Solic.", 100, dbg, TSemFormato);
}

void TfrmCadProtocolo::SetInsert()
{
    SPI.setParam("@nnProtocolo", db::Value());
    SPI.setParam("@dtProtocolo", Local->DataServidor());
    SPI.setParam("@dsTitulo", edtDsTitulo->text());
    SPI.setParam("@dsEMail", edtDsEmail->text());
    SPI.setParam("@dsTelefone", edtDsTelefone->text());
    SPI.setParam("@dsSolicitacao", redDsSolicitacao->toPlainText());
    SPI.setParam("@idSolicitante", Local->idUsuario);
    SPI.setParam("@idFilial", Local->idFilialUsuario);
    SPI.setParam("@idStatusSolicitacao", 1);
    SPI.setParam("@idStatusProducao", 1);
    SPI.setParam("@dtPrevisao", db::Value());
    SPI.setParam("@dtConclusao", db::Value());
    SPI.setParam("@nmResponsavel", db::Value());
    SPI.setParam("@idAssunto", cmbAssunto->currentData().toInt());
    SPI.setParam("@flRejeicaoLida", false);
}

void TfrmCadProtocolo::SetDelete()
{
    SPD.setParam("@idProtocolo", ChaveID);
}

void TfrmCadProtocolo::SetKey()
{
    ChaveID = int(SPI.param("@idProtocolo").toInt());
}

void TfrmCadProtocolo::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field("idProtocolo").toInt());
    edtNnProtocolo->setValor(int(QRY.field("nnProtocolo").toInt()));
    const QDateTime quando = QRY.field("dtProtocolo").toDateTime();
    edtDtProtocolo->setText(quando.isValid() ? quando.toString(kFormatoData) : QString());
    edtHhProtocolo->setText(quando.isValid() ? quando.toString("HH:mm") : QString());
    edtNmFilial->setText(QRY.field("nmFilial").toString().trimmed());
    edtNmSolicitante->setText(QRY.field("nmSolicitante").toString().trimmed());
    edtDsEmail->setText(QRY.field("dsEmail").toString().trimmed());
    edtDsTelefone->setText(QRY.field("dsTelefone").toString().trimmed());
    edtNmStatusSolicitacao->setText(QRY.field("nmStatusSolicitacao").toString().trimmed());
    edtDsTitulo->setText(QRY.field("dsTitulo").toString().trimmed());
    redDsSolicitacao->clear();
    redDsSolicitacao->setPlainText(Local
                                       ->Volte("SELECT dsSolicitacao FROM proProtocolo "
                                               "WHERE idProtocolo = :idProtocolo",
                                               "dsSolicitacao", "", {{"idProtocolo", ChaveID}})
                                       .toString());
    idDestino = int(QRY.field("idDestino").toInt());
    idAssunto = int(QRY.field("idAssunto").toInt());
    RetornaDados();
}

void TfrmCadProtocolo::Foco()
{
    cmbDestino->setFocus();
}

void TfrmCadProtocolo::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    if (GetOp() != TOperacao::i)
        return;
    const QDateTime agora = Local->DataServidor();
    edtDtProtocolo->setText(agora.toString(kFormatoData));
    edtHhProtocolo->setText(agora.toString("HH:mm"));
    edtNmFilial->setText(Local
                             ->Volte("SELECT nmFilial FROM tbgFilial WHERE idFilial = :idFilial", "nmFilial",
                                     "", {{"idFilial", Local->idFilialUsuario}})
                             .toString()
                             .trimmed());
    edtNmSolicitante->setText(Local->Nome);
    edtNmStatusSolicitacao->setText(
        Local
            ->Volte("SELECT nmStatusSolicitacao FROM proStatusSolicitacao WHERE idStatusSolicitacao = 1",
                    "nmStatusSolicitacao", "")
            .toString()
            .trimmed());
    const db::Dataset pessoa =
        DM->ADOConnection1.query("SELECT dsEmail, ISNULL(cdFoneSMS, cdTelefones) AS dsTelefone FROM "
                                 "tbgPessoa WHERE idPessoa = :idPessoa",
                                 {{"idPessoa", Local->idUsuario}});
    edtDsEmail->setText(pessoa.isEmpty() ? QString() : texto(pessoa, 0, "dsEmail"));
    edtDsTelefone->setText(pessoa.isEmpty() ? QString() : texto(pessoa, 0, "dsTelefone"));
}

void TfrmCadProtocolo::tbtAlteraClick()
{
    Local->MSG_OK("Não é permitido alterar nesta tela, apenas incluir.", false);
}

void TfrmCadProtocolo::tbtExcluiClick()
{
    Local->MSG_OK("Não é permitido excluir nesta tela, apenas incluir.", false);
}

bool TfrmCadProtocolo::ValidaGravacao()
{
    struct Verificacao
    {
        bool falhou;
        const char *mensagem;
        QWidget *foco;
    };
    const Verificacao verificacoes[] = {
        {cmbDestino->currentIndex() <= 0, "Escolha o Destino!", cmbDestino},
        {cmbAssunto->currentIndex() <= 0, "Escolha o Assunto!", cmbAssunto},
        {edtDsTelefone->text().isEmpty(), "Informe o Telefone!", edtDsTelefone},
        {edtDsTitulo->text().isEmpty(), "Informe o Título!", edtDsTitulo},
        {redDsSolicitacao->toPlainText().isEmpty(), "Informe a Descrição do Protocolo!", redDsSolicitacao},
    };
    for (const Verificacao &v : verificacoes) {
        if (v.falhou) {
            Local->MSG_OK(v.mensagem, true);
            v.foco->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmCadProtocolo::MostraGravado()
{
    if (!QRY.isEmpty())
        edtNnProtocolo->setValor(int(QRY.field("nnProtocolo").toInt()));
}

void TfrmCadProtocolo::aoMudarPaginaDeDados(int indice)
{
    QWidget *pagina = pgcDados->widget(indice);
    if (!QRY.isOpen() || QRY.isEmpty())
        return;
    if (pagina == tbsAnexos)
        MontaAnexos();
    else if (pagina == tbsHistorico)
        MontaHistoricoProtocolo();
    else if (pagina == tbsEquipamentos)
        MontaEquipamentos();
}

void TfrmCadProtocolo::MontaAnexos()
{
    lsvAnexos->clear();
    const db::Dataset linhas = DM->ADOConnection1.query(
        "SELECT A.idArquivoProtocolo, A.idProtocolo, A.nmArquivo, "
        "SUBSTRING(A.nmArquivo, 14, LEN(A.nmArquivo) - 13) AS nmArquivoSemAData, A.dsTamanho, "
        "'Arquivos/' + A.nmArquivo AS dsURL "
        "FROM ProArquivoProtocolo A WHERE A.idProtocolo = :idProtocolo ORDER BY A.nmArquivo",
        {{"idProtocolo", ChaveID}});
    for (int linha = 0; linha < linhas.rowCount(); ++linha) {
        TAnexo anexo;
        anexo.idArquivoProtocolo = int(linhas.value(linha, "idArquivoProtocolo").toInt());
        anexo.idProtocolo = int(linhas.value(linha, "idProtocolo").toInt());
        anexo.nmArquivo = linhas.value(linha, "nmArquivo").toString();
        anexo.nmArquivoSemAData = linhas.value(linha, "nmArquivoSemAData").toString();
        anexo.dsTamanho = linhas.value(linha, "dsTamanho").toString();
        anexo.dsUrl = linhas.value(linha, "dsURL").toString();
        auto *item = new QTreeWidgetItem(lsvAnexos);
        item->setText(0, anexo.nmArquivoSemAData.trimmed());
        item->setText(1, anexo.dsTamanho);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, Qt::UserRole, QVariant::fromValue(anexo));
    }
}

void TfrmCadProtocolo::MontaHistoricoProtocolo()
{
    PreencheHistoricoDoProtocolo(lsvHistorico, ChaveID);
}

void TfrmCadProtocolo::MontaEquipamentos()
{
    lsvEquipamento->clear();
    const db::Dataset linhas = DM->ADOConnection1.query(
        "SELECT DISTINCT E.idEquipamento, E.nnTombamentoNUSO, E.nmMarca, E.dsModelo, E.dsEquipamento "
        "FROM proEquipamento E INNER JOIN proHistorico H ON H.idEquipamento = E.idEquipamento "
        "WHERE H.idProtocolo = :idProtocolo ORDER BY E.nnTombamentoNUSO",
        {{"idProtocolo", ChaveID}});
    for (int linha = 0; linha < linhas.rowCount(); ++linha) {
        auto *item = new QTreeWidgetItem(lsvEquipamento);
        item->setText(0, texto(linhas, linha, "nnTombamentoNUSO"));
        item->setText(1, texto(linhas, linha, "nmMarca"));
        item->setText(2, texto(linhas, linha, "dsModelo"));
        item->setText(3, texto(linhas, linha, "dsEquipamento"));
        item->setData(0, Qt::UserRole, int(linhas.value(linha, "idEquipamento").toInt()));
    }
}

QString TfrmCadProtocolo::NomeLivreDoAnexo(const QString &caminhoLocal)
{
    QDateTime momento = RelogioDaEstacao();
    for (;;) {
        const QString nome = NomeArmazenadoDoAnexo(momento, caminhoLocal);
        const bool usado =
            Local
                ->Volte("SELECT COUNT(*) AS qt FROM ProArquivoProtocolo WHERE nmArquivo = :nome", "qt", 0,
                        {{"nome", nome}})
                .toInt() > 0;
        if (!usado)
            return nome;
        momento = momento.addSecs(1);
    }
}

void TfrmCadProtocolo::btnAnexarClick()
{
    const QStringList arquivos =
        Local->SelecionaArquivos("Abrir arquivo de retorno", "Todos os arquivos (*.*)");
    if (arquivos.isEmpty())
        return;
    {
        const TransferenciaEmCurso transferencia({btnDownload, btnAnexar, btnExcluirAnexo}, btnAnexar);
        try {
            for (const QString &arquivo : arquivos) {
                const QString nome = NomeLivreDoAnexo(arquivo);
                auto *linha = new QTreeWidgetItem(lsvAnexos);
                linha->setText(0, "Enviando arquivo... Aguarde.");
                repinta(lsvAnexos);
                if (!Local->AWS_S3_EnviarArquivo(kBucketProtocolos, arquivo, kPastaProtocolos + nome))
                    throw std::runtime_error("o armazenamento recusou o arquivo");
                linha->setText(0, nome.mid(13));
                SPIproArquivoProtocolo.setParam("@idProtocolo", ChaveID);
                SPIproArquivoProtocolo.setParam("@nmArquivo", nome);
                SPIproArquivoProtocolo.setParam(
                    "@dsTamanho", TGeral::FormatarTamanhoDeArquivo(TGeral::TamanhoDoArquivo(arquivo)));
                SPIproArquivoProtocolo.execute();
            }
        } catch (const std::exception &) {
            Local->MSG_OK("Falha ao anexar arquivos! Verifique o tamanho dos mesmos. Máximo de 5Mb!", true);
        }
    }
    MontaAnexos();
}

QList<QTreeWidgetItem *> TfrmCadProtocolo::AnexosMarcados() const
{
    QList<QTreeWidgetItem *> marcados;
    for (int i = 0; i < lsvAnexos->topLevelItemCount(); ++i)
        if (lsvAnexos->topLevelItem(i)->checkState(0) == Qt::Checked)
            marcados << lsvAnexos->topLevelItem(i);
    return marcados;
}

bool TfrmCadProtocolo::TemAnexosMarcados(const QString &semMarcados)
{
    if (lsvAnexos->topLevelItemCount() == 0) {
        Local->MSG_OK("Não há arquivos na lista.", false);
        lsvAnexos->setFocus();
        return false;
    }
    if (AnexosMarcados().isEmpty()) {
        Local->MSG_OK(semMarcados, false);
        return false;
    }
    return true;
}

void TfrmCadProtocolo::btnDownloadClick()
{
    if (!TemAnexosMarcados("Selecione os arquivos para fazer o download."))
        return;
    QString pasta;
    if (!Local->SelectDirectory("Selecione uma pasta para baixar os arquivos:", {}, pasta))
        return;
    const TransferenciaEmCurso transferencia({btnDownload, btnAnexar, btnExcluirAnexo}, btnDownload);
    for (QTreeWidgetItem *linha : AnexosMarcados()) {
        const TAnexo anexo = linha->data(0, Qt::UserRole).value<TAnexo>();
        const QString legenda = linha->text(0);
        linha->setText(0, "Baixando arquivo... Aguarde.");
        repinta(lsvAnexos);
        try {
            // Rows may come from the handling side: only the name's last part reaches the folder.
            const QString nomeLocal = QFileInfo(QString(anexo.nmArquivo).replace('\\', '/')).fileName();
            if (nomeLocal.isEmpty() || nomeLocal == "." || nomeLocal == "..")
                throw std::runtime_error("Nome de arquivo inválido: " + anexo.nmArquivo.toStdString());
            if (!Local->AWS_S3_BaixarArquivo(kBucketProtocolos, kPastaProtocolos + anexo.nmArquivo,
                                             QDir(pasta).filePath(nomeLocal)))
                throw std::runtime_error(Local->UltimaRecusaDoArmazenamento.toStdString());
        } catch (const std::exception &erro) {
            Local->MSG_OK(QString("ERRO: ") + QString::fromUtf8(erro.what()), true);
        }
        linha->setText(0, legenda);
    }
    Local->MSG_OK("Operação concluída!", false);
}

void TfrmCadProtocolo::btnExcluirAnexoClick()
{
    if (!TemAnexosMarcados("Selecione os arquivos para exclusão."))
        return;
    if (Local->MSG_SIM_NAO("Deseja realmente excluir os anexos selecionados?") != int(ModalResult::Yes))
        return;
    {
        const TransferenciaEmCurso transferencia({btnDownload, btnAnexar, btnExcluirAnexo}, btnExcluirAnexo);
        for (QTreeWidgetItem *linha : AnexosMarcados()) {
            const TAnexo anexo = linha->data(0, Qt::UserRole).value<TAnexo>();
            linha->setText(0, "Excluindo arquivo... Aguarde.");
            repinta(lsvAnexos);
            try {
                if (Local->AWS_S3_DeletarArquivo(kBucketProtocolos, kPastaProtocolos + anexo.nmArquivo)) {
                    SPDproArquivoProtocolo.setParam("@idArquivoProtocolo", anexo.idArquivoProtocolo);
                    SPDproArquivoProtocolo.execute();
                }
            } catch (const std::exception &erro) {
                Local->MSG_OK(QString("ERRO: ") + QString::fromUtf8(erro.what()), true);
            }
        }
    }
    MontaAnexos();
}
