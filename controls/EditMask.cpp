#include "controls/EditMask.h"

namespace forms {

namespace {

// Splits "mask;keep;blank" at the unescaped semicolons; the blank field may itself be ";".
QStringList splitFields(const QString &mask)
{
    QStringList fields{QString()};
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'\\' && fields.size() == 1 && i + 1 < mask.size()) {
            fields.last() += c;
            fields.last() += mask.at(++i);
        } else if (c == u';' && fields.size() < 3) {
            fields.append(QString());
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

EditMask::EditMask(const QString &mask)
{
    const QStringList fields = splitFields(mask);
    parsePlaces(fields.at(0));
    if (fields.size() > 1 && fields.at(1).trimmed() == u"0")
        keepLiterals_ = false;
    if (fields.size() > 2 && !fields.at(2).isEmpty())
        blank_ = fields.at(2).at(0);
}

void EditMask::parsePlaces(const QString &field)
{
    Case letterCase = Case::Keep;
    for (int i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        Place place;
        place.letterCase = letterCase;
        switch (c.unicode()) {
        case u'!':
            continue;
        case u'>':
            letterCase = Case::Upper;
            continue;
        case u'<':
            if (i + 1 < field.size() && field.at(i + 1) == u'>') {
                letterCase = Case::Keep;
                ++i;
            } else {
                letterCase = Case::Lower;
            }
            continue;
        case u'\\':
            if (i + 1 < field.size())
                place.literal = field.at(++i);
            else
                place.literal = c;
            break;
        case u'0':
        case u'9':
            place.kind = Kind::Digit;
            place.required = c == u'0';
            break;
        case u'#':
            place.kind = Kind::DigitOrSign;
            break;
        case u'L':
        case u'l':
            place.kind = Kind::Letter;
            place.required = c == u'L';
            break;
        case u'A':
        case u'a':
            place.kind = Kind::LetterOrDigit;
            place.required = c == u'A';
            break;
        case u'C':
        case u'c':
            place.kind = Kind::Any;
            place.required = c == u'C';
            break;
        default:
            place.literal = c;
            break;
        }
        places_.append(place);
    }
}

QChar EditMask::accepted(int place, QChar typed) const
{
    const Place &p = places_.at(place);
    QChar c = typed;
    if (p.letterCase == Case::Upper)
        c = c.toUpper();
    else if (p.letterCase == Case::Lower)
        c = c.toLower();
    bool fits = false;
    switch (p.kind) {
    case Kind::Literal:
        break;
    case Kind::Digit:
        fits = isAsciiDigit(c);
        break;
    case Kind::DigitOrSign:
        fits = isAsciiDigit(c) || c == u'+' || c == u'-';
        break;
    case Kind::Letter:
        fits = c.isLetter();
        break;
    case Kind::LetterOrDigit:
        fits = c.isLetter() || isAsciiDigit(c);
        break;
    case Kind::Any:
        fits = c.isPrint();
        break;
    }
    return fits ? c : QChar();
}

int EditMask::nextInput(int from) const
{
    for (int i = std::max(from, 0); i < size(); ++i)
        if (!isLiteral(i))
            return i;
    return -1;
}

int EditMask::previousInput(int before) const
{
    for (int i = std::min(before, size()) - 1; i >= 0; --i)
        if (!isLiteral(i))
            return i;
    return -1;
}

EditMask::Values EditMask::blankValues() const
{
    return Values(size(), QChar());
}

QString EditMask::editText(const Values &values) const
{
    QString shown;
    for (int i = 0; i < size(); ++i)
        shown += isLiteral(i) ? places_.at(i).literal : (values.at(i).isNull() ? blank_ : values.at(i));
    return shown;
}

QString EditMask::text(const Values &values) const
{
    QString text;
    for (int i = 0; i < size(); ++i) {
        if (isLiteral(i)) {
            if (keepLiterals_)
                text += places_.at(i).literal;
        } else {
            text += values.at(i).isNull() ? QChar(u' ') : values.at(i);
        }
    }
    return text;
}

bool EditMask::isComplete(const Values &values) const
{
    for (int i = 0; i < size(); ++i)
        if (places_.at(i).required && values.at(i).isNull())
            return false;
    return true;
}

int EditMask::write(Values &values, int position, const QString &input) const
{
    bool consumed = false;
    for (const QChar c : input) {
        const int target = nextInput(position);
        if (target < 0)
            break;
        int literal = -1;
        for (int i = position; i < target && literal < 0; ++i)
            if (places_.at(i).literal == c)
                literal = i;
        if (literal >= 0) {
            position = literal + 1;
        } else if (c == u' ' || c == blank_) {
            values[target] = QChar();
            position = target + 1;
        } else if (const QChar stored = accepted(target, c); !stored.isNull()) {
            values[target] = stored;
            position = target + 1;
        } else {
            continue;
        }
        consumed = true;
    }
    if (!consumed)
        return -1;
    // The caret rests on the next input place, past any literals.
    const int next = nextInput(position);
    return next < 0 ? size() : next;
}

} // namespace forms
