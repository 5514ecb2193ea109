#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QWidget;
class TMaskEdit;
class TRadioGroup;

// "Caixa Analítico": the rental and sale invoices that the chosen users settled in a period, per
// settling user with the payment documents, the totals by kind of settlement, and the closing summary
// of money taken in cash, by documents, slips, direct debit and card recurrence.
class TfrmImpCaixaAnaliticoSolv : public TfrmSimples
{
    Q_OBJECT
public:
    // Codes that narrow the report when granted: the logged-in user alone, one day, thirty days.
    static constexpr int kUsuarioLimitado = 105010004;
    static constexpr int kRelatorioUmDia = 105340010;
    static constexpr int kRelatorioTrintaDia = 107051032;

    explicit TfrmImpCaixaAnaliticoSolv(QWidget *parent = nullptr);

    TMaskEdit *EdtDtIni, *EdtDtFim;
    QComboBox *cmbFilialAdministrativaDoUsuario, *cmbFilialDoUsuario;
    QTreeWidget *LsvUsuarios;
    QCheckBox *ChbMarcaDesmarcaUsuarios, *ChbExibirSomenteAtivos;
    TRadioGroup *rgTipo;
    QPushButton *BtnFiltrosOpcionais;
    QWidget *PnlLateral;
    QComboBox *cmbFilialAdministrativaDaBaixa, *cmbFilialDaBaixa, *cmbCidadeReside;
    QListWidget *clbFiliaisDosContratos;
    QCheckBox *ChbMarcaDesmarcaFiliais;
    QPushButton *btnVisualiza;

    db::Query qryDados, qryRelatorio, qryDocumentoUsuario, qryDocumentosGeral, qryResumoTipoPagamento;
    // The totals by settler and kind of settlement, and by kind alone, of qryRelatorio's invoices.
    db::Dataset ResumoTipoUsuario, ResumoServico;
    report::Report frxReport1;

    // The number of branches visible to the user, read at show.
    int qtd = 0;
    bool UsuarioLimitado = false, RelatorioUmDia = false, RelatorioTrintaDia = false;
    // The chosen keys, rebuilt on every "&Visualiza"; empty means no restriction.
    QList<int> idUsuariosDaBaixa, idFiliaisDosContratos;
    int idFilialDaBaixa = 0, idCidadeReside = 0;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void btnVisualizaClick();
    void BtnFiltrosOpcionaisClick();
    void VerificaPermissoesAcesso();
    void EspelharData();
    bool ChecarLimiteData(int Dias) const;
    void MontaFiliaisAdministrativas();
    void MontaFiliaisDoUsuario();
    void MontaFiliaisDaBaixa();
    void MontaFiliaisDoContrato();
    void MontaUsuarios();
    void MontaCidades();
    void ImprimeCaixaAnaliticoNovo();
    void MontaRelatorio();
    void MontaDocumentosUsuario();
    void MontaTiposUsuario();
    void MontaResumoGeralTipos();
    void MontaDocumentosGeral();
    void MontaResumoPorTipoPagamento();

    // The branches the user sees, on the branch table under alias FI.
    QString FiliaisVisiveis(db::Params &Parametros) const;
    void MontaFiliais(QComboBox *Cbb, const QComboBox *FilialAdministrativa);
    // The filters every dataset repeats, on the view under the alias given.
    QString Filtro(const QString &Alias, db::Params &Parametros) const;
    // The documents of the payments the statement `Pagamentos` selects (their idPagamento), once per
    // document and kind of invoice the payment settled.
    QString DocumentosDosPagamentos(const QString &Pagamentos) const;

    TMolduraRelatorio Moldura;
};
