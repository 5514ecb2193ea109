#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QComboBox;
class QPushButton;
class TMaskEdit;

// "Impressão de Notificação": the readings of the module's contract notifications in a period, per
// branch of the rental.
class TfrmImpNotificacao : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpNotificacao(QWidget *parent = nullptr);

    TMaskEdit *edtDe, *edtFim;
    QComboBox *cbbFilial;
    QPushButton *btnVisualiza;

    db::Query qryDados, qryRelatorio;
    report::Report frxReport1;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void btnVisualizaClick();
    // The end first, then the start: one message for both, the focus on the edit that failed.
    bool DatasValidas();
    void MontaFilial();
    void MontaRelatorio();

    TMolduraRelatorio Moldura;
};
