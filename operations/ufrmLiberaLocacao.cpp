/*
 * Lets a person pick a contract, lists its rentals whose flSegundaLocacao is still null and
 * releases the selected one through dbo.SPLiberaLocacao. btnContratoClick sets idContrato and
 * fills the list; btnOkClick checks contract and row, runs the procedure and fills the list again.
 * The rental's key goes from the query into the row and from there into the procedure. An event
 * filter on the list selects the first rental when the focus arrives with none selected.
 */
#include "operations/ufrmLiberaLocacao.h"

#include "data/uDM.h"
#include "db/Error.h"
#include "registers/uEnderecos.h"
#include "registers/ufrmLocalizaContrato.h"
#include "services/uLocal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmLiberaLocacao::TfrmLiberaLocacao(QWidget *parent)
    : TfrmSimples(parent), SPILibera(DM->ADOConnection1, "dbo.SPLiberaLocacao")
{
    setWindowTitle("Liberar Locação Acima do Prazo");
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    edtContrato = new QLineEdit(this);
    edtContrato->setObjectName("edtContrato");
    edtContrato->setReadOnly(true);
    btnContrato = BotaoDoSeletor(this, "btnContrato");
    TGeral::BtnEdit(edtContrato, btnContrato);
    lsvLocacaoes = new QTreeWidget(this);
    lsvLocacaoes->setObjectName("lsvLocacaoes");
    lsvLocacaoes->setRootIsDecorated(false);
    lsvLocacaoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvLocacaoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvLocacaoes->setHeaderLabels({"Locação", "Dt. Locação", "Solicitante"});
    lsvLocacaoes->setColumnWidth(0, 90);
    lsvLocacaoes->setColumnWidth(1, 100);
    lsvLocacaoes->installEventFilter(this);
    btnOk = new QPushButton("Liberar Locação", this);
    btnOk->setObjectName("btnOk");
    // Keeps Enter in the dialog from pressing the release button.
    btnOk->setAutoDefault(false);

    auto *contrato = new QHBoxLayout;
    auto *rotulo = new QLabel("Contrato*", this);
    rotulo->setBuddy(edtContrato);
    contrato->addWidget(rotulo);
    contrato->addWidget(edtContrato, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(contrato);
    layout->addWidget(lsvLocacaoes, 1);
    layout->addWidget(btnOk, 0, Qt::AlignRight);
    setFixedSize(520, 360);

    SPILibera.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    connect(btnContrato, &QPushButton::clicked, this, [this] { btnContratoClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void TfrmLiberaLocacao::btnContratoClick()
{
    TfrmLocalizaContrato localiza;
    localiza.setModal(true);
    // A cancelled search leaves the contract and the list chosen before as they were.
    if (Local->Interface().executaModal(localiza) != int(ModalResult::Ok)) {
        localiza.qry.close();
        return;
    }
    // Read while localiza is alive: the chosen row lives in its query.
    idContrato = int(localiza.qry.field("idContrato").toInt());
    edtContrato->setText(localiza.qry.field("cdContrato").toString().trimmed());
    MontaLocacoes();
}

void TfrmLiberaLocacao::MontaLocacoes()
{
    lsvLocacaoes->clear();
    // Style 103 formats the date as dd/mm/yyyy, so 5 March 2024 shows as 05/03/2024. The order is
    // still chronological, because ORDER BY names L.dtLocacao and not the text.
    const db::Dataset locacoes = DM->ADOConnection1.query(
        "SELECT L.idLocacao, L.cdLocacao, CONVERT(VARCHAR(10), L.dtLocacao, 103) AS Data, P.nmPessoa "
        "FROM dbo.slvLocacao L WITH (NOLOCK) "
        "INNER JOIN dbo.tbgPessoa P WITH (NOLOCK) ON P.idPessoa = L.idPessoaSolicitante "
        "WHERE L.idContrato = :idContrato AND L.flSegundaLocacao IS NULL ORDER BY L.dtLocacao",
        {{"idContrato", idContrato}});
    for (int i = 0; i < locacoes.rowCount(); ++i) {
        auto *item = new QTreeWidgetItem(lsvLocacaoes);
        item->setText(0, locacoes.value(i, "cdLocacao").toString().trimmed());
        item->setData(0, kPapelChave, int(locacoes.value(i, "idLocacao").toInt()));
        item->setText(1, locacoes.value(i, "Data").toString());
        item->setText(2, locacoes.value(i, "nmPessoa").toString().trimmed());
    }
}

void TfrmLiberaLocacao::btnOkClick()
{
    // 0 is the initial value, kept until the finder returns a contract.
    if (idContrato == 0) {
        Local->MSG_OK("Escolha um Contrato!", true);
        edtContrato->setFocus();
        return;
    }
    QTreeWidgetItem *escolhida = lsvLocacaoes->currentItem();
    // The current item can stay set while its row is not selected, so both are tested before a
    // release.
    if (!escolhida || !escolhida->isSelected()) {
        Local->MSG_OK("Escolha uma Locação Para Liberar!", true);
        // Giving the list the focus also runs eventFilter, which selects the first rental when
        // none is selected.
        lsvLocacaoes->setFocus();
        return;
    }
    SPILibera.setParam("@idLocacao", escolhida->data(0, kPapelChave).toInt());
    try {
        SPILibera.execute();
        Local->MSG_OK("Locação Liberada Com Sucesso Para o Contrato Informado!", false);
    } catch (const db::Error &erro) {
        // Released (or deleted) meanwhile from another window or desk.
        Local->MSG_OK("A locação não foi liberada: " + erro.message(), true);
    }
    // Runs after a failure too: the list is read again, so a rental released meanwhile drops out.
    MontaLocacoes();
}

bool TfrmLiberaLocacao::FormKeyDown(QKeyEvent *evento)
{
    return FechaComEsc(evento) || TfrmSimples::FormKeyDown(evento);
}

// Entering the list without a chosen rental picks the first one; a rental already chosen, by the click
// that brought the focus among others, stays chosen.
bool TfrmLiberaLocacao::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == lsvLocacaoes && evento->type() == QEvent::FocusIn &&
        lsvLocacaoes->topLevelItemCount() > 0 && lsvLocacaoes->selectedItems().isEmpty()) {
        // The row must be selected as well as current, since btnOkClick tests both.
        lsvLocacaoes->setCurrentItem(lsvLocacaoes->topLevelItem(0));
        lsvLocacaoes->topLevelItem(0)->setSelected(true);
    }
    return TfrmSimples::eventFilter(objeto, evento);
}
