#pragma once

#include "db/Query.h"
#include "db/StoredProc.h"
#include "forms/base/ufrmSimples.h"

class QLabel;
class QPushButton;
namespace report {
class Report;
}

// What the rental's print forms share: the rental chosen in the rental finder ("Outra Locação") with its
// three labels, the "Visualizar" button, the history line of the rental and the preview of a template.
// Esc closes the form.
class TfrmImpLocacao : public TfrmSimples
{
    Q_OBJECT
public:
    explicit TfrmImpLocacao(QWidget *parent = nullptr);

    // The rental to print; 0 until one is chosen.
    int idLocacao = 0;

    QLabel *lblContrato;
    QLabel *lblLocacao;
    QLabel *lblTitular;
    QPushButton *btnImprimir;
    QPushButton *btnOutraLocacao;

    db::StoredProc SPIHistorico;

    // Opens the rental finder; on OK takes its rental and fills the labels; a cancel changes nothing.
    void btnOutraLocacaoClick();
    void InserirHistorico(const QString &Mensagem);

protected:
    bool FormKeyDown(QKeyEvent *evento) override;
    virtual void btnImprimirClick() = 0;
    // Loads the template by name and shows the report's preview; a template or layout mistake gives its
    // message and false.
    static bool MostraRelatorio(report::Report &Relatorio, const QString &Modelo);
    // The query with the one statement for the rental, opened.
    void AbreParaALocacao(db::Query &Qry, const QString &Sql) const;
};
