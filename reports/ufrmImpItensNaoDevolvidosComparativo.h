#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QListWidget;
class QPushButton;
class TMaskEdit;
class TRadioGroup;

// "Itens Não Devolvidos Comparativo": for the rentals whose return forecast falls in a period, how many
// were rented and how many are still out, as rentals and as items, per regional, administrative branch
// or branch and per item, each with a pie of the items still out.
class TfrmImpItensNaoDevolvicoComparativo : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpItensNaoDevolvicoComparativo(QWidget *parent = nullptr);

    TMaskEdit *EdtDtIni, *EdtDtFim;
    QPushButton *btnVisualizar;
    TRadioGroup *rgGrupo;
    QListWidget *clbRegional, *clbFilialAdm, *clbFilial, *clbItens;

    db::Query qryDados, qryRelatorio, qryResumoItens;
    report::Report frxReport1;
    // The marked keys, rebuilt on every "Visualizar"; empty: no restriction.
    QList<int> idRegional, idFilialAdm, idFilial, idItens;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void clbRegionalClickCheck();
    void btnVisualizarClick();
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();
    void MontaItens();
    void MontaComparativo();
    void MontaComparativoItens();
    // The counts of rented and not returned, per value of `Nome`, over the rentals the filters keep.
    void MontaContagem(db::Query &Query, const QString &Nome, const QString &Coluna);

    TMolduraRelatorio Moldura;
};
