#include "reports/ufrmImpHistoricoLocacaoTombamento.h"

#include "controls/MaskEdit.h"
#include "data/uDM.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void preenche(QListWidget *lista, db::Query &dados, const QString &sql, const QString &chave,
              const QString &texto)
{
    TMolduraRelatorio::Abre(dados, sql, {});
    TGeral::MontaClb(chave, texto, lista, dados.dataset(), true);
    dados.close();
}

} // namespace

TfrmImpHistoricoLocacaoTombamento::TfrmImpHistoricoLocacaoTombamento(QWidget *parent)
    : TfrmSimples(parent), clbRegional(TMolduraRelatorio::ListaDeMarcar(this, "clbRegional")),
      clbFilialAdm(TMolduraRelatorio::ListaDeMarcar(this, "clbFilialAdm")),
      clbFilial(TMolduraRelatorio::ListaDeMarcar(this, "clbFilial")),
      clbItem(TMolduraRelatorio::ListaDeMarcar(this, "clbItem")),
      chkRegional(TMolduraRelatorio::CaixaDeMarcar(this, "chkRegional", "Marcar / Desmarcar Todos")),
      chkFilialAdm(TMolduraRelatorio::CaixaDeMarcar(this, "chkFilialAdm", "Marcar / Desmarcar Todos")),
      ChbMarcaDesmarcaFilial(
          TMolduraRelatorio::CaixaDeMarcar(this, "ChbMarcaDesmarcaFilial", "Marcar / Desmarcar Todos")),
      chkItem(TMolduraRelatorio::CaixaDeMarcar(this, "chkItem", "Marcar / Desmarcar Todos")),
      EdtDtIni(TMolduraRelatorio::EditDeData(this, "EdtDtIni")),
      EdtDtFim(TMolduraRelatorio::EditDeData(this, "EdtDtFim")),
      chkAberta(TMolduraRelatorio::CaixaDeMarcar(this, "chkAberta", "Exibir Somente Locações Em Aberto")),
      btnVisualiza(new QPushButton("&Visualiza", this)), qryDados(DM->ADOConnection1),
      qryRelatorio(DM->ADOConnection1),
      Moldura("HistóricoDeLocacoesItensDeTombamento.fr3", TMolduraRelatorio::expTodas, EdtDtIni, EdtDtFim)
{
    setWindowTitle("Histórico de Locação de Itens de Tombamento");
    btnVisualiza->setObjectName("btnVisualiza");

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(
        TMolduraRelatorio::ColunasDeListas(this, {{"Regional", clbRegional, chkRegional},
                                                  {"Filial Administrativa", clbFilialAdm, chkFilialAdm},
                                                  {"Filial", clbFilial, ChbMarcaDesmarcaFilial},
                                                  {"Item", clbItem, chkItem}}),
        1);
    auto *periodo = Moldura.LinhaDoPeriodo(this, "Locações de:");
    periodo->addWidget(chkAberta);
    periodo->addWidget(btnVisualiza);
    layout->addLayout(periodo);

    // The lists do not narrow one another; each box marks or unmarks its own list.
    for (const auto &[lista, caixa] :
         {std::pair{clbRegional, chkRegional}, std::pair{clbFilialAdm, chkFilialAdm},
          std::pair{clbFilial, ChbMarcaDesmarcaFilial}, std::pair{clbItem, chkItem}})
        connect(caixa, &QCheckBox::clicked, this,
                [lista](bool marcado) { TMolduraRelatorio::MarcaTodos(lista, marcado); });
    connect(btnVisualiza, &QPushButton::clicked, this, [this] { btnVisualizaClick(); });
}

void TfrmImpHistoricoLocacaoTombamento::FormShow()
{
    MontaRegional();
    MontaFilialAdministrativa();
    MontaFilial();
    MontaItem();
    Moldura.PeriodoPadrao(TMolduraRelatorio::TPeriodoPadrao::Mes, Local->DataServidor().date());
}

bool TfrmImpHistoricoLocacaoTombamento::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

void TfrmImpHistoricoLocacaoTombamento::MontaRegional()
{
    TMolduraRelatorio::MontaClbRegionais(clbRegional, qryDados);
}

void TfrmImpHistoricoLocacaoTombamento::MontaFilialAdministrativa()
{
    TMolduraRelatorio::MontaClbFiliaisAdm(clbFilialAdm, {}, qryDados);
}

void TfrmImpHistoricoLocacaoTombamento::MontaFilial()
{
    preenche(clbFilial, qryDados, "SELECT idFilial, nmFilial FROM tbgFilial WITH (NOLOCK) ORDER BY nmFilial",
             "idFilial", "nmFilial");
}

// Every asset-tagged item, of any group.
void TfrmImpHistoricoLocacaoTombamento::MontaItem()
{
    preenche(clbItem, qryDados,
             "SELECT idItem, nmItem + ISNULL(' - ' + cdTombamento, '') AS nmItem FROM estItem WITH (NOLOCK) "
             "WHERE flTombamento = 1 ORDER BY nmItem",
             "idItem", "nmItem");
}

void TfrmImpHistoricoLocacaoTombamento::btnVisualizaClick()
{
    if (!Moldura.ValidaPeriodo())
        return;
    MontaRelatorio();
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    Moldura.Visualiza(frxReport1, {});
}

void TfrmImpHistoricoLocacaoTombamento::MontaRelatorio()
{
    db::Params parametros;
    QString sql =
        "SELECT L.idLocacao, L.cdLocacao, L.dtLocacao, L.dtDevolucao, "
        "ISNULL(I.vlLocacao, 0.00) AS vlLocacao, I.idItem, I.cdTombamento, I.nmItem, M.qtMovimento, "
        "P.nmPessoa, F.nmFilial, FA.nmFilialAdministrativa "
        "FROM vwItemLocal I WITH (NOLOCK) "
        "INNER JOIN estMovimento M WITH (NOLOCK) ON M.idItemLocal = I.idItemLocal "
        "INNER JOIN slvLocacao L WITH (NOLOCK) ON L.idMovimento = M.idMovimento "
        "INNER JOIN tbgPessoa P WITH (NOLOCK) ON P.idPessoa = L.idPessoaSolicitante "
        "INNER JOIN tbgFilial F WITH (NOLOCK) ON F.idFilial = L.idFilial "
        "INNER JOIN tbgFilialAdministrativa FA WITH (NOLOCK) "
        "ON FA.idFilialAdministrativa = F.idFilialAdministrativa "
        "WHERE I.flTombamento = 1 AND " +
        Moldura.ClausulaPeriodo("L.dtLocacao", parametros);
    const std::tuple<const char *, QListWidget *, const char *> filtros[] = {
        {"F.idRegional", clbRegional, "idRegional"},
        {"F.idFilialAdministrativa", clbFilialAdm, "idFilialAdm"},
        {"F.idFilial", clbFilial, "idFilial"},
        {"I.idItem", clbItem, "idItem"}};
    for (const auto &[coluna, lista, prefixo] : filtros) {
        const QList<int> chaves = TMolduraRelatorio::ChavesMarcadas(lista);
        if (!chaves.isEmpty())
            sql += " AND " + TMolduraRelatorio::ClausulaIn(coluna, chaves, prefixo, parametros);
    }
    if (chkAberta->isChecked())
        sql += " AND L.dtDevolucao IS NULL";
    qryRelatorio.close();
    qryRelatorio.setSql(sql + " ORDER BY I.nmItem, L.dtLocacao");
    qryRelatorio.params() = parametros;
    Local->SalvaTextoSQL(qryRelatorio, "HistoricoLocacaoTombamento_MontaQRY.SQL", "");
    qryRelatorio.open();
}
