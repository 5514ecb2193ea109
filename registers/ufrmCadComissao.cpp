#include "registers/ufrmCadComissao.h"

#include "controls/FloatEdt.h"
#include "db/Query.h"
#include "registers/uEnderecos.h"
#include "registers/uVendas.h"

#include <QComboBox>
#include <QFormLayout>

TfrmCadComissao::TfrmCadComissao(QWidget *parent) : TfrmCad_SP(parent)
{
    setWindowTitle("Cadastro de Comissão");
    cmbLocalizaPor->addItems({"Tipo de Comissão", "Forma de Pagamento"});

    cbbTipo = new QComboBox(tbsDados);
    cbbTipo->setObjectName("cbbTipo");
    cbbFormaPagamento = new QComboBox(tbsDados);
    cbbFormaPagamento->setObjectName("cbbFormaPagamento");
    edtComissaoAnt = new TFloatEdt(tbsDados);
    edtComissaoAnt->setObjectName("edtComissaoAnt");
    edtComissaoAtu = new TFloatEdt(tbsDados);
    edtComissaoAtu->setObjectName("edtComissaoAtu");
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow("Tipo de Comissão", cbbTipo);
    dados->addRow("Forma de Pagamento*", cbbFormaPagamento);
    dados->addRow("Percentual Comissão Anterior*", edtComissaoAnt);
    dados->addRow("Percentual Comissão Atual*", edtComissaoAtu);

    SPI.setProcedureName("dbo.SPIslvComissao");
    SPI.declare("@idComissao", db::ParamDirection::Out, db::Type::Integer);
    SPI.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPU.setProcedureName("dbo.SPUslvComissao");
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPD.setProcedureName("dbo.SPDslvComissao");
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

void TfrmCadComissao::FormShow()
{
    TfrmCad_SP::FormShow();
    MontaFormaPagamento();
    MontaTipo();
}

void TfrmCadComissao::MontaFormaPagamento()
{
    MontaFormasDePagamento(cbbFormaPagamento, "-- ESCOLHA UM TIPO DE PAGAMENTO --");
}

void TfrmCadComissao::MontaTipo()
{
    const auto tipos = Local->NovaQuery(
        "SELECT idTipoComissao, nmTipoComissao FROM dbo.slvTipoComissao ORDER BY nmTipoComissao");
    TGeral::MontaCbb("-- ESCOLHA UM TIPO DE COMISSÃO --", "idTipoComissao", "nmTipoComissao", cbbTipo,
                     tipos->dataset());
}

void TfrmCadComissao::MontaQry(bool PreencherCampos)
{
    CompletaQry(
        *this,
        "SELECT C.idComissao, C.idFormaPagamento, C.idTipoComissao, C.prDescontoAnt, C.prDescontoAtu, "
        "T.nmTipoComissao AS 'Tipo de Comissao', F.nmFormaPagamento AS 'Forma de Pagamento', "
        "C.prDescontoAtu AS 'Comissão Atual(%)' FROM dbo.slvComissao C "
        "INNER JOIN dbo.tbgFormaPagamento F ON F.idFormaPagamento = C.idFormaPagamento "
        "INNER JOIN dbo.slvTipoComissao T ON T.idTipoComissao = C.idTipoComissao",
        20, "C.idComissao",
        {{"T.nmTipoComissao LIKE :texto", Busca::ComecaCom},
         {"F.nmFormaPagamento LIKE :texto", Busca::ComecaCom}},
        "T.nmTipoComissao", PreencherCampos);
}

void TfrmCadComissao::SetVisible()
{
    // The earlier years' rate shows on the data tab only.
    MostraColunas(dbg, {{"Tipo de Comissao", "Tipo de Comissao", 150},
                        {"Forma de Pagamento", "Forma de Pagamento", 250},
                        {"Comissão Atual(%)", "Comissão Atual(%)", 150}});
}

void TfrmCadComissao::parametros(db::StoredProc &procedimento)
{
    procedimento.setParam("@idTipoComissao", TGeral::CbbChave(cbbTipo));
    procedimento.setParam("@idFormaPagamento", TGeral::CbbChave(cbbFormaPagamento));
    procedimento.setParam("@prDescontoAnt", edtComissaoAnt->Valor());
    procedimento.setParam("@prDescontoAtu", edtComissaoAtu->Valor());
}

void TfrmCadComissao::SetInsert()
{
    SPI.setParam("@idComissao", db::Value());
    parametros(SPI);
}

void TfrmCadComissao::SetUpdate()
{
    SPU.setParam("@idComissao", ChaveID);
    parametros(SPU);
}

void TfrmCadComissao::SetDelete()
{
    SPD.setParam("@idComissao", ChaveID);
}

void TfrmCadComissao::SetKey()
{
    ChaveID = int(SPI.param("@idComissao").toInt());
}

void TfrmCadComissao::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field("idComissao").toInt());
    SelecionaChave(cbbTipo, int(QRY.field("idTipoComissao").toInt()));
    SelecionaChave(cbbFormaPagamento, int(QRY.field("idFormaPagamento").toInt()));
    edtComissaoAnt->setValor(QRY.field("prDescontoAnt").toDouble());
    edtComissaoAtu->setValor(QRY.field("prDescontoAtu").toDouble());
}

void TfrmCadComissao::Foco()
{
    cbbTipo->setFocus();
}

bool TfrmCadComissao::recusado()
{
    if (!EscolheuItem(cbbTipo))
        return RecusaGravacao("O Tipo de Comissão é Obrigatório!", cbbTipo);
    if (!EscolheuItem(cbbFormaPagamento))
        return RecusaGravacao("A Forma de Pagamento é Obrigatória!", cbbFormaPagamento);
    if (edtComissaoAnt->Valor() <= 0)
        return RecusaGravacao("O Percentual de Desconto Anterior é Obrigatório!", edtComissaoAnt);
    if (edtComissaoAtu->Valor() <= 0)
        return RecusaGravacao("O Percentual de Desconto Atual é Obrigatório!", edtComissaoAtu);
    return false;
}

void TfrmCadComissao::tbtGravaClick()
{
    if (!recusado())
        TfrmCad_SP::tbtGravaClick();
}
