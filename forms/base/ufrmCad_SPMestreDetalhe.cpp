/*
 * Adds a second level of tabs to the data page, with the record on the fixed pages and its details
 * on the others. MostraDetalhes is the switch between the two modes: editing enables the fixed
 * pages and hides the detail tabs, viewing does the reverse. The handlers set the state through
 * the base and then bring pages and mode into line with it. The data page as a whole stays
 * enabled, or its detail pages would be dead too.
 */
#include "forms/base/ufrmCad_SPMestreDetalhe.h"

#include "controls/MaskEdit.h"

#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmCad_SPMestreDetalhe::TfrmCad_SPMestreDetalhe(QWidget *parent) : TfrmCad_SP(parent)
{
    setWindowTitle("Cadastro");
    cmbLocalizaPor->addItem("");
    EdtTextoLocaliza->setToolTip({});
    pgcDados = new QTabWidget(tbsDados);
    pgcDados->setObjectName("pgcDados");
    pgcDados->setTabPosition(QTabWidget::South);
    tbsPrincipal = new QWidget;
    tbsPrincipal->setObjectName("tbsPrincipal");
    pgcDados->addTab(tbsPrincipal, "Principal");
    auto *layout = new QVBoxLayout(tbsDados);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcDados);
}

void TfrmCad_SPMestreDetalhe::MostraDetalhes(bool mostrar)
{
    for (int indice = 0; indice < pgcDados->count(); ++indice) {
        // With QtdAbasFixas at 2 and five pages, true disables pages 0 and 1 and shows the tabs of
        // 2 to 4.
        if (EhPaginaFixa(indice))
            pgcDados->widget(indice)->setEnabled(!mostrar);
        else
            pgcDados->setTabVisible(indice, mostrar);
    }
}

void TfrmCad_SPMestreDetalhe::FormShow()
{
    TfrmCad_SP::FormShow();
    pgcDados->setCurrentIndex(0);
}

void TfrmCad_SPMestreDetalhe::tbsDadosShow()
{
    const TOperacao op = GetOp();
    // Altera keeps the user on the fixed page being viewed; in any other case the first page comes
    // forward.
    if (!(op == TOperacao::u && EhPaginaFixa(pgcDados->currentIndex())))
        pgcDados->setCurrentIndex(0);
    tbsDados->setEnabled(true);
    const bool editando = op == TOperacao::i || op == TOperacao::u;
    MostraDetalhes(!editando);
    if (op == TOperacao::i)
        Limpa();
    else
        SetFields();
    if (pgcDados->currentIndex() == 0 && pgcDados->widget(0)->isEnabled())
        Foco();
}

void TfrmCad_SPMestreDetalhe::MostraDados()
{
    PGC->setCurrentWidget(tbsDados);
    pgcDados->setCurrentIndex(0);
}

void TfrmCad_SPMestreDetalhe::tbtIncluiClick()
{
    // TfrmCad is called directly, passing over TfrmCad_SP, because the change of page is handled
    // below.
    TfrmCad::tbtIncluiClick();
    if (NaoInclui)
        return;
    if (PGC->currentWidget() == tbsDados) {
        tbsDadosShow();
        return;
    }
    // The change of page raises currentChanged, which runs tbsDadosShow with the new state.
    PGC->setCurrentWidget(tbsDados);
    pgcDados->setCurrentIndex(0);
    MostraDetalhes(false);
}

void TfrmCad_SPMestreDetalhe::tbtAlteraClick()
{
    if (!TemRegistroAtual())
        return;
    TfrmCad::tbtAlteraClick();
    if (NaoAltera)
        return;
    if (PGC->currentWidget() == tbsDados) {
        tbsDadosShow();
        return;
    }
    PGC->setCurrentWidget(tbsDados);
    if (!EhPaginaFixa(pgcDados->currentIndex()))
        pgcDados->setCurrentIndex(0);
    MostraDetalhes(false);
}

void TfrmCad_SPMestreDetalhe::tbtCancelaClick()
{
    TfrmCad::tbtCancelaClick();
    PGC->setCurrentWidget(tbsDados);
    pgcDados->setCurrentIndex(0);
    MostraDetalhes(true);
}

void TfrmCad_SPMestreDetalhe::tbtGravaClick()
{
    const TOperacao antes = GetOp();
    TfrmCad_SP::tbtGravaClick();
    // A refused or failed save leaves i or u in place, so reaching b from another state proves
    // that the save went through. By now the list has been reopened.
    if (GetOp() == TOperacao::b && antes != TOperacao::b)
        MostraGravado();
}

void TfrmCad_SPMestreDetalhe::AposProcedimentoDaGravacao()
{
    // The user stays on the saved record, read-only, and may go on to its detail pages.
    SetOp(TOperacao::b);
    PGC->setCurrentWidget(tbsDados);
    pgcDados->setCurrentIndex(0);
    MostraDetalhes(true);
}

void TfrmCad_SPMestreDetalhe::FinalizaExclusao()
{
    PGC->setCurrentWidget(tbsLista);
    pgcDados->setCurrentIndex(0);
    MostraDetalhes(true);
}
