#pragma once

#include "db/StoredProc.h"
#include "forms/base/ufrmCad_SPMestreDetalhe.h"
#include "operations/uCamposDoBalcao.h"
#include "operations/uCamposDoSolicitante.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TIntegerEdt;

// The reservation register: a contract's requester waits for an asset-tagged item. A reservation stays
// 'ABERTA' until it is cancelled or becomes a rental; "Transformar Reserva" opens the rental register
// filled from it.
class TfrmCadReserva : public TfrmCad_SPMestreDetalhe,
                       public balcao::CamposDoContrato,
                       public balcao::CamposDoSolicitante
{
    Q_OBJECT
public:
    explicit TfrmCadReserva(QWidget *parent = nullptr);

    int idContrato = 0;
    int idItemLocal = 0;
    int qt = 0;

    // Tab "Dados da Reserva", below the contract's rows
    QLineEdit *edtCdReserva;
    TMaskEdit *edtDtReserva;
    TMaskEdit *edtAviso;
    QPlainTextEdit *edtOBs;
    QLineEdit *edtStatus;
    QLabel *lblPeriodoLocacao;
    TIntegerEdt *edtPeriodoLocacao;
    QComboBox *cbbTipo;
    QLineEdit *edtCdTombamento;
    QLineEdit *edtNmItem;

    QToolButton *tbtOpcoes;
    QMenu *PopOpcoes;
    QAction *CancelarReserva1;
    QAction *TransformarReserva1;

    db::StoredProc SPUCancelaReserva;
    db::StoredProc SPIMovLocacaoReserva;
    db::StoredProc SPIMovVendaReserva;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    // Turns the reservation shown into a rental or a sale directly in the database, by its type.
    void FinalizaReserva();

protected:
    void FormShow() override;
    bool ValidaGravacao() override;
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtExcluiClick() override;

private:
    void criaAbaReserva();
    void criaAbaSolicitante();
    void criaOpcoes();
    void criaProcedimentos();
    void ParametrosDaReserva(db::StoredProc &procedimento);
    // Runs the procedure that turns the reservation into a rental or a sale, whose key and code come back
    // in `chave` and `codigo`; `aviso` tells the code (%1) on success.
    void finaliza(db::StoredProc &procedimento, const char *chave, const char *codigo, const QString &aviso);

    void MontaContrato();
    void MontaItem();
    void btnContratoClick();
    void btnSolicitanteClick();
    void edtCdTombamentoEnter();
    void cbbTipoChange();
    void CancelarReservaClick();
    void TransformarReservaClick();

    QString statusDaLista() const;
    bool podeExcluir() const;
};
