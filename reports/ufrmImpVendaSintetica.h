#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uFiltrosDeFilial.h"
#include "reports/uMolduraRelatorio.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;
class TMaskEdit;

// "Vendas Sintética": the sales of a period in the marked branches with the amount charged and the amount
// of their paid invoices, by region and branch, then a summary per item and one per region, branch, sale
// type and item over every branch.
class TfrmImpVendaSintetica : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpVendaSintetica(QWidget *parent = nullptr);

    QComboBox *cbbRegional, *cbbFilialAdm;
    QTreeWidget *lsvFilial;
    QCheckBox *ChbMarcaDesmarcaFilial;
    QComboBox *cbbItem, *cbbTipo;
    TMaskEdit *EdtDtIni, *EdtDtFim;
    QPushButton *btnVisualiza;

    db::Query qryDados, qryRelatorio, qryResumo, QryResumoRegiao;
    report::Report frxReport1;
    // The keys of the marked branches, rebuilt on every "&Visualiza".
    QList<int> idFilial;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void btnVisualizaClick();
    void MontaFilial();
    void Montaitem();
    void MontaTipoVenda();
    void MontaRelatorio();
    void MontaResumo();
    void MontaResumoRegiao();
    // The period, the marked branches, and the item and sale type when chosen.
    QString Filtro(db::Params &Parametros) const;

    filtros::Filiais FiltroDeFiliais{};
    TMolduraRelatorio Moldura;
};
