#include "registers/ufrmCadNaCidade.h"

#include "registers/ufrmCadCidade.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

TfrmCadNaCidade::TfrmCadNaCidade(const QString &entidadeDoCadastro, QWidget *parent)
    : TfrmCadGeografia(parent), entidade(entidadeDoCadastro)
{
    edtNome = CampoDoCadastro(tbsDados, qPrintable("EdtNm" + entidade), 60);
    edtNmCidade = CampoDoPai(tbsDados, "edtNmCidade");
    edtNmEstado = CampoDoPai(tbsDados, "edtNmEstado");
    edtSgEstado = CampoDoPai(tbsDados, "edtSgEstado");
    BtnCidade =
        CriaBotaoDoPai("BtnCidade", edtNmCidade, "(Ao alterar o bairro não é permitido mudar de cidade)");
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow(entidade, edtNome);
    dados->addRow("Cidade", edtNmCidade);
    dados->addRow("Estado", edtNmEstado);
    dados->addRow("UF", edtSgEstado);
    dados->addRow(lblAviso);
    connect(BtnCidade, &QPushButton::clicked, this, [this] { EscolhePai<TfrmCadCidade>(idCidade); });
}

void TfrmCadNaCidade::RetornaDados()
{
    PreencheCidade(idCidade, edtNmCidade, edtNmEstado, edtSgEstado);
}

void TfrmCadNaCidade::SetVisible()
{
    MostraColunas(dbg, {{entidade, entidade, 250},
                        {"Cidade", "Cidade", 200},
                        {"Estado", "Estado", 50},
                        {"Homologado", "Homologado", 80}});
}

void TfrmCadNaCidade::Parametros(db::StoredProc &procedimento, bool homologado)
{
    procedimento.setParam("@nm" + entidade, edtNome->text());
    procedimento.setParam("@idCidade", idCidade);
    procedimento.setParam("@flHomologado", homologado);
}

void TfrmCadNaCidade::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field("id" + entidade).toInt());
    edtNome->setText(QRY.field("nm" + entidade).toString().trimmed());
    idCidade = int(QRY.field("idCidade").toInt());
    nmGravado = QRY.field("nm" + entidade).toString();
    RetornaDados();
}

void TfrmCadNaCidade::Foco()
{
    edtNome->setFocus();
    edtNome->selectAll();
}
