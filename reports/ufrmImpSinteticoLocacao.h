#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class TMaskEdit;

// "Relatório Sintético Locação": what the rentals made in a period were charged and paid, per contract,
// branch and item, then per region, branch and item.
class TfrmSinteticoLocacao : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmSinteticoLocacao(QWidget *parent = nullptr);

    TMaskEdit *edtInicio, *edtFim;
    QComboBox *cbbRegional, *cbbFilialAdm;
    QListWidget *clbFilial, *clbItem;
    QCheckBox *chkFilial, *chkItem;
    QPushButton *btnVisualizar;

    db::Query QryDados, QryRelatorio, QryResumo;
    report::Report frxReport1;
    // The marked keys, rebuilt on every "Visualizar".
    QList<int> ListaFilial, ListaItem;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void cbbRegionalChange();
    void cbbFilialAdmChange();
    void btnVisualizarClick();
    // The four checks in order: the message and the focus at the first that fails.
    bool Valida();
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();
    void MontaItem();
    void MontaRelatorio();
    void MontaResumo();

    TMolduraRelatorio Moldura;
};
