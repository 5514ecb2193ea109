#include "registers/ufrmCadDistrito.h"

#include "registers/ufrmCadCidade.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmCadDistrito::TfrmCadDistrito(QWidget *parent) : TfrmCadGeografia(parent)
{
    setWindowTitle("Cadastro de Distritos");
    cmbLocalizaPor->addItems({"Distrito", "Cidade"});

    EdtNmDistrito = CampoDoCadastro(tbsDados, "EdtNmDistrito", 60);
    edtNmCidade = CampoDoPai(tbsDados, "edtNmCidade");
    edtNmEstado = CampoDoPai(tbsDados, "edtNmEstado");
    edtSgEstado = CampoDoPai(tbsDados, "edtSgEstado");
    BtnCidade =
        CriaBotaoDoPai("BtnCidade", edtNmCidade, "(Ao alterar o bairro não é permitido mudar de cidade)");
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow("Distrito", EdtNmDistrito);
    dados->addRow("Cidade", edtNmCidade);
    dados->addRow("Estado", edtNmEstado);
    dados->addRow("UF", edtSgEstado);
    dados->addRow(lblAviso);
    connect(BtnCidade, &QPushButton::clicked, this, [this] { EscolhePai<TfrmCadCidade>(idCidade); });

    DeclaraProcedimentos("dbo.SPItbgDistrito", "dbo.SPUtbgDistrito", "dbo.SPDtbgDistrito", "@idDistrito",
                         db::ParamDirection::InOut);
}

void TfrmCadDistrito::MontaQry(bool PreencherCampos)
{
    // The homologation flag is shown as a Boolean field's text, True or False.
    CompletaQry(
        *this,
        QString("SELECT %1 D.idDistrito, C.nmCidade, D.nmDistrito, D.idCidade, D.flHomologado, "
                "D.nmDistrito AS 'Distrito', C.nmCidade AS 'Cidade', E.sgEstado AS 'Estado', "
                "CASE D.flHomologado WHEN 1 THEN 'True' ELSE 'False' END AS 'Homologado' FROM %2 D "
                "INNER JOIN %3 C ON C.idCidade = D.idCidade INNER JOIN %4 E ON E.idEstado = C.idEstado")
            .arg(GetOp() == TOperacao::l ? "" : "TOP 100", TabelaNoBanco("tbgDistrito"),
                 TabelaNoBanco("tbgCidade"), TabelaNoBanco("tbgEstado")),
        "D.idDistrito", {{"D.nmDistrito LIKE :texto"}, {"C.nmCidade LIKE :texto"}},
        "C.nmCidade, D.nmDistrito", PreencherCampos);
}

void TfrmCadDistrito::RetornaDados()
{
    PreencheCidade(idCidade, edtNmCidade, edtNmEstado, edtSgEstado);
}

void TfrmCadDistrito::SetVisible()
{
    MostraColunas(dbg, {{"Distrito", "Distrito", 250},
                        {"Cidade", "Cidade", 200},
                        {"Estado", "Estado", 50},
                        {"Homologado", "Homologado", 80}});
}

void TfrmCadDistrito::Parametros(db::StoredProc &procedimento, bool homologado)
{
    procedimento.setParam("@nmDistrito", EdtNmDistrito->text());
    procedimento.setParam("@idCidade", idCidade);
    procedimento.setParam("@flHomologado", homologado);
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
