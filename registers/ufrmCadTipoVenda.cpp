#include "registers/ufrmCadTipoVenda.h"

#include "controls/IntegerEdt.h"
#include "registers/uEnderecos.h"
#include "registers/uVendas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmCadTipoVenda::TfrmCadTipoVenda(QWidget *parent) : TfrmCad_SP(parent)
{
    setWindowTitle("Cadastro de Tipo de Venda");
    cmbLocalizaPor->addItem("Tipo de Venda");

    edtNome = CampoDoCadastro(tbsDados, "edtNome", 50);
    edtParcela = new TIntegerEdt(tbsDados);
    edtParcela->setObjectName("edtParcela");
    chkDesativa = new QCheckBox("Desativado", tbsDados);
    chkDesativa->setObjectName("chkDesativa");
    chkContrato = new QCheckBox("Exige Contrato", tbsDados);
    chkContrato->setObjectName("chkContrato");
    chkCupom = new QCheckBox("Emite Cupom Fiscal", tbsDados);
    chkCupom->setObjectName("chkCupom");
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow("Tipo de Venda", edtNome);
    dados->addRow("Qtd. Parcelamento", edtParcela);
    for (QCheckBox *marca : {chkDesativa, chkContrato, chkCupom})
        dados->addRow(marca);

    SPI.setProcedureName("dbo.SPIslvTipoVenda");
    SPI.declare("@idTipoVenda", db::ParamDirection::Out, db::Type::Integer);
    SPI.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPU.setProcedureName("dbo.SPUslvTipoVenda");
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPD.setProcedureName("dbo.SPDslvTipoVenda");
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

void TfrmCadTipoVenda::MontaQry(bool PreencherCampos)
{
    CompletaQry(*this,
                "SELECT T.idTipoVenda, T.nmTipoVenda, T.QtdMaxParcDesc, T.flDesativado, T.flExigeContrato, "
                "T.flEmiteCupom FROM dbo.slvTipoVenda T",
                20, "T.idTipoVenda", {{"T.nmTipoVenda LIKE :texto", Busca::ComecaCom}}, "T.nmTipoVenda",
                PreencherCampos);
}

void TfrmCadTipoVenda::SetVisible()
{
    MostraColunas(dbg, {{"nmTipoVenda", "Tipo de Venda", 200},
                        {"QtdMaxParcDesc", "Máx. Parcelamento", 100},
                        {"flExigeContrato", "Exige Contrato", 100, TBooleanColumn},
                        {"flEmiteCupom", "Emite Cupom", 100, TBooleanColumn},
                        {"flDesativado", "Desativado", 100, TBooleanColumn}});
}

void TfrmCadTipoVenda::parametros(db::StoredProc &procedimento)
{
    procedimento.setParam("@nmTipoVenda", edtNome->text().trimmed());
    procedimento.setParam("@flDesativado", chkDesativa->isChecked());
    procedimento.setParam("@QtdMaxParcDesc", edtParcela->Valor());
    procedimento.setParam("@flExigeContrato", chkContrato->isChecked());
    procedimento.setParam("@flEmiteCupom", chkCupom->isChecked());
}

void TfrmCadTipoVenda::SetInsert()
{
    SPI.setParam("@idTipoVenda", db::Value());
    parametros(SPI);
}

void TfrmCadTipoVenda::SetUpdate()
{
    SPU.setParam("@idTipoVenda", ChaveID);
    parametros(SPU);
}

void TfrmCadTipoVenda::SetDelete()
{
    SPD.setParam("@idTipoVenda", ChaveID);
}

void TfrmCadTipoVenda::SetKey()
{
    ChaveID = int(SPI.param("@idTipoVenda").toInt());
}

void TfrmCadTipoVenda::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field("idTipoVenda").toInt());
    edtNome->setText(QRY.field("nmTipoVenda").toString().trimmed());
    edtParcela->setValor(int(QRY.field("QtdMaxParcDesc").toInt()));
    chkDesativa->setChecked(QRY.field("flDesativado").toBool());
    chkContrato->setChecked(QRY.field("flExigeContrato").toBool());
    chkCupom->setChecked(QRY.field("flEmiteCupom").toBool());
}

void TfrmCadTipoVenda::Foco()
{
    edtNome->setFocus();
    edtNome->selectAll();
}

bool TfrmCadTipoVenda::recusado()
{
    // A name of blanks passes here and is saved trimmed.
    if (edtNome->text().isEmpty())
        return RecusaGravacao("O nome do Tipo de Venda é Obrigatório!", edtNome);
    if (edtParcela->Valor() <= 0)
        return RecusaGravacao("A Qtd. Parcelamento Não Pode Ser Menor ou Igual a Zero!", edtParcela);
    return false;
}

void TfrmCadTipoVenda::tbtGravaClick()
{
    if (!recusado())
        TfrmCad_SP::tbtGravaClick();
}
