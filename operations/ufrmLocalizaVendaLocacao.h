#pragma once

#include "db/Query.h"
#include "forms/base/ufrmSimples.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDBGrid;
class TRadioGroup;

// Finds a rental or a sale by its code, its contract's number or its requester or buyer. The caller owns
// the dialog and runs it modally; on OK it reads the chosen row from qry (Codigo, Pessoa, ID) and the
// kind from rgSolvena (0 rental, 1 sale).
class TfrmLocalizaVendaLocacao : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmLocalizaVendaLocacao(QWidget *parent = nullptr);

    db::Query qry;
    // True once the dialog has been shown: only then does a search that finds rows focus the grid.
    bool FocalizaLista = false;

    QComboBox *CmbLocalizaPor;
    QLineEdit *EdtTextoLocaliza;
    QPushButton *btnBtnLocaliza;
    TRadioGroup *rgSolvena;
    TDBGrid *dbg;

    void Montaqry();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;

private:
    void dbgDblClick();
};

// The row a person picks in the finder run modally: the record's key, its kind (0 rental, 1 sale), its
// trimmed code and person.
struct TEscolhaVendaLocacao
{
    int ID = 0;
    int idTipo = 0;
    QString Codigo, Pessoa;
};
// Nothing when the finder was cancelled.
std::optional<TEscolhaVendaLocacao> EscolheVendaLocacao();
