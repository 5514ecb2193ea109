#pragma once

#include "forms/base/ufrmCad.h"

#include <QPoint>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

// Helpers shared by the address geography registers.

// The operation code that lets a user create homologated entries.
inline constexpr int kCodigoHomologacao = 102014010;
// Whether the logged-in user homologates what he creates: the code granted and not denied.
bool PodeHomologar();

// A table of the connection's database as a three-part name ("dbRerudovavid..tbgEstado").
QString TabelaNoBanco(const QString &tabela);

// The screen position of a register's pickers: 25 pixels right of its client origin.
QPoint PosicaoDoSeletor(const QWidget *form);

// The name checks run when including, and when altering with a name that differs from the shown one
// (compared in upper case).
bool DeveVerificarNome(TOperacao op, const QString &digitado, const QString &doRegistro);

// The parent lock while altering: the warning shown and the parent's button disabled, or the reverse.
void TravaPai(QLabel *lblAviso, QAbstractButton *botaoDoPai, bool travado);

// The duplicate check's refusal for "incluir" or "alterar".
QString MensagemDuplicado(const QString &modelo, TOperacao op);

class QLineEdit;

// A read-only edit of a parent's field.
QLineEdit *CampoDoPai(QWidget *pai, const char *nome);

// Fills the edits with the trimmed fields of the first row of the select (the key as :id), or empties
// them when there is no row.
void PreencheCampos(const QString &sql, int id, const QList<QPair<QString, QLineEdit *>> &campos);

// The city chain of a district or neighbourhood.
void PreencheCidade(int idCidade, QLineEdit *edtNmCidade, QLineEdit *edtNmEstado, QLineEdit *edtSgEstado);
