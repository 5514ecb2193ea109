#pragma once

#include "forms/base/ufrmSimples.h"

class QToolBar;
class QToolButton;
class QVBoxLayout;

// The register's operation state.
enum class TOperacao { i, u, b, d, s, c, l };

// A register form: the tool bar Inclui, Altera, Cancela, Grava, Exclui with its per-button permission
// check and the operation state. Descendants override the handlers and call the base first.
class TfrmCad : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmCad(QWidget *parent = nullptr);

    TOperacao GetOp() const { return Op; }
    void SetOp(TOperacao valor) { Op = valor; }

    void Operacao(TOperacao estado);
    // Clears every edit, sets combos and radio groups to their first item and unchecks check boxes.
    void Limpa();

    bool NaoInclui = false;
    bool NaoAltera = false;
    bool NaoExclui = false;

    QToolBar *ToolBar1;
    QToolButton *tbtInclui;
    QToolButton *tbtAltera;
    QToolButton *tbtCancela;
    QToolButton *tbtGrava;
    QToolButton *tbtExclui;

protected:
    void FormShow() override;
    virtual void tbtIncluiClick();
    virtual void tbtAlteraClick();
    virtual void tbtCancelaClick();
    virtual void tbtGravaClick();
    virtual void tbtExcluiClick();

    // The form's layout under the tool bar, where descendants place their pages.
    QVBoxLayout *LayoutPrincipal;

private:
    QToolButton *criaBotao(const char *nome, const QString &texto, const QString &dica);
    // The button's permission check; shows the refusal and returns false when refused.
    bool permite(QToolButton *botao, bool &recusado, const QString &acao);

    TOperacao Op = TOperacao::b;
};
