#pragma once

#include "operations/ufrmImpLocacao.h"
#include "platform/report/Report.h"

// Prints the rental contract to be signed ("ContratoLocacao.fr3", dataset "Contrato"). Shown without a
// rental, it opens the rental finder first; the rental register shows it with the rental set and the
// finder button hidden.
class TfrmImpContratoLocacao : public TfrmImpLocacao
{
    Q_OBJECT
public:
    explicit TfrmImpContratoLocacao(QWidget *parent = nullptr);

    db::Query qryLocacao;
    report::Report frxContrato;

    // The contract's one row for idLocacao; none when the rental lacks any of its parts.
    void MontaLocacao();
    // The preview of the contract built last; writes no history line.
    bool Visualizar();

protected:
    void FormShow() override;
    // Builds and previews the contract and writes its history line.
    void btnImprimirClick() override;
};
