#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"

class QLineEdit;
class TDBGrid;

// A finder of a record by its number or by the beginning of its contract holder's or buyer's name. The
// caller owns the dialog and runs it modally; on OK the current row of qry is the chosen record.
class TfrmLocalizaPorTitular : public TfrmSimples
{
    Q_OBJECT
public:
    // The search result; its current row is the row selected in the grid.
    db::Query qry;
    // True once the dialog has been shown: only then does a search that finds rows focus the grid.
    bool FocalizaLista = false;

    QLineEdit *EdtLocaliza;
    TDBGrid *dbg;

    // Searches the typed text: digits only (none counts) as the record's number, any other text as the
    // start of the name.
    void Montaqry();

protected:
    struct TBusca
    {
        QString Selecao;        // the SELECT and its joins, with the person as P
        QString ColunaNumero;   // compared with the typed number, and the order of the rows
        QString NadaEncontrado; // the message of a search that finds nothing
    };
    TfrmLocalizaPorTitular(const QString &Rotulo, TBusca Busca, QWidget *parent);

    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;
    // The grid's columns over the rows just read.
    virtual void MontaColunas() = 0;

private:
    TBusca busca_;
    void dbgDblClick();
};
