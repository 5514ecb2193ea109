#pragma once

#include "db/Dataset.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "forms/base/ufrmSimples.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TMaskEdit;

// Settles open invoices of one rental or one sale on a chosen date, in the name of a chosen user and
// branch, optionally recording first the payment and its documents.
class TfrmBaixaRetroativaSolv : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmBaixaRetroativaSolv(QWidget *parent = nullptr);

    // The chosen rental or sale (idLocacao or idVenda); 0 before one is chosen.
    int ID = 0;
    // 0 rental, 1 sale.
    int idTipo = 0;
    // The settlement date handed to the documents dialog.
    QDate dtRetro;
    // The settlement may go ahead: no documents asked for, or documents recorded.
    bool podeBaixar = false;

    QPushButton *BtnOutroContrato;
    QLabel *lblCOd, *lblPessoa;
    QLabel *Label10, *Label1, *Label2;
    QTreeWidget *LsvFaturas;
    QCheckBox *ChbMarcaDesmarcaTodos;
    QComboBox *CmbUsuario;
    QComboBox *cbbFilial;
    TMaskEdit *EdtDtBaixa;
    QCheckBox *chkBaixaDocumentoRetroativo;
    QPushButton *btnBaixa;

    // The open invoices of the chosen record, as listed.
    db::Query qryFaturas;

    void MontaFaturas();
    // Settles one invoice of the list on the day, with the server's current time of day.
    void BaixaFatura(int idFatura, const QDate &dia, int idUsuario, int idFilial);

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget *criaCabecalho();
    QWidget *criaBaixa();

    void BtnOutroContratoClick();
    void CmbUsuarioChange();
    void ChbMarcaDesmarcaTodosClick();
    void btnBaixaClick();
    // The four checks of a settlement; shows the first failure and focuses its control.
    bool PodeBaixar();
    // Settles the checked invoices once the documents, when asked for, are recorded.
    void baixaMarcadas(const QDate &dia);
    // The documents dialog for the checked invoices, then their payment, documents and settlements in one
    // transaction.
    void baixaComDocumentos(const QDate &dia);
    void reinicia();
    std::vector<int> faturasMarcadas() const;

    // The users of the combo, to find a user's branch.
    db::Dataset usuarios_;
};
