#include "registers/uEnderecos.h"

#include "controls/MaskEdit.h"
#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "db/Error.h"
#include "forms/base/ufrmCad_SP.h"
#include "services/uLocal.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>

bool PodeHomologar()
{
    return Local->Permitido(kCodigoHomologacao);
}

QString TabelaNoBanco(const QString &tabela)
{
    static const QRegularExpression nomeValido("^[A-Za-z0-9_]+$");
    if (!nomeValido.match(Local->DataBase).hasMatch())
        throw db::Error("Nome de banco de dados inválido: " + Local->DataBase, {});
    return Local->DataBase + ".." + tabela;
}

QPoint PosicaoDoSeletor(const QWidget *form)
{
    return form->mapToGlobal(QPoint(0, 0)) + QPoint(25, 0);
}

bool DeveVerificarNome(TOperacao op, const QString &digitado, const QString &doRegistro)
{
    if (op == TOperacao::i)
        return true;
    return op == TOperacao::u && digitado.toUpper() != doRegistro.toUpper();
}

void TravaPai(QLabel *lblAviso, QAbstractButton *botaoDoPai, bool travado)
{
    lblAviso->setVisible(travado);
    botaoDoPai->setEnabled(!travado);
}

QString MensagemDuplicado(const QString &modelo, TOperacao op)
{
    return QString(modelo).replace("%acao", op == TOperacao::u ? "alterar" : "incluir");
}

QLineEdit *CampoDoCadastro(QWidget *pai, const char *nome, int tamanho)
{
    auto *campo = new QLineEdit(pai);
    campo->setObjectName(nome);
    campo->setMaxLength(tamanho);
    return campo;
}

QPushButton *BotaoDoSeletor(QWidget *pai, const char *nome)
{
    auto *botao = new QPushButton("...", pai);
    botao->setObjectName(nome);
    botao->setAutoDefault(false);
    return botao;
}

QLineEdit *CampoDoPai(QWidget *pai, const char *nome)
{
    auto *campo = new QLineEdit(pai);
    campo->setObjectName(nome);
    campo->setReadOnly(true);
    return campo;
}

void PreencheCampos(const QString &sql, int id, const QList<QPair<QString, QLineEdit *>> &campos)
{
    const db::Dataset linhas = DM->ADOConnection1.query(sql, {{"id", id}});
    for (const auto &[campo, edit] : campos)
        edit->setText(linhas.isEmpty() ? QString() : linhas.value(0, campo).toString().trimmed());
}

void PreencheCidade(int idCidade, QLineEdit *edtNmCidade, QLineEdit *edtNmEstado, QLineEdit *edtSgEstado)
{
    PreencheCampos("SELECT RTRIM(C.nmCidade) AS nmCidade, RTRIM(E.nmEstado) AS nmEstado, "
                   "RTRIM(E.sgEstado) AS sgEstado FROM dbo.tbgCidade C "
                   "INNER JOIN dbo.tbgEstado E ON E.idEstado = C.idEstado WHERE C.idCidade = :id",
                   idCidade,
                   {{"nmCidade", edtNmCidade}, {"nmEstado", edtNmEstado}, {"sgEstado", edtSgEstado}});
}

QString ComTopoDaLista(const TfrmCad_SP &form, QString sql, int linhas)
{
    if (form.GetOp() == TOperacao::l)
        return sql;
    static const QRegularExpression select("^\\s*SELECT\\s", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch inicio = select.match(sql);
    Q_ASSERT(inicio.hasMatch());
    return sql.insert(inicio.capturedEnd(), QString("TOP %1 ").arg(linhas));
}

QString CondicaoDaLista(TfrmCad_SP &form, const QString &chave, const QList<FiltroLocaliza> &filtros,
                        bool PreencherCampos)
{
    const TOperacao op = form.GetOp();
    if (op == TOperacao::i || op == TOperacao::u || PreencherCampos) {
        const QString parametro = chave.section('.', 1);
        form.QRY.setParam(parametro, form.ChaveID);
        return chave + " = :" + parametro;
    }
    if (op != TOperacao::l)
        return {};
    const int indice = form.cmbLocalizaPor->currentIndex();
    const FiltroLocaliza &filtro = filtros.value(indice >= 0 && indice < filtros.size() ? indice : 0);
    const QString texto = form.EdtTextoLocaliza->text();
    switch (filtro.Tipo) {
    case Busca::Contem:
        form.QRY.setParam("texto", "%" + texto + "%");
        break;
    case Busca::ComecaCom:
        form.QRY.setParam("texto", texto + "%");
        break;
    case Busca::Igual:
        form.QRY.setParam("texto", texto);
    }
    return filtro.Condicao;
}

void CompletaQry(TfrmCad_SP &form, QString sql, int linhas, const QString &chave,
                 const QList<FiltroLocaliza> &filtros, const QString &ordem, bool PreencherCampos)
{
    sql = ComTopoDaLista(form, sql, linhas);
    const QString condicao = CondicaoDaLista(form, chave, filtros, PreencherCampos);
    if (!condicao.isEmpty())
        sql += " WHERE " + condicao;
    form.QRY.setSql(sql + " ORDER BY " + ordem);
}

void MostraColunas(TDBGrid *dbg, const QList<ColunaDaLista> &colunas)
{
    dbg->modelo()->limpaColunas();
    for (const ColunaDaLista &coluna : colunas)
        TGeral::AdicionaColuna(coluna.Campo, coluna.Titulo, coluna.Tamanho, dbg, coluna.Formato);
}
