#include "registers/ufrmCadBairro.h"

#include "registers/ufrmBairrosSemelhantes.h"
#include "registers/ufrmCadCidade.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmCadBairro::TfrmCadBairro(QWidget *parent) : TfrmCadGeografia(parent)
{
    setWindowTitle("Cadastro de Bairros");
    DefineTags(102013000);
    cmbLocalizaPor->addItems({"Bairro", "Cidade"});

    EdtNmBairro = CampoDoCadastro(tbsDados, "EdtNmBairro", 60);
    edtNmCidade = CampoDoPai(tbsDados, "edtNmCidade");
    edtNmEstado = CampoDoPai(tbsDados, "edtNmEstado");
    edtSgEstado = CampoDoPai(tbsDados, "edtSgEstado");
    BtnCidade =
        CriaBotaoDoPai("BtnCidade", edtNmCidade, "(Ao alterar o bairro não é permitido mudar de cidade)");
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow("Bairro", EdtNmBairro);
    dados->addRow("Cidade", edtNmCidade);
    dados->addRow("Estado", edtNmEstado);
    dados->addRow("UF", edtSgEstado);
    dados->addRow(lblAviso);
    connect(BtnCidade, &QPushButton::clicked, this, [this] { EscolhePai<TfrmCadCidade>(idCidade); });

    DeclaraProcedimentos("dbo.SPItbgBairro", "dbo.SPUtbgBairro", "dbo.SPDtbgBairro", "@idBairro",
                         db::ParamDirection::Out);
}

void TfrmCadBairro::MontaQry(bool PreencherCampos)
{
    // The homologation flag is shown as a Boolean field's text, True or False.
    CompletaQry(*this,
                QString("SELECT %1 B.idBairro, C.nmCidade, B.nmBairro, B.idCidade, B.flHomologado, "
                        "B.nmBairro AS 'Bairro', C.nmCidade AS 'Cidade', E.sgEstado AS 'Estado', "
                        "CASE B.flHomologado WHEN 1 THEN 'True' ELSE 'False' END AS 'Homologado' FROM "
                        "dbo.tbgBairro B "
                        "INNER JOIN dbo.tbgCidade C ON C.idCidade = B.idCidade "
                        "INNER JOIN dbo.tbgEstado E ON E.idEstado = C.idEstado")
                    .arg(GetOp() == TOperacao::l ? "" : "TOP 50"),
                "B.idBairro", {{"B.nmBairro LIKE :texto"}, {"C.nmCidade LIKE :texto"}},
                "C.nmCidade, B.nmBairro", PreencherCampos);
}

void TfrmCadBairro::RetornaDados()
{
    PreencheCidade(idCidade, edtNmCidade, edtNmEstado, edtSgEstado);
}

void TfrmCadBairro::SetVisible()
{
    MostraColunas(dbg, {{"Bairro", "Bairro", 250},
                        {"Cidade", "Cidade", 200},
                        {"Estado", "Estado", 50},
                        {"Homologado", "Homologado", 80}});
}

void TfrmCadBairro::Parametros(db::StoredProc &procedimento, bool homologado)
{
    procedimento.setParam("@nmBairro", EdtNmBairro->text());
    procedimento.setParam("@idCidade", idCidade);
    procedimento.setParam("@flHomologado", homologado);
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

bool TfrmCadBairro::ExisteDuplicado()
{
    return TfrmCadGeografia::ExisteDuplicado(
        EdtNmBairro->text(), nmBairro,
        "SELECT COUNT(idBairro) AS qtd FROM dbo.vwEndereco "
        "WHERE RTRIM(nmBairro) COLLATE Latin1_General_CI_AI = :nome AND RTRIM(nmCidade) = :nmCidade "
        "AND RTRIM(nmEstado) = :nmEstado AND RTRIM(sgEstado) = :sgEstado AND idBairro <> :idProprio",
        {{"nmCidade", edtNmCidade->text()},
         {"nmEstado", edtNmEstado->text()},
         {"sgEstado", edtSgEstado->text()}},
        "Não é permitido %acao este bairro pois já existe um bairro com este nome na "
        "mesma cidade.\r\rClique no botão 'Cancelar' e depois localize o bairro "
        "desejado ao invés de %acao.");
}

int TfrmCadBairro::EscolheSemelhante()
{
    TfrmBairrosSemelhantes semelhantes;
    semelhantes.nmBairro = EdtNmBairro->text();
    semelhantes.nmCidade = edtNmCidade->text();
    semelhantes.nmEstado = edtNmEstado->text();
    semelhantes.sgEstado = edtSgEstado->text();
    return TfrmCadGeografia::EscolheSemelhante(EdtNmBairro->text(), nmBairro, semelhantes);
}
