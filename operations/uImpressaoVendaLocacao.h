#pragma once

#include "db/StoredProc.h"
#include "forms/base/ufrmSimples.h"

#include <QList>

class QLabel;
class QPushButton;
class QVBoxLayout;

// What the receipt and booklet prints share: the rental or sale chosen with the rental-or-sale finder
// (when shown and with "Localizar Outra"), its two labels, the history line of a rental and Esc to
// close. Registers create these forms hidden, set ID and idTipo and call the query and preview steps.
class TfrmImpVendaLocacao : public TfrmSimples
{
    Q_OBJECT
public:
    // The rental's or the sale's key; 0 before one is chosen.
    int ID = 0;
    // 0 rental, 1 sale: the position of the kind in the finder.
    int idTipo = 0;

    QLabel *lblLocacao, *lblTitular;
    QPushButton *btnImprimir, *btnOutraLocacao;

    bool EhVenda() const { return idTipo == 1; }

protected:
    explicit TfrmImpVendaLocacao(QWidget *parent);

    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;
    // After a rental or sale was chosen in the finder.
    virtual void RegistroEscolhido() {}
    // Writes the line for rental ID; sales keep no history.
    void InserirHistorico(const QString &Mensagem);

    // Where each form puts its own controls, between the labels and the buttons.
    QVBoxLayout *Corpo;

private:
    void btnOutraLocacaoClick();

    db::StoredProc SPIHistorico;
};

class QTreeWidget;

// The prints the rental and sale registers start from their "Imprimir" menu.
namespace impressoesDoBalcao {

// The keys (data of column 0) of the ticked rows of an invoice list that show a payment date (column 3),
// in list order: a receipt is only for paid invoices.
QList<int> FaturasPagasMarcadas(const QTreeWidget *Lista);
// The booklet of the rental (idTipo 0) or sale (1) Chave, every open invoice, its form hidden and freed;
// true when its preview was shown.
bool ImprimeCarne(int idTipo, int Chave);
// The receipt of the invoices of the rental (idTipo 0) or sale (1), its form hidden and freed; true when
// its preview was shown.
bool ImprimeRecibo(int idTipo, const QList<int> &Faturas);
// The receipt of the list's ticked paid invoices; with none, says so and prints nothing.
bool ImprimeReciboDasMarcadas(int idTipo, const QTreeWidget *Lista);

} // namespace impressoesDoBalcao
