/*
 * Builds the reservation form on top of the base register's include, alter, delete and list cycle.
 * The list's row in QRY feeds a shown record: SetFields copies it to the controls and to the ids
 * of contract, item, requester and street, and those ids, not the names on screen, are what
 * ValidaGravacao checks and ParametrosDaReserva sends to the stored procedures. The row's status
 * gates the work: only an open reservation can be altered, cancelled or transformed. Transforming
 * starts an include in a new rental register, fills it from the same row and then closes this
 * window.
 */
#include "operations/ufrmCadReserva.h"

#include "controls/IntegerEdt.h"
#include "controls/MaskEdit.h"
#include "controls/TextoLimitado.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "operations/uBlocoEndereco.h"
#include "operations/uCamposDoBalcao.h"
#include "operations/uCamposDoSolicitante.h"
#include "operations/ufrmCadLocacao.h"
#include "registers/uEnderecos.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using namespace balcao;

namespace {

// A new reservation is written with this text and the list's cdStatus is compared with it, so both
// sides must agree; the SQL in ValidaGravacao repeats the word as a literal.
const char *const kAberta = "ABERTA";

} // namespace

// The control pointers have no initial value, so both tabs must be built here before a click, a
// list row or FormShow can reach them.
TfrmCadReserva::TfrmCadReserva(QWidget *parent)
    : TfrmCad_SPMestreDetalhe(parent), SPUCancelaReserva(DM->ADOConnection1, "dbo.SPUslvCancelaReserva"),
      SPIMovLocacaoReserva(DM->ADOConnection1, "dbo.SPIslvMovLocacaoReserva"),
      SPIMovVendaReserva(DM->ADOConnection1, "dbo.SPIslvMovVendaReserva")
{
    setWindowTitle("Cadastro de Reserva");
    QtdAbasFixas = 2;
    cmbLocalizaPor->clear();
    // Same order as the search columns given in MontaQry: the two codes first, then holder,
    // requester and item. An entry added or moved here needs the same change there.
    cmbLocalizaPor->addItems({"Cód. Reserva", "Cód. Contrato", "Titular", "Solicitante", "Item"});
    tbtExclui->setProperty("Tag", 1004);
    criaAbaReserva();
    criaAbaSolicitante();
    criaOpcoes();
    criaProcedimentos();
    resize(900, 560);
}

// The contract's controls from criaContrato take the top of the grid, which is why this tab's own
// rows start at 3.
void TfrmCadReserva::criaAbaReserva()
{
    QWidget *aba = tbsPrincipal;
    pgcDados->setTabText(0, "Dados da Reserva");
    auto *grade = new QGridLayout(aba);
    criaContrato(aba, grade, "Contrato*");
    edtCdReserva = campo(aba, "edtCdReserva", 0, true);
    edtDtReserva = campoComMascara(aba, "edtDtReserva", kMascaraData);
    edtDtReserva->setEnabled(false);
    edtAviso = campoComMascara(aba, "edtAviso", kMascaraData);
    edtOBs = new QPlainTextEdit(aba);
    edtOBs->setObjectName("edtOBs");
    edtOBs->setTabChangesFocus(true);
    edtOBs->setMaximumHeight(80);
    // The procedures keep 100 characters of the observation.
    LimitaTexto(edtOBs, 100);
    edtStatus = campo(aba, "edtStatus", 0, true);
    edtPeriodoLocacao = new TIntegerEdt(aba);
    edtPeriodoLocacao->setObjectName("edtPeriodoLocacao");
    cbbTipo = new QComboBox(aba);
    cbbTipo->setObjectName("cbbTipo");
    // The entry's position is also its stored key: index 0 goes out as @idTipoReserva, and
    // FinalizaReserva reads type 0 as a rental.
    cbbTipo->addItem("Locação");
    edtCdTombamento = campo(aba, "edtCdTombamento", 20);
    edtNmItem = campo(aba, "edtNmItem", 0, true);

    linha(grade, 3, 0, "Nº da Reserva", edtCdReserva);
    linha(grade, 3, 2, "Data Da Reserva*", edtDtReserva);
    linha(grade, 3, 4, "Data de Aviso", edtAviso);
    linha(grade, 4, 0, "Status", edtStatus);
    linha(grade, 4, 2, "Tipo de Reserva*", cbbTipo);
    linha(grade, 4, 4, "Período Locação*", edtPeriodoLocacao);
    // The label is taken back from the cell where linha has just put it, row 4, column 4, so that
    // cbbTipoChange can hide it together with its edit. Moving the field means changing this
    // position too.
    lblPeriodoLocacao = qobject_cast<QLabel *>(grade->itemAtPosition(4, 4)->widget());
    linha(grade, 5, 0, "Cód. de Tombamento (ENTER)", edtCdTombamento);
    linha(grade, 5, 2, "Item / Local *", edtNmItem, 3);
    linha(grade, 6, 0, "Observações", edtOBs, 5);
    grade->setRowStretch(7, 1);

    connect(btnContrato, &QPushButton::clicked, this, [this] { btnContratoClick(); });
    connect(edtCdTombamento, &QLineEdit::returnPressed, this, [this] { edtCdTombamentoEnter(); });
    // Connected only now: the first entry added to an empty combo becomes the current one, and the
    // signal would have run cbbTipoChange before the label and the months edit were ready.
    connect(cbbTipo, &QComboBox::currentIndexChanged, this, [this] { cbbTipoChange(); });
}

// criaSolicitante and criaEndereco create the shared controls, and the grid below only places
// them, so both have to run before the first linha.
void TfrmCadReserva::criaAbaSolicitante()
{
    // The procedures keep 20 characters of the phones.
    criaSolicitante(pgcDados, "Dados do Solicitante", "Solicitante", 20);
    criaEndereco();
    Endereco->SempreComAviso = true;
    criaBotaoDaRua(this);

    auto *grade = new QGridLayout(tbsSolicitante);
    linha(grade, 0, 0, "Solicitante*", edtSolicitante, 5);
    linha(grade, 1, 0, "RG*", edtRgSolicitante);
    linha(grade, 1, 2, "CPF*", EdtCPFSolicitante);
    linha(grade, 1, 4, "Telefones*", EdtFonesSolicitante);
    // The address block starts at row 2 and the next field sits at row 4, which leaves two rows to
    // it.
    Endereco->Coloca(grade, 2, "UF", BtnLogradouroReside);
    linha(grade, 4, 0, "Número", EdtNn);
    linha(grade, 4, 2, "Complemento", EdtDsComplemento, 3);
    grade->setRowStretch(5, 1);

    connect(btnSolicitante, &QPushButton::clicked, this, [this] { btnSolicitanteClick(); });
}

void TfrmCadReserva::criaOpcoes()
{
    tbtOpcoes = botaoDaBarra(ToolBar1, "tbtOpcoes", "Opções");
    PopOpcoes = menuDoBotao(
        this, tbtOpcoes, "PopOpcoes",
        {{"CancelarReserva1", "Cancelar Reserva", 1004, [this] { CancelarReservaClick(); }},
         {"TransformarReserva1", "Transformar Reserva", 0, [this] { TransformarReservaClick(); }}});
    // The actions are picked by position and so depend on the order of the entries above.
    CancelarReserva1 = PopOpcoes->actions().at(0);
    TransformarReserva1 = PopOpcoes->actions().at(1);
}

// Declares the parameters that the server writes back. @Retorno carries the outcome, with 1 as
// success, and SetKey takes the new key from the @idReserva of SPI.
void TfrmCadReserva::criaProcedimentos()
{
    using db::ParamDirection;
    using db::Type;
    SPI.setProcedureName("dbo.SPIslvReserva3");
    SPI.declare("@idReserva", ParamDirection::InOut, Type::Integer);
    SPI.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPU.setProcedureName("dbo.SPUslvReserva3");
    SPU.declare("@idReserva", ParamDirection::InOut, Type::Integer);
    SPU.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPD.setProcedureName("dbo.SPDslvReserva");
    SPD.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPUCancelaReserva.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    for (db::StoredProc *finaliza : {&SPIMovLocacaoReserva, &SPIMovVendaReserva})
        finaliza->declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPIMovLocacaoReserva.declare("@idLocacao", ParamDirection::InOut, Type::Integer);
    SPIMovLocacaoReserva.declare("@cdLocacao", ParamDirection::InOut, Type::Integer);
    SPIMovVendaReserva.declare("@idVenda", ParamDirection::InOut, Type::Integer);
    SPIMovVendaReserva.declare("@cdVenda", ParamDirection::InOut, Type::Integer);
}

// ---------------------------------------------------------------- list and record

void TfrmCadReserva::FormShow()
{
    TfrmCad_SPMestreDetalhe::FormShow();
    Endereco->MontaEstado();
}

void TfrmCadReserva::MontaQry(bool PreencherCampos)
{
    // Contract and holder are inner joined, so a reservation is listed only with both, while one
    // without a requester or an item still appears. R.* carries the raw columns that SetFields
    // reads; Data is the date as dd/mm/yyyy text for the grid.
    MontaLista(*this,
               {"SELECT %1 R.*, CONVERT(VARCHAR(10), R.dtReserva, 103) AS Data, C.cdContrato AS Contrato, "
                "T.nmPessoa AS Titular, S.nmPessoa AS Solicitante "
                "FROM dbo.slvReserva R "
                "INNER JOIN dbo.cntContrato C ON C.idContrato = R.idContrato "
                "INNER JOIN dbo.tbgPessoa T ON T.idPessoa = C.idPessoa "
                "LEFT JOIN dbo.tbgPessoa S ON S.idPessoa = R.idPessoaReserva "
                "LEFT JOIN dbo.vwItemLocal I ON I.idItemLocal = R.idItemLocal",
                "R.idReserva",
                {"R.cdReserva", "C.cdContrato"},
                {"T.nmPessoa", "S.nmPessoa", "I.nmItem"},
                "R.cdReserva"},
               PreencherCampos);
}

void TfrmCadReserva::SetVisible()
{
    MostraColunas(dbg, {{"cdReserva", "Cód. Reserva", 80},
                        {"Data", "Data", 100},
                        {"Contrato", "Contrato", 80},
                        {"Titular", "Titular", 200},
                        {"Solicitante", "Solicitante", 200}});
}

// Reads the list's row and not edtStatus, which tbtIncluiClick overwrites with the status of the
// new record.
QString TfrmCadReserva::statusDaLista() const
{
    return texto(QRY, "cdStatus");
}

// The ids are copied along with the plain fields, and the lookups come last because item, contract
// and street are found by those ids.
void TfrmCadReserva::SetFields()
{
    if (!registroNaLista())
        return;
    ChaveID = int(QRY.field("idReserva").toInt());
    edtCdReserva->setText(texto(QRY, "cdReserva"));
    idContrato = int(QRY.field("idContrato").toInt());
    idItemLocal = int(QRY.field("idItemLocal").toInt());
    edtDtReserva->setText(mostraData(QRY.field("dtReserva")));
    edtAviso->setText(mostraData(QRY.field("dtAvisada")));
    qt = int(QRY.field("qtItem").toInt());
    edtOBs->setPlainText(texto(QRY, "dsObservacao"));
    // The names go by position: person id, name, RG, CPF, phones, street id, number and
    // complement.
    mostraDaLista(QRY, {"idPessoaReserva", "Solicitante", "rgSolicitante", "cpfSolicitante", "dsTelefone",
                        "idLogradouro", "nnEndereco", "dsComplemento"});
    edtStatus->setText(statusDaLista());
    {
        // Without the blocker the new index would run cbbTipoChange in the middle of the load,
        // resetting the months and looking the item up one more time.
        const QSignalBlocker bloqueio(cbbTipo);
        // A negative type is raised to 0, since index -1 would leave the combo with nothing
        // selected.
        cbbTipo->setCurrentIndex(std::max(0, int(QRY.field("idTipoReserva").toInt())));
    }
    edtPeriodoLocacao->setValor(int(QRY.field("qtdMesesLocacao").toInt()));
    // Cleared first because MontaItem does nothing when idItemLocal is 0; the item of the previous
    // record would otherwise stay on screen.
    edtCdTombamento->clear();
    edtNmItem->clear();
    MontaItem();
    MontaContrato();
    Endereco->RetornaLogradouro(idLogradouro);
}

void TfrmCadReserva::Foco()
{
    edtContrato->setFocus();
}

// ---------------------------------------------------------------- include, alter, delete, save

void TfrmCadReserva::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // The base class may turn the include down, and then the record on screen must stay as it is.
    if (NaoInclui)
        return;
    // A new reservation has no notice date yet; SetInsert sends null for it in any case.
    edtAviso->setEnabled(false);
    // The ids are not visible, so they have to be reset by hand. Left over from the record shown
    // before, they would pass ValidaGravacao and be saved with the new reservation.
    idLogradouro = idSolicitante = idContrato = idItemLocal = qt = 0;
    edtStatus->setText(kAberta);
    edtNmItem->setEnabled(true);
    cbbTipo->setEnabled(true);
    btnContrato->setVisible(true);
    btnSolicitante->setVisible(true);
    // One month is the smallest period that ValidaGravacao accepts for a rental.
    edtPeriodoLocacao->setValor(1);
    // The server's date is used, so the clock of the workstation has no influence on the
    // reservation date.
    edtDtReserva->setText(Local->DataServidor().date().toString(kFormatoData));
}

void TfrmCadReserva::tbtAlteraClick()
{
    // Tested before the base class is called, so a refused reservation does not enter the alter
    // mode at all.
    if (registroNaLista() && statusDaLista() != kAberta) {
        Local->MSG_OK("Não é Possivel Alterar uma Reserva Após o Status Não Está Mais como ABERTA!", false);
        return;
    }
    TfrmCad_SPMestreDetalhe::tbtAlteraClick();
    if (NaoAltera)
        return;
    edtAviso->setEnabled(true);
    // Item, type, contract and requester stay as they were recorded. The tag edit needs no lock
    // here because edtCdTombamentoEnter acts only during an include.
    edtNmItem->setEnabled(false);
    cbbTipo->setEnabled(false);
    btnContrato->setVisible(false);
    btnSolicitante->setVisible(false);
}

// The user recorded in the reservation passes without a query; others must belong to group 14, 75
// or 73. It reads the current row of QRY, so the caller has to make sure there is one, as
// tbtExcluiClick does.
bool TfrmCadReserva::podeExcluir() const
{
    if (int(QRY.field("idUsuarioReserva").toInt()) == Local->idUsuario)
        return true;
    return Local
               ->Volte("SELECT COUNT(idGrupo) AS Qtd FROM dbo.segUsuarioGrupo "
                       "WHERE idGrupo IN (14, 75, 73) AND idPessoa = :id",
                       "Qtd", 0, {{"id", Local->idUsuario}})
               .toInt() > 0;
}

void TfrmCadReserva::tbtExcluiClick()
{
    if (!registroNaLista())
        return;
    if (statusDaLista() == "CONCLUÍDA") {
        Local->MSG_OK("Não é Possivel Excluir uma Reserva Após está como CONCLUÍDA!", true);
        return;
    }
    if (!podeExcluir()) {
        Local->MSG_OK("Somente O solicitante da Reserva Pode Excluir a mesma ou o Gerente Rudavozadoz! ",
                      false);
        return;
    }
    TfrmCad_SPMestreDetalhe::tbtExcluiClick();
}

// The checks run in order and the first failure ends the save, showing its message and leading to
// the tab and field concerned. Those of the requester come last because they belong to the second
// tab.
bool TfrmCadReserva::ValidaGravacao()
{
    QWidget *principal = tbsPrincipal;
    if (idItemLocal == 0)
        return recusa(pgcDados, "ERRO: É obrigatório o Item da Reserva.", principal, edtNmItem);
    // Index 0 is the rental, the type that needs a number of months.
    if (cbbTipo->currentIndex() == 0 && edtPeriodoLocacao->Valor() <= 0)
        return recusa(pgcDados, "ERRO: É obrigatório o Período da Locação.", principal, edtPeriodoLocacao);
    if (idContrato == 0)
        return recusa(pgcDados, "O Nº do Contrato é obrigatório!", principal, edtContrato);
    // A contract may have one open reservation at a time. The record being altered is left out of
    // the count, while an include passes 0 and leaves none out. With reservation 7 open for a
    // contract, altering 7 counts 0 and passes, and including another one counts 1 and is refused.
    const int outrasAbertas =
        int(Local
                ->Volte("SELECT COUNT(*) AS Qtd FROM dbo.slvReserva "
                        "WHERE idContrato = :contrato AND cdStatus = 'ABERTA' "
                        "AND idReserva <> :id",
                        "Qtd", 0, {{"contrato", idContrato}, {"id", GetOp() == TOperacao::u ? ChaveID : 0}})
                .toInt());
    if (outrasAbertas > 0)
        return recusa(pgcDados, "O Nº do Contrato Já Existe uma 'RESERVA' Cadastrada.!", principal,
                      edtContrato);
    if (!TGeral::ValidaData(edtDtReserva->text(), true))
        return recusa(pgcDados, "A data de Reserva digitada é inválida!", principal, edtDtReserva);
    return verificaSolicitante(
        pgcDados, {{idSolicitante != 0, "O Solicitante da Reserva é obrigatório!", edtSolicitante},
                   {idLogradouro != 0, "O Endereço do Solicitante é obrigatório!", cmbEstado},
                   {!EdtFonesSolicitante->text().trimmed().isEmpty(),
                    "Informa pelo Menos um telefone do Solicitante para Contato!", EdtFonesSolicitante}});
}

// Holds what insert and update have in common. The callers add the notice date, the quantity and
// the status, and the update also its key.
void TfrmCadReserva::ParametrosDaReserva(db::StoredProc &procedimento)
{
    // The code shown on screen is not sent back: insert and update both pass null here.
    procedimento.setParam("@cdReserva", db::Value());
    procedimento.setParam("@dtReserva", dataOuNulo(edtDtReserva->text()));
    procedimento.setParam("@idItemLocal", idItemLocal);
    procedimento.setParam("@idContrato", idContrato);
    procedimento.setParam("@idPessoaReserva", idSolicitante);
    procedimento.setParam("@idLogradouro", idLogradouro);
    procedimento.setParam("@nnEndereco", EdtNn->text());
    procedimento.setParam("@dsComplemento", EdtDsComplemento->text());
    procedimento.setParam("@dsTelefone", EdtFonesSolicitante->text());
    procedimento.setParam("@dsObservacao", edtOBs->toPlainText());
    procedimento.setParam("@idUsuarioReserva", Local->idUsuario);
    // Only the digits go out, whatever punctuation the edit shows.
    procedimento.setParam("@cpfSolicitante", TGeral::RetornaNumeros(EdtCPFSolicitante->text()));
    procedimento.setParam("@rgSolicitante", edtRgSolicitante->text());
    procedimento.setParam("@idFilial", Local->idFilialUsuario);
    procedimento.setParam("@idTipoReserva", cbbTipo->currentIndex());
    procedimento.setParam("@qtdMesesLocacao", edtPeriodoLocacao->Valor());
}

// Notice date, quantity and status are fixed here for a new reservation and are not read from the
// screen: no notice, one item, open.
void TfrmCadReserva::SetInsert()
{
    ParametrosDaReserva(SPI);
    SPI.setParam("@dtAvisada", db::Value());
    SPI.setParam("@qtItem", 1);
    SPI.setParam("@cdStatus", kAberta);
}

void TfrmCadReserva::SetUpdate()
{
    ParametrosDaReserva(SPU);
    SPU.setParam("@idReserva", ChaveID);
    // A masked edit without a date may still hold its separators, so emptiness is judged by the
    // digits alone.
    SPU.setParam("@dtAvisada", TGeral::RetornaNumeros(edtAviso->text()).isEmpty()
                                   ? db::Value()
                                   : dataOuNulo(edtAviso->text()));
    // The quantity has no control on the form: qt is the value SetFields read and it goes back
    // unchanged.
    SPU.setParam("@qtItem", qt);
    SPU.setParam("@cdStatus", edtStatus->text());
}

void TfrmCadReserva::SetDelete()
{
    SPD.setParam("@idReserva", QRY.field("idReserva"));
}

// Only the insert creates a key, so it is read from SPI; in an update ChaveID already holds it.
void TfrmCadReserva::SetKey()
{
    ChaveID = int(SPI.param("@idReserva").toInt());
}

// ---------------------------------------------------------------- lookups

void TfrmCadReserva::MontaContrato()
{
    // Cleared first, so that an id without a contract leaves the rows blank instead of keeping the
    // data of the contract shown before.
    limpaContrato();
    const db::Dataset contrato =
        DM->ADOConnection1.query("SELECT C.cdContrato, dbo.fnServicosContrato(C.idContrato) AS dsServicos, "
                                 "P.nmPessoa, PF.cdCPF, PF.cdRG, "
                                 "CONVERT(VARCHAR(10), PF.dtNascimento, 103) AS dtNascimento, "
                                 "CONVERT(VARCHAR(10), C.dtAdesao, 103) AS dtAdesao "
                                 "FROM dbo.cntContrato C "
                                 "INNER JOIN dbo.tbgPessoa P ON P.idPessoa = C.idPessoa "
                                 "LEFT JOIN dbo.tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
                                 "WHERE C.idContrato = :id",
                                 {{"id", idContrato}});
    if (!contrato.isEmpty())
        mostraContrato(contrato, 0);
}

void TfrmCadReserva::btnContratoClick()
{
    const int escolhido = EscolheContrato();
    // Zero means that no contract was chosen, and the current one stays.
    if (escolhido == 0)
        return;
    idContrato = escolhido;
    MontaContrato();
}

void TfrmCadReserva::btnSolicitanteClick()
{
    // The requester is chosen from the people of the contract, so there must be a contract before
    // the picker can open.
    if (ExigeContrato(idContrato, pgcDados, tbsPrincipal, edtContrato))
        escolheSolicitanteDoContrato(idContrato, edtContrato->text());
}

// Turns the typed tag into idItemLocal, the value that is saved. Only items flagged both as tagged
// and as rentable are searched, and with several matches the one with the lowest idItemLocal is
// used.
void TfrmCadReserva::edtCdTombamentoEnter()
{
    if (GetOp() != TOperacao::i)
        return;
    const db::Dataset itens =
        ItensDoTombamento("SELECT I.idItemLocal, I.nmItem + ' / ' + I.nmLocalCompleto AS Item, "
                          "I.qtAtual FROM dbo.vwItemLocal I "
                          "WHERE I.flTombamento = 1 AND I.flLocacao = 1 "
                          "AND I.cdTombamento = :tombamento ORDER BY I.idItemLocal",
                          edtCdTombamento);
    if (itens.isEmpty())
        return;
    // Found but with no stock, the item is refused before idItemLocal changes, so an item chosen
    // earlier remains.
    if (itens.value(0, "qtAtual").toInt() <= 0) {
        Local->MSG_OK("O item não possui estoque disponível. Talvez esteja locado.", true);
        return;
    }
    idItemLocal = int(itens.value(0, "idItemLocal").toInt());
    edtNmItem->setText(itens.value(0, "Item").toString().trimmed());
}

void TfrmCadReserva::MontaItem()
{
    if (idItemLocal != 0)
        MostraItem(idItemLocal, edtCdTombamento, edtNmItem);
}

// Months make sense only for a rental. For another type label and edit are hidden and the value
// becomes 0, which ValidaGravacao lets pass because it checks the period at index 0 only.
void TfrmCadReserva::cbbTipoChange()
{
    const bool locacao = cbbTipo->currentText() == "Locação";
    lblPeriodoLocacao->setVisible(locacao);
    edtPeriodoLocacao->setVisible(locacao);
    edtPeriodoLocacao->setValor(locacao ? 1 : 0);
    MontaItem();
}

// ---------------------------------------------------------------- options

void TfrmCadReserva::CancelarReservaClick()
{
    if (!registroNaLista())
        return;
    if (statusDaLista() != kAberta) {
        Local->MSG_OK("Não é Possível CANCELAR esta Reserva.\rA mesme Já se Encontra com Status de " +
                          statusDaLista(),
                      false);
        return;
    }
    SPUCancelaReserva.setParam("@idReserva", QRY.field("idReserva"));
    SPUCancelaReserva.execute();
    if (SPUCancelaReserva.param("@Retorno").toInt() != 1)
        Local->MSG_OK("Ocorreu um ERRO ao cancelar a reserva!", true);
    else
        Local->MSG_OK("Reserva CANCELADA com Sucesso", false);
    // Runs after a failure as well, since a refusal may mean that the row on screen is no longer
    // up to date.
    Relocaliza();
}

void TfrmCadReserva::TransformarReservaClick()
{
    if (!registroNaLista())
        return;
    if (statusDaLista() != kAberta) {
        Local->MSG_OK("Não é possível ALTERAR esta reserva.\rA mesma já se encontra com status \"" +
                          statusDaLista() + "\"",
                      false);
        return;
    }
    // A new register every time: an open one may be in the middle of another entry.
    auto *locacao = new TfrmCadLocacao;
    // No pointer to the new register is kept here, so the window has to free itself when it is
    // closed.
    locacao->setAttribute(Qt::WA_DeleteOnClose);
    if (Local->AreaMDI) {
        QMdiSubWindow *janela = Local->AreaMDI->addSubWindow(locacao);
        janela->setAttribute(Qt::WA_DeleteOnClose);
        janela->show();
    }
    locacao->show();
    // The include must be open before the fields are assigned, and MostraDadosDaReserva must come
    // after them, because it builds the item, the contract, the address and the dates from these
    // values.
    locacao->tbtInclui->click();
    locacao->pgcDados->setCurrentWidget(locacao->tbsPrincipal);
    locacao->idContrato = int(QRY.field("idContrato").toInt());
    locacao->idLogradouro = int(QRY.field("idLogradouro").toInt());
    locacao->idSolicitante = int(QRY.field("idPessoaReserva").toInt());
    locacao->idItemLocal = int(QRY.field("idItemLocal").toInt());
    // Tells the rental which reservation it comes from; this method itself writes nothing to the
    // reservation.
    locacao->idReserva = int(QRY.field("idReserva").toInt());
    locacao->edtSolicitante->setText(texto(QRY, "Solicitante"));
    locacao->EdtCPFSolicitante->setText(texto(QRY, "cpfSolicitante"));
    locacao->edtRgSolicitante->setText(texto(QRY, "rgSolicitante"));
    locacao->EdtFonesSolicitante->setText(texto(QRY, "dsTelefone"));
    locacao->EdtNn->setText(texto(QRY, "nnEndereco"));
    locacao->EdtDsComplemento->setText(texto(QRY, "dsComplemento"));
    // A reservation of 2 months opens with 2 selected; one of 6 is outside the 1 to 3 accepted
    // there and opens with 1.
    locacao->MostraDadosDaReserva(int(QRY.field("qtdMesesLocacao").toInt()));
    // Closing comes last because QRY, which belongs to this form, is read up to the line above.
    Fecha();
}

// Type 0 runs the rental procedure and any other type the sale procedure. The two differ only in
// the names of the key and code parameters and in the message, so finaliza does the work for both.
void TfrmCadReserva::FinalizaReserva()
{
    if (!registroNaLista())
        return;
    if (QRY.field("idTipoReserva").toInt() == 0)
        finaliza(SPIMovLocacaoReserva, "@idLocacao", "@cdLocacao",
                 "Reserva Finalizada com Sucesso! Gerado Locação\rCód. Locação: %1"
                 "\rPara Lançar as Faturas da Locação. Ir até a Tela da Locação!");
    else
        finaliza(SPIMovVendaReserva, "@idVenda", "@cdVenda",
                 "Reserva Finalizada com Sucesso! Gerado Venda\rCód. Venda: %1"
                 "\rPara Lançar as Faturas da Venda. Ir até a Tela de Venda!");
}

void TfrmCadReserva::finaliza(db::StoredProc &procedimento, const char *chave, const char *codigo,
                              const QString &aviso)
{
    procedimento.setParam("@idReserva", QRY.field("idReserva"));
    procedimento.setParam("@idUsuario", Local->idUsuario);
    procedimento.setParam("@idFilial", Local->idFilialUsuario);
    // Key and code are InOut parameters: nulling them keeps the values returned by an earlier run
    // from being sent again.
    procedimento.setParam(chave, db::Value());
    procedimento.setParam(codigo, db::Value());
    procedimento.execute();
    if (procedimento.param("@Retorno").toInt() != 1) {
        Local->MSG_OK("Tentativa de Inserir falhou!", true);
        return;
    }
    // The code returned by the procedure takes the place of %1: with code 812 the rental message
    // reads "Cód. Locação: 812".
    Local->MSG_OK(aviso.arg(procedimento.param(codigo).toString()), false);
}
