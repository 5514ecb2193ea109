#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;
class TMaskEdit;

// "Redutor Por Performance": per branch and item at its place, the quantity of open rentals whose return
// forecast falls in a period, the place's reducer and the result, the quantity less the reducer.
class TfrmImpRedutorPerformance : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpRedutorPerformance(QWidget *parent = nullptr);

    QComboBox *cbbRegional;
    QTreeWidget *lsvFilial;
    QCheckBox *ChbMarcaDesmarcaFilial;
    QComboBox *cbbItem;
    TMaskEdit *EdtDtIni, *EdtDtFim;
    QPushButton *btnVisualiza;

    db::Query qryDados, qryRelatorio;
    report::Report frxReport1;
    // The keys of the marked branches in list order, rebuilt on every "&Visualiza"; empty: every branch.
    QList<int> idFilial;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void cbbRegionalClick();
    void btnVisualizaClick();
    void MontaRegional();
    void MontaFilial();
    void Montaitem();
    void MontaRelatorio();

    TMolduraRelatorio Moldura;
};
