#pragma once

#include "forms/base/ufrmSimples.h"

class QLabel;
class QTreeWidget;

// The history lines of a rental (idTipo 0) or a sale (any other idTipo), newest first. The caller sets
// idTipo, idChave and the caption of Panel1 ("Locação Nº " and the rental code), runs it modally and owns it.
class TfrmHistorico : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmHistorico(QWidget *parent = nullptr);

    int idTipo = 0;
    int idChave = 0;

    QLabel *Panel1;
    QTreeWidget *lvHistoricoCobranca;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void MontaHistorico();
};
