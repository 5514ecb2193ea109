#pragma once

#include "db/Query.h"
#include "db/StoredProc.h"
#include "forms/base/ufrmCad.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TDBGrid;
class TMaskEdit;

// A register whose list comes from one query and whose saves go through the SPI, SPU and SPD procedures.
// A register fills in the nine operations; the base decides when each runs. Opened in pick mode
// (Secundaria) it ends with the chosen key in Local->Coringa and the modal result OK.
class TfrmCad_SP : public TfrmCad
{
    Q_OBJECT
public:
    explicit TfrmCad_SP(QWidget *parent = nullptr);

    int ChaveID = 0;
    bool Consulta = false;
    bool Secundaria = false;
    bool Detalhe = false;
    int TagInclui = 0, TagAltera = 0, TagExclui = 0;

    QTabWidget *PGC;
    QWidget *tbsLista;
    QWidget *tbsDados;
    QWidget *PNL;
    QComboBox *cmbLocalizaPor;
    TMaskEdit *EdtTextoLocaliza;
    QPushButton *BtnLocaliza;
    QLabel *lblQtdResultado;
    TDBGrid *dbg;
    QWidget *pnlBaixo;
    QPushButton *btnOK;

    db::Query QRY;
    db::StoredProc SPI;
    db::StoredProc SPU;
    db::StoredProc SPD;

    // The nine operations, in slot order.
    virtual void MontaQry(bool PreencherCampos);
    virtual void RetornaDados() {}
    virtual void SetVisible() {}
    virtual void SetInsert() {}
    virtual void SetUpdate() {}
    virtual void SetDelete() {}
    virtual void SetKey() {}
    virtual void SetFields() {}
    virtual void Foco() {}

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;
    virtual void tbsListaShow();
    virtual void tbsDadosShow();
    virtual void dbgDblClick();
    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtCancelaClick() override;
    void tbtGravaClick() override;
    void tbtExcluiClick() override;
    virtual void btnLocalizaClick();
    virtual void btnOKClick();

    // The register's checks before a save; a refusal has told the user, and nothing is saved.
    virtual bool ValidaGravacao() { return true; }

    // Steps of Grava and Exclui that the master-detail register does its own way.
    // Runs SetInsert/SPI/SetKey or SetUpdate/SPU by the state; false when "@retorno" reported a failure.
    bool ExecutaProcedimentoDaGravacao();
    virtual void AposProcedimentoDaGravacao() {}
    virtual void FinalizaGravacao();
    virtual void MostraRegistroParaExcluir();
    virtual void FinalizaExclusao();
    // Brings the data tab forward to show the current record.
    virtual void MostraDados();

    // Whether the list has a current row for Altera, Exclui and the grid's choice to act on.
    bool TemRegistroAtual() const;
    // Whether the list is open and stands on one of its rows (the fields of QRY can be read).
    bool registroNaLista() const;

    // Closes, rebuilds and opens the list, showing it in the grid.
    void AbreLista(bool PreencherCampos);
    // The same, then the count and the columns.
    void ReabreLista(bool PreencherCampos);
    // Searches the list again with the criterion and text shown.
    void Relocaliza();
    // The list after a save that went through: a failure to reload is reported on its own.
    void ReabreListaAposGravar();
    // "Qtd.: " and the list's rows; a long list is counted once its first rows are on the screen, on a
    // connection of its own where the database has one, so that the window goes on meanwhile.
    void MostraQuantidade();
    // Makes the page active, or runs its show step again when it already is.
    void AtivaPagina(QWidget *pagina);
    // Runs the procedure and tells whether its "@retorno" reports a failure (-1).
    static bool FalhouRetorno(db::StoredProc &procedimento);

private:
    void mostraContagem(int pedido, const QString &quantidade, const QString &erro);
    int contagemPedida_ = 0; // the list whose count is awaited; an earlier one's count is not shown

    void criaListas();
    void aoMudarPagina(int indice);
    bool permitidoPorTag(int codigo) const;
};
