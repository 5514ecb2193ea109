/*
 * Settles open invoices of one rental or sale on a day the user chooses, in the name of a chosen
 * user and branch. The contract picked sets ID and idTipo, MontaFaturas loads its unpaid invoices
 * into qryFaturas and the tree, and both stay in the same row order, which later steps depend on.
 * After validation, the checked invoices are settled one by one, or together with payment
 * documents in a single transaction. Either way the form is then reset and the list reloaded, so
 * settled invoices drop out of it.
 */
#include "operations/ufrmBaixaRetroativaSolv.h"

#include "controls/MaskEdit.h"
#include "controls/TRadioGroup.h"
#include "data/uDM.h"
#include "db/Transaction.h"
#include "operations/ufrmDocumentosDaBaixa.h"
#include "operations/ufrmLocalizaVendaLocacao.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Used both to write dates on screen and to parse the typed one back, so the two directions can't
// drift apart.
const char *const kFormatoData = "dd/MM/yyyy";
// The agreement flag of a row ("Sim" / "Não"), kept without a column.
constexpr int kPapelAcordo = Qt::UserRole + 1;

// The open invoices of a rental or a sale, with their settler.
QString sqlFaturas(bool venda)
{
    // The two link tables differ only in this join and in the key column. F.* is kept whole
    // because BaixaFatura sends many of the invoice's fields back to the update procedure.
    const QString juncao = venda ? "Inner Join slvFaturaVenda FV With (NoLock) On FV.idFatura = F.idFatura "
                                   "Inner Join slvVenda V With (NoLock) On V.idVenda = FV.idVenda "
                                 : "Inner Join slvFaturaLocacao FL With (NoLock) On FL.idFatura = F.idFatura "
                                   "Inner Join slvLocacao L With (NoLock) On L.idLocacao = FL.idLocacao ";
    const QString chave = venda ? "V.idVenda" : "L.idLocacao";
    return "Select F.*, U.nmLogin, U.nmUsuario From cntFatura F With (NoLock) " + juncao +
           "Left Join vwUsuario U With (NoLock) On U.idUsuario = F.idPessoaBaixa "
           "Where " +
           chave + " = :ID And F.flExcluida = 0 And F.dtPago Is Null Order By F.dtVencimento";
}

QString mostraValor(const db::Value &valor)
{
    // A null value shows as an empty cell, not as zero. Others take the Brazilian form with two
    // decimals: 1234.5 becomes "1.234,50".
    if (valor.isNull())
        return {};
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor.toDecimal(2).toDouble(), 'f', 2);
}

QLabel *rotulo(QWidget *pai, const char *nome, const QString &texto)
{
    auto *label = new QLabel(texto, pai);
    label->setObjectName(nome);
    return label;
}

} // namespace

TfrmBaixaRetroativaSolv::TfrmBaixaRetroativaSolv(QWidget *parent)
    : TfrmSimples(parent), qryFaturas(DM->ADOConnection1)
{
    setWindowTitle("Baixa Retroativa");

    LsvFaturas = new QTreeWidget(this);
    LsvFaturas->setObjectName("LsvFaturas");
    LsvFaturas->setRootIsDecorated(false);
    LsvFaturas->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Stops the texts from being edited in place; the check boxes of the rows still toggle.
    LsvFaturas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LsvFaturas->setHeaderLabels(
        {"Referência", "Vencimento", "Data Pgto", "Valor Fatura (R$)", "Valor Pago (R$)"});
    LsvFaturas->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    LsvFaturas->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    LsvFaturas->setColumnWidth(0, 110);
    LsvFaturas->setColumnWidth(1, 100);
    LsvFaturas->setColumnWidth(2, 130);
    LsvFaturas->setColumnWidth(3, 120);
    LsvFaturas->installEventFilter(this);
    ChbMarcaDesmarcaTodos = new QCheckBox("&Marcar / Desmarcar todos", this);
    ChbMarcaDesmarcaTodos->setObjectName("ChbMarcaDesmarcaTodos");

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(criaCabecalho());
    principal->addWidget(new QLabel("Abaixo estão listadas as Faturas deste contrato:", this));
    principal->addWidget(LsvFaturas, 1);
    principal->addWidget(ChbMarcaDesmarcaTodos);
    principal->addWidget(criaBaixa());
    resize(640, 560);

    connect(BtnOutroContrato, &QPushButton::clicked, this, [this] { BtnOutroContratoClick(); });
    // Uses clicked, which only a user action raises, so setting the box from code would not touch
    // the rows.
    connect(ChbMarcaDesmarcaTodos, &QCheckBox::clicked, this, [this] { ChbMarcaDesmarcaTodosClick(); });
    // Also fires while the combo is being filled or reset from code, so CmbUsuarioChange has to
    // cope with the placeholder entry and with no selection.
    connect(CmbUsuario, &QComboBox::currentIndexChanged, this, [this] { CmbUsuarioChange(); });
    connect(btnBaixa, &QPushButton::clicked, this, [this] { btnBaixaClick(); });
}

QWidget *TfrmBaixaRetroativaSolv::criaCabecalho()
{
    auto *quadro = new QGroupBox(this);
    Label10 = rotulo(quadro, "Label10", "Dados do Contrato");
    Label1 = rotulo(quadro, "Label1", "Codigo");
    Label2 = rotulo(quadro, "Label2", "Pessoa");
    lblCOd = rotulo(quadro, "lblCOd", "Contrato");
    lblPessoa = rotulo(quadro, "lblPessoa", "Titular");
    QFont destaque = lblCOd->font();
    destaque.setBold(true);
    lblCOd->setFont(destaque);
    lblPessoa->setFont(destaque);
    BtnOutroContrato = new QPushButton("Localizar Outro", quadro);
    BtnOutroContrato->setObjectName("BtnOutroContrato");
    BtnOutroContrato->setAutoDefault(false);

    auto *grade = new QGridLayout(quadro);
    grade->addWidget(Label10, 0, 0, 1, 2);
    grade->addWidget(BtnOutroContrato, 0, 2, Qt::AlignRight);
    grade->addWidget(Label1, 1, 0);
    grade->addWidget(Label2, 1, 1);
    grade->addWidget(lblCOd, 2, 0);
    grade->addWidget(lblPessoa, 2, 1, 1, 2);
    grade->setColumnStretch(1, 1);
    return quadro;
}

QWidget *TfrmBaixaRetroativaSolv::criaBaixa()
{
    auto *quadro = new QWidget(this);
    CmbUsuario = new QComboBox(quadro);
    CmbUsuario->setObjectName("CmbUsuario");
    cbbFilial = new QComboBox(quadro);
    cbbFilial->setObjectName("cbbFilial");
    EdtDtBaixa = new TMaskEdit(quadro);
    EdtDtBaixa->setObjectName("EdtDtBaixa");
    // The slashes must be part of the text, since it is later parsed as dd/MM/yyyy.
    EdtDtBaixa->setEditMask("!99/99/9999;1;_");
    chkBaixaDocumentoRetroativo = new QCheckBox("Registrar Documentos", quadro);
    chkBaixaDocumentoRetroativo->setObjectName("chkBaixaDocumentoRetroativo");
    btnBaixa = new QPushButton("Baixar", quadro);
    btnBaixa->setObjectName("btnBaixa");
    btnBaixa->setAutoDefault(false);

    auto *grade = new QGridLayout(quadro);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(new QLabel("Selecione o usuário para registrar a Baixa:", quadro), 0, 0);
    grade->addWidget(new QLabel("Selecione a Filial para registrar a Baixa:", quadro), 0, 1);
    grade->addWidget(CmbUsuario, 1, 0);
    grade->addWidget(cbbFilial, 1, 1);
    grade->addWidget(new QLabel("Data de Baixa:", quadro), 2, 0);
    grade->addWidget(EdtDtBaixa, 3, 0);
    grade->addWidget(chkBaixaDocumentoRetroativo, 3, 1);
    grade->addWidget(btnBaixa, 4, 1, Qt::AlignRight);
    return quadro;
}

void TfrmBaixaRetroativaSolv::FormShow()
{
    TfrmSimples::FormShow();
    if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()))
        janela->move(0, 0);
    // The contract is asked for as soon as the form shows. Cancelling leaves the form open with an
    // empty list, and the user can still use the button to choose one.
    BtnOutroContratoClick();
    // The server's date is used, so a wrong clock on the workstation doesn't become the suggested
    // day.
    EdtDtBaixa->setText(Local->DataServidor().toString(kFormatoData));
    chkBaixaDocumentoRetroativo->setChecked(false);
    db::Connection &conexao = DM->ADOConnection1;
    // Filled before the user combo, because filling that one can raise CmbUsuarioChange, which
    // selects an entry here.
    TGeral::MontaCbb(
        "-- ESCOLHA UMA FILIAL --", "idFilial", "nmFilial", cbbFilial,
        conexao.query("Select idFilial, nmFilial From tbgFilial With (NoLock) Order By nmFilial"));
    // Kept as a member because the combo holds just the key and the text; CmbUsuarioChange looks
    // up each user's branch in these rows. It must be loaded before the combo is filled.
    usuarios_ =
        conexao.query("Select idUsuario, Usuario, idFilial From vwUsuario With (NoLock) Order By nmLogin");
    TGeral::MontaCbb("-- ESCOLHA UM USUÁRIO --", "idUsuario", "Usuario", CmbUsuario, usuarios_);
}

bool TfrmBaixaRetroativaSolv::FormKeyDown(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        Fecha();
        return true;
    }
    return TfrmSimples::FormKeyDown(evento);
}

void TfrmBaixaRetroativaSolv::BtnOutroContratoClick()
{
    // Cancelling keeps the previous contract, its list and its check marks as they were.
    const auto escolha = EscolheVendaLocacao();
    if (!escolha)
        return;
    ID = escolha->ID;
    idTipo = escolha->idTipo;
    const bool venda = idTipo == 1;
    Label10->setText(venda ? "Dados da Venda" : "Dados da Locação");
    Label1->setText(venda ? "Cód. Venda" : "Cód. Locação");
    Label2->setText(venda ? "Comprador" : "Solicitante");
    lblCOd->setText(escolha->Codigo);
    lblPessoa->setText(escolha->Pessoa);
    MontaFaturas();
}

// Reloads the open invoices of the current ID and idTipo, with all rows unchecked. One item is
// added per dataset row, in query order and without sorting, so item i of the tree is row i of
// qryFaturas. baixaComDocumentos reads values by that position, so filtering or sorting the tree
// here would add up the wrong invoices.
void TfrmBaixaRetroativaSolv::MontaFaturas()
{
    qryFaturas.close();
    qryFaturas.setSql(sqlFaturas(idTipo == 1));
    qryFaturas.setParam("ID", ID);
    qryFaturas.open();
    LsvFaturas->clear();
    const db::Dataset &faturas = qryFaturas.dataset();
    for (int i = 0; i < faturas.rowCount(); ++i) {
        const db::Value pago = faturas.value(i, "dtPago");
        auto *item = new QTreeWidgetItem(LsvFaturas);
        item->setText(0, faturas.value(i, "cdReferencia").toString().trimmed());
        // The key travels with the item, so faturasMarcadas can return ids without going back to
        // the dataset.
        item->setData(0, kPapelChave, int(faturas.value(i, "idFatura").toInt()));
        item->setCheckState(0, Qt::Unchecked);
        item->setText(1, faturas.value(i, "dtVencimento").toDateTime().toString(kFormatoData));
        item->setText(2, pago.isNull() ? QString() : pago.toDateTime().toString("dd/MM/yyyy HH:mm"));
        item->setText(3, mostraValor(faturas.value(i, "vlFatura")));
        item->setText(4, mostraValor(faturas.value(i, "vlPago")));
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kPapelAcordo, faturas.value(i, "idAcordo").isNull() ? "Não" : "Sim");
    }
}

void TfrmBaixaRetroativaSolv::ChbMarcaDesmarcaTodosClick()
{
    const Qt::CheckState marca = ChbMarcaDesmarcaTodos->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < LsvFaturas->topLevelItemCount(); ++i)
        LsvFaturas->topLevelItem(i)->setCheckState(0, marca);
}

void TfrmBaixaRetroativaSolv::CmbUsuarioChange()
{
    const int idUsuario = TGeral::CbbChave(CmbUsuario);
    // The placeholder has no valid key, so choosing it puts the branch combo back on its own
    // placeholder.
    if (idUsuario <= 0) {
        cbbFilial->setCurrentIndex(cbbFilial->count() > 0 ? 0 : -1);
        return;
    }
    // Starts at -1, so a user not found in the rows leads to no branch being selected.
    int idFilial = -1;
    for (int i = 0; i < usuarios_.rowCount(); ++i)
        if (usuarios_.value(i, "idUsuario").toInt() == idUsuario)
            idFilial = int(usuarios_.value(i, "idFilial").toInt());
    // A branch missing from the combo leaves none selected.
    cbbFilial->setCurrentIndex(TGeral::CbbIndiceDoObjeto(cbbFilial, idFilial));
}

bool TfrmBaixaRetroativaSolv::eventFilter(QObject *objeto, QEvent *evento)
{
    // When the list gains focus with no current row, the first becomes current, so the keyboard
    // has a row to act on. A row already current is kept.
    if (objeto == LsvFaturas && evento->type() == QEvent::FocusIn && LsvFaturas->topLevelItemCount() > 0 &&
        !LsvFaturas->currentItem())
        LsvFaturas->setCurrentItem(LsvFaturas->topLevelItem(0));
    return TfrmSimples::eventFilter(objeto, evento);
}

// Returns one entry per row, not per checked row: the invoice id where checked and 0 elsewhere.
// With invoices 41, 42 and 43 and only the second checked, the result is 0, 42, 0. The zeros keep
// the positions aligned with qryFaturas, so callers must skip them rather than expect them
// removed.
std::vector<int> TfrmBaixaRetroativaSolv::faturasMarcadas() const
{
    std::vector<int> marcadas;
    for (int i = 0; i < LsvFaturas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = LsvFaturas->topLevelItem(i);
        marcadas.push_back(item->checkState(0) == Qt::Checked ? item->data(0, kPapelChave).toInt() : 0);
    }
    return marcadas;
}

// Checks in a fixed order and stops at the first failure, with one message and the focus on a
// field to act on. Nothing is written before this returns true.
bool TfrmBaixaRetroativaSolv::PodeBaixar()
{
    const auto recusa = [](const QString &mensagem, QWidget *foco) {
        Local->MSG_OK(mensagem, true);
        foco->setFocus();
        return false;
    };
    const std::vector<int> marcadas = faturasMarcadas();
    // Also true for an empty list, so a contract without open invoices is refused here with the
    // same message.
    if (std::all_of(marcadas.begin(), marcadas.end(), [](int id) { return id <= 0; }))
        return recusa("Selecione as Faturas a Serem Baixas", EdtDtBaixa);
    if (TGeral::CbbChave(CmbUsuario) <= 0)
        return recusa("Selecione um Usuário para Baixa!", CmbUsuario);
    // -1: the user's branch is not in the combo, so none is chosen.
    if (TGeral::CbbChave(cbbFilial) <= 0)
        return recusa("Selecione uma Filial para Baixa!", cbbFilial);
    if (!TGeral::ValidaData(EdtDtBaixa->text(), true))
        return recusa("A Data digitada é inválida", EdtDtBaixa);
    return true;
}

void TfrmBaixaRetroativaSolv::btnBaixaClick()
{
    if (!PodeBaixar())
        return;
    // Parsed only after PodeBaixar has accepted the text.
    const QDate dia = QDate::fromString(EdtDtBaixa->text().trimmed(), kFormatoData);
    try {
        baixaMarcadas(dia);
    } catch (...) {
        // Reset on failure too, because some invoices may already be settled and the list must
        // show what is still open. The exception then goes on to the caller.
        reinicia();
        throw;
    }
    reinicia();
}

void TfrmBaixaRetroativaSolv::baixaMarcadas(const QDate &dia)
{
    if (chkBaixaDocumentoRetroativo->isChecked()) {
        baixaComDocumentos(dia);
        return;
    }
    podeBaixar = true;
    const int idUsuario = TGeral::CbbChave(CmbUsuario);
    const int idFilial = TGeral::CbbChave(cbbFilial);
    int baixadas = 0;
    // The ids are taken once, before the first settlement, and each invoice is settled on its own
    // outside a shared transaction.
    for (const int idFatura : faturasMarcadas()) {
        if (idFatura <= 0)
            continue;
        try {
            BaixaFatura(idFatura, dia, idUsuario, idFilial);
            ++baixadas;
        } catch (const std::exception &) {
            // A failure doesn't stop the loop: with three checked and the second failing, the user
            // sees one error, the first and third are settled, and the final message still
            // appears.
            Local->MSG_OK("Erro ao Baixar.", true);
        }
    }
    // Each failure was announced; with none settled there is nothing to report.
    if (baixadas > 0)
        Local->MSG_OK("Faturas Baixadas.", false);
}

void TfrmBaixaRetroativaSolv::baixaComDocumentos(const QDate &dia)
{
    dtRetro = QDate::fromString(EdtDtBaixa->text().trimmed(), kFormatoData);
    const std::vector<int> marcadas = faturasMarcadas();
    // Kept as a decimal with two places, so the sum is exact to the cent: 100.10 and 50.25 give
    // 150.35. This is the total the documents dialog receives.
    db::Decimal total(0, 2);
    const db::Dataset &faturas = qryFaturas.dataset();
    for (std::size_t i = 0; i < marcadas.size(); ++i) {
        // Reads by position, which is right only because marcadas has one entry for each dataset
        // row. A null value adds nothing to the total.
        const db::Value valor = faturas.value(int(i), "vlFatura");
        if (marcadas[i] > 0 && !valor.isNull())
            total = total + valor.toDecimal(2);
    }
    TfrmDocumentosDaBaixa documentos;
    documentos.setModal(true);
    documentos.vlTotal = total;
    documentos.flDataRetroativa = true;
    // The payment date handed to the dialog is midnight of the chosen day, while the invoices
    // themselves get the server's time of day in BaixaFatura.
    documentos.dtPagamento = QDateTime(dtRetro, QTime(0, 0));
    // The dialog runs before the transaction opens, so none is held while documents are typed. Any
    // result other than Ok settles nothing.
    podeBaixar = Local->Interface().executaModal(documentos) == int(ModalResult::Ok);
    if (!podeBaixar) {
        Local->MSG_OK(
            "A opção 'Registrar Documentos' está marcada, mas não foi registrado nenhum documento.\n"
            "NENHUMA FATURA FOI BAIXADA!",
            true);
        return;
    }
    // The payment, its documents and the settlements stand or fall together: an invoice settled or
    // deleted meanwhile by another window or desk leaves no payment behind.
    try {
        db::Transaction transacao(DM->ADOConnection1);
        // Receives the full list with its zeros; the loop after it skips them itself.
        documentos.EscrevePagamentos(total, marcadas);
        for (const int idFatura : marcadas)
            if (idFatura > 0)
                BaixaFatura(idFatura, dia, TGeral::CbbChave(CmbUsuario), TGeral::CbbChave(cbbFilial));
        transacao.commit();
    } catch (const std::exception &erro) {
        Local->MSG_OK("Erro ao Baixar.\n" + QString::fromUtf8(erro.what()) +
                          "\nNENHUMA FATURA FOI BAIXADA e nenhum documento foi registrado!",
                      true);
        return;
    }
    Local->MSG_OK("Faturas Baixadas.", false);
}

// Settles one invoice by sending its row, as loaded in the list, back through the update procedure
// with the payment fields filled in. Errors come out as exceptions; the callers decide whether one
// failure ends the rest.
void TfrmBaixaRetroativaSolv::BaixaFatura(int idFatura, const QDate &dia, int idUsuario, int idFilial)
{
    // The chosen day is joined to the server's current time: a settlement dated last Monday and
    // made at 14:35 is stored as last Monday at 14:35.
    const QDateTime pago(dia, Local->DataServidor().time());
    const db::Dataset &faturas = qryFaturas.dataset();
    int linha = 0;
    // Found by key and not by position, so the callers need to pass only the id.
    while (linha < faturas.rowCount() && faturas.value(linha, "idFatura").toInt() != idFatura)
        ++linha;
    // Without this check the fields below would be read one row past the end.
    if (linha == faturas.rowCount())
        throw std::runtime_error("Fatura fora da lista.");
    const auto campo = [&](const char *nome) { return faturas.value(linha, nome); };
    db::StoredProc &SPUFatura = DM->SPUFatura;
    SPUFatura.setParam("@idFatura", idFatura);
    SPUFatura.setParam("@idContrato", campo("idContrato"));
    SPUFatura.setParam("@cdReferencia", campo("cdReferencia").toString().trimmed());
    SPUFatura.setParam("@dtVencimento", campo("dtVencimento"));
    SPUFatura.setParam("@dtPago", pago);
    SPUFatura.setParam("@vlFatura", campo("vlFatura"));
    SPUFatura.setParam("@vlDesconto", db::Decimal(0, 2));
    // Paid in full with no discount: an invoice of 150.00 is recorded with 150.00 paid and 0.00
    // off.
    SPUFatura.setParam("@vlPago", campo("vlFatura"));
    SPUFatura.setParam("@flPlano", campo("flPlano"));
    SPUFatura.setParam("@idAcordo", campo("idAcordo"));
    // The user chosen in the combo is recorded as the settler, while @nmLoginConectado carries the
    // one logged in; the two may differ.
    SPUFatura.setParam("@idPessoaBaixa", idUsuario);
    SPUFatura.setParam("@idFilialBaixa", idFilial);
    SPUFatura.setParam("@idTipoFatura", campo("idTipoFatura"));
    SPUFatura.setParam("@nmLoginConectado", Local->nmLogin);
    // The procedure object belongs to the data module and outlives this call, so the result of an
    // earlier run is cleared first.
    SPUFatura.setParam("@Retorno", db::Value());
    SPUFatura.execute();
}

// Keeps the contract but reloads its invoices, so the next settlement starts from what is open now
// and needs a new user, branch and date.
void TfrmBaixaRetroativaSolv::reinicia()
{
    MontaFaturas();
    // Set explicitly, because resetting the user combo raises CmbUsuarioChange only if its index
    // really changes. With an empty combo the index is -1, not 0.
    cbbFilial->setCurrentIndex(cbbFilial->count() > 0 ? 0 : -1);
    CmbUsuario->setCurrentIndex(CmbUsuario->count() > 0 ? 0 : -1);
    // Left empty rather than back on the server's date, so the day of one settlement isn't carried
    // into the next by accident.
    EdtDtBaixa->setText("");
}
