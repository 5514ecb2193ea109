#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class TMaskEdit;
namespace xlsx {
class Workbook;
}

// "Relatórios de Itens Não Devolvidos": the open rentals whose return forecast falls in a period, per
// branch with the requester's address, phones, latest collection notes and open invoices, and two
// summaries by item; as a report or as a workbook.
class TfrmImpItensNaoDevolvidos : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpItensNaoDevolvidos(QWidget *parent = nullptr);

    QComboBox *cbbRegional;
    QListWidget *clbFilialAdm, *clbFilial;
    QCheckBox *chkFilialAdm, *ChbMarcaDesmarcaFilial;
    QComboBox *cbbItem;
    TMaskEdit *EdtDtIni, *EdtDtFim;
    QPushButton *btnVisualiza, *btnExcel;

    db::Query qryDados, qryRelatorio, qryResumo, qryResumoItem;
    report::Report frxReport1;
    // The marked keys, rebuilt on every "&Visualiza" and "&Excel"; empty: no restriction.
    QList<int> idFilial, idFilialAdm;

    // The sheets "Lista", "ResumoItemFilial" and "Resumo" of the three datasets, for the period typed;
    // the tabs read "Resumo", "ResumoItemFilial", "Lista", with "Resumo" active.
    static void MontaPlanilhas(xlsx::Workbook &Pasta, const db::Dataset &Relatorio, const db::Dataset &Resumo,
                               const db::Dataset &ResumoItem, const QString &Inicio, const QString &Fim,
                               int CorSistema);

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void cbbRegionalClick();
    void clbFilialAdmClickCheck();
    void btnVisualizaClick();
    void btnExcelClick();
    // The steps both buttons take first: the checks, the keys and the three datasets; false after a refusal.
    bool Prepara();
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();
    void Montaitem();
    void MontaRelatorio();
    void MontaResumo();
    void MontaResumoItem();
    void MontaExcel();
    // The joins and the filters the three datasets share; the address view only for "Relatorio".
    QString Origem(bool ComEndereco, db::Params &Parametros) const;

    TMolduraRelatorio Moldura;
};
