/*
 * Lets text be typed place by place under a mask. values_ is the master copy, with its positions
 * matching those of the shown text, and show() rebuilds the display from it. Keys handled here
 * change values_ and then call show(), while changes QLineEdit makes by itself come back through
 * textChanged and foldInOutsideEdit(). showing_ tells the two apart, so the edit's own writes are
 * not folded in again. With an empty mask everything goes straight to QLineEdit.
 */
#include "controls/MaskEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

TMaskEdit::TMaskEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { foldInOutsideEdit(); });
}

void TMaskEdit::setEditMask(const QString &mask)
{
    // Read before mask_ changes, since text() interprets values_ through the mask in force.
    const QString current = text();
    maskText_ = mask;
    mask_ = forms::EditMask(mask);
    if (isMasked()) {
        values_ = mask_.blankValues();
        mask_.write(values_, 0, current);
        show(0, false);
    } else {
        values_.clear();
        showing_ = true;
        // The display may still hold the old mask's literals and blanks; the text read through
        // that mask replaces them.
        QLineEdit::setText(current);
        showing_ = false;
    }
}

QString TMaskEdit::text() const
{
    return isMasked() ? mask_.text(values_) : QLineEdit::text();
}

void TMaskEdit::setText(const QString &text)
{
    if (!isMasked()) {
        QLineEdit::setText(text);
        return;
    }
    values_ = mask_.blankValues();
    mask_.write(values_, 0, text);
    show(0, false);
}

bool TMaskEdit::isComplete() const
{
    return !isMasked() || mask_.isComplete(values_);
}

void TMaskEdit::keyPressEvent(QKeyEvent *event)
{
    if (isMasked() && handleMaskedKey(event))
        event->accept();
    else
        QLineEdit::keyPressEvent(event);
}

// A click anywhere in an empty mask starts the typing at its first place.
void TMaskEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (isMasked() && !hasSelectedText() && values_ == mask_.blankValues())
        setCursorPosition(std::max(mask_.nextInput(0), 0));
}

// Returns true when the key is used up, even if it changed nothing (a read-only edit, a character
// that fits nowhere). False hands it to QLineEdit, which moves the caret, selects and copies.
bool TMaskEdit::handleMaskedKey(QKeyEvent *event)
{
    if (event == QKeySequence::Undo || event == QKeySequence::Redo)
        return true; // there is no history of places to go back to
    if (event == QKeySequence::Paste) {
        if (!isReadOnly())
            typeText(QApplication::clipboard()->text());
        return true;
    }
    if (event == QKeySequence::Cut) {
        // QLineEdit copies nothing in the other echo modes, so a cut there would lose the text.
        if (!isReadOnly() && hasSelectedText() && echoMode() == Normal) {
            copy();
            clearSelectedOrAt(true);
        }
        return true;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        if (!isReadOnly() && event->modifiers() == Qt::NoModifier)
            clearSelectedOrAt(event->key() == Qt::Key_Backspace);
        // With a modifier, as in Ctrl+Backspace, QLineEdit deletes by its own rules and
        // foldInOutsideEdit() takes over the result.
        return event->modifiers() == Qt::NoModifier;
    }
    const QString typed = event->text();
    const bool commands = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (typed.isEmpty() || !typed.at(0).isPrint() || commands)
        return false;
    if (!isReadOnly())
        typeText(typed);
    return true;
}

void TMaskEdit::typeText(const QString &typed)
{
    // Works on a copy, so that a text that does not fit leaves even the selected places filled.
    forms::EditMask::Values next = values_;
    int start = cursorPosition();
    if (hasSelectedText()) {
        start = selectionStart();
        for (int i = start; i < selectionEnd(); ++i)
            next[i] = QChar();
    }
    const int caret = mask_.write(next, start, typed);
    if (caret < 0)
        return; // nothing typed fits: leave text and selection alone
    values_ = next;
    show(caret, true);
}

void TMaskEdit::clearSelectedOrAt(bool backwards)
{
    int caret = cursorPosition();
    if (hasSelectedText()) {
        caret = selectionStart();
        clearRange(caret, selectionEnd());
    } else if (backwards) {
        // Backspace empties the nearest place before the caret, stepping over literals, and moves
        // there. Delete leaves the caret where it is. Neither shifts the characters that follow.
        const int place = mask_.previousInput(caret);
        if (place < 0)
            return;
        values_[place] = QChar();
        caret = place;
    } else {
        const int place = mask_.nextInput(caret);
        if (place < 0)
            return;
        values_[place] = QChar();
    }
    show(caret, true);
}

void TMaskEdit::clearRange(int from, int to)
{
    for (int i = std::max(from, 0); i < std::min(to, mask_.size()); ++i)
        values_[i] = QChar();
}

void TMaskEdit::show(int caret, bool byUser)
{
    // QLineEdit cuts a text longer than maxLength, which would take the end off the mask.
    if (maxLength() < mask_.size())
        setMaxLength(mask_.size());
    const QString shown = mask_.editText(values_);
    const bool changed = shown != QLineEdit::text();
    showing_ = true;
    QLineEdit::setText(shown);
    showing_ = false;
    // QLineEdit::setText() leaves the caret at the end, so it is placed afterwards.
    setCursorPosition(caret);
    if (changed && byUser)
        emit textEdited(shown);
}

// QLineEdit changed the shown text by itself (its clear(), setText() or insert(), the context menu, a
// drop): find what it removed and inserted, then clear those places and write the insertion as typed.
void TMaskEdit::foldInOutsideEdit()
{
    if (showing_ || !isMasked())
        return;
    const QString before = mask_.editText(values_);
    const QString after = QLineEdit::text();
    if (before == after)
        return;
    // The caret stands where the change ended, which settles runs of equal characters.
    const int shorter = int(std::min(before.size(), after.size()));
    // Example: "11/__/____" becomes "111/__/____" with the caret at 2, so at most 11 - 2 = 9
    // characters may count as the unchanged end. That gives suffix 9, prefix 1 and "1" inserted at
    // position 1. Without the limit the suffix would reach 10 and the insertion would seem to be
    // at 0.
    const int unchangedAfterCaret = std::min(shorter, int(after.size()) - cursorPosition());
    int suffix = 0;
    while (suffix < unchangedAfterCaret &&
           before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    int prefix = 0;
    while (prefix < shorter - suffix && before.at(prefix) == after.at(prefix))
        ++prefix;
    // A pure insertion gives an empty range here, so nothing is cleared before the write.
    clearRange(prefix, int(before.size()) - suffix);
    const QString inserted = after.mid(prefix, after.size() - suffix - prefix);
    const int caret = mask_.write(values_, prefix, inserted);
    show(caret < 0 ? prefix : caret, false);
}
