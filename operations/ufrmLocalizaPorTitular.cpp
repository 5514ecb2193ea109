/*
 * Runs the search typed into EdtLocaliza and shows its rows in a grid tied to the cursor of qry. A
 * derived class supplies the SELECT, the number column and the message through TBusca and lays out
 * the columns in MontaColunas. Enter in the text field searches; choosing a grid row closes with
 * OK, Escape with Cancel.
 */
#include "operations/ufrmLocalizaPorTitular.h"

#include "controls/uDBGrid.h"
#include "data/uDM.h"
#include "operations/uLocalizadores.h"
#include "services/uLocal.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmLocalizaPorTitular::TfrmLocalizaPorTitular(const QString &Rotulo, TBusca Busca, QWidget *parent)
    : TfrmSimples(parent), qry(DM->ADOConnection1), busca_(std::move(Busca))
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    EdtLocaliza = new QLineEdit(this);
    EdtLocaliza->setObjectName("EdtLocaliza");
    auto *rotulo = new QLabel(Rotulo, this);
    rotulo->setBuddy(EdtLocaliza);
    dbg = new TDBGrid(this);
    dbg->setObjectName("dbg");

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(rotulo);
    principal->addWidget(EdtLocaliza);
    principal->addWidget(dbg, 1);

    connect(EdtLocaliza, &QLineEdit::returnPressed, this, [this] { Montaqry(); });
    connect(dbg, &TDBGrid::linhaEscolhida, this, [this] { dbgDblClick(); });
    AvisaFalhaDeLeitura(dbg);
}

void TfrmLocalizaPorTitular::FormShow()
{
    TfrmSimples::FormShow();
    EdtLocaliza->setFocus();
    FocalizaLista = true;
}

bool TfrmLocalizaPorTitular::FormKeyDown(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        Fecha(ModalResult::Cancel);
        return true;
    }
    return TfrmSimples::FormKeyDown(evento);
}

void TfrmLocalizaPorTitular::Montaqry()
{
    const QString texto = EdtLocaliza->text();
    const QString ordem = " ORDER BY " + busca_.ColunaNumero;
    qry.close();
    // With L.cdLocacao as the number column, 123 gives "WHERE L.cdLocacao = :texto" with 123
    // bound, while Mar gives a LIKE on the name with Mar% bound.
    if (localizadores::EhNumero(texto)) {
        qry.setSql(busca_.Selecao + "WHERE " + busca_.ColunaNumero + " = :texto" + ordem);
        qry.setParam("texto", localizadores::Numero(texto));
    } else {
        qry.setSql(busca_.Selecao + "WHERE P.nmPessoa LIKE :texto" + ordem);
        qry.setParam("texto", texto + "%");
    }
    qry.openForBrowsing();
    dbg->mostraCursor(qry);
    MontaColunas();

    if (!qry.isEmpty()) {
        if (FocalizaLista)
            dbg->setFocus();
        return;
    }
    // The typed text is cleared so that the next search starts afresh.
    Local->MSG_OK(busca_.NadaEncontrado, false);
    EdtLocaliza->clear();
    EdtLocaliza->setFocus();
}

void TfrmLocalizaPorTitular::dbgDblClick()
{
    // OK promises the caller a current row, so without rows the dialog stays open.
    if (qry.isOpen() && !qry.isEmpty())
        Fecha(ModalResult::Ok);
}
