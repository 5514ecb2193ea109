#pragma once

#include "app/ufrmPrincipalPai.h"

// The system's main window: the base plus this system's menus and tool buttons, each opening its form as
// an MDI child, and the once-per-run reminders of the first activation.
class TfrmPrincipal : public TfrmPrincipalPai
{
    Q_OBJECT
public:
    TfrmPrincipal(const QStringList &argumentos, std::shared_ptr<InterfaceUsuario> interfaceUsuario,
                  DialogoDeLogin dialogoDeLogin, DialogoDeSenha dialogoDeSenha);

    bool PrimeiraMensagem = true;
    QMenu *Cadastro1, *Auditoria1, *Impressao1, *Relatorios1;

protected:
    void FormActivate() override;

private:
    void criaMenus();
    void criaBotoes();
    void lembraReservasAntigas();
    void mostraVendasComFaturasVencidas();
};

// The main window of the run, the parent of every MDI child.
extern TfrmPrincipal *frmPrincipal;
