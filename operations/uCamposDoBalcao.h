#pragma once

#include "db/Cursor.h"

#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TMaskEdit;

// Building blocks shared by the counter registers (rental, sale): their edits, grid rows, shown values
// and the street picker.
namespace balcao {

// An edit of at most `tamanho` characters (0: any), read-only when asked.
QLineEdit *campo(QWidget *pai, const char *nome, int tamanho = 0, bool somenteLeitura = false);
TMaskEdit *campoComMascara(QWidget *pai, const char *nome, const char *mascara);
// A search button inside the edit (see TGeral::BtnEdit).
QPushButton *botaoDeBusca(QWidget *pai, const char *nome, QLineEdit *edit);
// A label and its control, side by side in a grid row; gives the label.
QLabel *linha(QGridLayout *grade, int linha, int coluna, const QString &rotulo, QWidget *controle,
              int largura = 1);
// A date as "dd/MM/yyyy", empty for Null.
QString mostraData(const db::Value &valor);
// The field of the current row, trimmed.
QString texto(const db::Cursor &qry, const char *campo);
// Opens the street register beside the form as the picker of a contract address, altering refused: true
// with the chosen street in idLogradouro, false when nothing was chosen.
bool escolheLogradouro(const QWidget *form, int &idLogradouro);

} // namespace balcao
