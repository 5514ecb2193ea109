#include "registers/ufrmCadDistrito.h"

#include "forms/base/MaskEdit.h"
#include "forms/base/uDBGrid.h"
#include "registers/uEnderecos.h"
#include "registers/ufrmCadCidade.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmCadDistrito::TfrmCadDistrito(QWidget *parent) : TfrmCad_SP(parent)
{
    setWindowTitle("Cadastro de Distritos");
    cmbLocalizaPor->addItems({"Distrito", "Cidade"});

    EdtNmDistrito = new QLineEdit(tbsDados);
    EdtNmDistrito->setObjectName("EdtNmDistrito");
    EdtNmDistrito->setMaxLength(60);
    edtNmCidade = CampoDoPai(tbsDados, "edtNmCidade");
    edtNmEstado = CampoDoPai(tbsDados, "edtNmEstado");
    edtSgEstado = CampoDoPai(tbsDados, "edtSgEstado");
    BtnCidade = new QPushButton(tbsDados);
    BtnCidade->setObjectName("BtnCidade");
    lblAviso = new QLabel("(Ao alterar o bairro não é permitido mudar de cidade)", tbsDados);
    lblAviso->setObjectName("lblAviso");
    lblAviso->hide();
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow("Distrito", EdtNmDistrito);
    dados->addRow("Cidade", edtNmCidade);
    dados->addRow("Estado", edtNmEstado);
    dados->addRow("UF", edtSgEstado);
    dados->addRow(lblAviso);
    connect(BtnCidade, &QPushButton::clicked, this, [this] { btnCidadeClick(); });

    SPI.setProcedureName("dbo.SPItbgDistrito");
    SPI.declare("@idDistrito", db::ParamDirection::InOut, db::Type::Integer);
    SPI.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPU.setProcedureName("dbo.SPUtbgDistrito");
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPD.setProcedureName("dbo.SPDtbgDistrito");
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

void TfrmCadDistrito::FormShow()
{
    TfrmCad_SP::FormShow();
    Homologa = PodeHomologar();
    TGeral::BtnEdit(edtNmCidade, BtnCidade);
}

void TfrmCadDistrito::MontaQry(bool PreencherCampos)
{
    // The homologation flag is shown as a Boolean field's text, True or False.
    const TOperacao op = GetOp();
    QString sql =
        QString("SELECT %1 D.idDistrito, C.nmCidade, D.nmDistrito, D.idCidade, D.flHomologado, "
                "D.nmDistrito AS 'Distrito', C.nmCidade AS 'Cidade', E.sgEstado AS 'Estado', "
                "CASE D.flHomologado WHEN 1 THEN 'True' ELSE 'False' END AS 'Homologado' FROM %2 D "
                "INNER JOIN %3 C ON C.idCidade = D.idCidade INNER JOIN %4 E ON E.idEstado = C.idEstado")
            .arg(op == TOperacao::l ? "" : "TOP 100", TabelaNoBanco("tbgDistrito"),
                 TabelaNoBanco("tbgCidade"), TabelaNoBanco("tbgEstado"));
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos) {
        sql += " WHERE D.idDistrito = :idDistrito";
        QRY.setParam("idDistrito", ChaveID);
    } else if (op == TOperacao::l) {
        sql += cmbLocalizaPor->currentIndex() == 1 ? " WHERE C.nmCidade LIKE :texto"
                                                   : " WHERE D.nmDistrito LIKE :texto";
        QRY.setParam("texto", "%" + EdtTextoLocaliza->text() + "%");
    }
    QRY.setSql(sql + " ORDER BY C.nmCidade, D.nmDistrito");
}

void TfrmCadDistrito::RetornaDados()
{
    PreencheCidade(idCidade, edtNmCidade, edtNmEstado, edtSgEstado);
}

void TfrmCadDistrito::SetVisible()
{
    dbg->modelo()->limpaColunas();
    TGeral::AdicionaColuna("Distrito", "Distrito", 250, dbg, TSemFormato);
    TGeral::AdicionaColuna("Cidade", "Cidade", 200, dbg, TSemFormato);
    TGeral::AdicionaColuna("Estado", "Estado", 50, dbg, TSemFormato);
    TGeral::AdicionaColuna("Homologado", "Homologado", 80, dbg, TSemFormato);
}

void TfrmCadDistrito::parametrosDoDistrito(db::StoredProc &procedimento, bool homologado)
{
    procedimento.setParam("@nmDistrito", EdtNmDistrito->text());
    procedimento.setParam("@idCidade", idCidade);
    procedimento.setParam("@flHomologado", homologado);
}

void TfrmCadDistrito::SetInsert()
{
    SPI.setParam("@idDistrito", db::Value());
    parametrosDoDistrito(SPI, Homologa);
}

void TfrmCadDistrito::SetUpdate()
{
    SPU.setParam("@idDistrito", ChaveID);
    parametrosDoDistrito(SPU, QRY.field("flHomologado").toBool());
}

void TfrmCadDistrito::SetDelete()
{
    SPD.setParam("@idDistrito", ChaveID);
}

void TfrmCadDistrito::SetKey()
{
    ChaveID = int(SPI.param("@idDistrito").toInt());
}

void TfrmCadDistrito::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field("idDistrito").toInt());
    EdtNmDistrito->setText(QRY.field("nmDistrito").toString().trimmed());
    idCidade = int(QRY.field("idCidade").toInt());
    RetornaDados();
}

void TfrmCadDistrito::Foco()
{
    EdtNmDistrito->setFocus();
    EdtNmDistrito->selectAll();
}

void TfrmCadDistrito::tbtIncluiClick()
{
    idCidade = 0; // a new district starts without a city, as its fields show
    TfrmCad_SP::tbtIncluiClick();
    TravaPai(lblAviso, BtnCidade, false);
}

void TfrmCadDistrito::tbtAlteraClick()
{
    TfrmCad_SP::tbtAlteraClick();
    if (GetOp() == TOperacao::u)
        TravaPai(lblAviso, BtnCidade, true);
}

void TfrmCadDistrito::tbtCancelaClick()
{
    TfrmCad_SP::tbtCancelaClick();
    TravaPai(lblAviso, BtnCidade, false);
}

void TfrmCadDistrito::tbtGravaClick()
{
    TfrmCad_SP::tbtGravaClick();
    TravaPai(lblAviso, BtnCidade, false);
}

void TfrmCadDistrito::btnCidadeClick()
{
    std::unique_ptr<TfrmCadCidade> cidades;
    const QPoint posicao = PosicaoDoSeletor(this);
    if (Local->CriaFormSP(cidades, true, false, posicao.x(), posicao.y()) != int(ModalResult::Ok))
        return;
    idCidade = Local->Coringa.toInt();
    RetornaDados();
}
