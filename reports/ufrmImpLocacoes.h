#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class TMaskEdit;

// "Impressão de locações": the rentals made in a period, by administrative branch and branch, optionally
// only those not yet returned, with a summary per branch naming the item rented most.
class TfrmImpLocacoes : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpLocacoes(QWidget *parent = nullptr);

    QListWidget *clbRegional, *clbFilialAdm, *clbFilial, *clbItem;
    QCheckBox *chkRegional, *chkFilialAdm, *ChbMarcaDesmarcaFilial, *chkItem;
    TMaskEdit *EdtDtIni, *EdtDtFim;
    QCheckBox *chkAberta;
    QPushButton *btnVisualiza;

    db::Query qryDados, qryRelatorio, qryResumo;
    report::Report frxReport1;
    // The marked keys, rebuilt on every "&Visualiza"; empty: no restriction.
    QList<int> idRegional, idFilialAdm, idFilial, idItem;

    // The datasets as "&Visualiza" builds them from the keys above: "Relatorio" saved through the
    // services and opened, "Resumo" over its statement, then "Relatorio" sorted for the template.
    void MontaDatasets();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void btnVisualizaClick();
    void clbRegionalClickCheck();
    void clbFilialAdmClickCheck();
    void MontaRegional();
    void MontaFilialAdministrativa();
    void MontaFilial();
    void MontaItem();
    void MontaRelatorio();
    void MontaResumo();

    TMolduraRelatorio Moldura;
};
