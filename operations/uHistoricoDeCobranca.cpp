#include "operations/uHistoricoDeCobranca.h"

#include "operations/ufrmCadHistoricoCobranca.h"
#include "services/uLocal.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace historicoDeCobranca {

Aba CriaAba(QTabWidget *abas, const QString &titulo, const QStringList &colunas,
            std::initializer_list<int> larguras, const std::function<void()> &aoMostrar,
            const std::function<void()> &aoIncluir)
{
    Aba criada;
    criada.aba = new QWidget;
    criada.aba->setObjectName("tbsHistoricoCobranca");
    abas->addTab(criada.aba, titulo);
    criada.lista = new QTreeWidget(criada.aba);
    criada.lista->setObjectName("lvHistoricoCobranca");
    criada.lista->setRootIsDecorated(false);
    criada.lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    criada.lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    criada.lista->setHeaderLabels(colunas);
    int coluna = 0;
    for (const int largura : larguras)
        criada.lista->setColumnWidth(coluna++, largura);
    criada.btnIncluir = new QPushButton("Incl&uir", criada.aba);
    criada.btnIncluir->setObjectName("btnIncluirHistoricoCobranca");
    criada.btnIncluir->setProperty("Tag", 107051006);
    criada.btnIncluir->setAutoDefault(false);
    auto *layout = new QVBoxLayout(criada.aba);
    layout->addWidget(criada.lista, 1);
    layout->addWidget(criada.btnIncluir, 0, Qt::AlignRight);
    QObject::connect(criada.btnIncluir, &QPushButton::clicked, criada.aba, aoIncluir);
    QObject::connect(abas, &QTabWidget::currentChanged, criada.aba,
                     [abas, aba = criada.aba, aoMostrar](int i) {
                         if (abas->widget(i) == aba)
                             aoMostrar();
                     });
    return criada;
}

void Inclui(QWidget *dono, int id, bool locacao)
{
    TfrmCadHistoricoCobranca nota(dono);
    nota.idChaveRegistro = id;
    nota.flLocacao = locacao;
    nota.setModal(true);
    Local->Interface().executaModal(nota);
}

} // namespace historicoDeCobranca
