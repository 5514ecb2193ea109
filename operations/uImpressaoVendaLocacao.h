#pragma once

#include "db/StoredProc.h"
#include "forms/base/ufrmSimples.h"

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
    // The kinds, as the finder lists them.
    static constexpr int kTipoLocacao = 0;
    static constexpr int kTipoVenda = 1;
    // kTipoLocacao or kTipoVenda.
    int idTipo = kTipoLocacao;

    QLabel *lblLocacao, *lblTitular;
    QPushButton *btnImprimir, *btnOutraLocacao;

    bool EhVenda() const { return idTipo == kTipoVenda; }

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
