#pragma once

#include "operations/ufrmImpLocacao.h"
#include "platform/report/Report.h"

// Prints the receipt of a returned item ("ReciboDevolucao.fr3", dataset "Recibo"). Shown, it opens the
// rental finder first; the return register uses it hidden: MontaLocacao, then Visualizar.
class TfrmImpReciboDevolucao : public TfrmImpLocacao
{
    Q_OBJECT
public:
    explicit TfrmImpReciboDevolucao(QWidget *parent = nullptr);

    db::Query qryRecibo;
    report::Report frxRecibo;

    // The receipt's one row for idLocacao.
    void MontaLocacao();
    // The preview of the receipt built last; a rental not returned yet gives its message instead.
    // Writes no history line: the caller does once the preview was shown (true).
    bool Visualizar();

protected:
    void FormShow() override;
    void btnImprimirClick() override;
};
