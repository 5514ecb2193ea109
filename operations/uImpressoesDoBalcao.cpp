#include "operations/uImpressoesDoBalcao.h"

#include "operations/ufrmImpCarne.h"
#include "operations/ufrmImpRecibo.h"
#include "services/uLocal.h"

#include <QPushButton>
#include <QTreeWidget>

namespace impressoesDoBalcao {

QList<int> FaturasPagasMarcadas(const QTreeWidget *Lista)
{
    QList<int> faturas;
    for (int i = 0; i < Lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = Lista->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked && !item->text(3).trimmed().isEmpty())
            faturas << item->data(0, Qt::UserRole).toInt();
    }
    return faturas;
}

bool ImprimeCarne(int idTipo, int Chave)
{
    TfrmImpCarne carne;
    carne.idTipo = idTipo;
    carne.FiltraData = false;
    carne.btnOutraLocacao->setVisible(false);
    carne.MontaQryCarne(Chave);
    return carne.VisualizaCarne();
}

bool ImprimeRecibo(int idTipo, const QList<int> &Faturas)
{
    TfrmImpRecibo recibo;
    recibo.idTipo = idTipo;
    recibo.MontaQryRecibos(Faturas);
    return recibo.VisualizaRecibo();
}

bool ImprimeReciboDasMarcadas(int idTipo, const QTreeWidget *Lista)
{
    const QList<int> faturas = FaturasPagasMarcadas(Lista);
    if (faturas.isEmpty()) {
        Local->MSG_OK("Selecione as Faturas que Deseja Gerar o Recibo!", true);
        return false;
    }
    return ImprimeRecibo(idTipo, faturas);
}

} // namespace impressoesDoBalcao
