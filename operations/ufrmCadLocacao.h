#pragma once

#include "db/StoredProc.h"
#include "forms/base/ufrmCad_SPMestreDetalhe.h"
#include "operations/uCamposDoBalcao.h"
#include "operations/uCamposDoSolicitante.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TFloatEdt;
class TIntegerEdt;

// The rental register: one asset-tagged item rented to a person of a plan contract, its monthly
// invoices, its renewals and its history. The form state is public: the reservation register fills it
// when it turns a reservation into a rental.
class TfrmCadLocacao : public TfrmCad_SPMestreDetalhe,
                       public balcao::CamposDoContrato,
                       public balcao::CamposDoSolicitante
{
    Q_OBJECT
public:
    explicit TfrmCadLocacao(QWidget *parent = nullptr);

    int idContrato = 0;
    int idPessoaUtiliza = 0;
    int idItemLocal = 0;
    int idReserva = 0;
    // Chooses the parameters of the next invoice launch: true for the first launch, false for a renewal.
    bool isRenovacao = false;

    // Tab "Dados Locação", below the contract's rows
    QLineEdit *edtBonus;
    TIntegerEdt *edtcdLocacao;
    TMaskEdit *edtDtLocacao;
    QComboBox *cbbMesesLocacao;
    TMaskEdit *edtDtValidade;
    TMaskEdit *edtDtPrevisao;
    QPlainTextEdit *edtOBs;
    QLineEdit *edtCdTombamento;
    QLineEdit *edtNmItem;
    TFloatEdt *edtValorTotal;
    TIntegerEdt *edtRenovacoes;

    // Tab "Solicitante", beside the requester's common fields
    TMaskEdit *edtNascimentoSolicitante;
    TMaskEdit *medtFoneSMS;
    QLineEdit *EdtDsEmail;
    QLineEdit *edtPontoReferencia;
    QLineEdit *edtPessoaUtiliza;
    QPushButton *btnPessoaUtiliza;

    // Tab "Faturas "
    QWidget *tbsFaturas;
    QTreeWidget *lsvFaturas;
    QPushButton *btnGeraFatura;

    // Tab "Histórico de Cobrança"
    QWidget *tbsHistoricoCobranca;
    QTreeWidget *lvHistoricoCobranca;
    QPushButton *btnIncluirHistoricoCobranca;

    // The menu of "S&olicitação": the exclusion request and its follow-up.
    QMenu *PopSolicitacao;
    QAction *MenuItem2;
    QAction *MenuItem3;

    QToolButton *tbtImprimir;
    // "Contrato de Locação", "Carnê" and "Recibo de Pagamento" of the rental shown.
    QMenu *PopImprimir;
    QToolButton *btnRenovar;
    QToolButton *tbtHistorico;

    db::StoredProc SPIFaturaLocacao;
    db::StoredProc SPURenovacaoLocacao;
    db::StoredProc SPIHistorico;
    db::StoredProc SPISolicitacao;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;

    // After the public fields were set from a reservation in an include: selects the months (1 to 3, else
    // 1), shows the item, the contract (with its status rule) and the address, and computes the dates.
    void MostraDadosDaReserva(int meses);

    void MontaFaturas();
    // Launches the invoices of the current rental with the parameters isRenovacao chooses; true when the
    // procedure reported success.
    bool LancaFaturasLocacao();
    void AtivaRenovacao();
    void InserirHistorico(const QString &Mensagem);
    void MontaHistoricoCobranca(int idLocacao);

protected:
    void FormShow() override;
    bool ValidaGravacao() override;
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    // The delete rule: only a rental without money received is deleted here.
    void tbtExcluiClick() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void criaAbaPrincipal();
    void criaAbaSolicitante();
    void criaAbaFaturas();
    void criaAbaHistoricoCobranca();
    void criaMenuSolicitacao();
    void criaProcedimentos();
    // The parameters the insert and the update share.
    void ParametrosDaLocacao(db::StoredProc &procedimento);

    void MontaContrato();
    void MontaItem();
    // The requester as the person register has it, with the SMS phone, e-mail and birth date.
    void RetornaDadosSolicitante();

    void btnContratoClick();
    // The contract-person picker for the requester (true) or the user of the item.
    void escolhePessoa(bool solicitante);
    void edtCdTombamentoEnter();
    // Forecast and validity: the rental date plus the chosen months.
    void calculaDatas();
    void btnGeraFaturaClick();
    void btnRenovarClick();
    void tbtHistoricoClick();
    // The exclusion request and its follow-up.
    void MenuItem2Click();
    void MenuItem3Click();
    // A count of the current rental's rows by the statement, which takes :id.
    int contaDaLocacao(const QString &sql) const;
    void criaMenuImprimir();
    void ContratodeLocao1Click();
    void CarndeLocao1Click();
    void Recibo1Click();

    // The contract's edits and the bonus.
    void limpaContrato();
    void preencheMeses(const QStringList &meses, const QString &selecionado);
    int qtdFaturasAtivas() const;
};
