/*
 * Lists exclusion requests of rentals or sales and records the manager's decision on the one
 * opened. MontaQry builds the list for the chosen kind, SetFields copies the current row into
 * ChaveID, id, Tipo and the controls, and the save button acts on those three values, not on the
 * radio group of the list. Refusing closes the request with a reason; granting deletes the record
 * and closes the request in one transaction. Success empties the list and returns to its tab,
 * while failure reloads the request and stays on it.
 */
#include "operations/ufrmAtendimentoExclusao.h"

#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "db/Transaction.h"
#include "operations/uFaturasAuditoria.h"
#include "registers/uEnderecos.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values serve as item indexes of rgTipo, as indexes into kListas and as the Tipo column its
// queries return, so all three orders must change together.
enum { kLocacao = 0, kVenda = 1 };
// Follows the order of the items given to rgDeferir.
enum { kDeferir = 0, kIndeferir = 1 };
constexpr int kStatusAtendida = 2;

// The list of one kind: the rental's or the sale's columns, %1 for TOP.
struct ListaDoTipo
{
    const char *selecao;
    const char *codigo;
};

// Both queries return the same aliases for the fields SetFields reads (Id, Cod, Data, Tipo and so
// on), so it needs no case per kind; the bracketed names feed the grid. Each ends in a WHERE,
// which lets MontaQry append its conditions with AND. The contract is joined only for the search
// by cdContrato, and for sales it is a LEFT JOIN so that a sale without a contract is still
// listed.
const ListaDoTipo kListas[] = {
    {"SELECT %1 S.idSolicitacao, S.idLocacao AS Id, L.cdLocacao AS Cod, S.dtSolicitacao, L.dtLocacao AS "
     "Data, "
     "P.nmPessoa, F.nmFilial, S.idStatus, S.dsAtendimento, S.dsMotivo, L.cdLocacao AS [Locação], "
     "L.dtLocacao AS [Dt. Locação], S.dtSolicitacao AS [Dt. Solicitação], U.nmPessoa AS Solicitante, "
     "ST.nmStatus AS Status, 0 AS Tipo "
     "FROM dbo.slvSolicitacao S "
     "INNER JOIN dbo.slvLocacao L ON L.idLocacao = S.idLocacao "
     "INNER JOIN dbo.cntContrato C ON C.idContrato = L.idContrato "
     "INNER JOIN dbo.tbgFilial F ON F.idFilial = L.idFilial "
     "INNER JOIN dbo.tbgPessoa P ON P.idPessoa = L.idPessoaSolicitante "
     "INNER JOIN dbo.tbgPessoa U ON U.idPessoa = S.idUsuarioSolicita "
     "LEFT JOIN dbo.slvStatusSolicitacao ST ON ST.idStatus = S.idStatus "
     "WHERE S.idLocacao IS NOT NULL",
     "L.cdLocacao"},
    {"SELECT %1 S.idSolicitacao, S.idVenda AS Id, V.cdVenda AS Cod, S.dtSolicitacao, V.dtVenda AS Data, "
     "P.nmPessoa, F.nmFilial, S.idStatus, S.dsAtendimento, S.dsMotivo, V.cdVenda AS Venda, "
     "V.dtVenda AS [Dt. Venda], S.dtSolicitacao AS [Dt. Solicitação], U.nmPessoa AS Solicitante, "
     "ST.nmStatus AS Status, 1 AS Tipo "
     "FROM dbo.slvSolicitacao S "
     "INNER JOIN dbo.slvVenda V ON V.idVenda = S.idVenda "
     "LEFT JOIN dbo.cntContrato C ON C.idContrato = V.idContrato "
     "INNER JOIN dbo.tbgFilial F ON F.idFilial = V.idFilial "
     "INNER JOIN dbo.tbgPessoa P ON P.idPessoa = V.idPessoaCompra "
     "INNER JOIN dbo.tbgPessoa U ON U.idPessoa = S.idUsuarioSolicita "
     "LEFT JOIN dbo.slvStatusSolicitacao ST ON ST.idStatus = S.idStatus "
     "WHERE S.idVenda IS NOT NULL",
     "V.cdVenda"},
};

QPlainTextEdit *Memo(QWidget *pai, const char *nome)
{
    auto *memo = new QPlainTextEdit(pai);
    memo->setObjectName(nome);
    memo->setTabChangesFocus(true);
    return memo;
}

QString Texto(const db::Query &qry, const char *campo)
{
    return qry.field(campo).toString().trimmed();
}

} // namespace

TfrmAtendimentoExclusao::TfrmAtendimentoExclusao(QWidget *parent)
    : TfrmCad_SP(parent), SPDLocacao(DM->ADOConnection1, "dbo.SPDslvLocacao2"),
      SPDVenda(DM->ADOConnection1, "dbo.SPDslvVenda")
{
    setWindowTitle("Atendimento de Exclusão");
    cmbLocalizaPor->addItems({"Código", "Contrato", "Solicitante"});

    rgTipo = new TRadioGroup(tbsLista);
    rgTipo->setObjectName("rgTipo");
    rgTipo->setTitle("Tipo");
    rgTipo->setItems({"Locação", "Venda"});
    // Set before the signals are connected below, so choosing the initial kind doesn't reload a
    // list while the form is being built.
    rgTipo->setItemIndex(kLocacao);
    chkTodas = new QCheckBox("Incluir as Já Atendidas", tbsLista);
    chkTodas->setObjectName("chkTodas");
    auto *opcoes = new QHBoxLayout;
    opcoes->addWidget(rgTipo);
    opcoes->addWidget(chkTodas);
    opcoes->addStretch();
    static_cast<QVBoxLayout *>(tbsLista->layout())->insertLayout(1, opcoes);

    EdtData = CampoDoPai(tbsDados, "EdtData");
    edtnmFilial = CampoDoPai(tbsDados, "edtnmFilial");
    edtNmFalecido = CampoDoPai(tbsDados, "edtNmFalecido");
    edtCod = CampoDoPai(tbsDados, "edtCod");
    edtMotivo = Memo(tbsDados, "edtMotivo");
    edtMotivo->setReadOnly(true);
    rgDeferir = new TRadioGroup(tbsDados);
    rgDeferir->setObjectName("rgDeferir");
    rgDeferir->setTitle("Defererir / Indeferir");
    rgDeferir->setItems({"Deferir", "Indeferir"});
    rgDeferir->setItemIndex(kDeferir);
    lblMotivo = new QLabel("Motivo Indeferimento", tbsDados);
    lblMotivo->setObjectName("lblMotivo");
    edtIndeferir = Memo(tbsDados, "edtIndeferir");
    lblMotivo->setBuddy(edtIndeferir);
    // Hidden to match the initial Deferir; rgDeferirClick shows the label and the box again when
    // Indeferir is chosen.
    lblMotivo->hide();
    edtIndeferir->hide();
    btnGravar = new QPushButton("Gravar", tbsDados);
    btnGravar->setObjectName("btnGravar");
    btnGravar->setAutoDefault(false);
    btnVoltar = new QPushButton("Voltar", tbsDados);
    btnVoltar->setObjectName("btnVoltar");
    btnVoltar->setAutoDefault(false);

    auto *campos = new QFormLayout;
    campos->addRow("Data", EdtData);
    campos->addRow("Filial", edtnmFilial);
    campos->addRow("Solicitante", edtNmFalecido);
    campos->addRow("Código", edtCod);
    campos->addRow("Motivo Solicitação", edtMotivo);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnVoltar);
    auto *dados = new QVBoxLayout(tbsDados);
    dados->addLayout(campos);
    dados->addWidget(rgDeferir);
    dados->addWidget(lblMotivo);
    dados->addWidget(edtIndeferir, 1);
    dados->addLayout(botoes);

    SPU.setProcedureName("dbo.SPUslvSolicitacao");
    // The three procedures share this output parameter, which FalhouRetorno needs to judge how
    // each of them went.
    for (db::StoredProc *procedimento : {&SPU, &SPDLocacao, &SPDVenda})
        procedimento->declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);

    connect(rgTipo, &TRadioGroup::itemIndexChanged, this, [this] { rgTipoClick(); });
    connect(rgDeferir, &TRadioGroup::itemIndexChanged, this, [this] { rgDeferirClick(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { AtendeSolicitacao(); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { PGC->setCurrentWidget(tbsLista); });
}

void TfrmAtendimentoExclusao::FormShow()
{
    // The base runs first, so its own setup can't bring back the buttons hidden here: requests are
    // neither typed in nor edited as records on this form.
    TfrmCad_SP::FormShow();
    ToolBar1->hide();
    for (QToolButton *botao : {tbtInclui, tbtAltera, tbtCancela, tbtGrava, tbtExclui}) {
        botao->setEnabled(false);
        botao->setVisible(false);
    }
}

// Builds the SQL in three forms: one request by its key, a search over all rows, or the plain list
// cut to 20 rows. The cut comes after the sort by request date, so the plain list holds the 20
// oldest requests that pass the filter.
void TfrmAtendimentoExclusao::MontaQry(bool PreencherCampos)
{
    const ListaDoTipo &lista = kListas[rgTipo->itemIndex() == kVenda ? kVenda : kLocacao];
    const TOperacao op = GetOp();
    const bool buscando = op == TOperacao::l;
    QString sql = QString(lista.selecao).arg(buscando ? "" : "TOP 20");
    // The parameters differ from one form to the next, so those of the previous query are dropped
    // before new ones are set.
    QRY.params().clear();
    // By key, the pending filter is left out on purpose: a request attended in the meantime must
    // still be found when it is reloaded.
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos) {
        QRY.setParam("chave", ChaveID);
        QRY.setSql(sql + " AND S.idSolicitacao = :chave");
        return;
    }
    // Applies to searches too, so an attended request is found by code only with the box checked.
    if (!chkTodas->isChecked())
        sql += " AND S.dtAtendida IS NULL";
    if (buscando) {
        const QString digitado = EdtTextoLocaliza->text().trimmed();
        switch (cmbLocalizaPor->currentIndex()) {
        case 0:
        case 1: {
            // Codes and contract numbers are integers: other text finds nothing.
            bool numero = false;
            const int codigo = digitado.toInt(&numero);
            sql += QString(" AND %1 = :codigo")
                       .arg(cmbLocalizaPor->currentIndex() == 0 ? lista.codigo : "C.cdContrato");
            // A null never equals anything in SQL, so "12a" or an empty text gives an empty list
            // and not the row with code 0.
            QRY.setParam("codigo", numero ? db::Value(codigo) : db::Value());
            break;
        }
        default:
            // Matches from the start of the name of the user who made the request, so "Mar" finds
            // "Maria" but not "Ana Maria".
            sql += " AND U.nmPessoa LIKE :texto";
            QRY.setParam("texto", digitado + "%");
        }
    }
    QRY.setSql(sql + " ORDER BY S.dtSolicitacao");
}

void TfrmAtendimentoExclusao::SetVisible()
{
    // The first two columns carry a different alias in each query of kListas, so the names here
    // must match those aliases to the letter.
    const bool venda = rgTipo->itemIndex() == kVenda;
    MostraColunas(
        dbg, {{venda ? "Venda" : "Locação", venda ? "Venda" : "Locação", 80},
              {venda ? "Dt. Venda" : "Dt. Locação", venda ? "Dt. Venda" : "Dt. Locação", 100, TDateColumn},
              {"Dt. Solicitação", "Dt. Solicitação", 100, TDateColumn},
              {"Solicitante", "Solicitante", 250},
              {"Status", "Status", 100}});
}

void TfrmAtendimentoExclusao::rgTipoClick()
{
    // Leaves any search or record operation before reloading, since MontaQry chooses its form of
    // the query by the current operation.
    SetOp(TOperacao::b);
    ReabreLista(false);
}

void TfrmAtendimentoExclusao::rgDeferirClick()
{
    const bool indeferir = rgDeferir->itemIndex() == kIndeferir;
    lblMotivo->setVisible(indeferir);
    edtIndeferir->setVisible(indeferir);
    // Cleared in both directions, so a reason typed and then abandoned isn't kept under Deferir.
    // SetFields depends on this order and fills the text afterwards.
    edtIndeferir->clear();
}

void TfrmAtendimentoExclusao::SetFields()
{
    // Without a current row the fields and the three keys keep their earlier values.
    if (!QRY.isOpen() || QRY.isEmpty() || QRY.eof())
        return;
    ChaveID = int(QRY.field("idSolicitacao").toInt());
    id = int(QRY.field("Id").toInt());
    Tipo = int(QRY.field("Tipo").toInt());
    edtCod->setText(Texto(QRY, "Cod"));
    edtnmFilial->setText(Texto(QRY, "nmFilial"));
    edtNmFalecido->setText(Texto(QRY, "nmPessoa"));
    EdtData->setText(QRY.field("Data").toDateTime().toString("dd/MM/yyyy"));
    edtMotivo->setPlainText(QRY.field("dsMotivo").toString());
    const QString recusa = QRY.field("dsAtendimento").toString();
    // A pending request has no answer and a granted one is closed with a null, so both show
    // Deferir; a stored reason shows Indeferir.
    rgDeferir->setItemIndex(recusa.isEmpty() ? kDeferir : kIndeferir);
    // Called directly so that the box matches the choice even if the index didn't change. It also
    // clears the text, which is why the reason is set after it.
    rgDeferirClick();
    edtIndeferir->setPlainText(recusa);
}

void TfrmAtendimentoExclusao::tbsDadosShow()
{
    tbsDados->setEnabled(true);
    SetFields();
    // The row is checked first, so idStatus is read only when there is one. With no row the answer
    // counts as closed and can't be saved.
    const bool pendente = registroNaLista() && QRY.field("idStatus").toInt() != kStatusAtendida;
    // The request's own fields are shown only; its answer is open while it is pending.
    const QList<QWidget *> mostrados = {EdtData, edtnmFilial, edtNmFalecido, edtCod, edtMotivo};
    for (QWidget *campo : mostrados)
        campo->setEnabled(false);
    const QList<QWidget *> resposta = {rgDeferir, edtIndeferir, btnGravar};
    for (QWidget *campo : resposta)
        campo->setEnabled(pendente);
    rgDeferir->setFocus();
}

// Shared by both decisions: a refusal passes the reason typed, a grant passes null. It opens no
// transaction itself, so Defere can call it inside its own.
bool TfrmAtendimentoExclusao::FechaSolicitacao(const db::Value &Motivo)
{
    SPU.setParam("@idSolicitacao", ChaveID);
    SPU.setParam("@idStatus", kStatusAtendida);
    SPU.setParam("@idUsuarioAtende", Local->idUsuario);
    SPU.setParam("@dtAtendida", Local->DataServidor());
    SPU.setParam("@dsAtendimento", Motivo);
    return !FalhouRetorno(SPU);
}

void TfrmAtendimentoExclusao::AtendeSolicitacao()
{
    if (rgDeferir->itemIndex() == kIndeferir)
        Indefere();
    else
        Defere();
}

void TfrmAtendimentoExclusao::Indefere()
{
    if (!FechaSolicitacao(edtIndeferir->toPlainText())) {
        Local->MSG_OK("Tentativa de Indeferir falhou!", true);
        // The usual cause is a request attended elsewhere, so the reload shows its present state
        // and locks the answer if it is closed.
        MostraComoEstaAgora();
        return;
    }
    EncerraAtendimento(Tipo == kVenda ? "Venda Indeferida Com Sucesso!" : "Locação Indeferida Com Sucesso!");
}

void TfrmAtendimentoExclusao::Defere()
{
    // Read before the deletion: a link still live on an invoice it deletes can still be paid.
    const QStringList avisos = Tipo == kVenda ? auditoria::avisosDeLinkAtivoDaVenda(id) : QStringList();
    bool excluida = false;
    try {
        // The deletion and the closing of the request stand or fall together.
        db::Transaction transacao(DM->ADOConnection1);
        // Chosen by the Tipo of the request loaded, so the procedure and its key parameter always
        // belong to the same kind.
        db::StoredProc &exclusao = Tipo == kVenda ? SPDVenda : SPDLocacao;
        exclusao.setParam(Tipo == kVenda ? "@idVenda" : "@idLocacao", id);
        exclusao.setParam("@nmLoginConectado", Local->nmLogin.left(50));
        // The order matters: the request is closed only if the deletion went through, and the
        // commit needs both. If the closing fails, the block ends without a commit and the record
        // stays.
        if (!FalhouRetorno(exclusao) && FechaSolicitacao(db::Value())) {
            transacao.commit();
            excluida = true;
        }
    } catch (const std::exception &) {
        // An exception takes the same path as a refused deletion, so the user gets one message and
        // a fresh view of the request.
        excluida = false;
    }
    if (!excluida) {
        Local->MSG_OK(vendaCancelada()
                          ? "Tentativa de Excluir falhou!\nA venda está cancelada: o item ficou com o "
                            "comprador e o cancelamento fica registrado. Indefira a solicitação."
                          : "Tentativa de Excluir falhou!",
                      true);
        MostraComoEstaAgora();
        return;
    }
    EncerraAtendimento(Tipo == kVenda ? "Venda Excluída Com Sucesso!" : "Locação Excluída Com Sucesso!");
    // Shown only after a successful deletion, from the list read before it, because the invoices
    // can no longer be looked up by then.
    for (const QString &aviso : avisos)
        Local->MSG_OK(aviso, false);
}

void TfrmAtendimentoExclusao::MostraComoEstaAgora()
{
    ReabreLista(true);
    // Called by hand because the data tab is already in front and no change of tab would refresh
    // its fields and locks.
    tbsDadosShow();
}

bool TfrmAtendimentoExclusao::vendaCancelada() const
{
    // Asked of the database at the moment of failure, since the list row doesn't carry the flag.
    // The kind is tested first: a rental's id could also be the id of some sale.
    return Tipo == kVenda &&
           Local->Volte("SELECT COUNT(*) AS Qtd FROM dbo.slvVenda WHERE idVenda = :id AND flCancelada = 1",
                        "Qtd", 0, {{"id", id}})
                   .toInt() > 0;
}

void TfrmAtendimentoExclusao::EncerraAtendimento(const QString &Mensagem)
{
    Local->MSG_OK(Mensagem, false);
    // Closing the query and showing it empties the grid, so the request just attended can't be
    // opened again from an old row.
    QRY.close();
    dbg->mostraCursor(QRY);
    PGC->setCurrentWidget(tbsLista);
}
