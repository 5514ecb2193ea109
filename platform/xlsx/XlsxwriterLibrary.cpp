// libxlsxwriter loaded at the first workbook written, not at the program's start: the entry points the
// writer calls are defined here and forward to the library's own. Linked at start, libxlsxwriter and what
// it needs (minizip, libcrypto) were loaded and relocated by every start, though few sessions write a
// workbook.
#include "platform/xlsx/Workbook.h"

#include <QLibrary>
#include <xlsxwriter.h>

namespace {

const char *const libraryName = "xlsxwriter"; // libxlsxwriter.so.4

// The library's function called `name`, of the type of our definition; throws xlsx::Error when the library
// cannot be loaded.
template <typename Function> Function *real(const char *name)
{
    static QLibrary library(libraryName, 4);
    static const bool loaded = library.load();
    const QFunctionPointer function = loaded ? library.resolve(name) : nullptr;
    if (!function)
        throw xlsx::Error(QString("A biblioteca de planilhas (libxlsxwriter) não pôde ser carregada: %1")
                              .arg(library.errorString()));
    return reinterpret_cast<Function *>(function);
}

} // namespace

// Defines the library's function `name` as a call of the loaded library's own.
#define SOLVENA_FORWARD(result, name, parameters, arguments)                                                 \
    result name parameters                                                                                   \
    {                                                                                                        \
        static auto *const function = real<decltype(name)>(#name);                                           \
        return function arguments;                                                                           \
    }

SOLVENA_FORWARD(lxw_workbook *, workbook_new, (const char *filename), (filename))
SOLVENA_FORWARD(lxw_workbook *, workbook_new_opt, (const char *filename, lxw_workbook_options *options),
                (filename, options))
SOLVENA_FORWARD(lxw_format *, workbook_add_format, (lxw_workbook * workbook), (workbook))
SOLVENA_FORWARD(lxw_worksheet *, workbook_add_worksheet, (lxw_workbook * workbook, const char *sheetname),
                (workbook, sheetname))
SOLVENA_FORWARD(lxw_error, workbook_close, (lxw_workbook * workbook), (workbook))
SOLVENA_FORWARD(void, lxw_workbook_free, (lxw_workbook * workbook), (workbook))
SOLVENA_FORWARD(char *, lxw_strerror, (lxw_error error), (error))

SOLVENA_FORWARD(void, format_set_align, (lxw_format * format, uint8_t alignment), (format, alignment))
SOLVENA_FORWARD(void, format_set_bg_color, (lxw_format * format, lxw_color_t color), (format, color))
SOLVENA_FORWARD(void, format_set_bold, (lxw_format * format), (format))
SOLVENA_FORWARD(void, format_set_font_color, (lxw_format * format, lxw_color_t color), (format, color))
SOLVENA_FORWARD(void, format_set_font_name, (lxw_format * format, const char *name), (format, name))
SOLVENA_FORWARD(void, format_set_font_size, (lxw_format * format, double size), (format, size))
SOLVENA_FORWARD(void, format_set_italic, (lxw_format * format), (format))
SOLVENA_FORWARD(void, format_set_num_format, (lxw_format * format, const char *numberFormat),
                (format, numberFormat))
SOLVENA_FORWARD(void, format_set_num_format_index, (lxw_format * format, uint8_t index), (format, index))
SOLVENA_FORWARD(void, format_set_pattern, (lxw_format * format, uint8_t index), (format, index))

SOLVENA_FORWARD(void, worksheet_activate, (lxw_worksheet * worksheet), (worksheet))
SOLVENA_FORWARD(void, worksheet_set_paper, (lxw_worksheet * worksheet, uint8_t paper), (worksheet, paper))
SOLVENA_FORWARD(lxw_error, worksheet_set_column,
                (lxw_worksheet * worksheet, lxw_col_t first, lxw_col_t last, double width,
                 lxw_format *format),
                (worksheet, first, last, width, format))
SOLVENA_FORWARD(lxw_error, worksheet_write_blank,
                (lxw_worksheet * worksheet, lxw_row_t row, lxw_col_t column, lxw_format *format),
                (worksheet, row, column, format))
SOLVENA_FORWARD(lxw_error, worksheet_write_number,
                (lxw_worksheet * worksheet, lxw_row_t row, lxw_col_t column, double number,
                 lxw_format *format),
                (worksheet, row, column, number, format))
SOLVENA_FORWARD(lxw_error, worksheet_write_string,
                (lxw_worksheet * worksheet, lxw_row_t row, lxw_col_t column, const char *text,
                 lxw_format *format),
                (worksheet, row, column, text, format))
SOLVENA_FORWARD(lxw_error, worksheet_write_formula_num,
                (lxw_worksheet * worksheet, lxw_row_t row, lxw_col_t column, const char *formula,
                 lxw_format *format, double result),
                (worksheet, row, column, formula, format, result))
SOLVENA_FORWARD(lxw_error, worksheet_write_formula_str,
                (lxw_worksheet * worksheet, lxw_row_t row, lxw_col_t column, const char *formula,
                 lxw_format *format, const char *result),
                (worksheet, row, column, formula, format, result))
