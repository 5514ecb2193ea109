#pragma once

// A data module on a fresh copy of the demo database and a services object whose message boxes and
// modal dialogs the test scripts, for the address registers.

#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "forms/base/ufrmCad_SP.h"
#include "services/uLocal.h"
#include "tests/support/Formularios.h"

#include <memory>

namespace testsupport {

struct CadastroDeEnderecos : ::testing::Test
{
    std::shared_ptr<InterfaceRoteirizada> interface = std::make_shared<InterfaceRoteirizada>();
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TLocal> local;
    // What the user does in each modal dialog, by the dialog's class; the dialog is already shown.
    RoteiroDeDialogos noDialogo;

    CadastroDeEnderecos();
    ~CadastroDeEnderecos() override;

    db::Value valor(const QString &sql, const db::Params &parametros = {});
    int contagem(const QString &sql, const db::Params &parametros = {});
    // The registers' operation codes granted to the user, homologation aside.
    void concedeCadastros();
};

} // namespace testsupport
