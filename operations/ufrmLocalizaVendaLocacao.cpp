/*
 * Searches rentals or sales by code, contract number or person and hands back the row chosen.
 * Montaqry builds the statement from two choices: rgSolvena picks one of the two Pesquisa records
 * and CmbLocalizaPor the column compared. EscolheVendaLocacao wraps the dialog: it runs it modally
 * and copies the row into a plain value before the dialog and its query are destroyed. Both
 * SELECTs name their columns Codigo, Pessoa and ID, so that the code after the search is the same
 * for both kinds.
 */
#include "operations/ufrmLocalizaVendaLocacao.h"

#include "controls/TRadioGroup.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "operations/uLocalizadores.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The search of one kind: its rows and the columns each item of CmbLocalizaPor compares.
struct Pesquisa
{
    // Ends in a space, without WHERE: Montaqry appends the condition and the order.
    const char *selecao;
    // This and the next two are the columns compared for items 0, 1 and 2 of CmbLocalizaPor.
    const char *codigo;
    const char *contrato;
    const char *pessoa;
};

const Pesquisa kLocacao = {"Select L.cdLocacao As Codigo, P.nmPessoa As Pessoa, L.idLocacao As ID "
                           "From slvLocacao L With (NoLock) "
                           "Inner Join cntContrato C With (NoLock) On C.idContrato = L.idContrato "
                           "Inner Join tbgPessoa P With (NoLock) On P.idPessoa = L.idPessoaSolicitante ",
                           "L.cdLocacao", "C.cdContrato", "P.nmPessoa"};

// The contract is left joined: a sale without one is found by code or buyer, but never by contract
// number, since a null equals nothing.
const Pesquisa kVenda = {"Select V.cdVenda As Codigo, P.nmPessoa As Pessoa, V.idVenda As ID "
                         "From slvVenda V With (NoLock) "
                         "Left Join cntContrato C With (NoLock) On C.idContrato = V.idContrato "
                         "Inner Join tbgPessoa P With (NoLock) On P.idPessoa = V.idPessoaCompra ",
                         "V.cdVenda", "C.cdContrato", "P.nmPessoa"};

} // namespace

TfrmLocalizaVendaLocacao::TfrmLocalizaVendaLocacao(QWidget *parent)
    : TfrmSimples(parent), qry(DM->ADOConnection1)
{
    setWindowTitle("Localiza Venda / Locação");
    setFixedSize(560, 420);

    CmbLocalizaPor = new QComboBox(this);
    CmbLocalizaPor->setObjectName("CmbLocalizaPor");
    // Montaqry switches on these positions, so a changed order needs the switch changed too.
    CmbLocalizaPor->addItems({"Código", "Cód. Contrato", "Solicitante/Comprador"});
    CmbLocalizaPor->setCurrentIndex(0);
    EdtTextoLocaliza = new QLineEdit(this);
    EdtTextoLocaliza->setObjectName("EdtTextoLocaliza");
    btnBtnLocaliza = new QPushButton("Localiza", this);
    btnBtnLocaliza->setObjectName("btnBtnLocaliza");
    btnBtnLocaliza->setAutoDefault(false);
    rgSolvena = new TRadioGroup(this);
    rgSolvena->setObjectName("rgSolvena");
    // Item 1 must stay the sale: Montaqry compares the index with 1, and EscolheVendaLocacao
    // returns it as idTipo.
    rgSolvena->setItems({"Locação", "Venda"});
    rgSolvena->setItemIndex(0);
    dbg = new TDBGrid(this);
    dbg->setObjectName("dbg");

    auto *rotuloPor = new QLabel("Localizar por:", this);
    rotuloPor->setBuddy(CmbLocalizaPor);
    auto *rotuloTexto = new QLabel("Informação a ser pesquisada:", this);
    rotuloTexto->setBuddy(EdtTextoLocaliza);
    auto *pesquisa = new QGridLayout;
    pesquisa->addWidget(rotuloPor, 0, 0);
    pesquisa->addWidget(CmbLocalizaPor, 1, 0);
    pesquisa->addWidget(rotuloTexto, 0, 1);
    pesquisa->addWidget(EdtTextoLocaliza, 1, 1);
    pesquisa->addWidget(btnBtnLocaliza, 1, 2);
    pesquisa->addWidget(rgSolvena, 0, 3, 2, 1);
    pesquisa->setColumnStretch(1, 1);
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(pesquisa);
    principal->addWidget(dbg, 1);

    connect(EdtTextoLocaliza, &QLineEdit::returnPressed, this, [this] { Montaqry(); });
    connect(btnBtnLocaliza, &QPushButton::clicked, this, [this] { Montaqry(); });
    connect(dbg, &TDBGrid::linhaEscolhida, this, [this] { dbgDblClick(); });
}

void TfrmLocalizaVendaLocacao::FormShow()
{
    TfrmSimples::FormShow();
    EdtTextoLocaliza->setFocus();
    FocalizaLista = true;
}

bool TfrmLocalizaVendaLocacao::FormKeyDown(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        Fecha(ModalResult::Cancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(evento);
}

void TfrmLocalizaVendaLocacao::Montaqry()
{
    const Pesquisa &pesquisa = rgSolvena->itemIndex() == 1 ? kVenda : kLocacao;
    const QString texto = EdtTextoLocaliza->text();
    QString condicao;
    db::Value valor;
    switch (CmbLocalizaPor->currentIndex()) {
    case 1:
        condicao = QString(pesquisa.contrato) + " = :texto";
        valor = localizadores::Numero(texto);
        break;
    case 2:
        // The typed text is a prefix: Ana finds Ana Maria but not Mariana.
        condicao = QString(pesquisa.pessoa) + " Like :texto";
        valor = texto + "%";
        break;
    // Item 0, and also a combo with nothing selected (-1).
    default:
        condicao = QString(pesquisa.codigo) + " = :texto";
        valor = localizadores::Numero(texto);
        break;
    }
    qry.close();
    // A sale searched by code gives "... Where V.cdVenda = :texto Order By Codigo, Pessoa". The
    // order uses the aliases that both SELECTs define, so it fits either kind.
    qry.setSql(QString(pesquisa.selecao) + "Where " + condicao + " Order By Codigo, Pessoa");
    qry.setParam("texto", valor);
    qry.open();
    dbg->mostraCursor(qry);

    if (!qry.isEmpty()) {
        // Two widths, for Codigo and Pessoa; ID is the key column.
        localizadores::MontaColunas(dbg, "ID", {50, 200});
        if (FocalizaLista)
            dbg->setFocus();
        return;
    }
    Local->MSG_OK("Nenhuma Registro foi localizado!", false);
    EdtTextoLocaliza->setText("");
    EdtTextoLocaliza->setFocus();
}

void TfrmLocalizaVendaLocacao::dbgDblClick()
{
    // The caller reads the current row after OK, so the dialog does not close with OK while there
    // are no rows.
    if (qry.isOpen() && qry.recordCount() > 0)
        Fecha(ModalResult::Ok);
}

std::optional<TEscolhaVendaLocacao> EscolheVendaLocacao()
{
    TfrmLocalizaVendaLocacao localiza;
    localiza.setModal(true);
    if (Local->Interface().executaModal(localiza) != int(ModalResult::Ok))
        return std::nullopt;
    return TEscolhaVendaLocacao{int(localiza.qry.field("ID").toInt()), localiza.rgSolvena->itemIndex(),
                                localiza.qry.field("Codigo").toString().trimmed(),
                                localiza.qry.field("Pessoa").toString().trimmed()};
}
