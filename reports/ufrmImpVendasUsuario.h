#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uFiltrosDeFilial.h"
#include "reports/uMolduraRelatorio.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;
class TMaskEdit;

// "Relatório de Vendas Por Usuário": for the marked sellers, the sales with invoices paid in a period,
// how many of each sale's instalments were paid and the amount received, and a total per seller.
class TfrmImpVendasUsuario : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpVendasUsuario(QWidget *parent = nullptr);

    QComboBox *cbbRegional, *cbbFilialAdm;
    QTreeWidget *lsvFilial;
    QCheckBox *chkMarcaDesmarcaFilial;
    QTreeWidget *lsvUsuario;
    QCheckBox *chkMarcaDesmarcaUsr;
    TMaskEdit *EdtDtIni, *EdtDtFim;
    QPushButton *btnVisualiza;

    db::Query qryDados, qryRelatorio, qryResumo;
    report::Report frxReport1;
    // The marked sellers' and branches' keys, rebuilt from empty each time they are used.
    QList<int> idUsuarios, idFiliais;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void btnVisualizaClick();
    void MontaFilial();
    void MontaUsuarios();
    void MontaRelatorio();
    void MontaResumo();
    // Invoices paid from the start date through the whole end date by the marked sellers, on the invoice
    // alias given.
    QString Filtro(const QString &Fatura, db::Params &Parametros) const;

    filtros::Filiais FiltroDeFiliais{};
    TMolduraRelatorio Moldura;
};
