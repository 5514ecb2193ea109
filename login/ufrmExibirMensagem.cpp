#include "login/ufrmExibirMensagem.h"

#include "data/uDM.h"
#include "db/StoredProc.h"
#include "platform/net/Error.h"
#include "platform/net/Http.h"
#include "services/uEnderecosConfigurados.h"
#include "services/uLocal.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The stored names of attachments begin with a prefix of this many characters.
constexpr int kPrefixoDoArquivo = 16;

QLabel *rotulo(const QString &texto, const char *nome, QWidget *pai)
{
    auto *label = new QLabel(texto, pai);
    label->setObjectName(nome);
    return label;
}

// The title's colour by the message's kind; another kind keeps the colour it had.
std::optional<QColor> corDoTipo(int nnTipoMensagem)
{
    switch (nnTipoMensagem) {
    case 1:
        return QColor(255, 0, 0);
    case 2:
        return CorParaQColor(1815034);
    case 3:
        return QColor(0, 128, 0);
    default:
        return std::nullopt;
    }
}

// The address of an attachment: the stored name as one path segment, every reserved character escaped.
QUrl enderecoDoAnexo(const QString &nmArquivo)
{
    return QUrl::fromEncoded(Local->Implantacao.servidorWeb.toUtf8() + "/ArquivosAnexados/MensagensUsuario/" +
                             QUrl::toPercentEncoding(nmArquivo));
}

} // namespace

db::Dataset MensagensNaoLidas(int idUsuario, int idFilial, const QDate &Hoje)
{
    return DM->ADOConnection1.query(
        "SELECT DISTINCT M.idMensagem, M.dsTitulo, M.dtCadastro, M.nnTipoMensagem "
        "FROM tbgMensagem M WITH (NOLOCK) "
        "INNER JOIN tbgDestinatarioMensagem DM WITH (NOLOCK) ON DM.idMensagem = M.idMensagem "
        "WHERE M.dtInicioCirculacao < :amanha AND M.dtFimCirculacao >= :hoje AND M.flAtiva = 1 "
        "AND (DM.idGrupo IN (SELECT G.idGrupo FROM segUsuarioGrupo G WITH (NOLOCK) WHERE G.idPessoa = "
        ":idUsuario) "
        "OR DM.idUsuario = :idUsuario OR DM.idFilial = :idFilial) "
        "AND NOT EXISTS (SELECT 1 FROM tbgMensagemLida L WITH (NOLOCK) "
        "WHERE L.idUsuario = :idUsuario AND L.idMensagem = M.idMensagem) "
        "ORDER BY M.dtCadastro",
        {{"hoje", QDateTime(Hoje, QTime(0, 0))},
         {"amanha", QDateTime(Hoje.addDays(1), QTime(0, 0))},
         {"idUsuario", idUsuario},
         {"idFilial", idFilial}});
}

TfrmExibirMensagem::TfrmExibirMensagem(QWidget *parent) : TfrmSimples(parent)
{
    setObjectName("frmExibirMensagem");
    setWindowTitle("Mensagem para você");
    auto *layout = new QVBoxLayout(this);
    lblDsTitulo = rotulo("Título da Mensagem", "lblDsTitulo", this);
    QFont titulo = lblDsTitulo->font();
    titulo.setPointSize(titulo.pointSize() + 4);
    titulo.setBold(true);
    lblDsTitulo->setFont(titulo);
    lblDsTitulo->setWordWrap(true);
    layout->addWidget(lblDsTitulo);
    redDsMensagem = new QTextEdit(this);
    redDsMensagem->setObjectName("redDsMensagem");
    redDsMensagem->setReadOnly(true);
    redDsMensagem->setAcceptRichText(false);
    redDsMensagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(redDsMensagem, 1);
    auto *anexos = new QHBoxLayout;
    anexos->addWidget(rotulo("Arquivos em anexo:", "lbl2", this));
    anexos->addWidget(rotulo("(Clique duplo para baixar)", "lbl3", this));
    anexos->addStretch();
    layout->addLayout(anexos);
    lsvArquivos = new QListWidget(this);
    lsvArquivos->setObjectName("lsvArquivos");
    lsvArquivos->setViewMode(QListView::ListMode);
    lsvArquivos->setFlow(QListView::LeftToRight);
    lsvArquivos->setWrapping(true);
    lsvArquivos->setFixedHeight(70);
    layout->addWidget(lsvArquivos);
    auto *rodape = new QHBoxLayout;
    lblStatus = rotulo("", "lblStatus", this);
    rodape->addWidget(lblStatus, 1);
    btnMarcarComoLida = new QPushButton("Marcar como lida", this);
    btnMarcarComoLida->setObjectName("btnMarcarComoLida");
    btnMarcarComoLida->setAutoDefault(false);
    rodape->addWidget(btnMarcarComoLida);
    layout->addLayout(rodape);
    setFixedSize(QSize(560, 420));

    connect(lsvArquivos, &QListWidget::itemDoubleClicked, this, [this] { lsvArquivosDblClick(); });
    connect(btnMarcarComoLida, &QPushButton::clicked, this, &TfrmExibirMensagem::btnMarcarComoLidaClick);
}

void TfrmExibirMensagem::Carrega(const db::Dataset &Mensagens, int Linha)
{
    idMensagem = int(Mensagens.value(Linha, "idMensagem").toInt());
    lblDsTitulo->setText(Mensagens.value(Linha, "dsTitulo").toString().trimmed());
    redDsMensagem->clear();
    redDsMensagem->append(
        Local
            ->Volte("SELECT dsMensagem FROM tbgMensagem WITH (NOLOCK) WHERE idMensagem = :id", "dsMensagem",
                    "", {{"id", idMensagem}})
            .toString());
    if (const auto cor = corDoTipo(int(Mensagens.value(Linha, "nnTipoMensagem").toInt()))) {
        QPalette paleta = lblDsTitulo->palette();
        paleta.setColor(QPalette::WindowText, *cor);
        lblDsTitulo->setPalette(paleta);
    }
}

void TfrmExibirMensagem::FormShow()
{
    TfrmSimples::FormShow();
    MontaArquivos();
}

void TfrmExibirMensagem::MontaArquivos()
{
    qryArquivos = DM->ADOConnection1.query("SELECT idArquivoMensagem, nmArquivo, idMensagem "
                                           "FROM tbgArquivoMensagem WITH (NOLOCK) WHERE idMensagem = :id "
                                           "ORDER BY nmArquivo",
                                           {{"id", idMensagem}});
    lsvArquivos->clear();
    const QIcon icone = style()->standardIcon(QStyle::SP_FileIcon);
    for (int linha = 0; linha < qryArquivos.rowCount(); ++linha) {
        const QString nome = qryArquivos.value(linha, "nmArquivo").toString().trimmed();
        auto *item = new QListWidgetItem(icone, nome.mid(kPrefixoDoArquivo), lsvArquivos);
        item->setData(kPapelChave, linha);
    }
}

void TfrmExibirMensagem::MostraStatus(const QString &texto)
{
    lblStatus->setText(texto);
    lblStatus->repaint();
}

bool TfrmExibirMensagem::Progresso(qint64 recebido, qint64 total)
{
    if (total > 0) {
        ProgressoMax = total;
        const double percentual = double(recebido) / double(ProgressoMax) * 100.0;
        MostraStatus("Anexando... " + QString::number(percentual, 'f', 2).replace('.', ',') + "%");
    }
    return true;
}

void TfrmExibirMensagem::lsvArquivosDblClick()
{
    const QListWidgetItem *item = lsvArquivos->currentItem();
    if (!item)
        return;
    const QString nmArquivo =
        qryArquivos.value(item->data(kPapelChave).toInt(), "nmArquivo").toString().trimmed();
    if (!EnderecoWebConfigurado(Local->Implantacao.servidorWeb)) {
        Local->MSG_OK("Não é possível baixar o anexo: " + FaltaServidorWeb(), true);
        return;
    }
    QString pasta;
    if (!Local->SelectDirectory("Selecione uma pasta para baixar os arquivos:", "", pasta))
        return;
    if (!pasta.endsWith('/') && !pasta.endsWith('\\'))
        pasta += '/';
    // The stored name comes from the database: only its last part names the local file.
    const QString destino = pasta + QFileInfo(QString(nmArquivo).replace('\\', '/')).fileName();
    ProgressoMax = 0;
    MostraStatus("Anexando... ");
    const QUrl endereco = enderecoDoAnexo(nmArquivo);
    try {
        net::HttpClient http(Local->OpcoesRede);
        http.download(endereco, destino,
                      [this](qint64 recebido, qint64 total) { return Progresso(recebido, total); });
        MostraStatus("Download Concluído!");
        Local->MSG_OK("Download Concluído!", false);
    } catch (const net::Error &erro) {
        MostraStatus({});
        Local->MSG_OK(
            "Erro: " + erro.kindName() + " | Mensagem: " + DescreveFalhaDeRede(erro, endereco) + ".", true);
    }
}

void TfrmExibirMensagem::btnMarcarComoLidaClick()
{
    if (idMensagem > 0) {
        db::StoredProc SPItbgMensagemLida(DM->ADOConnection1, "SPItbgMensagemLida");
        SPItbgMensagemLida.declare("@RETURN_VALUE", db::ParamDirection::ReturnValue, db::Type::Integer);
        SPItbgMensagemLida.declare("@idMensagemLida", db::ParamDirection::InOut, db::Type::Integer);
        SPItbgMensagemLida.declare("@idUsuario", db::ParamDirection::In, db::Type::Integer);
        SPItbgMensagemLida.declare("@idMensagem", db::ParamDirection::In, db::Type::Integer);
        SPItbgMensagemLida.declare("@dtLeitura", db::ParamDirection::In, db::Type::DateTime);
        SPItbgMensagemLida.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
        SPItbgMensagemLida.setParam("@idUsuario", Local->idUsuario);
        SPItbgMensagemLida.setParam("@idMensagem", idMensagem);
        SPItbgMensagemLida.setParam("@dtLeitura", Local->DataServidor());
        SPItbgMensagemLida.execute();
    }
    Fecha(ModalResult::Ok);
}

bool TfrmExibirMensagem::FormKeyDown(QKeyEvent *evento)
{
    if (evento->key() != Qt::Key_Escape)
        return false;
    Fecha(ModalResult::Cancel);
    return true;
}
