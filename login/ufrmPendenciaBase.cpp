#include "login/ufrmPendenciaBase.h"

#include "data/uDM.h"
#include "db/StoredProc.h"
#include "services/uLocal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

QString CampoAparado(const db::Dataset &dados, int linha, const QString &campo)
{
    return dados.value(linha, campo).toString().trimmed();
}

QString CampoData(const db::Dataset &dados, int linha, const QString &campo, const QString &formato)
{
    const db::Value valor = dados.value(linha, campo);
    return valor.isNull() ? QString() : valor.toDateTime().toString(formato);
}

TfrmPendenciaBase::TfrmPendenciaBase(TDadosPendencia dados) : dados_(std::move(dados))
{
    setObjectName(dados_.Nome);
    setWindowTitle(dados_.Caption);
    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    auto *Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    topo->addWidget(Image1);
    auto *textos = new QVBoxLayout;
    lblTitulo = new QLabel(dados_.Titulo, this);
    lblTitulo->setObjectName("lblTitulo");
    QFont fonte = lblTitulo->font();
    fonte.setPointSize(fonte.pointSize() + 4);
    fonte.setBold(true);
    lblTitulo->setFont(fonte);
    textos->addWidget(lblTitulo);
    lblMensagem = new QLabel(this);
    lblMensagem->setObjectName("lblMensagem");
    lblMensagem->setWordWrap(true);
    textos->addWidget(lblMensagem);
    lblAviso = new QLabel(this);
    lblAviso->setObjectName("lblAviso");
    fonte.setPointSize(fonte.pointSize() - 2);
    lblAviso->setFont(fonte);
    textos->addWidget(lblAviso);
    topo->addLayout(textos, 1);
    layout->addLayout(topo);
    lsvPendencias = new QTreeWidget(this);
    lsvPendencias->setObjectName("lsvPendencias");
    lsvPendencias->setRootIsDecorated(false);
    lsvPendencias->setAlternatingRowColors(true);
    layout->addWidget(lsvPendencias, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setAutoDefault(false);
    botoes->addWidget(btnOK);
    layout->addLayout(botoes);
    resize(820, 420);
    connect(btnOK, &QPushButton::clicked, this, [this] { Fecha(ModalResult::Ok); });
}

db::Dataset TfrmPendenciaBase::Consulta() const
{
    return DM->ADOConnection1.query(QString(dados_.ComandoSQL).replace("%1", Local->DataBase),
                                    {{"idUsuario", Local->idUsuario},
                                     {"idTipoAviso", dados_.idTipoAviso},
                                     {"hoje", QDateTime(Local->DataServidor().date(), QTime(0, 0))}});
}

void TfrmPendenciaBase::VerificaPendencias()
{
    const db::Dataset dados = Consulta();
    if (dados.isEmpty()) {
        if (!flApenasNotifica)
            ZeraContadores();
        return;
    }
    if (!flApenasNotifica)
        Local->flLimitaFunerarioGestorPendencias = true;
    MontaLista(dados);
    // A notice only lists the items with their count, without the warnings.
    lblMensagem->setText("Existem " + QString::number(dados.rowCount()) + dados_.ContagemFim);
    lblAviso->clear();
    if (!flApenasNotifica)
        Conta(dados);
    Local->Interface().executaModal(*this);
}

void TfrmPendenciaBase::MontaLista(const db::Dataset &dados)
{
    const QList<TColunaPendencia> &colunas = dados_.Colunas;
    QStringList titulos;
    for (const TColunaPendencia &coluna : colunas)
        titulos << coluna.Titulo;
    lsvPendencias->clear();
    lsvPendencias->setHeaderLabels(titulos);
    for (int linha = 0; linha < dados.rowCount(); ++linha) {
        QStringList textos;
        for (const TColunaPendencia &coluna : colunas)
            textos << coluna.Texto(dados, linha);
        lsvPendencias->addTopLevelItem(new QTreeWidgetItem(textos));
    }
    lsvPendencias->header()->resizeSections(QHeaderView::ResizeToContents);
}

void TfrmPendenciaBase::Conta(const db::Dataset &dados)
{
    qtVisto = int(dados.value(0, "qtVisto").toInt()) + 1;
    qtBloqueia = int(dados.value(0, "qtBloqueia").toInt());
    if (qtBloqueia < 1)
        qtBloqueia = int(dados.value(0, "qtBloqueiaParametro").toInt());
    const int restantes = qtBloqueia - qtVisto;
    QPalette paleta = lblAviso->palette();
    paleta.setColor(QPalette::WindowText,
                    restantes < 0 ? QColor(255, 0, 0) : palette().color(QPalette::WindowText));
    lblAviso->setPalette(paleta);
    if (restantes < 0)
        lblAviso->setText("ATENÇÃO! O SISTEMA SERÁ FECHADO!");
    else if (restantes == 1)
        lblAviso->setText("Falta 1 aviso antes do bloqueio do sistema!");
    else
        lblAviso->setText("Faltam " + QString::number(restantes) + " avisos antes do bloqueio do sistema!");
    GravaContadores(int(dados.value(0, "idBloqueio").toInt()), qtVisto, qtBloqueia);
}

void TfrmPendenciaBase::ZeraContadores()
{
    const int idBloqueio = int(
        Local
            ->Volte("SELECT idBloqueio FROM segUsuarioBloqueioAvisos WITH (NOLOCK) "
                    "WHERE idTipoAviso = :idTipoAviso AND idUsuario = :idUsuario",
                    "idBloqueio", 0, {{"idTipoAviso", dados_.idTipoAviso}, {"idUsuario", Local->idUsuario}})
            .toInt());
    if (idBloqueio == 0)
        return;
    const int padrao =
        int(Local
                ->Volte("SELECT vlInteger FROM cntParametro WITH (NOLOCK) WHERE idParametro = 9044",
                        "vlInteger", 0)
                .toInt());
    GravaContadores(idBloqueio, 0, padrao);
}

void TfrmPendenciaBase::GravaContadores(int idBloqueio, int visto, int bloqueia)
{
    db::StoredProc SPU(DM->ADOConnection1, "SPUsegUsuarioBloqueioAvisos_Quantidades");
    SPU.declare("@RETURN_VALUE", db::ParamDirection::ReturnValue, db::Type::Integer);
    SPU.declare("@idBloqueio", db::ParamDirection::In, db::Type::Integer);
    SPU.declare("@qtVisto", db::ParamDirection::In, db::Type::Integer);
    SPU.declare("@qtBloqueia", db::ParamDirection::In, db::Type::Integer);
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPU.setParam("@idBloqueio", idBloqueio);
    SPU.setParam("@qtVisto", visto);
    SPU.setParam("@qtBloqueia", bloqueia);
    SPU.execute();
}

// OK and the close box alike: past the warnings allowed, the gate ends the program.
void TfrmPendenciaBase::done(int resultado)
{
    if (qtBloqueia < qtVisto) {
        Local->MSG_OK(dados_.MensagemFechamento, true);
        if (aoEncerrarPrograma)
            aoEncerrarPrograma();
        else
            Local->Interface().encerraPrograma(0);
    }
    TfrmSimples::done(resultado);
}
