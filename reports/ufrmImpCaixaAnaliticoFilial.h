#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QComboBox;
class QPushButton;
class TMaskEdit;

// "Caixa Analítico Por Filial": the rental and sale invoices settled in a period in one region, or in one
// branch of it, grouped by region and branch of settlement, with totals by kind of settlement and by
// payment-document form.
class TfrmImpCaixaAnaliticoFilial : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpCaixaAnaliticoFilial(QWidget *parent = nullptr);

    TMaskEdit *EdtDtIni, *EdtDtFim;
    QComboBox *cbbRegional, *cbbFilial;
    QPushButton *btnVisualiza;

    db::Query qryDados, qryRelatorio, qryDocumentosGeral;
    // The totals by kind of settlement of qryRelatorio's invoices.
    db::Dataset ResumoTipo;
    report::Report frxReport1;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void btnVisualizaClick();
    void MontaRegional();
    void MontaFilial();
    void MontaRelatorio();
    void MontaResumoGeralTipos();
    void MontaDocumentosGeral();
    // The filters every dataset repeats, on the view under alias C.
    QString Filtro(db::Params &Parametros) const;

    TMolduraRelatorio Moldura;
};
