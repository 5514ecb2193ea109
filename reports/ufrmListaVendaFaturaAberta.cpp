#include "reports/ufrmListaVendaFaturaAberta.h"

#include "data/uDM.h"
#include "reports/uMolduraRelatorio.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The sale's invoices not deleted, unpaid, and more than 24 hour boundaries past their due date, counted
// and summed per sale.
const char *const kFaturasVencidasPorVenda =
    "SELECT FV.idVenda, COUNT(*) AS Qtd, SUM(F.vlFatura) AS Valor "
    "FROM slvFaturaVenda FV WITH (NOLOCK) "
    "INNER JOIN cntFatura F WITH (NOLOCK) ON FV.idFatura = F.idFatura "
    "WHERE F.flExcluida = 0 AND F.dtPago IS NULL AND DATEDIFF(HOUR, F.dtVencimento, GETDATE()) > 24 "
    "GROUP BY FV.idVenda";

QString moeda(double valor)
{
    return TGeral::FormataMoeda(valor);
}

// A fixed number with two decimals, with the decimal comma and no thousands separator.
QString fixoDuasCasas(double valor)
{
    QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    brasil.setNumberOptions(QLocale::OmitGroupSeparator);
    return brasil.toString(valor, 'f', 2);
}

} // namespace

TfrmListaVendaFaturaAberta::TfrmListaVendaFaturaAberta(QWidget *parent)
    : TfrmSimples(parent), qryDados(DM->ADOConnection1), qryFiltros(DM->ADOConnection1)
{
    setWindowTitle("Vendas Com Faturas Aberta Após 24 Horas");
    cbbFilial = new QComboBox(this);
    cbbFilial->setObjectName("cbbFilial");
    LVLista = new QTreeWidget(this);
    LVLista->setObjectName("LVLista");
    LVLista->setHeaderLabels({"Venda", "Data", "Filial", "Qtd", "Valor", "Usuário"});
    LVLista->setRootIsDecorated(false);
    LVLista->setColumnWidth(2, 220);
    lblVenda = new QLabel("Qtd. Venda : 0", this);
    lblVenda->setObjectName("lblVenda");
    lblFatura = new QLabel("Qtd. Fatura: 0 ", this);
    lblFatura->setObjectName("lblFatura");
    lblValor = new QLabel("Vl. Total : R$ 0,00", this);
    lblValor->setObjectName("lblValor");

    auto *filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel("Filtro Filial", this));
    filtro->addWidget(cbbFilial, 1);
    auto *rotulos = new QHBoxLayout;
    rotulos->addWidget(lblVenda);
    rotulos->addWidget(lblFatura);
    rotulos->addStretch();
    rotulos->addWidget(lblValor);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtro);
    layout->addWidget(LVLista, 1);
    layout->addLayout(rotulos);
    resize(720, 420);

    connect(cbbFilial, &QComboBox::currentIndexChanged, this, [this] { MontaLista(); });
}

void TfrmListaVendaFaturaAberta::FormShow()
{
    MontaFiltroFilial();
}

bool TfrmListaVendaFaturaAberta::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento);
}

// The branches the user sees, of active companies and themselves active; filling it builds no list.
void TfrmListaVendaFaturaAberta::MontaFiltroFilial()
{
    TMolduraRelatorio::Abre(qryFiltros,
                            "SELECT FI.idFilial, FI.nmFilial FROM segVisibilidadeFilial VF WITH (NOLOCK) "
                            "INNER JOIN tbgFilial FI WITH (NOLOCK) ON FI.idFilial = VF.idFilial "
                            "INNER JOIN tbgEmpresa E WITH (NOLOCK) ON E.idEmpresa = FI.idEmpresa "
                            "WHERE VF.idUsuario = :idUsuario AND E.flDesativado = 0 AND FI.flDesativada = 0 "
                            "ORDER BY FI.nmFilial",
                            {{"idUsuario", Local->idUsuario}});
    TMolduraRelatorio::MontaCbbManual(cbbFilial, "--TODAS AS FILIAIS", "idFilial", "nmFilial",
                                      qryFiltros.dataset());
    qryFiltros.close();
}

void TfrmListaVendaFaturaAberta::MontaLista()
{
    db::Params parametros{{"idUsuario", Local->idUsuario}};
    QString sql = QString("SELECT V.idVenda, V.cdVenda, CONVERT(varchar(10), V.dtVenda, 103) AS dtVenda, "
                          "FI.nmFilial, F.Qtd, F.Valor, U.Usuario, SUM(F.Qtd) OVER () AS QtdTotal, "
                          "SUM(F.Valor) OVER () AS vlTotal, COUNT(*) OVER () AS qtdVenda "
                          "FROM slvVenda V WITH (NOLOCK) "
                          "INNER JOIN tbgFilial FI WITH (NOLOCK) ON V.idFilial = FI.idFilial "
                          "INNER JOIN vwUsuario U WITH (NOLOCK) ON V.idUsuarioVende = U.idUsuario "
                          "INNER JOIN segVisibilidadeFilial VF WITH (NOLOCK) ON FI.idFilial = VF.idFilial "
                          "AND VF.idUsuario = :idUsuario "
                          "LEFT JOIN (%1) F ON F.idVenda = V.idVenda WHERE F.Qtd > 0")
                      .arg(kFaturasVencidasPorVenda);
    if (cbbFilial->currentIndex() > 0) {
        sql += " AND V.idFilial = :idFilial";
        parametros.set("idFilial", TGeral::CbbChave(cbbFilial));
    }
    TMolduraRelatorio::Abre(qryDados, sql + " ORDER BY V.dtVenda", parametros);

    const db::Dataset &linhas = qryDados.dataset();
    LVLista->setUpdatesEnabled(false);
    LVLista->clear();
    QList<QTreeWidgetItem *> itens;
    for (int linha = 0; linha < linhas.rowCount(); ++linha) {
        auto *item = new QTreeWidgetItem(
            QStringList{linhas.value(linha, "cdVenda").toString().trimmed(),
                        linhas.value(linha, "dtVenda").toString().trimmed(),
                        linhas.value(linha, "nmFilial").toString().trimmed(),
                        linhas.value(linha, "Qtd").toString().trimmed(),
                        fixoDuasCasas(linhas.value(linha, "Valor").toDecimal(2).toDouble()),
                        linhas.value(linha, "Usuario").toString().trimmed()});
        item->setData(0, kPapelChave, int(linhas.value(linha, "idVenda").toInt()));
        itens << item;
    }
    LVLista->addTopLevelItems(itens);
    LVLista->setUpdatesEnabled(true);
    PreencheRotulos();
    qryDados.close();
}

// Without rows the counts are empty and the total is zero.
void TfrmListaVendaFaturaAberta::PreencheRotulos()
{
    const db::Dataset &linhas = qryDados.dataset();
    const bool vazia = linhas.isEmpty();
    lblVenda->setText("Qtd. Venda: " + (vazia ? QString() : linhas.value(0, "qtdVenda").toString()));
    lblFatura->setText("Qtd. Fatura: " + (vazia ? QString() : linhas.value(0, "QtdTotal").toString()));
    lblValor->setText("vl. Total:  " +
                      moeda(vazia ? 0.0 : linhas.value(0, "vlTotal").toDecimal(2).toDouble()));
}
