#include "registers/ufrmCadDescontos.h"

#include "controls/FloatEdt.h"
#include "controls/IntegerEdt.h"
#include "db/Query.h"
#include "registers/uEnderecos.h"
#include "registers/uVendas.h"

#include <QComboBox>
#include <QFormLayout>

TfrmCadDescontos::TfrmCadDescontos(QWidget *parent) : TfrmCad_SP(parent)
{
    setWindowTitle("Cadastro de Descontos");
    cmbLocalizaPor->addItems({"Tipo de Venda", "Forma de Pagamento"});

    cbbTipoVenda = new QComboBox(tbsDados);
    cbbTipoVenda->setObjectName("cbbTipoVenda");
    cbbFormaPagamento = new QComboBox(tbsDados);
    cbbFormaPagamento->setObjectName("cbbFormaPagamento");
    edtDesconto = new TFloatEdt(tbsDados);
    edtDesconto->setObjectName("edtDesconto");
    edtQtdParcelamento = new TIntegerEdt(tbsDados);
    edtQtdParcelamento->setObjectName("edtQtdParcelamento");
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow("Tipo De Venda*", cbbTipoVenda);
    dados->addRow("Forma de Pagamento*", cbbFormaPagamento);
    dados->addRow("Percentual Desconto", edtDesconto);
    dados->addRow("Máximo Parcelamento", edtQtdParcelamento);

    SPI.setProcedureName("dbo.SPIslvDesconto");
    SPI.declare("@idDesconto", db::ParamDirection::Out, db::Type::Integer);
    SPI.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPU.setProcedureName("dbo.SPUslvDesconto");
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPD.setProcedureName("dbo.SPDslvDesconto");
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

void TfrmCadDescontos::FormShow()
{
    TfrmCad_SP::FormShow();
    MontaTipoVenda();
    MontaFormaPagamento();
}

void TfrmCadDescontos::MontaTipoVenda()
{
    // Deactivated sale types too: their discount rows stay editable.
    const auto tipos =
        Local->NovaQuery("SELECT idTipoVenda, nmTipoVenda FROM dbo.slvTipoVenda ORDER BY nmTipoVenda");
    TGeral::MontaCbb("-- ESCOLHA UM TIPO DE VENDA", "idTipoVenda", "nmTipoVenda", cbbTipoVenda,
                     tipos->dataset());
}

void TfrmCadDescontos::MontaFormaPagamento()
{
    MontaFormasDePagamento(cbbFormaPagamento, "-- ESCOLHA UMA FORMA DE PAGAMENTO");
}

void TfrmCadDescontos::MontaQry(bool PreencherCampos)
{
    CompletaQry(*this,
                "SELECT D.idDesconto, D.idFormaPagamento, D.idTipoVenda, D.prDesconto, D.QtdMaxParcelamento, "
                "T.nmTipoVenda, F.nmFormaPagamento FROM dbo.slvDesconto D "
                "INNER JOIN dbo.tbgFormaPagamento F ON F.idFormaPagamento = D.idFormaPagamento "
                "INNER JOIN dbo.slvTipoVenda T ON T.idTipoVenda = D.idTipoVenda",
                20, "D.idDesconto",
                {{"T.nmTipoVenda LIKE :texto", Busca::ComecaCom},
                 {"F.nmFormaPagamento LIKE :texto", Busca::ComecaCom}},
                "T.nmTipoVenda", PreencherCampos);
}

void TfrmCadDescontos::SetVisible()
{
    MostraColunas(dbg, {{"nmTipoVenda", "Tipo de Venda", 150},
                        {"nmFormaPagamento", "Tipo Pagamento", 200},
                        {"prDesconto", "Desconto(%)", 100, TFloatColumn},
                        {"QtdMaxParcelamento", "Max. Parcela", 100}});
}

void TfrmCadDescontos::parametros(db::StoredProc &procedimento)
{
    procedimento.setParam("@idTipoVenda", TGeral::CbbChave(cbbTipoVenda));
    procedimento.setParam("@idFormaPagamento", TGeral::CbbChave(cbbFormaPagamento));
    // The edit holds two decimals; the column keeps four.
    procedimento.setParam("@prDesconto", db::Decimal::fromDouble(edtDesconto->Valor(), 2));
    procedimento.setParam("@QtdMaxParcelamento", edtQtdParcelamento->Valor());
}

void TfrmCadDescontos::SetInsert()
{
    SPI.setParam("@idDesconto", db::Value());
    parametros(SPI);
}

void TfrmCadDescontos::SetUpdate()
{
    SPU.setParam("@idDesconto", ChaveID);
    parametros(SPU);
}

void TfrmCadDescontos::SetDelete()
{
    SPD.setParam("@idDesconto", ChaveID);
}

void TfrmCadDescontos::SetKey()
{
    ChaveID = int(SPI.param("@idDesconto").toInt());
}

void TfrmCadDescontos::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field("idDesconto").toInt());
    SelecionaChave(cbbTipoVenda, int(QRY.field("idTipoVenda").toInt()));
    SelecionaChave(cbbFormaPagamento, int(QRY.field("idFormaPagamento").toInt()));
    edtDesconto->setValor(QRY.field("prDesconto").toDouble());
    edtQtdParcelamento->setValor(int(QRY.field("QtdMaxParcelamento").toInt()));
}

void TfrmCadDescontos::Foco()
{
    cbbTipoVenda->setFocus();
}

bool TfrmCadDescontos::recusado()
{
    // The percentage is saved as typed, 0 and above 100 included.
    if (!EscolheuItem(cbbTipoVenda))
        return RecusaGravacao("O Tipo de Venda é Obrigatório!", cbbTipoVenda);
    if (!EscolheuItem(cbbFormaPagamento))
        return RecusaGravacao("A Forma de Pagamento é Obrigatória!", cbbFormaPagamento);
    if (edtQtdParcelamento->Valor() <= 0)
        return RecusaGravacao("O Parcelamento deve ter Pelo Menos 1 parcela!", edtQtdParcelamento);
    return false;
}

void TfrmCadDescontos::tbtGravaClick()
{
    if (!recusado())
        TfrmCad_SP::tbtGravaClick();
}
