#pragma once

#include "controls/EditMask.h"

#include <QLineEdit>

// A single-line edit with an edit mask in the forms' notation ("!99/99/9999;1;_", see forms::EditMask).
// text() is what the forms read: unfilled places as spaces, the literals only when the mask keeps
// them ("  /  /    " for an empty date, the 11 digits of a CPF). EditText() is what is shown, with the
// blank character ("__/__/____"). Typing overwrites place by place and skips the literals.
// Without a mask it is a plain QLineEdit.
//
// text() and setText() hide QLineEdit's: through a QLineEdit pointer, text() gives the shown text.
// Edits made through QLineEdit itself (clear(), setText(), the context menu, drops) are folded back
// into the mask as if typed.
class TMaskEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString EditMask READ EditMask WRITE setEditMask)
    Q_PROPERTY(QString EditText READ EditText WRITE setEditText)

public:
    explicit TMaskEdit(QWidget *parent = nullptr);

    QString EditMask() const { return maskText_; }
    // Keeps the current text, written again into the new mask.
    void setEditMask(const QString &mask);

    QString text() const;
    // Writes the text into the places as the forms give it: with or without the literals,
    // spaces (or the blank character) for unfilled places.
    void setText(const QString &text);

    QString EditText() const { return QLineEdit::text(); }
    void setEditText(const QString &text) { setText(text); }

    // True when every required place (0, L, A, C) is filled; always true without a mask.
    bool isComplete() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool isMasked() const { return !mask_.isEmpty(); }
    bool handleMaskedKey(QKeyEvent *event);
    void typeText(const QString &typed);
    void clearSelectedOrAt(bool backwards);
    void clearRange(int from, int to);
    void show(int caret, bool byUser);
    void foldInOutsideEdit();

    QString maskText_;
    forms::EditMask mask_;
    forms::EditMask::Values values_;
    bool showing_ = false;
};
