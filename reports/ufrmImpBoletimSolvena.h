#pragma once

#include "db/Decimal.h"
#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class TMaskEdit;
class TRadioGroup;

// "Boletim Solvena": the module's monthly management bulletin for a range of months, each figure once for
// the months chosen and once accumulated to the end of the last one: items overdue and not returned,
// rentals invoiced and in arrears, sales invoiced by name and by sale type, sales in arrears, and the
// module's revenue and expense as the group's financial system booked them. Only the branches the user
// sees count.
class TfrmImpBoletimSolvena : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpBoletimSolvena(QWidget *parent = nullptr);

    // "Resultado" as the template reads it back: the decimal in the locale's notation, without group
    // separators or trailing zeros.
    static QString TextoResultado(const db::Decimal &Resultado);
    // Resultado / Receita in percent; 0 without a result, -100 without revenue.
    static double Porcentagem(const db::Decimal &Receita, const db::Decimal &Resultado);
    // "0.##" in the locale's notation, followed by "%".
    static QString TextoPorcentagem(double Porcentagem);

    // Checks the months and builds the 22 datasets and the variables, then shows the bulletin. A database
    // error reaches the caller, before any preview.
    void btnVisualizaClick();
    void cbbRegionalClick();

    QComboBox *cbbRegional, *cbbFilial;
    TMaskEdit *EdtDtIni, *EdtDtFim;
    TRadioGroup *rggrupo;
    QGroupBox *Panel1, *Panel2;
    QPushButton *btnVisualiza;

    db::Query qryDados;
    db::Query qryNaoDevolvidos, qryLocacaoPeriodo, qryLocacaoInadimplencia, qryVendasTipo,
        qryVendaPeriodoDados, qryVendaInadimplencia, qryCredito, qryDebito;
    db::Query qryNaoDevolvidosAcumulado, qryLocacaoPeriodoAcumulado, qryLocacaoInadimplenciaAcumulado,
        qryVendasTipoAcumulado, qryVendaPeriodoDadosAcumulado, qryVendaInadimplenciaAcumulado,
        qryCreditoAcumulado, qryDebitoAcumulado;
    // The sixteen queries above, the period's first, in that order.
    std::vector<db::Query *> Conjuntos();
    // The sale types' rows of the type datasets, one name each.
    db::Dataset qryVendaAssociado, qryVendaParticular, qryVendaConsignado;
    db::Dataset qryVendaAssociadoAcumulado, qryVendaParticularAcumulado, qryVendaConsignadoAcumulado;
    report::Report frxReport1;

    // The period [dtIni, dtFim) as 'yyyy-mm-dd': the first day of the first month and of the month after the
    // last.
    QString dtIni, dtFim;
    // The form's own variables of the last bulletin built.
    TMolduraRelatorio::TVariaveis Variaveis;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    enum class TIntervalo { Periodo, Acumulado };

    void MontaRegional();
    void MontaFilial();
    void MontaNaoDevolvidos();
    void MontaLocacaoesPeriodo();
    void MontaLocacoesInadimplencia();
    void MontaVendaPeriodoTipo();
    void MontaVendaPeriodoDados();
    void MontaVendasInadimplencia();
    void MontaFinanCredito();
    void MontaFinanDebito();
    void MontaNaoDevolvidosAcumulado();
    void MontaLocacaoesPeriodoAcumulado();
    void MontaLocacoesInadimplenciaAcumulado();
    void MontaVendaPeriodoTipoAcumulado();
    void MontaVendaPeriodoDadosAcumulado();
    void MontaVendasInadimplenciaAcumulado();
    void MontaFinanCreditoAcumulado();
    void MontaFinanDebitoAcumulado();

    // One statement per pair of datasets, the date rule given by the interval.
    QString SqlNaoDevolvidos(TIntervalo Intervalo, db::Params &Parametros) const;
    QString SqlLocacaoPeriodo(TIntervalo Intervalo, db::Params &Parametros) const;
    QString SqlLocacaoInadimplencia(TIntervalo Intervalo, db::Params &Parametros) const;
    QString SqlVendasTipo(TIntervalo Intervalo, db::Params &Parametros) const;
    QString SqlVendaPeriodoDados(TIntervalo Intervalo, db::Params &Parametros) const;
    QString SqlVendaInadimplencia(TIntervalo Intervalo, db::Params &Parametros) const;
    // The sales per name: the sum and the count of the sales, over the invoices joined with their
    // conditions (from " INNER JOIN ..." through " WHERE ..."), of the branches the user sees.
    QString SqlVendasPorNome(const QString &Soma, const QString &Contagem, const QString &Faturas,
                             db::Params &Parametros) const;
    QString SqlCredito(TIntervalo Intervalo, db::Params &Parametros) const;
    QString SqlDebito(TIntervalo Intervalo, db::Params &Parametros) const;
    QString SqlFinanceiro(TIntervalo Intervalo, const QString &ColunaConta, int Conta, const QString &Soma,
                          db::Params &Parametros) const;

    using TConstrutor = QString (TfrmImpBoletimSolvena::*)(TIntervalo, db::Params &) const;
    // Gives the query the builder's statement for the interval; btnVisualizaClick opens them together.
    void Prepara(db::Query &Query, TConstrutor Construtor, TIntervalo Intervalo);

    // The date rule on the column: the period, or everything before its end (and before now when asked).
    QString RegraDeData(TIntervalo Intervalo, const QString &Coluna, bool AteAgora,
                        db::Params &Parametros) const;
    // The visibility of F for the user and the regional and branch chosen, as " AND ..." conditions.
    QString FiltrosDeFilial(db::Params &Parametros) const;
    // " AND <Coluna> IN (...)": the branches of the table `Filiais` (as F) that pass FiltrosDeFilial.
    QString FiliaisVistas(const QString &Coluna, const QString &Filiais, db::Params &Parametros) const;
    // R.nmRegional or F.nmFilial, as "Agrupar Por" says.
    QString Nome() const;
    static void SeparaTipos(const db::Query &Tipos, db::Dataset &Associado, db::Dataset &Particular,
                            db::Dataset &Consignado);
    // The financial database's name as the settings give it; empty (after the message) when it is not a
    // plain name.
    QString BancoFinanceiro() const;
    void MontaVariaveis();
    void LigaConjuntos();

    TMolduraRelatorio Moldura;
    QString bancoFinanceiro_;
};
