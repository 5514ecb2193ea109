#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// Reads back the parts of an .xlsx file that tests check (through the `unzip` program): sheets, cells
// with their type, cached value and formula, and the look of each cell's style.
struct XlsxCell
{
    QString type;    // the file's t attribute: "" number, "s" shared text, "str" formula text, ...
    QString value;   // <v>, with shared texts resolved
    QString formula; // <f>, without the '='
    bool hasValue = false;
    int style = 0;
};

struct XlsxStyle
{
    QString numberFormat; // the format code; "General" and "@" for those built-in formats
    QString fontName;
    double fontSize = 0;
    bool bold = false, italic = false;
    QString fontColour; // "FFRRGGBB" or empty
    QString fill;       // solid fill "FFRRGGBB" or empty
    QString horizontal;
};

struct XlsxColumn
{
    int first = 0, last = 0;
    double width = 0;
    int style = 0;
};

struct XlsxSheet
{
    QString name;
    bool tabSelected = false;
    int paperSize = 0;
    std::map<QString, XlsxCell> cells; // by reference, "B7"
    std::vector<XlsxColumn> columns;
};

class XlsxFile
{
public:
    // Throws std::runtime_error when the file or one of its parts cannot be read.
    static XlsxFile read(const QString &path);

    std::vector<XlsxSheet> sheets;
    int activeTab = 0;
    std::vector<XlsxStyle> styles; // by style index

    const XlsxSheet &sheet(const QString &name) const;
    // The cell, or an empty one when the sheet has none at the reference.
    XlsxCell cell(const QString &sheet, const QString &reference) const;
    const XlsxStyle &styleOf(const XlsxCell &cell) const { return styles.at(cell.style); }
};
