#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace forms {

// An edit mask as the forms write it: "mask;keep;blank", e.g. "!99/99/9999;1;_".
// The first field describes the places; the second tells whether the literal characters belong to the
// text (anything but "0") or only to what is shown ("0"); the third is the character shown for an
// unfilled place. The second and third fields may be left out (literals kept, blank "_").
//
// Places: 9 digit, 0 digit (required), # digit or sign, l letter, L letter (required), a letter or digit,
// A letter or digit (required), c any character, C any character (required). > turns the letters that
// follow to upper case, < to lower case, <> stops turning; \ makes the next character a literal; ! is
// accepted and changes nothing in the text. Any other character is a literal.
class EditMask
{
public:
    EditMask() = default;
    explicit EditMask(const QString &mask);

    bool isEmpty() const { return places_.isEmpty(); }
    int size() const { return int(places_.size()); }
    bool keepsLiterals() const { return keepLiterals_; }
    QChar blank() const { return blank_; }

    bool isLiteral(int place) const { return places_.at(place).kind == Kind::Literal; }
    // The character as it must be stored at an input place (case turned), or a null QChar when the
    // place does not take it.
    QChar accepted(int place, QChar typed) const;

    // First input place at or after `from`, or -1.
    int nextInput(int from) const;
    // Last input place before `before`, or -1.
    int previousInput(int before) const;

    // One value per place; a null QChar is an unfilled input place (literal places stay null).
    using Values = QList<QChar>;
    Values blankValues() const;
    // What the edit shows: literals, filled places, and the blank character for unfilled places.
    QString editText(const Values &values) const;
    // What the forms read: unfilled places as spaces, literals only when the mask keeps them.
    QString text(const Values &values) const;
    // True when no required place is unfilled.
    bool isComplete(const Values &values) const;

    // Writes `input` into the places from `position` on, the way typed or pasted text goes in: a
    // character goes to the next input place that takes it; a literal of the mask skips ahead to just
    // after that literal; a space or the blank character leaves a place unfilled; any other character is
    // dropped. Returns the caret's new place (the next input place after the last one written), or -1
    // when no character of `input` went in.
    int write(Values &values, int position, const QString &input) const;

private:
    enum class Kind { Literal, Digit, DigitOrSign, Letter, LetterOrDigit, Any };
    enum class Case { Keep, Upper, Lower };
    struct Place
    {
        Kind kind = Kind::Literal;
        QChar literal;
        bool required = false;
        Case letterCase = Case::Keep;
    };

    void parsePlaces(const QString &field);

    QList<Place> places_;
    bool keepLiterals_ = true;
    QChar blank_ = u'_';
};

} // namespace forms
