#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"

class QComboBox;
class QLabel;
class QTreeWidget;

// "Vendas Com Faturas Aberta Após 24 Horas": the sales of the branches the logged-in user sees whose
// invoices are still unpaid more than 24 hours after falling due, one row per sale, with the counts and
// the amount overdue. The main window builds it at its first activation and shows it only with rows.
class TfrmListaVendaFaturaAberta : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmListaVendaFaturaAberta(QWidget *parent = nullptr);

    // Builds the list and the labels for the branch chosen in the filter (every visible one at first).
    void MontaLista();

    QComboBox *cbbFilial;
    QTreeWidget *LVLista;
    QLabel *lblVenda, *lblFatura, *lblValor;
    db::Query qryDados, qryFiltros;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void MontaFiltroFilial();
    void PreencheRotulos();
};
