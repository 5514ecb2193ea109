#pragma once

#include "db/Decimal.h"
#include "db/Query.h"
#include "forms/base/ufrmSimples.h"

#include <QStringList>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TFloatEdt;

// The discount row of a sale type and payment form, as the simulator quotes it.
struct FormaDaTabela
{
    bool AVista = false;
    db::Decimal Percentual; // prDesconto
    int MaximoDeParcelas = 0;
};

// One plan of the quote: the remaining amount R (price less discount less down payment) in i instalments.
struct PlanoDaTabela
{
    db::Decimal Entrada, ValorDoItem;
    int Parcelas = 0;
    db::Decimal Parcela; // R / i in cents, half away from zero
    db::Decimal Desconto, TotalParcelado;

    // The list's columns: amounts with two decimals and a comma, the count as a plain integer.
    QStringList textos() const;
    bool negativo() const { return Parcela < db::Decimal(); }
};

// The plans of an item for a payment form: one row of count 1 for a cash form, one row per count up to the
// maximum otherwise, none without a form. The discount is the sale register's (the table's percentage as a
// whole number), so the quote is what the sale will charge.
std::vector<PlanoDaTabela> MontaTabela(const db::Decimal &ValorDoItem, const db::Decimal &Entrada,
                                       const std::optional<FormaDaTabela> &Forma);

// "Tabela de Preço": quotes a sale item for a sale type, payment form and down payment, plan by plan, and
// shows the stock places that have it. Reads only.
class TfrmTabelaValores : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmTabelaValores(QWidget *parent = nullptr);

    static constexpr int kLarguraSemLocais = 657;
    static constexpr int kLarguraComLocais = 980;

    QComboBox *cbbTipoVenda, *cbbFormaPagamento, *cbbItem;
    TFloatEdt *edtVlEntrada;
    QPushButton *btnCalcular;
    QTreeWidget *lvFaturas;
    QLabel *lblInformacao;
    QWidget *pnlLocais;
    QTreeWidget *LSVLocais;

    db::Query qryItem, qryPagamento, qryDados;
    db::Decimal vlItem, vlDesconto;

    void btnCalcularClick();
    // Shows the places panel with the item's stock places; only while the notice is a link.
    void lblInformacaoClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void MontaTipoVenda();
    void MontaFormaPagamento();
    void MontaItem();
    void MontaTabela();
    void MontaLocaisDisponiveis();
    void cbbItemChange();
    void MostraLocais(bool Mostra);
    // The item has stock somewhere: the notice is a link to the places.
    bool TemLocais() const;
    std::optional<FormaDaTabela> FormaEscolhida();
    static void PintaLinha(QTreeWidgetItem *Linha, int Indice, bool Negativa);
};
