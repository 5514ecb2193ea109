#pragma once

#include "db/StoredProc.h"
#include "forms/base/ufrmCad_SP.h"

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidget;

// The return register: records that a rented item came back (the date and who brought it), then writes
// the history line, prints the return receipt and points out an open reservation of the item and the
// rental's invoices not yet due. It works on existing rentals only: nothing is included or deleted.
class TfrmCadDevolucao : public TfrmCad_SP
{
    Q_OBJECT
public:
    explicit TfrmCadDevolucao(QWidget *parent = nullptr);

    // The item's current rental value from the list row.
    db::Value vlMovimento;
    int idItemLocal = 0;
    // The rental's unpaid invoices whose due date plus 24 hours has not passed yet.
    int qtdFaturaAberta = 0;

    QLineEdit *edtContrato, *edtTitular, *edtLocacao, *edtSolicitante, *edtDtLocacao, *edtItem, *edtQtd,
        *edtStatus;
    TMaskEdit *edtDtDevolucao;
    QLineEdit *edtPessoaDevolve;
    QTreeWidget *lsvFaturas;

    QToolButton *tbtImprimir;
    QMenu *mnuImprimir;
    QAction *mniReciboDevolucao;
    QToolButton *tbtHistorico;

    db::StoredProc SPIHistorico;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetUpdate() override;
    void SetFields() override;
    void Foco() override;

    void MontaFaturas();
    void InserirHistorico(const QString &Mensagem);

protected:
    // "&Visualiza": shows the selected row, as a double click does; no include starts.
    void tbtIncluiClick() override;
    // "&Devolver": only an open rental.
    void tbtAlteraClick() override;
    void tbtGravaClick() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criaAbaDados();
    bool Aberta() const;
    // Whether the rental shown has a return stored, read from the database.
    bool devolvidaEmOutraMesa() const;
    bool recusa(const QString &mensagem, QWidget *foco);
    // "Recibo de Devolução": the receipt of a returned rental through the receipt form, unseen.
    void ImprimeReciboDevolucao();
    void AvisaReserva();
    void AvisaFaturasAbertas();
    void tbtHistoricoClick();
};
