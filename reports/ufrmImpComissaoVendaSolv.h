#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QComboBox;
class QPushButton;
class TMaskEdit;

// "Impressão de Comissão Vendas - Solvena": the commission earned on the sale invoices paid in a period,
// per seller and per branch, each as a list of invoices and a summary, at the rates of the sale's payment
// form (the down payment of an instalment sale at those of form 15).
class TfrmImpComissaoVendasSolv : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpComissaoVendasSolv(QWidget *parent = nullptr);

    QComboBox *cbbRegional, *cbbFilialAdm, *cbbFilial;
    TMaskEdit *edtEdtDtIni, *edtEdtDtFim;
    QPushButton *btnVisualiza;

    db::Query qryDados, qryComissaoVende, qryComissaoFilial;
    // The summaries, summed from the rows of the lists above.
    db::Dataset qryResumoVendedor, qryResumoGerencia;
    report::Report frxReport1;
    // The chosen keys, 0 for all.
    int idregional = 0, idFilialAdm = 0, idFilial = 0;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void btnVisualizaClick();
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();
    void MontaComissaoVendedor();
    void MontaComissaoFilial();
    void MontaComissaoVendedorResumo();
    void MontaComissaoFilialResumo();
    // One row per paid invoice with the commission of the commission type.
    QString Comissoes(int TipoComissao, db::Params &Parametros) const;

    TMolduraRelatorio Moldura;
};
