#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QComboBox;
class QPushButton;
class TMaskEdit;

// "Solicitações de Exclusão": the exclusion requests attended in a period, by the requesting user's
// branch, then counted per region, administrative branch, branch and kind.
class TfrmImpSolicitacao : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpSolicitacao(QWidget *parent = nullptr);

    TMaskEdit *edtInicio, *edtFim;
    QComboBox *cbbRegional, *cbbFilialAdministrativa, *cbbFilial;
    QPushButton *btnVisualizar;

    db::Query QryDados, QryRelatorio, QryResumo;
    report::Report frxReport1;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void cbbRegionalChange();
    void cbbFilialAdministrativaChange();
    void btnVisualizarClick();
    void MontaRegional();
    void MontaFilialAdministrativa();
    void MontaFilial();
    // The requests both datasets read, with their parameters.
    QString Origem(db::Params &Parametros) const;
    void MontaRelatorio();
    void MontaResumo();

    TMolduraRelatorio Moldura;
};
