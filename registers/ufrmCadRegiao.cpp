#include "registers/ufrmCadRegiao.h"

#include "forms/base/MaskEdit.h"
#include "forms/base/uDBGrid.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmCadRegiao::TfrmCadRegiao(QWidget *parent) : TfrmCad_SP(parent)
{
    setWindowTitle("Cadastro de Regiao");
    cmbLocalizaPor->addItem("Nome da Região");

    edtNmRegiao = new QLineEdit(tbsDados);
    edtNmRegiao->setObjectName("edtNmRegiao");
    edtNmRegiao->setMaxLength(100);
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow("Nome da Região", edtNmRegiao);

    SPI.setProcedureName("dbo.SPItbgRegiao");
    SPI.declare("@idRegiao", db::ParamDirection::Out, db::Type::Integer);
    SPI.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPU.setProcedureName("dbo.SPUtbgRegiao");
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPD.setProcedureName("dbo.SPDtbgRegiao");
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

void TfrmCadRegiao::MontaQry(bool PreencherCampos)
{
    const TOperacao op = GetOp();
    QString sql =
        op == TOperacao::l ? "SELECT R.* FROM dbo.tbgRegiao R" : "SELECT TOP 25 R.* FROM dbo.tbgRegiao R";
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos) {
        sql += " WHERE R.idRegiao = :idRegiao";
        QRY.setParam("idRegiao", ChaveID);
    } else if (op == TOperacao::l) {
        sql += " WHERE R.nmRegiao LIKE :texto";
        QRY.setParam("texto", "%" + EdtTextoLocaliza->text() + "%");
    }
    QRY.setSql(sql + " ORDER BY R.nmRegiao");
}

void TfrmCadRegiao::SetVisible()
{
    dbg->modelo()->limpaColunas();
    TGeral::AdicionaColuna("nmRegiao", "Nome da Região", 450, dbg, TSemFormato);
}

void TfrmCadRegiao::SetInsert()
{
    SPI.setParam("@nmRegiao", edtNmRegiao->text());
    SPI.setParam("@flSistema", false);
}

void TfrmCadRegiao::SetUpdate()
{
    SPU.setParam("@idRegiao", ChaveID);
    SPU.setParam("@nmRegiao", edtNmRegiao->text());
    SPU.setParam("@flSistema", flSistema);
}

void TfrmCadRegiao::SetDelete()
{
    SPD.setParam("@idRegiao", ChaveID);
}

void TfrmCadRegiao::SetKey()
{
    ChaveID = int(SPI.param("@idRegiao").toInt());
}

void TfrmCadRegiao::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field("idRegiao").toInt());
    edtNmRegiao->setText(QRY.field("nmRegiao").toString().trimmed());
    flSistema = QRY.field("flSistema").toBool();
}

void TfrmCadRegiao::Foco()
{
    edtNmRegiao->setFocus();
    edtNmRegiao->selectAll();
}

bool TfrmCadRegiao::registroFixo()
{
    if (!QRY.isOpen() || QRY.isEmpty() || !QRY.field("flSistema").toBool())
        return false;
    Local->MSG_OK("Não é permitido alterar este cadastro porque ele é fixo do sistema", true);
    return true;
}

void TfrmCadRegiao::tbtAlteraClick()
{
    if (!registroFixo())
        TfrmCad_SP::tbtAlteraClick();
}

void TfrmCadRegiao::tbtExcluiClick()
{
    if (!registroFixo())
        TfrmCad_SP::tbtExcluiClick();
}
