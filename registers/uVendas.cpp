#include "registers/uVendas.h"

#include "db/Query.h"
#include "services/uLocal.h"

#include <QComboBox>
#include <QLabel>

void MontaFormasDePagamento(QComboBox *cbb, const QString &primeiroItem)
{
    const auto formas =
        Local->NovaQuery("SELECT idFormaPagamento, nmFormaPagamento FROM dbo.tbgFormaPagamento "
                         "WHERE flDesativado = 0 AND flSolvena = 1 ORDER BY nmFormaPagamento");
    TGeral::MontaCbb(primeiroItem, "idFormaPagamento", "nmFormaPagamento", cbb, formas->dataset());
}

void SelecionaChave(QComboBox *cbb, int chave)
{
    cbb->setCurrentIndex(TGeral::CbbIndiceDoObjeto(cbb, chave));
}

bool EscolheuItem(const QComboBox *cbb)
{
    return cbb->currentIndex() > 0;
}

bool RecusaGravacao(const QString &mensagem, QWidget *foco)
{
    Local->MSG_OK(mensagem, true);
    foco->setFocus();
    return true;
}

QLabel *TituloDaJanela(QWidget *janela, const QString &texto)
{
    auto *titulo = new QLabel(texto, janela);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 4);
    titulo->setFont(negrito);
    return titulo;
}

QString EmReais(const db::Decimal &valor)
{
    return valor.rescaled(2).toString().replace('.', ',');
}
