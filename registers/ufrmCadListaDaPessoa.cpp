#include "registers/ufrmCadListaDaPessoa.h"

#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "services/uLocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

TfrmCadListaDaPessoa::TfrmCadListaDaPessoa(TListaDaPessoa descricao, QWidget *parent)
    : TfrmCad_SP(parent), lista(std::move(descricao))
{
    setWindowTitle(lista.Titulo);
    setProperty("Tag", lista.TagDoForm);
    if (lista.TagBotoes != 0) {
        tbtInclui->setProperty("Tag", lista.TagBotoes + 1);
        tbtAltera->setProperty("Tag", lista.TagBotoes + 2);
        tbtExclui->setProperty("Tag", lista.TagBotoes + 5);
    }
    cmbLocalizaPor->addItems(lista.ItensBusca);

    edtNome = CampoDoCadastro(tbsDados, lista.EdtNome, 100);
    auto *dados = new QFormLayout(tbsDados);
    dados->addRow(lista.RotuloNome, edtNome);

    const QString chave = "@" + lista.Chave;
    SPI.setProcedureName("dbo.SPI" + lista.Tabela);
    SPI.declare(chave, lista.DirecaoDaChaveNaInclusao, db::Type::Integer);
    SPI.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPU.setProcedureName("dbo.SPU" + lista.Tabela);
    SPU.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
    SPD.setProcedureName("dbo.SPD" + lista.Tabela);
    SPD.declare(chave, lista.DirecaoDaChaveNaExclusao, db::Type::Integer);
    SPD.declare("@Retorno", db::ParamDirection::InOut, db::Type::Integer);
}

void TfrmCadListaDaPessoa::AdicionaCampo(const QString &coluna, QWidget *controle, const QString &rotulo)
{
    controle->setParent(tbsDados);
    auto *dados = static_cast<QFormLayout *>(tbsDados->layout());
    if (rotulo.isEmpty())
        dados->addRow(controle);
    else
        dados->addRow(rotulo, controle);
    campos.append({coluna, controle});
}

QString TfrmCadListaDaPessoa::CondicaoDaBusca(int item, const QString &texto)
{
    QRY.setParam("texto", "%" + (lista.NomeAparado ? texto.trimmed() : texto) + "%");
    return lista.Buscas.value(item, lista.Buscas.value(0));
}

void TfrmCadListaDaPessoa::MontaQry(bool PreencherCampos)
{
    const TOperacao op = GetOp();
    const bool limitada = lista.Limite > 0 && op != TOperacao::l;
    QString sql =
        QString("SELECT %1%2 FROM dbo.%3")
            .arg(limitada ? QString("TOP %1 ").arg(lista.Limite) : QString(), lista.Colunas, lista.Tabela);
    if (!comChecagens()) {
        // The whole list, searched by name; after a save every row, so that the saved one is found.
        if (!PreencherCampos)
            sql += " WHERE " + CondicaoDaBusca(0, EdtTextoLocaliza->text());
    } else if (op == TOperacao::i || op == TOperacao::u || PreencherCampos) {
        sql += " WHERE " + lista.Chave + " = :chave";
        QRY.setParam("chave", ChaveID);
    } else if (op == TOperacao::l) {
        sql += " WHERE " + CondicaoDaBusca(cmbLocalizaPor->currentIndex(), EdtTextoLocaliza->text());
    }
    QRY.setSql(sql + " ORDER BY " + lista.Nome);
}

void TfrmCadListaDaPessoa::SetVisible()
{
    MostraColunas(dbg, lista.Grade);
}

QString TfrmCadListaDaPessoa::nomeDigitado() const
{
    return lista.NomeAparado ? edtNome->text().trimmed() : edtNome->text();
}

void TfrmCadListaDaPessoa::parametros(db::StoredProc &procedimento)
{
    procedimento.setParam("@" + lista.Nome, nomeDigitado());
    for (const auto &[coluna, controle] : campos) {
        if (auto *marca = qobject_cast<QCheckBox *>(controle))
            procedimento.setParam("@" + coluna, marca->isChecked());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(controle))
            procedimento.setParam("@" + coluna, memo->toPlainText());
    }
}

void TfrmCadListaDaPessoa::SetInsert()
{
    SPI.setParam("@" + lista.Chave, db::Value());
    parametros(SPI);
}

void TfrmCadListaDaPessoa::SetUpdate()
{
    SPU.setParam("@" + lista.Chave, ChaveID);
    parametros(SPU);
}

void TfrmCadListaDaPessoa::SetDelete()
{
    SPD.setParam("@" + lista.Chave, ChaveID);
}

void TfrmCadListaDaPessoa::SetKey()
{
    ChaveID = int(SPI.param("@" + lista.Chave).toInt());
}

void TfrmCadListaDaPessoa::SetFields()
{
    if (QRY.isEmpty())
        return;
    ChaveID = int(QRY.field(lista.Chave).toInt());
    nmGravado = QRY.field(lista.Nome).toString().trimmed();
    edtNome->setText(nmGravado);
    for (const auto &[coluna, controle] : campos) {
        if (auto *marca = qobject_cast<QCheckBox *>(controle))
            marca->setChecked(QRY.field(coluna).toBool());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(controle))
            memo->setPlainText(QRY.field(coluna).toString().trimmed());
    }
}

void TfrmCadListaDaPessoa::Foco()
{
    if (!comChecagens())
        return;
    edtNome->setFocus();
    edtNome->selectAll();
}

bool TfrmCadListaDaPessoa::ExisteIgual()
{
    // The row itself is never counted, so that correcting only the accents of its name is accepted.
    const QString digitado = nomeDigitado();
    const QString doRegistro = lista.NomeAparado ? nmGravado.trimmed() : nmGravado;
    if (!DeveVerificarNome(GetOp(), digitado, doRegistro))
        return false;
    const QString sql =
        QString("SELECT COUNT(%1) AS qtd FROM dbo.%2 WHERE %3 COLLATE Latin1_General_CI_AI = "
                ":nome AND %1 <> :idProprio")
            .arg(lista.Chave, lista.Tabela,
                 lista.NomeAparado ? "LTRIM(RTRIM(" + lista.Nome + "))" : "RTRIM(" + lista.Nome + ")");
    const db::Params parametros{{"nome", digitado}, {"idProprio", GetOp() == TOperacao::u ? ChaveID : 0}};
    if (Local->Volte(sql, "qtd", 0, parametros).toInt() <= 0)
        return false;
    Local->MSG_OK(MensagemDuplicado(lista.Duplicado, GetOp()), true);
    return true;
}

void TfrmCadListaDaPessoa::tbtGravaClick()
{
    if (comChecagens()) {
        if (ExisteIgual())
            return;
        if (edtNome->text().isEmpty()) {
            Local->MSG_OK(lista.NomeVazio, true);
            edtNome->setFocus();
            return;
        }
    }
    TfrmCad_SP::tbtGravaClick();
}

void TfrmCadListaDaPessoa::FinalizaGravacao()
{
    TfrmCad_SP::FinalizaGravacao();
    if (comChecagens())
        return;
    const db::Dataset &linhas = QRY.dataset();
    for (int linha = 0; linha < linhas.rowCount(); ++linha)
        if (linhas.value(linha, lista.Chave).toInt() == ChaveID) {
            dbg->selecionaLinha(linha);
            return;
        }
}
