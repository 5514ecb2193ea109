#include "operations/ufrmEstornarFaturas.h"

#include "data/uDM.h"
#include "db/Transaction.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kMinimoDeCaracteres = 20;

// The paid invoices of the record with their settler, their number of payment links and their latest
// payment document, and how many reversals each had: the settlement listed is the one after them.
QString sqlFaturas(const auditoria::Gemeo &gemeo)
{
    return "Select F.idFatura, F.cdReferencia, F.dtVencimento, F.dtPago, F.vlFatura, F.vlPago, F.idAcordo, "
           "U.nmLogin, U.nmUsuario, FB.nmFilial, "
           "(Select Count(*) From tbgFaturaPagamento FP With (NoLock) Where FP.idFatura = F.idFatura) As "
           "QtdDoc, "
           "(Select Count(*) From cntEstorno E With (NoLock) Where E.idFatura = F.idFatura) As QtdEstornos, "
           "PD.vlPagamento, PD.nmDepositante, PD.dsObservacoes, "
           "Convert(varchar(10), PD.dtDeposito, 103) As dtDeposito, BC.nmBanco As nmBancoDeposito, "
           "TP.nmTipoPagamento "
           "From cntFatura F With (NoLock) "
           "Inner Join vwUsuario U With (NoLock) On U.idPessoa = F.idPessoaBaixa "
           "Inner Join tbgFilial FB With (NoLock) On FB.idFilial = F.idFilialBaixa "
           "Left Join tbgPagamentoDoc PD With (NoLock) On PD.idPagamentoDoc = "
           "(Select Max(D.idPagamentoDoc) From tbgPagamentoDoc D With (NoLock) "
           "Inner Join tbgFaturaPagamento FP With (NoLock) On FP.idPagamento = D.idPagamento "
           "Where FP.idFatura = F.idFatura) "
           "Left Join tbgBanco BC With (NoLock) On BC.idBanco = PD.idBancoDeposito "
           "Left Join finTipoPagamento TP With (NoLock) On TP.idFormaPagamentoAntiga = PD.idFormaPagamento " +
           gemeo.juncaoFaturas + "And F.flExcluida = 0 And F.dtPago Is Not Null Order By F.dtVencimento Desc";
}

} // namespace

TfrmEstornarFaturas::TfrmEstornarFaturas(auditoria::Registro registro, QWidget *parent)
    : TfrmFaturasDoRegistro(registro, parent), SPEstorno(DM->ADOConnection1, "dbo.SPNcntEstorno"),
      SPDTbgPagamentoDoc(DM->ADOConnection1, "SPDTbgPagamentoDoc"),
      SPDTbgFaturaPagamento(DM->ADOConnection1, "SPDTbgFaturaPagamento"),
      SPDTbgPagamento(DM->ADOConnection1, "SPDTbgPagamento")
{
    setWindowTitle(registro == auditoria::Registro::Venda ? "Estornar Faturas da Venda"
                                                          : "Estornar Faturas da Locação");
    LsvFaturas = auditoria::criaListaFaturas(this, {"Referência", "Vencimento", "Data Pgto", "Valor Fatura",
                                                    "Valor Pago", "Acordo", "Usuario Baixa", "Filial Baixa",
                                                    "Qtd. Doc.", "Vl. Doc.", "Forma Pag. Doc", "Obs. Doc.",
                                                    "Banco Deposito", "Data Deposito", "Nome Depositante"});
    LsvFaturas->installEventFilter(this);
    ChbMarcaDesmarcaTodos = new QCheckBox("&Marcar / Desmarcar todos", this);
    ChbMarcaDesmarcaTodos->setObjectName("ChbMarcaDesmarcaTodos");
    mmoEstorno = new QPlainTextEdit(this);
    mmoEstorno->setObjectName("mmoEstorno");
    mmoEstorno->setFixedHeight(70);
    LblQtCaracteres = new QLabel("Caracteres: 0", this);
    LblQtCaracteres->setObjectName("LblQtCaracteres");
    BtnExcluir = new QPushButton("Estornar", this);
    BtnExcluir->setObjectName("BtnExcluir");
    BtnExcluir->setAutoDefault(false);
    BtnExcluir->setEnabled(registro == auditoria::Registro::Venda);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(LblQtCaracteres, 1);
    rodape->addWidget(BtnExcluir);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(Quadro);
    principal->addWidget(new QLabel(gemeo_.abaixo, this));
    principal->addWidget(LsvFaturas, 1);
    principal->addWidget(ChbMarcaDesmarcaTodos);
    principal->addWidget(new QLabel("Comente aqui o motivo do estorno...", this));
    principal->addWidget(mmoEstorno);
    principal->addLayout(rodape);
    resize(900, 560);

    using db::ParamDirection;
    using db::Type;
    SPEstorno.declare("@RETURN_VALUE", ParamDirection::ReturnValue, Type::Integer);
    SPEstorno.declare("@idEstorno", ParamDirection::InOut, Type::Integer);
    SPEstorno.declare("@dtEstorno", ParamDirection::In, Type::DateTime);
    SPEstorno.declare("@dsComentario", ParamDirection::In, Type::Text);
    SPEstorno.declare("@idAutorizado", ParamDirection::In, Type::Integer);
    SPEstorno.declare("@idFatura", ParamDirection::In, Type::Integer);
    SPEstorno.declare("@nmLoginConectado", ParamDirection::In, Type::Text);
    SPEstorno.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPEstorno.declare("@qtEstornosListados", ParamDirection::In, Type::Integer);
    SPDTbgPagamentoDoc.declare("@RETURN_VALUE", ParamDirection::ReturnValue, Type::Integer);
    SPDTbgPagamentoDoc.declare("@idPagamentoDoc", ParamDirection::In, Type::Integer);
    SPDTbgPagamentoDoc.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPDTbgFaturaPagamento.declare("@RETURN_VALUE", ParamDirection::ReturnValue, Type::Integer);
    SPDTbgFaturaPagamento.declare("@idFatura", ParamDirection::In, Type::Integer);
    SPDTbgFaturaPagamento.declare("@idPagamento", ParamDirection::In, Type::Integer);
    SPDTbgFaturaPagamento.declare("@Retorno", ParamDirection::InOut, Type::Integer);
    SPDTbgPagamento.declare("@RETURN_VALUE", ParamDirection::ReturnValue, Type::Integer);
    SPDTbgPagamento.declare("@idPagamento", ParamDirection::In, Type::Integer);
    SPDTbgPagamento.declare("@Retorno", ParamDirection::InOut, Type::Integer);

    connect(ChbMarcaDesmarcaTodos, &QCheckBox::clicked, this,
            [this] { auditoria::marcaTodas(LsvFaturas, ChbMarcaDesmarcaTodos->isChecked()); });
    connect(mmoEstorno, &QPlainTextEdit::textChanged, this, [this] { mmoEstornoChange(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
}

bool TfrmEstornarFaturas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == LsvFaturas && evento->type() == QEvent::FocusIn && LsvFaturas->topLevelItemCount() > 0)
        LsvFaturas->setCurrentItem(LsvFaturas->topLevelItem(0));
    return TfrmFaturasDoRegistro::eventFilter(objeto, evento);
}

void TfrmEstornarFaturas::MontaRegistro()
{
    MontaQry();
    MontaFaturas();
    MontaLSVFaturas();
}

void TfrmEstornarFaturas::MontaQry()
{
    cabecalho_ = ID > 0 ? auditoria::cabecalho(gemeo_.registro, ID) : db::Dataset();
    Quadro->mostra(cabecalho_);
}

void TfrmEstornarFaturas::MontaFaturas()
{
    faturas_ = ID > 0 ? DM->ADOConnection1.query(sqlFaturas(gemeo_), {{"id", ID}}) : db::Dataset();
}

void TfrmEstornarFaturas::MontaLSVFaturas()
{
    LsvFaturas->clear();
    for (int i = 0; i < faturas_.rowCount(); ++i) {
        QTreeWidgetItem *item = auditoria::novaLinha(LsvFaturas, faturas_, i);
        const auto texto = [&](const char *campo) { return faturas_.value(i, campo).toString().trimmed(); };
        item->setText(6, texto("nmLogin"));
        item->setText(7, texto("nmFilial"));
        item->setText(8, texto("QtdDoc"));
        item->setText(9, auditoria::moeda(faturas_.value(i, "vlPagamento")));
        item->setTextAlignment(9, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(10, texto("nmTipoPagamento"));
        item->setText(11, texto("dsObservacoes"));
        item->setText(12, texto("nmBancoDeposito"));
        item->setText(13, texto("dtDeposito"));
        item->setText(14, texto("nmDepositante"));
    }
}

void TfrmEstornarFaturas::mmoEstornoChange()
{
    const qsizetype caracteres = mmoEstorno->toPlainText().size();
    LblQtCaracteres->setText("Caracteres: " + QString::number(caracteres));
    if (gemeo_.registro == auditoria::Registro::Locacao)
        BtnExcluir->setEnabled(caracteres >= kMinimoDeCaracteres);
}

void TfrmEstornarFaturas::BtnExcluirClick()
{
    const std::vector<int> marcadas = auditoria::faturasMarcadas(LsvFaturas);
    if (marcadas.empty()) {
        Local->MSG_OK("Marque pelo menos uma fatura para Estornar!", true);
        LsvFaturas->setFocus();
        return;
    }
    if (Local->MSG_SIM_NAO("Deseja realmente Estornar?") != int(ModalResult::Yes))
        return;
    for (const int idFatura : marcadas) {
        const bool seguiu = estorna(idFatura);
        MontaQry();
        if (!seguiu)
            return;
    }
    MontaFaturas();
    MontaLSVFaturas();
}

bool TfrmEstornarFaturas::estorna(int idFatura)
{
    const QString motivo = mmoEstorno->toPlainText();
    if (motivo.size() < kMinimoDeCaracteres) {
        Local->MSG_OK("O motivo do estorno deve ser digitado com pelo menos 20 caracteres!", true);
        mmoEstorno->setFocus();
        return false;
    }
    try {
        db::Transaction transacao(DM->ADOConnection1);
        SPEstorno.setParam("@idEstorno", db::Value());
        SPEstorno.setParam("@dtEstorno", Local->DataServidor());
        SPEstorno.setParam("@dsComentario", motivo);
        SPEstorno.setParam("@idAutorizado", Local->idUsuario);
        SPEstorno.setParam("@idFatura", idFatura);
        SPEstorno.setParam("@nmLoginConectado", Local->nmLogin);
        SPEstorno.setParam("@Retorno", db::Value());
        SPEstorno.setParam("@qtEstornosListados", estornosListados(idFatura));
        SPEstorno.execute();
        ExcluiPagamentos(idFatura);
        transacao.commit();
        Local->MSG_OK("Estorno efetivado!", false);
        const QString aviso = auditoria::avisoDeLinkAtivo(idFatura);
        if (!aviso.isEmpty())
            Local->MSG_OK(aviso, false);
    } catch (const std::exception &erro) {
        Local->MSG_OK(QString::fromUtf8(erro.what()), true);
    }
    return true;
}

db::Value TfrmEstornarFaturas::estornosListados(int idFatura) const
{
    for (int i = 0; i < faturas_.rowCount(); ++i)
        if (faturas_.value(i, "idFatura").toInt() == idFatura)
            return faturas_.value(i, "QtdEstornos");
    return {};
}

void TfrmEstornarFaturas::ExcluiPagamentos(int idFatura)
{
    db::Connection &conexao = DM->ADOConnection1;
    // Read whole before anything is deleted.
    const db::Dataset ligacoes = conexao.query("Select idFatura, idPagamento From tbgFaturaPagamento "
                                               "Where idFatura = :id Order By idPagamento",
                                               {{"id", idFatura}});
    for (int i = 0; i < ligacoes.rowCount(); ++i) {
        const db::Value idPagamento = ligacoes.value(i, "idPagamento");
        const db::Dataset documentos = conexao.query(
            "Select idPagamentoDoc From tbgPagamentoDoc Where idPagamento = :id Order By idPagamentoDoc",
            {{"id", idPagamento}});
        for (int d = 0; d < documentos.rowCount(); ++d) {
            SPDTbgPagamentoDoc.setParam("@idPagamentoDoc", documentos.value(d, "idPagamentoDoc"));
            SPDTbgPagamentoDoc.setParam("@Retorno", db::Value());
            SPDTbgPagamentoDoc.execute();
        }
        SPDTbgFaturaPagamento.setParam("@idFatura", ligacoes.value(i, "idFatura"));
        SPDTbgFaturaPagamento.setParam("@idPagamento", idPagamento);
        SPDTbgFaturaPagamento.setParam("@Retorno", db::Value());
        SPDTbgFaturaPagamento.execute();
        SPDTbgPagamento.setParam("@idPagamento", idPagamento);
        SPDTbgPagamento.setParam("@Retorno", db::Value());
        SPDTbgPagamento.execute();
    }
}
