#pragma once

#include "db/Dataset.h"
#include "db/Value.h"
#include "forms/base/ufrmSimples.h"

#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// What the audit windows on a rental's or a sale's invoices share: the record's header, its locator and
// the checked list of invoices.
namespace auditoria {

enum class Registro { Locacao, Venda };

// The texts and queries that set the rental twin apart from the sale twin.
struct Gemeo
{
    Registro registro;
    QString botaoOutro;    // "&Outra Locação"
    QString dados;         // "Dados da Locação"
    QString codigo;        // "Locação"
    QString data;          // "Data da Locação"
    QString abaixo;        // "Abaixo estão listadas as Faturas desta Locação:"
    QStringList campos;    // the header's fields shown: code, holder, date, branch, contract
    QString juncaoFaturas; // the invoice's link to the record, ending in its key compared with :id
};

const Gemeo &gemeo(Registro registro);

// The record's header: one row for the key, with the holder of the record's contract.
db::Dataset cabecalho(Registro registro, int id);

// Opens the record's locator; the chosen record's key, or 0 when none was chosen. Sales are found with
// the rental-or-sale locator held on sales.
int escolheRegistro(Registro registro);

// The record's data as the window heads it, with the button that chooses another record.
class QuadroRegistro : public QGroupBox
{
    Q_OBJECT
public:
    QuadroRegistro(const Gemeo &gemeo, QWidget *parent);
    // Shows the header's first row; an empty header empties the labels.
    void mostra(const db::Dataset &cabecalho);

    QPushButton *BtnOutroContrato;
    QLabel *lblCodigo, *lblTitular, *lblData, *lblFilial, *lblContrato;

private:
    QStringList campos_;
};

// A read-only report list with check boxes, whole-row selection and the given column headings.
QTreeWidget *criaListaFaturas(QWidget *parent, const QStringList &titulos);
// Every row's mark takes the state.
void marcaTodas(QTreeWidget *lista, bool marcada);
// The invoices of the checked rows, in list order.
std::vector<int> faturasMarcadas(const QTreeWidget *lista);
// A row for an invoice: caption the trimmed reference, data its key, unchecked.
QTreeWidgetItem *novaLinha(QTreeWidget *lista, const db::Dataset &faturas, int linha);

// The notice that the invoice still has a gateway order that settled nothing (its checkout link may still
// be paid), naming the orders; empty when it has none.
QString avisoDeLinkAtivo(int idFatura);
// The same notice for each invoice of the sale that has one.
QStringList avisosDeLinkAtivoDaVenda(int idVenda);

QString moeda(const db::Value &valor);
QString dataHora(const db::Value &valor);

} // namespace auditoria

// The root of the audit windows: the chosen record under its header, chosen again with the header's
// button; opens at the top left corner with the locator, and closes on Esc.
class TfrmFaturasDoRegistro : public TfrmSimples
{
    Q_OBJECT
public:
    // The record whose invoices are listed: idLocacao or idVenda; 0 before one is chosen.
    int ID = 0;
    auditoria::QuadroRegistro *Quadro;

protected:
    TfrmFaturasDoRegistro(auditoria::Registro registro, QWidget *parent);

    void FormShow() override;
    bool FormKeyDown(QKeyEvent *evento) override;
    // Shows the chosen record: its header and its invoices.
    virtual void MontaRegistro() = 0;

    const auditoria::Gemeo &gemeo_;

private:
    void BtnOutroContratoClick();
};
