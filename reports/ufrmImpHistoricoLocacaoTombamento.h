#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class TMaskEdit;

// "Histórico de Locação de Itens de Tombamento": item by item, the rentals of asset-tagged items made in
// a period, optionally only the open ones, with the item's rental value, the requester and the branch.
class TfrmImpHistoricoLocacaoTombamento : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpHistoricoLocacaoTombamento(QWidget *parent = nullptr);

    QListWidget *clbRegional, *clbFilialAdm, *clbFilial, *clbItem;
    QCheckBox *chkRegional, *chkFilialAdm, *ChbMarcaDesmarcaFilial, *chkItem;
    TMaskEdit *EdtDtIni, *EdtDtFim;
    QCheckBox *chkAberta;
    QPushButton *btnVisualiza;

    db::Query qryDados, qryRelatorio;
    report::Report frxReport1;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void btnVisualizaClick();
    void MontaRegional();
    void MontaFilialAdministrativa();
    void MontaFilial();
    void MontaItem();
    void MontaRelatorio();

    TMolduraRelatorio Moldura;
};
