#pragma once

#include "reports/uImpNaoDevolvidos.h"

namespace xlsx {
class Workbook;
}

// "Relatórios de Itens Não Devolvidos": the open rentals whose return forecast falls in a period, per
// branch with the requester's address, phones, latest collection notes and open invoices, and two
// summaries by item; as a report or as a workbook.
class TfrmImpItensNaoDevolvidos : public TfrmImpNaoDevolvidos
{
    Q_OBJECT
public:
    explicit TfrmImpItensNaoDevolvidos(QWidget *parent = nullptr);

    QPushButton *btnExcel;
    db::Query qryRelatorio, qryResumo, qryResumoItem;

    // The sheets "Lista", "ResumoItemFilial" and "Resumo" of the three datasets, for the period typed;
    // the tabs read "Resumo", "ResumoItemFilial", "Lista", with "Resumo" active.
    static void MontaPlanilhas(xlsx::Workbook &Pasta, const db::Dataset &Relatorio, const db::Dataset &Resumo,
                               const db::Dataset &ResumoItem, const QString &Inicio, const QString &Fim,
                               int CorSistema);

protected:
    void btnVisualizaClick() override;

private:
    void btnExcelClick();
    // The steps both buttons take first: the checks, the keys and the three datasets; false after a refusal.
    bool Prepara();
    void MontaRelatorio();
    void MontaResumo();
    void MontaResumoItem();
    void MontaExcel();
};
