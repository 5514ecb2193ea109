#pragma once

class QPlainTextEdit;

// A memo that keeps at most maximo characters, typed or pasted, as a column of that width takes.
void LimitaTexto(QPlainTextEdit *memo, int maximo);
