#include "platform/xlsx/Formula.h"

#include "platform/xlsx/NumberFormat.h"

#include <QLocale>
#include <cmath>

namespace xlsx {

namespace {

// Thrown inside the parser when the formula has no result we can compute.
struct NoResult
{
};

struct Range
{
    int firstRow, firstColumn, lastRow, lastColumn;
};

class Parser
{
public:
    Parser(const QString &formula, const Sheet &sheet,
           const std::function<std::optional<double>(int, int)> &formulaAt)
        : text_(formula), sheet_(sheet), formulaAt_(formulaAt)
    {
    }

    double evaluate()
    {
        if (!text_.startsWith(u'='))
            throw NoResult{};
        position_ = 1;
        const double value = expression();
        skipBlanks();
        if (position_ != text_.size())
            throw NoResult{};
        return checked(value);
    }

private:
    static double checked(double value)
    {
        if (!std::isfinite(value))
            throw NoResult{};
        return value;
    }

    void skipBlanks()
    {
        while (position_ < text_.size() && text_[position_].isSpace())
            ++position_;
    }

    bool take(QChar c)
    {
        skipBlanks();
        if (position_ < text_.size() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }

    double expression()
    {
        double value = term();
        for (;;) {
            if (take(u'+'))
                value = checked(value + term());
            else if (take(u'-'))
                value = checked(value - term());
            else
                return value;
        }
    }

    double term()
    {
        double value = unary();
        for (;;) {
            if (take(u'*')) {
                value = checked(value * unary());
            } else if (take(u'/')) {
                const double divisor = unary();
                if (divisor == 0)
                    throw NoResult{};
                value = checked(value / divisor);
            } else {
                return value;
            }
        }
    }

    double unary()
    {
        if (take(u'-'))
            return -unary();
        if (take(u'+'))
            return unary();
        return primary();
    }

    double primary()
    {
        skipBlanks();
        if (take(u'(')) {
            const double value = expression();
            if (!take(u')'))
                throw NoResult{};
            return value;
        }
        if (position_ < text_.size() && (text_[position_].isDigit() || text_[position_] == u'.'))
            return number();
        const qsizetype start = position_;
        const QString name = letters();
        if (!name.isEmpty() && take(u'('))
            return function(name.toUpper());
        position_ = start;
        const auto [row, column] = reference();
        skipBlanks();
        if (position_ < text_.size() && (text_[position_] == u':' || text_[position_] == u'!'))
            throw NoResult{}; // a range outside a function, or another sheet
        return scalarAt(row, column);
    }

    double number()
    {
        const qsizetype start = position_;
        auto digits = [&] {
            while (position_ < text_.size() && text_[position_].isDigit())
                ++position_;
        };
        digits();
        if (position_ < text_.size() && text_[position_] == u'.') {
            ++position_;
            digits();
        }
        if (position_ < text_.size() && text_[position_].toUpper() == u'E') {
            ++position_;
            if (position_ < text_.size() && (text_[position_] == u'+' || text_[position_] == u'-'))
                ++position_;
            digits();
        }
        bool ok = false;
        const double value = text_.mid(start, position_ - start).toDouble(&ok);
        if (!ok)
            throw NoResult{};
        return value;
    }

    QString letters()
    {
        skipBlanks();
        const qsizetype start = position_;
        while (position_ < text_.size() && text_[position_].isLetter() && text_[position_].unicode() < 128)
            ++position_;
        return text_.mid(start, position_ - start);
    }

    Sheet::Address reference()
    {
        skipBlanks();
        take(u'$');
        const QString column = letters();
        if (column.isEmpty() || column.size() > 3)
            throw NoResult{};
        take(u'$');
        const qsizetype start = position_;
        while (position_ < text_.size() && text_[position_].isDigit())
            ++position_;
        bool ok = false;
        const int row = text_.mid(start, position_ - start).toInt(&ok);
        int columnNumber = 0;
        for (const QChar c : column)
            columnNumber = columnNumber * 26 + (c.toUpper().unicode() - 'A' + 1);
        if (!ok || row < 1 || row > Sheet::kMaxRow || columnNumber > Sheet::kMaxColumn)
            throw NoResult{};
        return {row, columnNumber};
    }

    // One argument of SUM or COUNT: a range or a single reference (its cells), or an expression.
    struct Argument
    {
        std::optional<Range> range;
        double value = 0;
    };

    Argument argument()
    {
        const qsizetype start = position_;
        skipBlanks();
        if (position_ < text_.size() && (text_[position_].isLetter() || text_[position_] == u'$')) {
            try {
                const auto [row, column] = reference();
                Range range{row, column, row, column};
                if (take(u':')) {
                    const auto [lastRow, lastColumn] = reference();
                    range = {std::min(row, lastRow), std::min(column, lastColumn), std::max(row, lastRow),
                             std::max(column, lastColumn)};
                }
                skipBlanks();
                if (position_ < text_.size() && (text_[position_] == u',' || text_[position_] == u')'))
                    return {range};
            } catch (const NoResult &) {
            }
            position_ = start;
        }
        return {std::nullopt, expression()};
    }

    double function(const QString &name)
    {
        const bool isSum = name == u"SUM";
        if (!isSum && name != u"COUNT")
            throw NoResult{};
        double sum = 0;
        int count = 0;
        do {
            const Argument argument = this->argument();
            if (!argument.range) {
                sum += argument.value;
                ++count;
                continue;
            }
            forEachNumber(*argument.range, [&](double value) {
                sum += value;
                ++count;
            });
        } while (take(u','));
        if (!take(u')'))
            throw NoResult{};
        return isSum ? checked(sum) : count;
    }

    template <typename Visit> void forEachNumber(const Range &range, Visit visit)
    {
        const auto &cells = sheet_.cells();
        for (auto it = cells.lower_bound({range.firstRow, range.firstColumn});
             it != cells.end() && it->first.first <= range.lastRow; ++it) {
            const auto [row, column] = it->first;
            if (column < range.firstColumn || column > range.lastColumn)
                continue;
            if (it->second.hasFormula()) {
                visit(formulaValue(row, column));
            } else if (const auto value = numberOf(it->second.value)) {
                visit(*value);
            }
        }
    }

    double formulaValue(int row, int column)
    {
        const auto value = formulaAt_(row, column);
        if (!value)
            throw NoResult{};
        return *value;
    }

    double scalarAt(int row, int column)
    {
        const Cell *cell = sheet_.find(row, column);
        if (!cell)
            return 0;
        if (cell->hasFormula())
            return formulaValue(row, column);
        if (std::holds_alternative<std::monostate>(cell->value))
            return 0;
        if (const auto value = numberOf(cell->value))
            return *value;
        bool ok = false;
        const double value = QLocale::c().toDouble(std::get<QString>(cell->value).trimmed(), &ok);
        if (!ok || !std::isfinite(value))
            throw NoResult{};
        return value;
    }

    const QString &text_;
    const Sheet &sheet_;
    const std::function<std::optional<double>(int, int)> &formulaAt_;
    qsizetype position_ = 0;
};

} // namespace

std::optional<double> FormulaEvaluator::result(int row, int column)
{
    const Sheet::Address address{row, column};
    if (const auto known = results_.find(address); known != results_.end())
        return known->second;
    const Cell *cell = sheet_.find(row, column);
    if (!cell || !cell->hasFormula() || inProgress_.contains(address))
        return std::nullopt; // a formula that reaches itself has no result
    inProgress_.insert(address);
    const std::function<std::optional<double>(int, int)> formulaAt = [this](int r, int c) {
        return result(r, c);
    };
    std::optional<double> value;
    try {
        value = Parser(cell->formula, sheet_, formulaAt).evaluate();
    } catch (const NoResult &) {
    }
    inProgress_.erase(address);
    results_[address] = value;
    return value;
}

} // namespace xlsx
