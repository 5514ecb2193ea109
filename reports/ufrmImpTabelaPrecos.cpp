/*
 * Prints the sale price list for one item or for all those with instalment prices. FormShow fills
 * the item combo, and the button or the Enter key runs MontaRelatorio, whose single dataset is
 * then bound to the report and shown.
 */
#include "reports/ufrmImpTabelaPrecos.h"

#include "data/uDM.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

// This report has no period, so Moldura gets null in place of the two date edits.
TfrmImpListaTabelaPrecos::TfrmImpListaTabelaPrecos(QWidget *parent)
    : TfrmSimples(parent), qryRelatorio(DM->ADOConnection1),
      Moldura("TabelaPrecos.fr3", TMolduraRelatorio::expTodas, nullptr, nullptr)
{
    setWindowTitle("Tabela de Preços - Venda Solvena");
    cbbItem = new QComboBox(this);
    cbbItem->setObjectName("cbbItem");
    cbbItem->setMinimumWidth(320);
    btnCalcular = new QPushButton("Visualizar", this);
    btnCalcular->setObjectName("btnCalcular");

    auto *filtro = new QFormLayout;
    filtro->addRow("Item", cbbItem);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filtro);
    layout->addWidget(btnCalcular, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnCalcular, &QPushButton::clicked, this, [this] { btnCalcularClick(); });
}

void TfrmImpListaTabelaPrecos::FormShow()
{
    TfrmSimples::FormShow();
    const db::Dataset itens = DM->ADOConnection1.query(
        "SELECT I.idItem, I.nmItem FROM estItem I WITH (NOLOCK) WHERE I.idTipoItem = 4 AND I.idGrupo = 27 "
        "AND I.flDesativado = 0 AND I.flVenda = 1 ORDER BY I.nmItem");
    TGeral::MontaCbb("--TODOS OS ITENS--", "idItem", "nmItem", cbbItem, itens);
}

bool TfrmImpListaTabelaPrecos::FormKeyDown(QKeyEvent *evento)
{
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are
    // tested. Returning true marks the key as handled.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        btnCalcularClick();
        return true;
    }
    return FechaComEsc(evento);
}

// The cash row opens each item; the item key after the name keeps two items of one name apart.
void TfrmImpListaTabelaPrecos::MontaRelatorio()
{
    const bool umItem = cbbItem->currentIndex() > 0;
    const QString doItem = umItem ? " AND I.idItem = :idItem" : "";
    qryRelatorio.close();
    // The cash row carries qtdParcela 0 so that the ordering puts it first: an item sold in 2 or 3
    // instalments prints 'Á VISTA', '2 x', '3 x'. EXISTS keeps out items that have only a cash
    // price. Both halves use the same :idItem, so one value serves the two.
    qryRelatorio.setSql(
        "SELECT P.idItem, I.nmItem, P.qtdParcela, P.vlTotal, "
        "CAST(P.qtdParcela AS VARCHAR(10)) + ' x' AS Parcelamento "
        "FROM estItemParcela P WITH (NOLOCK) "
        "INNER JOIN estItem I WITH (NOLOCK) ON I.idItem = P.idItem WHERE 1 = 1" +
        doItem +
        " UNION "
        "SELECT I.idItem, I.nmItem, 0 AS qtdParcela, I.vlVenda AS vlTotal, "
        "'Á VISTA' AS Parcelamento FROM estItem I WITH (NOLOCK) "
        "WHERE EXISTS (SELECT 1 FROM estItemParcela X WITH (NOLOCK) WHERE X.idItem = I.idItem)" +
        doItem + " ORDER BY nmItem, idItem, qtdParcela");
    // The whole set is replaced, so an item chosen in an earlier run does not linger when all are
    // requested.
    qryRelatorio.params() = umItem ? db::Params{{"idItem", TGeral::CbbChave(cbbItem)}} : db::Params{};
    qryRelatorio.open();
}

void TfrmImpListaTabelaPrecos::btnCalcularClick()
{
    MontaRelatorio();
    frxReport1.clearBindings();
    frxReport1.setDataset("Relatorio", qryRelatorio.dataset());
    Moldura.Visualiza(frxReport1, {{"Item", "Item : " + cbbItem->currentText()}});
}
