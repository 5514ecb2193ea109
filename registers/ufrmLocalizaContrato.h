#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"

class QComboBox;
class QRadioButton;
class TDBGrid;
class TMaskEdit;

// Finds a plan contract by one of six keys, holders only or with their dependants, and lets the user pick
// one row. The caller owns the dialog and runs it modally; on OK it reads the chosen row from qry
// (idContrato, cdContrato, cdCPF the holder's document, ...), otherwise it closes qry.
class TfrmLocalizaContrato : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmLocalizaContrato(QWidget *parent = nullptr);

    // The search result; its current row is the row selected in the grid.
    db::Query qry;
    // True once the dialog has been shown: only then does a search that finds rows focus the grid.
    bool FocalizaLista = false;

    QComboBox *cmbLocalizaPor;
    TMaskEdit *edtLocaliza;
    QRadioButton *RdbSomenteAssociados;
    QRadioButton *RdbAssociadosEDependentes;
    TDBGrid *dbg;

    // Runs the search of the chosen key with the typed text and rebuilds the grid.
    void Montaqry();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void EdtLocalizaKeyDown();
    void cmbLocalizaPorChange();
    void dbgDblClick();
    void montaColunas();
    // The parameter of the chosen key, or Null (after telling the user) when the text does not fit it.
    db::Value textoPesquisado();
};
