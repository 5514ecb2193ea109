#include "registers/ufrmCadBairro.h"

#include "forms/base/MaskEdit.h"
#include "forms/base/uDBGrid.h"
#include "registers/uEnderecos.h"
#include "registers/ufrmBairrosSemelhantes.h"
#include "registers/ufrmCadCidade.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

TfrmCadBairro::TfrmCadBairro(QWidget *parent) : TfrmCad_SP(parent)
{
    setWindowTitle("Cadastro de Bairros");
    setProperty("Tag", 102013000);
    tbtInclui->setProperty("Tag", 102013001);
    tbtAltera->setProperty("Tag", 102013002);
    tbtExclui->setProperty("Tag", 102013005);
    cmbLocalizaPor->addItems({"Bairro", "Cidade"});

    EdtNmBairro = new QLineEdit(tbsDados);
    EdtNmBairro->setObjectName("EdtNmBairro");
    EdtNmBairro->setMaxLength(60);
    edtNmCidade = CampoDoPai(tbsDados, "edtNmCidade");
    edtNmEstado = CampoDoPai(tbsDados, "edtNmEstado");
    edtSgEstado = CampoDoPai(tbsDados, "edtSgEstado");
    BtnCidade = new QPushButton(tbsDados);
    BtnCidade->setObjectName("BtnCidade");
    lblAviso = new QLabel("(Ao alterar o bairro não é permitido mudar de cidade)", tbsDados);
    lblAviso->setObjectName("lblAviso");
    lblAviso->hide();
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow("Bairro", EdtNmBairro);
    dados->addRow("Cidade", edtNmCidade);
    dados->addRow("Estado", edtNmEstado);
    dados->addRow("UF", edtSgEstado);
    dados->addRow(lblAviso);
    connect(BtnCidade, &QPushButton::clicked, this, [this] { btnCidadeClick(); });

    SPI.setProcedureName("dbo.SPItbgBairro");
    SPI.declare("@idBairro", db::ParamDirection::Out, db::Type::Integer);
    SPI.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPU.setProcedureName("dbo.SPUtbgBairro");
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPD.setProcedureName("dbo.SPDtbgBairro");
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

void TfrmCadBairro::FormShow()
{
    TfrmCad_SP::FormShow();
    Homologa = PodeHomologar();
    TGeral::BtnEdit(edtNmCidade, BtnCidade);
}

void TfrmCadBairro::MontaQry(bool PreencherCampos)
{
    // The homologation flag is shown as a Boolean field's text, True or False.
    const TOperacao op = GetOp();
    QString sql =
        QString(
            "SELECT %1 B.idBairro, C.nmCidade, B.nmBairro, B.idCidade, B.flHomologado, "
            "B.nmBairro AS 'Bairro', C.nmCidade AS 'Cidade', E.sgEstado AS 'Estado', "
            "CASE B.flHomologado WHEN 1 THEN 'True' ELSE 'False' END AS 'Homologado' FROM dbo.tbgBairro B "
            "INNER JOIN dbo.tbgCidade C ON C.idCidade = B.idCidade "
            "INNER JOIN dbo.tbgEstado E ON E.idEstado = C.idEstado")
            .arg(op == TOperacao::l ? "" : "TOP 50");
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos) {
        sql += " WHERE B.idBairro = :idBairro";
        QRY.setParam("idBairro", ChaveID);
    } else if (op == TOperacao::l) {
        sql += cmbLocalizaPor->currentIndex() == 1 ? " WHERE C.nmCidade LIKE :texto"
                                                   : " WHERE B.nmBairro LIKE :texto";
        QRY.setParam("texto", "%" + EdtTextoLocaliza->text() + "%");
    }
    QRY.setSql(sql + " ORDER BY C.nmCidade, B.nmBairro");
}

void TfrmCadBairro::RetornaDados()
{
    PreencheCidade(idCidade, edtNmCidade, edtNmEstado, edtSgEstado);
}

void TfrmCadBairro::SetVisible()
{
    dbg->modelo()->limpaColunas();
    TGeral::AdicionaColuna("Bairro", "Bairro", 250, dbg, TSemFormato);
    TGeral::AdicionaColuna("Cidade", "Cidade", 200, dbg, TSemFormato);
    TGeral::AdicionaColuna("Estado", "Estado", 50, dbg, TSemFormato);
    TGeral::AdicionaColuna("Homologado", "Homologado", 80, dbg, TSemFormato);
}

void TfrmCadBairro::parametrosDoBairro(db::StoredProc &procedimento, bool homologado)
{
    procedimento.setParam("@nmBairro", EdtNmBairro->text());
    procedimento.setParam("@idCidade", idCidade);
    procedimento.setParam("@flHomologado", homologado);
}

void TfrmCadBairro::SetInsert()
{
    parametrosDoBairro(SPI, Homologa);
}

void TfrmCadBairro::SetUpdate()
{
    SPU.setParam("@idBairro", ChaveID);
    parametrosDoBairro(SPU, QRY.field("flHomologado").toBool());
}

void TfrmCadBairro::SetDelete()
{
    SPD.setParam("@idBairro", ChaveID);
}

void TfrmCadBairro::SetKey()
{
    ChaveID = int(SPI.param("@idBairro").toInt());
}

void TfrmCadBairro::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field("idBairro").toInt());
    EdtNmBairro->setText(QRY.field("nmBairro").toString().trimmed());
    idCidade = int(QRY.field("idCidade").toInt());
    nmBairro = QRY.field("nmBairro").toString();
    RetornaDados();
}

void TfrmCadBairro::Foco()
{
    EdtNmBairro->setFocus();
    EdtNmBairro->selectAll();
}

void TfrmCadBairro::tbtIncluiClick()
{
    idCidade = 0; // a new neighbourhood starts without a city, as its fields show
    TfrmCad_SP::tbtIncluiClick();
    TravaPai(lblAviso, BtnCidade, false);
}

void TfrmCadBairro::tbtAlteraClick()
{
    TfrmCad_SP::tbtAlteraClick();
    if (GetOp() == TOperacao::u)
        TravaPai(lblAviso, BtnCidade, true);
}

void TfrmCadBairro::tbtCancelaClick()
{
    TfrmCad_SP::tbtCancelaClick();
    TravaPai(lblAviso, BtnCidade, false);
}

bool TfrmCadBairro::existeDuplicado()
{
    if (!DeveVerificarNome(GetOp(), EdtNmBairro->text(), nmBairro))
        return false;
    const db::Value qtd = Local->Volte(
        "SELECT COUNT(idBairro) AS qtd FROM dbo.vwEndereco "
        "WHERE RTRIM(nmBairro) COLLATE Latin1_General_CI_AI = :nome AND RTRIM(nmCidade) = :nmCidade "
        "AND RTRIM(nmEstado) = :nmEstado AND RTRIM(sgEstado) = :sgEstado AND idBairro <> :idProprio",
        "qtd", 0,
        {{"nome", EdtNmBairro->text()},
         {"nmCidade", edtNmCidade->text()},
         {"nmEstado", edtNmEstado->text()},
         {"sgEstado", edtSgEstado->text()},
         {"idProprio", GetOp() == TOperacao::u ? ChaveID : 0}});
    if (qtd.toInt() <= 0)
        return false;
    Local->MSG_OK(
        MensagemDuplicado("Não é permitido %acao este bairro pois já existe um bairro com este nome na "
                          "mesma cidade.\r\rClique no botão 'Cancelar' e depois localize o bairro "
                          "desejado ao invés de %acao.",
                          GetOp()),
        true);
    return true;
}

int TfrmCadBairro::escolheSemelhante()
{
    if (!DeveVerificarNome(GetOp(), EdtNmBairro->text(), nmBairro))
        return 0;
    TfrmBairrosSemelhantes semelhantes;
    semelhantes.nmBairro = EdtNmBairro->text();
    semelhantes.nmCidade = edtNmCidade->text();
    semelhantes.nmEstado = edtNmEstado->text();
    semelhantes.sgEstado = edtSgEstado->text();
    semelhantes.idIgnorado = GetOp() == TOperacao::u ? ChaveID : 0;
    return semelhantes.Escolhe();
}

void TfrmCadBairro::tbtGravaClick()
{
    if (existeDuplicado())
        return;
    const int escolhido = escolheSemelhante();
    if (escolhido < 0)
        return;
    if (escolhido > 0) {
        // The existing neighbourhood replaces the typed one: nothing is saved.
        ChaveID = escolhido;
        SetOp(TOperacao::b);
        PGC->setCurrentWidget(tbsLista);
        TfrmCad_SP::tbtGravaClick();
        return;
    }
    TfrmCad_SP::tbtGravaClick();
    TravaPai(lblAviso, BtnCidade, false);
}

void TfrmCadBairro::btnCidadeClick()
{
    std::unique_ptr<TfrmCadCidade> cidades;
    const QPoint posicao = PosicaoDoSeletor(this);
    if (Local->CriaFormSP(cidades, true, false, posicao.x(), posicao.y()) != int(ModalResult::Ok))
        return;
    idCidade = Local->Coringa.toInt();
    RetornaDados();
}
