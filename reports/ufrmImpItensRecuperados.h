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

// "Itens Recuperados": the rentals whose return forecast falls in a period with their recovery status,
// by place and item, and a count per status.
class TfrmImpItensRecuperados : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpItensRecuperados(QWidget *parent = nullptr);

    QListWidget *lsvRegional, *clbFilialAdm;
    QCheckBox *ChbMarcaDesmarcaRegional, *chkFilialAdm;
    QTreeWidget *lsvFilial;
    QCheckBox *ChbMarcaDesmarcaFilial;
    TMaskEdit *EdtDtIni, *EdtDtFim;
    QPushButton *btnVisualiza;

    db::Query qryDados, qryRelatorio, qryResumo;
    report::Report frxReport1;
    // The marked keys, rebuilt on every "&Visualiza"; empty: no restriction.
    QList<int> idRegional, idFilialAdm, idFilial;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void lsvRegionalClickCheck();
    void btnVisualizaClick();
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();
    void MontaRelatorio();
    void MontaResumo();
    // The filters both datasets share, over the view I.
    QString Filtros(db::Params &Parametros) const;

    TMolduraRelatorio Moldura;
};
