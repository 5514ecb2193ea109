#include "registers/ufrmCadGeografia.h"

#include "registers/ufrmSemelhantes.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

TfrmCadGeografia::TfrmCadGeografia(QWidget *parent) : TfrmCad_SP(parent) {}

void TfrmCadGeografia::DefineTags(int tag)
{
    setProperty("Tag", tag);
    tbtInclui->setProperty("Tag", tag + 1);
    tbtAltera->setProperty("Tag", tag + 2);
    tbtExclui->setProperty("Tag", tag + 5);
}

void TfrmCadGeografia::DeclaraProcedimentos(const QString &spi, const QString &spu, const QString &spd,
                                            const QString &chaveDoCadastro, db::ParamDirection direcaoDaChave)
{
    chave = chaveDoCadastro;
    chaveDeEntrada = direcaoDaChave == db::ParamDirection::InOut;
    SPI.setProcedureName(spi);
    SPI.declare(chave, direcaoDaChave, db::Type::Integer);
    SPI.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPU.setProcedureName(spu);
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPD.setProcedureName(spd);
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

QPushButton *TfrmCadGeografia::CriaBotaoDoPai(const char *nome, QLineEdit *campo, const QString &aviso)
{
    botaoDoPai = new QPushButton(tbsDados);
    botaoDoPai->setObjectName(nome);
    campoDoPai = campo;
    lblAviso = new QLabel(aviso, tbsDados);
    lblAviso->setObjectName("lblAviso");
    lblAviso->hide();
    return botaoDoPai;
}

void TfrmCadGeografia::SetInsert()
{
    if (chaveDeEntrada)
        SPI.setParam(chave, db::Value());
    Parametros(SPI, Homologa);
}

void TfrmCadGeografia::SetUpdate()
{
    SPU.setParam(chave, ChaveID);
    Parametros(SPU, QRY.field("flHomologado").toBool());
}

void TfrmCadGeografia::SetDelete()
{
    SPD.setParam(chave, ChaveID);
}

void TfrmCadGeografia::SetKey()
{
    ChaveID = int(SPI.param(chave).toInt());
}

bool TfrmCadGeografia::ExisteDuplicado(const QString &digitado, const QString &doRegistro, const QString &sql,
                                       db::Params parametros, const QString &mensagem)
{
    if (!DeveVerificarNome(GetOp(), digitado, doRegistro))
        return false;
    parametros.set("nome", digitado);
    parametros.set("idProprio", GetOp() == TOperacao::u ? ChaveID : 0);
    if (Local->Volte(sql, "qtd", 0, parametros).toInt() <= 0)
        return false;
    Local->MSG_OK(MensagemDuplicado(mensagem, GetOp()), true);
    return true;
}

int TfrmCadGeografia::EscolheSemelhante(const QString &digitado, const QString &doRegistro,
                                        TfrmSemelhantes &semelhantes)
{
    if (!DeveVerificarNome(GetOp(), digitado, doRegistro))
        return 0;
    semelhantes.idIgnorado = GetOp() == TOperacao::u ? ChaveID : 0;
    return semelhantes.Escolhe();
}

void TfrmCadGeografia::MostraSemelhante(int id)
{
    ChaveID = id;
    SetOp(TOperacao::b);
    PGC->setCurrentWidget(tbsLista);
    TfrmCad_SP::tbtGravaClick();
}

void TfrmCadGeografia::Grava()
{
    TfrmCad_SP::tbtGravaClick();
    travaPai(false);
}

void TfrmCadGeografia::FormShow()
{
    TfrmCad_SP::FormShow();
    Homologa = PodeHomologar();
    if (botaoDoPai)
        TGeral::BtnEdit(campoDoPai, botaoDoPai);
}

void TfrmCadGeografia::tbtIncluiClick()
{
    LimpaPais(); // a new entry starts without parents, as its fields show
    TfrmCad_SP::tbtIncluiClick();
    travaPai(false);
}

void TfrmCadGeografia::tbtAlteraClick()
{
    TfrmCad_SP::tbtAlteraClick();
    if (GetOp() == TOperacao::u)
        travaPai(true);
}

void TfrmCadGeografia::tbtCancelaClick()
{
    TfrmCad_SP::tbtCancelaClick();
    travaPai(false);
}

void TfrmCadGeografia::tbtGravaClick()
{
    if (ExisteDuplicado())
        return;
    const int escolhido = EscolheSemelhante();
    if (escolhido < 0)
        return;
    if (escolhido > 0)
        MostraSemelhante(escolhido);
    else
        Grava();
}

void TfrmCadGeografia::travaPai(bool travado)
{
    if (botaoDoPai)
        TravaPai(lblAviso, botaoDoPai, travado);
}
