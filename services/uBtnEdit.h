#pragma once

class QLineEdit;
class QAbstractButton;

// Turns an edit and a button into a search box: the button sits inside the edit's right end, Enter in the
// edit presses it when it is enabled, and an empty edit shows "Pressione Enter para pesquisar..." while
// it has the focus.
void InstalaBtnEdit(QLineEdit *Edit, QAbstractButton *Botao);
