#include "tests/support/Formularios.h"

#include "controls/uDBGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace testsupport {

void roteirizaDialogos(InterfaceRoteirizada &interface, const RoteiroDeDialogos &roteiro)
{
    interface.aoExecutarModal = [&roteiro](QDialog &d) {
        d.show();
        const auto acao = roteiro.find(d.metaObject()->className());
        if (acao == roteiro.end()) {
            ADD_FAILURE() << "unexpected dialog " << d.metaObject()->className();
            return int(ModalResult::Cancel);
        }
        return acao->second(d);
    };
}

QStringList colunaDaLista(TfrmCad_SP &f, const QString &campo)
{
    QStringList textos;
    const db::Dataset &dados = f.dbg->dados();
    for (int linha = 0; linha < dados.rowCount(); ++linha)
        textos << dados.value(linha, campo).toString().trimmed();
    return textos;
}

void selecionaNaLista(TfrmCad_SP &f, const QString &campo, const QString &texto)
{
    const int linha = int(colunaDaLista(f, campo).indexOf(texto));
    ASSERT_GE(linha, 0) << texto.toStdString();
    f.dbg->selecionaLinha(linha);
}

void digita(QLineEdit *edit, const QString &texto)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar letra : texto) {
        // QTest types ASCII only; accented letters go as key events that carry their text.
        QKeyEvent tecla(QEvent::KeyPress, letra.unicode() < 128 ? 0 : Qt::Key_unknown, Qt::NoModifier, letra);
        QApplication::sendEvent(edit, &tecla);
    }
}

void clica(QWidget &form, const char *nome)
{
    auto *botao = form.findChild<QAbstractButton *>(nome);
    ASSERT_NE(botao, nullptr) << nome;
    ASSERT_TRUE(botao->isEnabled()) << nome;
    botao->click();
}

} // namespace testsupport
