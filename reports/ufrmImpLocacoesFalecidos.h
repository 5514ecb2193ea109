#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QTreeWidget;
class TMaskEdit;

// "Locações Em Aberto(Com Falecido)": the open rentals made in a period whose user has a funeral service
// order, once per order, by region and branch.
class TfrmImpLocacoesFalecidos : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpLocacoesFalecidos(QWidget *parent = nullptr);

    QListWidget *lsvRegional;
    QCheckBox *ChbMarcaDesmarcaRegional;
    QTreeWidget *lsvFilial;
    QCheckBox *ChbMarcaDesmarcaFilial;
    TMaskEdit *EdtDtIni, *EdtDtFim;
    QPushButton *btnVisualiza;

    db::Query qryDados, qryRelatorio;
    report::Report frxReport1;
    // The marked keys, rebuilt on every "&Visualiza"; empty: no restriction.
    QList<int> idRegional, idFilial;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void btnVisualizaClick();
    void MontaRegional();
    void MontaFilial();
    void MontaRelatorio();

    TMolduraRelatorio Moldura;
};
