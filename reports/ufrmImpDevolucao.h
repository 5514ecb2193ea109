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

// "Relatório de Devoluções": the rentals whose item came back in a period, per branch, as a report or as
// a workbook with a count per branch and a grand count.
class TfrmImpDevolucao : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpDevolucao(QWidget *parent = nullptr);

    QComboBox *cbbRegional, *cbbFilialAdm;
    QListWidget *clbFilial;
    QCheckBox *ChbMarcaDesmarcaFilial;
    QComboBox *cbbItem;
    TMaskEdit *EdtDtIni, *EdtDtFim;
    QPushButton *btnVisualiza, *btnExcel;

    db::Query qryDados, qryRelatorio;
    report::Report frxReport1;
    // The keys of the marked branches, rebuilt on every "&Visualiza" and "Excel".
    QList<int> idFilial;

    // The sheet "Lista" of the returns in `Relatorio` (ordered by branch), for the period typed.
    static void MontaPlanilha(xlsx::Workbook &Pasta, const db::Dataset &Relatorio, const QString &Inicio,
                              const QString &Fim, int CorSistema);

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void cbbRegioalClick();
    void cbbFilialAdmClick();
    void btnVisualizaClick();
    void btnExcelClick();
    // The steps both buttons take first: the keys, the checks and the dataset; false after a refusal.
    bool Prepara();
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();
    void Montaitem();
    void MontaRelatorio();
    void MontaExcel();

    TMolduraRelatorio Moldura;
};
