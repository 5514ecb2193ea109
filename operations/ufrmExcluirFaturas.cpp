#include "operations/ufrmExcluirFaturas.h"

#include "data/uDM.h"
#include "db/Error.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The open invoices of the record, with the settling person's name (empty when none).
QString sqlFaturas(const auditoria::Gemeo &gemeo)
{
    return "Select F.idFatura, F.idContrato, F.cdReferencia, F.dtVencimento, F.dtPago, F.vlFatura, "
           "F.vlDesconto, F.vlPago, F.flExporta, F.flPlano, F.idAcordo, F.idPessoaBaixa, F.idFilialBaixa, "
           "F.dsArqRemessa, IsNull(P.nmPessoa, '') As nmPessoa "
           "From cntFatura F With (NoLock) "
           "Left Join tbgPessoa P With (NoLock) On P.idPessoa = F.idPessoaBaixa " +
           gemeo.juncaoFaturas + "And F.dtPago Is Null And F.flExcluida = 0 Order By F.dtVencimento";
}

} // namespace

TfrmExcluirFaturas::TfrmExcluirFaturas(auditoria::Registro registro, QWidget *parent)
    : TfrmFaturasDoRegistro(registro, parent), SPD(DM->ADOConnection1, "SPDcntFatura")
{
    setWindowTitle("Excluir Faturas da Venda Manualmente");
    LsvFaturas = auditoria::criaListaFaturas(
        this, {"Referência", "Vencimento", "Data Pgto", "Valor Fatura", "Valor Pago", "Acordo"});
    ChbMarcaDesmarcaTodos = new QCheckBox("&Marcar / Desmarcar todos", this);
    ChbMarcaDesmarcaTodos->setObjectName("ChbMarcaDesmarcaTodos");
    btnBtnAlterarValor = new QPushButton("Excluir Fatura", this);
    btnBtnAlterarValor->setObjectName("btnBtnAlterarValor");
    btnBtnAlterarValor->setAutoDefault(false);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(ChbMarcaDesmarcaTodos, 1);
    rodape->addWidget(btnBtnAlterarValor);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(Quadro);
    principal->addWidget(new QLabel(gemeo_.abaixo, this));
    principal->addWidget(LsvFaturas, 1);
    principal->addLayout(rodape);
    resize(640, 480);

    SPD.declare("@RETURN_VALUE", db::ParamDirection::ReturnValue, db::Type::Integer);
    SPD.declare("@idFatura", db::ParamDirection::In, db::Type::Integer);
    SPD.declare("@nmLoginConectado", db::ParamDirection::In, db::Type::Text);
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);

    connect(ChbMarcaDesmarcaTodos, &QCheckBox::clicked, this,
            [this] { auditoria::marcaTodas(LsvFaturas, ChbMarcaDesmarcaTodos->isChecked()); });
    connect(btnBtnAlterarValor, &QPushButton::clicked, this, [this] { btnBtnAlterarValorClick(); });
}

void TfrmExcluirFaturas::MontaRegistro()
{
    MontaQry();
    MontaFaturas();
}

void TfrmExcluirFaturas::MontaQry()
{
    Quadro->mostra(ID > 0 ? auditoria::cabecalho(gemeo_.registro, ID) : db::Dataset());
}

void TfrmExcluirFaturas::MontaFaturas()
{
    faturas_ = ID > 0 ? DM->ADOConnection1.query(sqlFaturas(gemeo_), {{"id", ID}}) : db::Dataset();
    LsvFaturas->clear();
    for (int i = 0; i < faturas_.rowCount(); ++i)
        auditoria::novaLinha(LsvFaturas, faturas_, i);
}

void TfrmExcluirFaturas::btnBtnAlterarValorClick()
{
    const std::vector<int> marcadas = auditoria::faturasMarcadas(LsvFaturas);
    if (marcadas.empty()) {
        Local->MSG_OK("Marque pelo menos uma fatura para excluir!", true);
        LsvFaturas->setFocus();
        return;
    }
    if (Local->MSG_SIM_NAO("Deseja realmente excluir?") != int(ModalResult::Yes))
        return;
    for (const int idFatura : marcadas) {
        SPD.setParam("@idFatura", idFatura);
        SPD.setParam("@nmLoginConectado", Local->nmLogin);
        SPD.setParam("@Retorno", db::Value());
        try {
            SPD.execute();
        } catch (const db::Error &erro) {
            // Paid or deleted meanwhile from another window or desk: the rest is left as it is.
            Local->MSG_OK("A fatura não foi excluída: " + erro.message(), true);
            break;
        }
        const QString aviso = auditoria::avisoDeLinkAtivo(idFatura);
        if (!aviso.isEmpty())
            Local->MSG_OK(aviso, false);
    }
    MontaFaturas();
}
