#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"
#include "platform/report/Report.h"
#include "reports/uMolduraRelatorio.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QListWidget;
class QPushButton;
class TMaskEdit;

// What narrows the open rentals of the not-returned reports: 0 or an empty list means no restriction.
struct TFiltrosNaoDevolvidos
{
    int idRegional = 0;
    QList<int> FiliaisAdm;
    QList<int> Filiais;
    int idItem = 0;
};

// " FROM ..." of the open rentals whose return forecast falls in the frame's period, with their branch F,
// contract C, movement M, item at its place I and requester P, the extra joins, and the filters in order:
// open, period, regional, administrative branches, branches, item.
QString OrigemNaoDevolvidos(const TMolduraRelatorio &Moldura, const TFiltrosNaoDevolvidos &Filtros,
                            const QString &Juncoes, db::Params &Parametros);

// The body of the not-returned reports by branch: a regional narrows the administrative branches, their
// marks the active branches; with an item and the return-forecast period they filter the datasets each
// report builds on "&Visualiza".
class TfrmImpNaoDevolvidos : public TfrmSimples
{
    Q_OBJECT
public:
    TfrmImpNaoDevolvidos(const QString &Titulo, const QString &Modelo, QWidget *parent);

    QComboBox *cbbRegional;
    QListWidget *clbFilialAdm, *clbFilial;
    QCheckBox *chkFilialAdm, *ChbMarcaDesmarcaFilial;
    QComboBox *cbbItem;
    TMaskEdit *EdtDtIni, *EdtDtFim;
    QPushButton *btnVisualiza;

    db::Query qryDados;
    report::Report frxReport1;
    // The marked keys, rebuilt on every press of a button; empty: no restriction.
    QList<int> idFilial, idFilialAdm;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;
    virtual void btnVisualizaClick() = 0;

    // The date checks and the marked keys; false after a refusal.
    bool ValidaEGuardaChaves();
    // The common joins and filters of the chosen lists (see OrigemNaoDevolvidos).
    QString Origem(const QString &Juncoes, db::Params &Parametros) const;
    // The quantity per branch and item at its place (nmItem, qtMovimento, nmFilial), by branch and item.
    void MontaPorFilialEItem(db::Query &Query) const;
    // The quantity per item (nmItem, qtMovimento), by item.
    void MontaPorItem(db::Query &Query, const QString &Juncoes) const;
    // Binds the datasets, loads the template and previews it with the variables "Regional" and "Item".
    void Visualiza(const std::vector<std::pair<QString, const db::Query *>> &Conjuntos);

    // The row of the buttons, where a report adds its own after "&Visualiza".
    QHBoxLayout *Botoes;
    TMolduraRelatorio Moldura;

private:
    void cbbRegionalClick();
    void clbFilialAdmClickCheck();
    void MontaRegional();
    void MontaFilialAdm();
    void MontaFilial();
    void Montaitem();
};
