#include "operations/uListaDeLocacoes.h"

#include "db/Dataset.h"
#include "db/Query.h"
#include "operations/uCamposDoBalcao.h"
#include "services/uGeral.h"

#include <QDateTime>
#include <QLocale>
#include <QTreeWidget>

void MontaListaDeLocacoes(TfrmCad_SP &Form, bool PreencherCampos, const QString &ColunasExtras)
{
    const QString locacao = "dbo.slvLocacao L ";
    const QString titular = "INNER JOIN dbo.cntContrato C ON C.idContrato = L.idContrato "
                            "INNER JOIN dbo.tbgPessoa T ON T.idPessoa = C.idPessoa ";
    const QString solicitante = "INNER JOIN dbo.tbgPessoa S ON S.idPessoa = L.idPessoaSolicitante ";
    balcao::MontaLista(Form,
                       {"SELECT %1 L.*, C.cdContrato AS Contrato, T.nmPessoa AS Titular, "
                        "S.nmPessoa AS Solicitante, M.idItemLocal, M.qtMovimento, I.vlLocacao, "
                        "U.nmPessoa AS PessoaUtiliza" +
                            ColunasExtras + " FROM " + locacao + titular + solicitante +
                            "LEFT JOIN dbo.tbgPessoa U ON U.idPessoa = L.idPessoaUtiliza "
                            "LEFT JOIN dbo.estMovimento M ON M.idMovimento = L.idMovimento "
                            "LEFT JOIN dbo.estItemLocal IL ON IL.idItemLocal = M.idItemLocal "
                            "LEFT JOIN dbo.estItem I ON I.idItem = IL.idItem",
                        "L.idLocacao",
                        {"L.cdLocacao", "C.cdContrato"},
                        {"T.nmPessoa", "S.nmPessoa", "I.nmItem"},
                        "L.cdLocacao",
                        // An item's name is shared by many rentals: its search walks the list in order
                        // and stops at the first rows.
                        {locacao + titular, locacao + solicitante, {}}},
                       PreencherCampos);
}

QTreeWidgetItem *AdicionaFaturaDaLocacao(QTreeWidget *Lista, const db::Dataset &Faturas, int Linha,
                                         const QDateTime &Agora)
{
    const auto moeda = [](const db::Value &valor) {
        return valor.isNull() ? QString() : TGeral::FormataMoeda(valor.toDecimal(2).toDouble());
    };
    const db::Value vencimento = Faturas.value(Linha, "dtVencimento");
    const db::Value pago = Faturas.value(Linha, "dtPago");
    auto *item = new QTreeWidgetItem(Lista);
    item->setText(0, Faturas.value(Linha, "cdReferencia").toString().trimmed());
    item->setText(1, moeda(Faturas.value(Linha, "vlFatura")));
    item->setText(2, vencimento.isNull() ? QString() : vencimento.toDate().toString("dd/MM/yyyy"));
    item->setText(3, pago.isNull() ? QString() : pago.toDateTime().toString("dd/MM/yyyy HH:mm"));
    item->setText(4, moeda(Faturas.value(Linha, "vlPago")));
    item->setText(5, Faturas.value(Linha, "nmLogin").toString().trimmed());
    const bool vencida = pago.isNull() && (vencimento.isNull() || Agora > vencimento.toDateTime());
    for (int coluna = 0; coluna < Lista->columnCount(); ++coluna)
        item->setForeground(coluna, vencida ? QBrush(Qt::red) : Lista->palette().windowText());
    return item;
}
