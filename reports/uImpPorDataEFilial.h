#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TMaskEdit;

// The item of a row with its stock place, as both datasets name it, and the grouping of the summary by it.
inline constexpr const char *kItemDoLocal = "I.nmItemTombamento + ' - ' + I.nmLocalCompleto AS nmItem";
inline constexpr const char *kResumoPorItem =
    " GROUP BY I.nmItemTombamento, I.nmLocalCompleto ORDER BY nmItem";

// What tells one report by date and branch from its twin: captions, the day the period starts from, the
// lists built at show, the type combo and whether it filters, the template and its variables, and the
// statements of "Relatorio" and "Resumo".
struct TDescricaoPorDataEFilial
{
    QString Titulo;
    QString RotuloPeriodo;
    // The default day: the server's clock read now, or the one read at login.
    bool DiaLidoDoServidor;
    bool FiliaisAdmNaAbertura;
    const char *FocoInicial;
    QString RotuloTipo;
    // The types from the database ("--TODOS OS TIPOS" first) or, when there is no statement, fixed items.
    QString SqlDosTipos;
    QStringList TiposFixos;
    // The column the chosen type restricts; none: the type only labels the report.
    QString ColunaDoTipo;
    QString Modelo;
    QString PrefixoDoTipo;
    bool VariavelRegional;
    // The period and branch columns the filters compare.
    QString ColunaDaData, ColunaDaFilial;
    // "SELECT ... FROM ..." of each dataset, and what follows its filters.
    QString SelectRelatorio, FimRelatorio;
    QString SelectResumo, FimResumo;
};

// The body of the reports by date and branch: a region and administrative branch narrow the branch list,
// the marked branches, an item and a type filter the period's rows, listed by branch with a quantity
// summary per item.
class TfrmImpPorDataEFilial : public TfrmSimples
{
    Q_OBJECT
public:
    TfrmImpPorDataEFilial(TDescricaoPorDataEFilial Descricao, QWidget *parent);

    QComboBox *cbbRegional, *cbbFilialAdm, *cbbItem, *cbbTipo;
    QTreeWidget *lsvFilial;
    QCheckBox *ChbMarcaDesmarcaFilial;
    TMaskEdit *EdtDtIni, *EdtDtFim;
    QPushButton *btnVisualiza;

    db::Query qryDados, qryRelatorio, qryResumo;
    report::Report frxReport1;
    // The keys of the marked branches joined by ",", as the last "&Visualiza" read them.
    QString idFilial;

    const TDescricaoPorDataEFilial &Descricao() const { return descricao_; }

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void cbbRegionalClick();
    void cbbFilialAdmClick();
    void btnVisualizaClick();
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();
    void Montaitem();
    void MontaTipo();
    // The filters both datasets share, in order: period, branches, item, type.
    QString Filtros(db::Params &Parametros) const;
    void MontaRelatorio();
    void MontaResumo();

    TDescricaoPorDataEFilial descricao_;
    QList<int> filiaisMarcadas_;
    TMolduraRelatorio Moldura;
};
