#include "reports/ufrmImpInadimplenciaSolv.h"

#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A note of the rental or sale by its rank, newest first (0 the latest); Null when there is none.
QString historico(const QString &chave, int posicao, const QString &separador)
{
    return "(SELECT 'Login: ' + U.nmLogin + '" + separador +
           "Data: ' + "
           "CONVERT(varchar(10), HC.dtHistoricoCobranca, 103) + '" +
           separador +
           "Descrição: ' + HC.dsHistoricoCobranca "
           "FROM slvHistoricoCobranca HC WITH (NOLOCK) "
           "INNER JOIN vwUsuario U WITH (NOLOCK) ON HC.idUsuario = U.idUsuario "
           "WHERE HC." +
           chave +
           " = C.Cod ORDER BY HC.dtHistoricoCobranca DESC, HC.idHistoricoCobranca DESC "
           "OFFSET " +
           QString::number(posicao) + " ROWS FETCH NEXT 1 ROWS ONLY)";
}

} // namespace

TfrmImpInadimplenciaSolv::TfrmImpInadimplenciaSolv(QWidget *parent)
    : TfrmSimples(parent), EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1), qryResumo(DM->ADOConnection1), QryResumoRegiao(DM->ADOConnection1),
      Moldura("Inadimplencia.fr3", TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Relatório de Inadimplência");

    clbRegional = new QListWidget(this);
    clbRegional->setObjectName("clbRegional");
    chkRegional = TMolduraRelatorio::CaixaDeMarcar(this, "chkRegional", "Marcar / Desmarcar Todas");
    chkRegional->setChecked(true);
    cbbFilial = new QComboBox(this);
    cbbFilial->setObjectName("cbbFilial");
    LsvItens = new QTreeWidget(this);
    LsvItens->setObjectName("LsvItens");
    LsvItens->setHeaderLabels({"Item"});
    LsvItens->setRootIsDecorated(false);
    ChbMarcaDesmarcaItens =
        TMolduraRelatorio::CaixaDeMarcar(this, "ChbMarcaDesmarcaItens", "Marca/desmarca todos");
    rgSolvena = new TRadioGroup(this);
    rgSolvena->setObjectName("rgSolvena");
    rgSolvena->setTitle("Tipo");
    rgSolvena->setItems({"Locação", "Venda"});
    rgSolvena->setItemIndex(0);
    btnVisualiza = new QPushButton("&Visualiza", this);
    btnVisualiza->setObjectName("btnVisualiza");

    auto *periodo = Moldura.LinhaDoPeriodo(this, "Faturas Abertas de:");
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(periodo);
    layout->addWidget(new QLabel("Regional:", this));
    layout->addWidget(clbRegional);
    layout->addWidget(chkRegional);
    layout->addWidget(new QLabel("Filial:", this));
    layout->addWidget(cbbFilial);
    layout->addWidget(LsvItens, 1);
    layout->addWidget(ChbMarcaDesmarcaItens);
    layout->addWidget(rgSolvena);
    layout->addWidget(btnVisualiza);

    connect(chkRegional, &QCheckBox::clicked, this, [this] { chkRegionalClick(); });
    connect(clbRegional, &QListWidget::itemChanged, this, [this] { clbRegionalClickCheck(); });
    connect(cbbFilial, &QComboBox::currentIndexChanged, this, [this] { MontaItem(); });
    connect(rgSolvena, &TRadioGroup::itemIndexChanged, this, [this] { MontaItem(); });
    connect(ChbMarcaDesmarcaItens, &QCheckBox::clicked, this,
            [this](bool marcado) { TMolduraRelatorio::MarcaTodos(LsvItens, marcado); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

void TfrmImpInadimplenciaSolv::FormShow()
{
    MontaRegional();
    MontaFilial();
    MontaItem();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Dia, Local->DataServidor().date());
    cbbFilial->setFocus();
    chkRegionalClick();
}

bool TfrmImpInadimplenciaSolv::FormKeyDown(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        Fecha();
        return true;
    }
    return false;
}

void TfrmImpInadimplenciaSolv::chkRegionalClick()
{
    TMolduraRelatorio::MarcaTodos(clbRegional, chkRegional->isChecked());
    clbRegionalClickCheck();
}

void TfrmImpInadimplenciaSolv::clbRegionalClickCheck()
{
    MontaFilial();
    MontaItem();
}

void TfrmImpInadimplenciaSolv::MontaRegional()
{
    const QSignalBlocker bloqueio(clbRegional);
    qryDados.close();
    qryDados.setSql("SELECT idRegional, nmRegional FROM tbgRegional WITH (NOLOCK) ORDER BY nmRegional");
    TGeral::MontaClb("idRegional", "nmRegional", clbRegional, qryDados, true, true);
}

void TfrmImpInadimplenciaSolv::MontaFilial()
{
    db::Params parametros;
    QString sql = "SELECT idFilial, nmFilial FROM TbgFilial WITH (NOLOCK)";
    const QList<int> regionais = TMolduraRelatorio::ChavesMarcadas(clbRegional);
    if (!regionais.isEmpty())
        sql += " WHERE " + TMolduraRelatorio::ClausulaIn("idRegional", regionais, "idRegional", parametros);
    TMolduraRelatorio::MontaCbbFiliais(cbbFilial, qryDados, sql + " ORDER BY nmFilial", parametros);
}

void TfrmImpInadimplenciaSolv::MontaItem()
{
    db::Params parametros;
    QString sql = "SELECT DISTINCT idItem, nmItemTombamento AS nmItem FROM vwItemLocal WITH (NOLOCK) "
                  "WHERE flDesativado = 0 AND idTipoItem = 4 AND idGrupo = 27";
    const QList<int> regionais = TMolduraRelatorio::ChavesMarcadas(clbRegional);
    if (!regionais.isEmpty())
        sql += " AND " + TMolduraRelatorio::ClausulaIn("idRegional", regionais, "idRegional", parametros);
    if (cbbFilial->currentIndex() > 0) {
        sql += " AND idFilial = :idFilial";
        parametros.set("idFilial", TGeral::CbbChave(cbbFilial));
    }
    TMolduraRelatorio::Abre(qryDados, sql + " ORDER BY nmItem", parametros);
    TMolduraRelatorio::MontaLsv(LsvItens, "idItem", "nmItem", qryDados.dataset());
    qryDados.close();
}

void TfrmImpInadimplenciaSolv::btnVisualizaClick()
{
    idItens = TMolduraRelatorio::ChavesMarcadas(LsvItens);
    if (TMolduraRelatorio::ChavesMarcadas(clbRegional).isEmpty()) {
        Local->MSG_OK("Escolha pelo menos Uma Regional!", true);
        return;
    }
    if (!Moldura.ValidaPeriodo())
        return;
    if (idItens.isEmpty()) {
        Local->MSG_OK("Escolha pelo Menos um Item!", true);
        LsvItens->setFocus();
        return;
    }
    MontaRelatorio();
    MontaResumo();
    MontaResumoRegiao();
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    frxReport1.setDataset("Resumo", qryResumo.dataset());
    frxReport1.setDataset("ResumoRegiao", QryResumoRegiao.dataset());
    Moldura.Visualiza(frxReport1, {{"Regional", "Regional: " + NomesRegionais()},
                                   {"Filial", "Filial: " + cbbFilial->currentText()},
                                   {"Tipo", "Tipo: " + rgSolvena->textoSelecionado()}});
}

bool TfrmImpInadimplenciaSolv::EhVenda() const
{
    return rgSolvena->itemIndex() == 1;
}

QString TfrmImpInadimplenciaSolv::Filtro(db::Params &Parametros) const
{
    QString filtro = " WHERE " + Moldura.ClausulaPeriodo("C.dtVencimento", Parametros);
    filtro += " AND " + TMolduraRelatorio::ClausulaIn("C.idItem", idItens, "idItem", Parametros);
    filtro += " AND " + TMolduraRelatorio::ClausulaIn("C.idRegional",
                                                      TMolduraRelatorio::ChavesMarcadas(clbRegional),
                                                      "idRegional", Parametros);
    if (cbbFilial->currentIndex() > 0) {
        filtro += " AND C.idFilial = :idFilial";
        Parametros.set("idFilial", TGeral::CbbChave(cbbFilial));
    }
    Parametros.set("idTipo", EhVenda() ? 1 : 0);
    return filtro + " AND C.idTipo = :idTipo";
}

void TfrmImpInadimplenciaSolv::MontaRelatorio()
{
    const QString chave = EhVenda() ? "idVenda" : "idLocacao";
    db::Params parametros;
    const QString filtro = Filtro(parametros);
    TMolduraRelatorio::Abre(qryRelatorio,
                            "SELECT C.*, " + historico(chave, 0, " - ") + " AS PrimeiroHistorico, " +
                                historico(chave, 1, " ") +
                                " AS SegundoHistorico FROM vwInadimplenciaSolvena C WITH (NOLOCK)" + filtro +
                                " ORDER BY C.Cod, C.dtVencimento",
                            parametros);
}

// A rental or sale counts its item once, however many of its invoices are open.
void TfrmImpInadimplenciaSolv::MontaResumo()
{
    db::Params parametros;
    const QString filtro = Filtro(parametros);
    TMolduraRelatorio::Abre(
        qryResumo,
        "SELECT X.nmItem, SUM(X.qtMovimento) AS qtMovimento FROM (SELECT DISTINCT C.Cod, C.nmItem, "
        "C.qtMovimento FROM vwInadimplenciaSolvena C WITH (NOLOCK)" +
            filtro + ") X GROUP BY X.nmItem ORDER BY X.nmItem",
        parametros);
}

void TfrmImpInadimplenciaSolv::MontaResumoRegiao()
{
    db::Params parametros;
    const QString filtro = Filtro(parametros);
    TMolduraRelatorio::Abre(
        QryResumoRegiao,
        "SELECT RE.nmRegional, FA.nmFilialAdministrativa, FI.nmFilial, X.nmTipoVenda, "
        "SUM(X.qtMovimento) AS qtMovimento, SUM(X.vlFatura) AS vlFatura "
        "FROM (SELECT C.Cod, C.idFilial, C.idRegional, C.nmTipoVenda, MAX(C.qtMovimento) AS qtMovimento, "
        "SUM(C.vlFatura) AS vlFatura FROM vwInadimplenciaSolvena C WITH (NOLOCK)" +
            filtro +
            " GROUP BY C.Cod, C.idFilial, C.idRegional, C.nmTipoVenda) X "
            "INNER JOIN tbgFilial FI WITH (NOLOCK) ON FI.idFilial = X.idFilial "
            "INNER JOIN tbgFilialAdministrativa FA WITH (NOLOCK) "
            "ON FA.idFilialAdministrativa = FI.idFilialAdministrativa "
            "INNER JOIN tbgRegional RE WITH (NOLOCK) ON RE.idRegional = X.idRegional "
            "GROUP BY RE.nmRegional, FA.nmFilialAdministrativa, FI.nmFilial, X.nmTipoVenda "
            "ORDER BY RE.nmRegional, FA.nmFilialAdministrativa, FI.nmFilial",
        parametros);
}

QString TfrmImpInadimplenciaSolv::NomesRegionais() const
{
    QStringList nomes;
    for (int i = 0; i < clbRegional->count(); ++i)
        if (clbRegional->item(i)->checkState() == Qt::Checked)
            nomes << clbRegional->item(i)->text();
    return nomes.join(", ");
}
