#include "login/ufrmVisualizaProcedimentos.h"

#include "data/uDM.h"
#include "login/CarregaNavegador.h"
#include "services/uEnderecosConfigurados.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox *combo(QWidget *pai, const char *nome)
{
    auto *cbb = new QComboBox(pai);
    cbb->setObjectName(nome);
    cbb->setMinimumWidth(260);
    return cbb;
}

void preencheCombo(QComboBox *cbb, db::Query &qry, const char *campoChave, const char *campoTexto)
{
    qry.open();
    const db::Dataset &linhas = qry.dataset();
    cbb->clear();
    for (int linha = 0; linha < linhas.rowCount(); ++linha)
        cbb->addItem(linhas.value(linha, campoTexto).toString().trimmed(),
                     int(linhas.value(linha, campoChave).toInt()));
    cbb->setCurrentIndex(cbb->count() > 0 ? 0 : -1);
}

} // namespace

QUrl EnderecoDoProcedimento(const QString &servidorWeb, const QString &nmArquivo)
{
    QString base = servidorWeb;
    while (base.endsWith('/'))
        base.chop(1);
    return QUrl::fromEncoded(base.toUtf8() + "/ArquivosAnexados/ProcedimentosEmpresa/" +
                             QUrl::toPercentEncoding(nmArquivo.trimmed()));
}

TfrmVisualizaProcedimentosEmpresa::TfrmVisualizaProcedimentosEmpresa(QWidget *parent)
    : TfrmSimples(parent),
      qryDados(DM->ADOConnection1,
               "SELECT idDepartamento, nmDepartamento FROM tbgDepartamento ORDER BY nmDepartamento"),
      qryProcedimentos(DM->ADOConnection1, "SELECT idProcedimento, nmProcedimento, nmArquivo "
                                           "FROM tbgArquivosProcedimentos "
                                           "WHERE idDepartamento = :idDepartamento AND flDesativado = 0 "
                                           "ORDER BY nmProcedimento")
{
    setObjectName("frmVisualizaProcedimentosEmpresa");
    setWindowTitle("Procedimentos da Empresa");
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint);

    auto *filtros = new QGroupBox("Filtros dos Procedimentos", this);
    cbbDepartamento = combo(filtros, "cbbDepartamento");
    cbbProcedimento = combo(filtros, "cbbProcedimento");
    btnVisualizar = new QPushButton("Visualizar", filtros);
    btnVisualizar->setObjectName("btnVisualizar");
    btnVisualizar->setAutoDefault(false);
    auto *linha = new QHBoxLayout(filtros);
    linha->addWidget(new QLabel("Departamento", filtros));
    linha->addWidget(cbbDepartamento);
    linha->addWidget(new QLabel("Procedimento", filtros));
    linha->addWidget(cbbProcedimento, 1);
    linha->addWidget(btnVisualizar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filtros);
    WebBrowser1 = CriaNavegadorEmbutido(
        this, EnderecoDoProcedimento(Local->Implantacao.servidorWeb, {}).host(), NavegadorIndisponivel);
    if (WebBrowser1) {
        WebBrowser1->setObjectName("WebBrowser1");
        layout->addWidget(WebBrowser1, 1);
        // The view's own signal, by name: this unit does not link the browser library.
        connect(WebBrowser1, SIGNAL(loadFinished(bool)), this, SLOT(PaginaCarregada(bool)));
    } else {
        auto *aviso = new QLabel(NavegadorIndisponivel, this);
        aviso->setObjectName("lblNavegadorIndisponivel");
        aviso->setAlignment(Qt::AlignCenter);
        aviso->setWordWrap(true);
        layout->addWidget(aviso, 1);
    }

    connect(cbbDepartamento, &QComboBox::activated, this, [this] { MontaProcedimentos(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    resize(900, 640);
}

TfrmVisualizaProcedimentosEmpresa::~TfrmVisualizaProcedimentosEmpresa() = default;

void TfrmVisualizaProcedimentosEmpresa::FormShow()
{
    TfrmSimples::FormShow();
    MontaDepartamento();
    MontaProcedimentos();
}

bool TfrmVisualizaProcedimentosEmpresa::FormKeyDown(QKeyEvent *evento)
{
    return TfrmSimples::FormKeyDown(evento) || FechaComEsc(evento);
}

void TfrmVisualizaProcedimentosEmpresa::MontaDepartamento()
{
    preencheCombo(cbbDepartamento, qryDados, "idDepartamento", "nmDepartamento");
}

void TfrmVisualizaProcedimentosEmpresa::MontaProcedimentos()
{
    qryProcedimentos.close();
    if (cbbDepartamento->currentIndex() < 0) {
        cbbProcedimento->clear();
        return;
    }
    qryProcedimentos.setParam("idDepartamento", cbbDepartamento->currentData().toInt());
    preencheCombo(cbbProcedimento, qryProcedimentos, "idProcedimento", "nmProcedimento");
}

void TfrmVisualizaProcedimentosEmpresa::btnVisualizarClick()
{
    if (!WebBrowser1) {
        Local->MSG_OK(NavegadorIndisponivel, true);
        return;
    }
    if (cbbProcedimento->currentIndex() < 0) {
        Local->MSG_OK("Não Há Procedimentos para Visualizar!", false);
        cbbProcedimento->setFocus();
        return;
    }
    if (!EnderecoWebConfigurado(Local->Implantacao.servidorWeb)) {
        Local->MSG_OK("Não é possível exibir o procedimento: " + FaltaServidorWeb(), true);
        return;
    }
    const int idProcedimento = cbbProcedimento->currentData().toInt();
    for (qryProcedimentos.first(); !qryProcedimentos.eof(); qryProcedimentos.next()) {
        if (qryProcedimentos.field("idProcedimento").toInt() == idProcedimento) {
            EnderecoExibido = EnderecoDoProcedimento(Local->Implantacao.servidorWeb,
                                                     qryProcedimentos.field("nmArquivo").toString());
            NavegaNoNavegadorEmbutido(WebBrowser1, EnderecoExibido);
            return;
        }
    }
}

void TfrmVisualizaProcedimentosEmpresa::PaginaCarregada(bool carregou)
{
    // Only the document asked for: a link refused off the server is no failure of it.
    if (!carregou && !EnderecoExibido.isEmpty() && WebBrowser1->property("url").toUrl() == EnderecoExibido)
        Local->MSG_OK("Não foi possível carregar o procedimento de " +
                          EnderecoExibido.toDisplayString(QUrl::RemoveQuery) +
                          ". Verifique se o servidor web " + EnderecoExibido.host() + " está acessível.",
                      true);
}
