#include "registers/ufrmCadEstado.h"

#include "app/uDM.h"
#include "forms/base/MaskEdit.h"
#include "forms/base/uDBGrid.h"
#include "registers/uEnderecos.h"
#include "registers/ufrmCadRegiao.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TfrmCadEstado::TfrmCadEstado(QWidget *parent) : TfrmCad_SP(parent)
{
    setWindowTitle("Cadastro de Estados");
    setProperty("Tag", 102011000);
    tbtInclui->setProperty("Tag", 102011001);
    tbtAltera->setProperty("Tag", 102011002);
    tbtExclui->setProperty("Tag", 102011005);
    cmbLocalizaPor->addItems({"Nome do Estado", "Sigla", "Região"});

    EdtSgEstado = new QLineEdit(tbsDados);
    EdtSgEstado->setObjectName("EdtSgEstado");
    EdtSgEstado->setMaxLength(2);
    EdtNmEstado = new QLineEdit(tbsDados);
    EdtNmEstado->setObjectName("EdtNmEstado");
    EdtNmEstado->setMaxLength(40);
    cmbRegiao = new QComboBox(tbsDados);
    cmbRegiao->setObjectName("cmbRegiao");
    btnRegiao = new QPushButton("...", tbsDados);
    btnRegiao->setObjectName("btnRegiao");
    btnRegiao->setAutoDefault(false);
    auto *regiao = new QHBoxLayout;
    regiao->addWidget(cmbRegiao, 1);
    regiao->addWidget(btnRegiao);
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow("Sigla", EdtSgEstado);
    dados->addRow("Nome do Estado", EdtNmEstado);
    dados->addRow("Região", regiao);
    connect(btnRegiao, &QPushButton::clicked, this, [this] { btnRegiaoClick(); });

    SPI.setProcedureName("dbo.SPItbgEstado2");
    SPI.declare("@idEstado", db::ParamDirection::Out, db::Type::Integer);
    SPI.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPU.setProcedureName("dbo.SPUtbgEstado2");
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPD.setProcedureName("dbo.SPDtbgEstado");
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

void TfrmCadEstado::FormShow()
{
    TfrmCad_SP::FormShow();
    Homologa = PodeHomologar();
}

void TfrmCadEstado::MontaQry(bool PreencherCampos)
{
    const TOperacao op = GetOp();
    QString sql =
        QString("SELECT %1 E.idEstado, E.sgEstado, E.nmEstado, E.flHomologado, E.idRegiao, R.nmRegiao "
                "FROM %2 E LEFT JOIN dbo.tbgRegiao R ON R.idRegiao = E.idRegiao")
            .arg(op == TOperacao::l ? "" : "TOP 100", TabelaNoBanco("tbgEstado"));
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos) {
        sql += " WHERE E.idEstado = :idEstado";
        QRY.setParam("idEstado", ChaveID);
    } else if (op == TOperacao::l) {
        const QString texto = EdtTextoLocaliza->text();
        switch (cmbLocalizaPor->currentIndex()) {
        case 1:
            sql += " WHERE E.sgEstado = :texto";
            QRY.setParam("texto", texto);
            break;
        case 2:
            sql += " WHERE R.nmRegiao LIKE :texto";
            QRY.setParam("texto", "%" + texto + "%");
            break;
        default:
            sql += " WHERE E.nmEstado LIKE :texto";
            QRY.setParam("texto", "%" + texto + "%");
        }
    }
    QRY.setSql(sql + " ORDER BY E.nmEstado");
}

void TfrmCadEstado::RetornaDados()
{
    db::Query regioes(DM->ADOConnection1, "SELECT idRegiao, nmRegiao FROM dbo.tbgRegiao ORDER BY nmRegiao");
    TGeral::MontaCbb("-- Selecione uma Região --", "idRegiao", "nmRegiao", cmbRegiao, regioes, true);
    const int indice = idRegiao > 0 ? TGeral::CbbIndiceDoObjeto(cmbRegiao, idRegiao) : -1;
    cmbRegiao->setCurrentIndex(indice >= 0 ? indice : 0);
}

void TfrmCadEstado::SetVisible()
{
    dbg->modelo()->limpaColunas();
    TGeral::AdicionaColuna("sgEstado", "Sigla", 50, dbg, TSemFormato);
    TGeral::AdicionaColuna("nmEstado", "Nome do Estado", 250, dbg, TSemFormato);
    TGeral::AdicionaColuna("nmRegiao", "Região", 250, dbg, TSemFormato);
    TGeral::AdicionaColuna("flHomologado", "Homologado", 80, dbg, TBooleanColumn);
}

void TfrmCadEstado::parametrosDoEstado(db::StoredProc &procedimento, bool homologado)
{
    procedimento.setParam("@nmEstado", EdtNmEstado->text());
    procedimento.setParam("@sgEstado", EdtSgEstado->text());
    procedimento.setParam("@flHomologado", homologado);
    procedimento.setParam("@idRegiao", std::max(TGeral::CbbChave(cmbRegiao), 0));
}

void TfrmCadEstado::SetInsert()
{
    parametrosDoEstado(SPI, Homologa);
}

void TfrmCadEstado::SetUpdate()
{
    SPU.setParam("@idEstado", ChaveID);
    parametrosDoEstado(SPU, QRY.field("flHomologado").toBool());
}

void TfrmCadEstado::SetDelete()
{
    SPD.setParam("@idEstado", ChaveID);
}

void TfrmCadEstado::SetKey()
{
    ChaveID = int(SPI.param("@idEstado").toInt());
}

void TfrmCadEstado::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field("idEstado").toInt());
    EdtSgEstado->setText(QRY.field("sgEstado").toString().trimmed());
    EdtNmEstado->setText(QRY.field("nmEstado").toString().trimmed());
    idRegiao = int(QRY.field("idRegiao").toInt());
    RetornaDados();
}

void TfrmCadEstado::Foco()
{
    EdtSgEstado->setFocus();
    EdtSgEstado->selectAll();
}

void TfrmCadEstado::tbtIncluiClick()
{
    idRegiao = 0;
    TfrmCad_SP::tbtIncluiClick();
}

void TfrmCadEstado::btnRegiaoClick()
{
    TfrmCadRegiao regioes;
    regioes.Secundaria = true;
    if (Local->AreaMDI)
        regioes.move(Local->AreaMDI->window()->geometry().center() - regioes.rect().center());
    regioes.setModal(true);
    if (Local->Interface().executaModal(regioes) != int(ModalResult::Ok))
        return;
    idRegiao = int(regioes.QRY.field("idRegiao").toInt());
    RetornaDados();
}
