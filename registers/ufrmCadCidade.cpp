#include "registers/ufrmCadCidade.h"

#include "forms/base/MaskEdit.h"
#include "forms/base/uDBGrid.h"
#include "registers/uEnderecos.h"
#include "registers/ufrmCadEstado.h"
#include "registers/ufrmCidadesSemelhantes.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

TfrmCadCidade::TfrmCadCidade(QWidget *parent) : TfrmCad_SP(parent)
{
    setWindowTitle("Cadastro de Cidade");
    setProperty("Tag", 102012000);
    tbtInclui->setProperty("Tag", 102012001);
    tbtAltera->setProperty("Tag", 102012002);
    tbtExclui->setProperty("Tag", 102012005);
    cmbLocalizaPor->addItems({"Nome", "Estado"});

    EdtNmCidade = new QLineEdit(tbsDados);
    EdtNmCidade->setObjectName("EdtNmCidade");
    EdtNmCidade->setMaxLength(60);
    edtNmEstado = CampoDoPai(tbsDados, "edtNmEstado");
    edtSgEstado = CampoDoPai(tbsDados, "edtSgEstado");
    btnEstado = new QPushButton(tbsDados);
    btnEstado->setObjectName("btnEstado");
    lblAviso = new QLabel("(Ao alterar a cidade não é permitido mudar de estado)", tbsDados);
    lblAviso->setObjectName("lblAviso");
    lblAviso->hide();
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow("Nome da Cidade", EdtNmCidade);
    dados->addRow("Estado", edtNmEstado);
    dados->addRow("UF", edtSgEstado);
    dados->addRow(lblAviso);
    connect(btnEstado, &QPushButton::clicked, this, [this] { btnEstadoClick(); });

    SPI.setProcedureName("dbo.SPItbgCidade2");
    SPI.declare("@idCidade", db::ParamDirection::Out, db::Type::Integer);
    SPI.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPU.setProcedureName("dbo.SPUtbgCidade2");
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPD.setProcedureName("dbo.SPDtbgCidade");
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

void TfrmCadCidade::FormShow()
{
    TfrmCad_SP::FormShow();
    Homologa = PodeHomologar();
    TGeral::BtnEdit(edtNmEstado, btnEstado);
}

void TfrmCadCidade::MontaQry(bool PreencherCampos)
{
    // The homologation flag is shown as a Boolean field's text, True or False.
    const TOperacao op = GetOp();
    QString sql =
        QString("SELECT %1 C.idCidade, E.nmEstado, C.nmCidade, C.idEstado, C.flHomologado, E.sgEstado, "
                "C.nmCidade AS 'Cidade', E.nmEstado AS 'Estado', CASE C.flHomologado WHEN 1 THEN 'True' ELSE "
                "'False' END AS 'Homologado' "
                "FROM dbo.tbgCidade C INNER JOIN dbo.tbgEstado E ON E.idEstado = C.idEstado")
            .arg(op == TOperacao::l ? "" : "TOP 100");
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos) {
        sql += " WHERE C.idCidade = :idCidade";
        QRY.setParam("idCidade", ChaveID);
    } else if (op == TOperacao::l) {
        sql += cmbLocalizaPor->currentIndex() == 1 ? " WHERE E.nmEstado LIKE :texto"
                                                   : " WHERE C.nmCidade LIKE :texto";
        QRY.setParam("texto", "%" + EdtTextoLocaliza->text() + "%");
    }
    QRY.setSql(sql + " ORDER BY C.idCidade");
}

void TfrmCadCidade::RetornaDados()
{
    PreencheCampos("SELECT RTRIM(nmEstado) AS nmEstado, RTRIM(sgEstado) AS sgEstado FROM dbo.tbgEstado "
                   "WHERE idEstado = :id",
                   idEstado, {{"nmEstado", edtNmEstado}, {"sgEstado", edtSgEstado}});
}

void TfrmCadCidade::SetVisible()
{
    dbg->modelo()->limpaColunas();
    TGeral::AdicionaColuna("Cidade", "Cidade", 250, dbg, TSemFormato);
    TGeral::AdicionaColuna("Estado", "Estado", 200, dbg, TSemFormato);
    TGeral::AdicionaColuna("Homologado", "Homologado", 80, dbg, TSemFormato);
}

void TfrmCadCidade::parametrosDaCidade(db::StoredProc &procedimento, bool homologado)
{
    procedimento.setParam("@nmCidade", EdtNmCidade->text());
    procedimento.setParam("@idEstado", idEstado);
    procedimento.setParam("@flHomologado", homologado);
}

void TfrmCadCidade::SetInsert()
{
    parametrosDaCidade(SPI, Homologa);
}

void TfrmCadCidade::SetUpdate()
{
    SPU.setParam("@idCidade", ChaveID);
    parametrosDaCidade(SPU, QRY.field("flHomologado").toBool());
}

void TfrmCadCidade::SetDelete()
{
    SPD.setParam("@idCidade", ChaveID);
}

void TfrmCadCidade::SetKey()
{
    ChaveID = int(SPI.param("@idCidade").toInt());
}

void TfrmCadCidade::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field("idCidade").toInt());
    EdtNmCidade->setText(QRY.field("nmCidade").toString().trimmed());
    idEstado = int(QRY.field("idEstado").toInt());
    nmCidade = QRY.field("nmCidade").toString();
    RetornaDados();
}

void TfrmCadCidade::Foco()
{
    EdtNmCidade->setFocus();
    EdtNmCidade->selectAll();
}

void TfrmCadCidade::tbtIncluiClick()
{
    idEstado = 0; // a new city starts without a state, as its fields show
    TfrmCad_SP::tbtIncluiClick();
    TravaPai(lblAviso, btnEstado, false);
}

void TfrmCadCidade::tbtAlteraClick()
{
    TfrmCad_SP::tbtAlteraClick();
    if (GetOp() == TOperacao::u)
        TravaPai(lblAviso, btnEstado, true);
}

void TfrmCadCidade::tbtCancelaClick()
{
    TfrmCad_SP::tbtCancelaClick();
    TravaPai(lblAviso, btnEstado, false);
}

bool TfrmCadCidade::existeDuplicado()
{
    if (!DeveVerificarNome(GetOp(), EdtNmCidade->text(), nmCidade))
        return false;
    const db::Value qtd = Local->Volte(
        "SELECT COUNT(C.idCidade) AS qtd FROM dbo.tbgCidade C INNER JOIN dbo.tbgEstado E ON E.idEstado = "
        "C.idEstado "
        "WHERE RTRIM(C.nmCidade) COLLATE Latin1_General_CI_AI = :nome AND RTRIM(E.nmEstado) = :nmEstado "
        "AND RTRIM(E.sgEstado) = :sgEstado AND C.idCidade <> :idProprio",
        "qtd", 0,
        {{"nome", EdtNmCidade->text()},
         {"nmEstado", edtNmEstado->text()},
         {"sgEstado", edtSgEstado->text()},
         {"idProprio", GetOp() == TOperacao::u ? ChaveID : 0}});
    if (qtd.toInt() <= 0)
        return false;
    Local->MSG_OK(
        MensagemDuplicado("Não é permitido %acao esta cidade pois já existe uma cidade com este nome no "
                          "mesmo estado.\r\rClique no botão 'Cancelar' e depois localize a cidade "
                          "desejada ao invés de %acao.",
                          GetOp()),
        true);
    return true;
}

int TfrmCadCidade::escolheSemelhante()
{
    if (!DeveVerificarNome(GetOp(), EdtNmCidade->text(), nmCidade))
        return 0;
    TfrmCidadesSemelhantes semelhantes;
    semelhantes.nmCidade = EdtNmCidade->text();
    semelhantes.nmEstado = edtNmEstado->text();
    semelhantes.sgEstado = edtSgEstado->text();
    semelhantes.idIgnorado = GetOp() == TOperacao::u ? ChaveID : 0;
    return semelhantes.Escolhe();
}

void TfrmCadCidade::tbtGravaClick()
{
    if (existeDuplicado())
        return;
    const int escolhida = escolheSemelhante();
    if (escolhida < 0)
        return;
    if (escolhida > 0) {
        // The existing city replaces the typed one: nothing is saved.
        ChaveID = escolhida;
        SetOp(TOperacao::b);
        PGC->setCurrentWidget(tbsLista);
        TfrmCad_SP::tbtGravaClick();
        return;
    }
    TfrmCad_SP::tbtGravaClick();
    TravaPai(lblAviso, btnEstado, false);
}

void TfrmCadCidade::btnEstadoClick()
{
    std::unique_ptr<TfrmCadEstado> estados;
    const QPoint posicao = PosicaoDoSeletor(this);
    if (Local->CriaFormSP(estados, true, false, posicao.x(), posicao.y()) != int(ModalResult::Ok))
        return;
    idEstado = Local->Coringa.toInt();
    RetornaDados();
}
