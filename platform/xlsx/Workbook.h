#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace xlsx {

// A bad address, name, colour or formula, or a file that could not be written.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// Colours arrive as the system keeps them: blue in the high byte, red in the low byte ($0000FF is red).
// The system's none colour means "no colour".
constexpr std::uint32_t kNoColour = 0x1FFFFFFF;

// 0xRRGGBB for a system colour value; throws Error for the none colour and for values that are not plain
// colours (system colour constants must be resolved by the caller).
std::uint32_t rgbFromBgr(std::uint32_t bgr);

enum class Alignment { General, Left, Center, Right };

// What a cell looks like. Unset fields keep the file's defaults (Calibri 11, no fill, general format).
struct Format
{
    std::optional<QString>
        numberFormat{}; // in the system's (Brazilian) notation: "R$ ###.##0,00", "0,00", "@"
    std::optional<QString> fontName{};
    std::optional<double> fontSize{};
    std::optional<bool> bold{};
    std::optional<bool> italic{};
    std::optional<std::uint32_t> fontColour{}; // system colour value; kNoColour gives the automatic colour
    std::optional<std::uint32_t> fill{};       // system colour value; kNoColour removes the fill
    std::optional<Alignment> alignment{};

    // This format with every field that `over` sets taken from `over`.
    Format overlaid(const Format &over) const;
    bool operator==(const Format &) const = default;
};

// A cell's constant: empty, a number, a text (always stored as text), a date or a date and time.
using Value = std::variant<std::monostate, double, QString, QDate, QDateTime>;

struct Cell
{
    Value value;
    QString formula; // with its leading '='; empty when the cell holds a constant
    Format format;

    bool hasFormula() const { return !formula.isEmpty(); }
};

// One worksheet. Rows and columns count from 1, as the system addresses cells.
class Sheet
{
public:
    static constexpr int kMaxRow = 1048576;
    static constexpr int kMaxColumn = 16384;

    explicit Sheet(const QString &name) : name_(name) {}

    const QString &name() const { return name_; }

    // The cell at the address, created (with the columns' format) when it does not exist yet.
    Cell &cell(int row, int column);
    const Cell *find(int row, int column) const;

    // A constant replaces a formula and a formula replaces a constant; the format stays.
    void setValue(int row, int column, Value value);
    void setFormula(int row, int column, const QString &formula);
    Format &format(int row, int column) { return cell(row, column).format; }

    // Every column takes the fields `format` sets: the cells already written and the cells to come.
    void formatAllColumns(const Format &format);
    const Format &columnsFormat() const { return columnsFormat_; }

    // The spreadsheet's paper number (9 is A4, 1 to 255); 0 leaves the printer's default.
    void setPaperSize(int paperSize);
    int paperSize() const { return paperSize_; }

    // Sets the width of every column that holds something from its current contents.
    void fitColumns();
    std::optional<double> columnWidth(int column) const;
    const std::map<int, double> &columnWidths() const { return columnWidths_; }

    // The computed result of the formula at the address, or nothing when the cell holds no formula, the
    // formula is outside the supported subset, refers to itself or gives an error (see Formula.h).
    std::optional<double> formulaResult(int row, int column) const;

    using Address = std::pair<int, int>; // row, column
    const std::map<Address, Cell> &cells() const { return cells_; }

private:
    QString name_;
    std::map<Address, Cell> cells_;
    Format columnsFormat_;
    int paperSize_ = 0;
    std::map<int, double> columnWidths_;
};

// Sheets in tab order (counted from 0) and the active sheet, written to .xlsx by save().
class Workbook
{
public:
    Sheet &addSheet(const QString &name); // at the end; the first sheet added becomes active
    Sheet &insertSheet(int index, const QString &name);
    // As a sheet added without arguments: before the active sheet, and it becomes the active one.
    Sheet &addSheetBeforeActive(const QString &name);

    int sheetCount() const { return int(sheets_.size()); }
    Sheet &sheet(int index);
    const Sheet &sheet(int index) const;
    Sheet *findSheet(const QString &name);

    int activeSheet() const { return active_; }
    void setActiveSheet(int index);

    // Writes the .xlsx file; formulas carry their computed result. Throws Error when it cannot.
    void save(const QString &path) const;

private:
    void checkIndex(int index) const;
    void checkName(const QString &name) const;

    std::vector<std::unique_ptr<Sheet>> sheets_;
    int active_ = 0;
};

// "Show the spreadsheet": writes the workbook to a new temporary file named after `baseName` and asks
// `openFile` (the services' open-file operation) to open it. Returns the file's path. Nothing is opened
// when writing fails.
QString showWorkbook(const Workbook &workbook, const std::function<void(const QString &path)> &openFile,
                     const QString &baseName = QStringLiteral("Planilha"));

} // namespace xlsx
