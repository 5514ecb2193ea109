/*
 * Builds the collection notes page and ties it to the register through the functions in Registro:
 * mostrado tells which record is current and monta fills the list. The page itself keeps no key,
 * so it asks for the record each time it has to act.
 */
#include "operations/uHistoricoDeCobranca.h"

#include "operations/uCamposDoBalcao.h"
#include "operations/ufrmCadHistoricoCobranca.h"
#include "services/uLocal.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace historicoDeCobranca {

namespace {

void inclui(QWidget *dono, int id, bool locacao)
{
    // The dialog is a local and is gone on return; its key and kind must be set before it opens.
    TfrmCadHistoricoCobranca nota(dono);
    nota.idChaveRegistro = id;
    nota.flLocacao = locacao;
    nota.setModal(true);
    Local->Interface().executaModal(nota);
}

} // namespace

Aba CriaAba(QTabWidget *abas, const QString &titulo, const QStringList &colunas,
            std::initializer_list<int> larguras, const Registro &registro)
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
    // Columns beyond the widths given keep Qt's default width.
    for (const int largura : larguras)
        criada.lista->setColumnWidth(coluna++, largura);
    criada.btnIncluir = new QPushButton("Incl&uir", criada.aba);
    criada.btnIncluir->setObjectName("btnIncluirHistoricoCobranca");
    criada.btnIncluir->setProperty("Tag", 107051006);
    criada.btnIncluir->setAutoDefault(false);
    auto *layout = new QVBoxLayout(criada.aba);
    layout->addWidget(criada.lista, 1);
    layout->addWidget(criada.btnIncluir, 0, Qt::AlignRight);
    // Registro is captured by value, so the caller's may be a temporary; whatever its functions
    // refer to must outlive the page.
    QObject::connect(criada.btnIncluir, &QPushButton::clicked, criada.aba, [registro] {
        // The key is read once, so the note and the refill are for the same record even if the
        // current row changes meanwhile.
        const int id = registro.mostrado();
        if (id == 0)
            return;
        inclui(registro.dono, id, registro.locacao);
        // The dialog's result isn't looked at: the list is filled again even when the user gives
        // up.
        registro.monta(id);
    });
    balcao::MontaAoMostrar(
        abas, criada.aba, criada.lista, [registro] { return registro.mostrado() != 0; },
        [registro] { registro.monta(registro.mostrado()); });
    return criada;
}

} // namespace historicoDeCobranca
