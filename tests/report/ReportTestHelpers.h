#pragma once

#include "platform/report/PagePainter.h"
#include "platform/report/Report.h"
#include "tests/report/ReportExample.h"
#include "tests/support/Processo.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace testsupport {

// The example report rendered over `rows` generated invoice lines at a fixed print time.
struct RenderedExample
{
    ExampleData data;
    report::Report report;
    bool ok = false;
};

inline std::unique_ptr<RenderedExample> renderExample(int rows, const report::Variables &variables = {})
{
    auto result = std::make_unique<RenderedExample>();
    result->data = makeExampleData(rows);
    report::Report &rep = result->report = report::Report(report::TemplateLibrary(exampleTemplatesFolder()));
    if (!rep.loadTemplate("Exemplo.fr3"))
        return result;
    rep.setDataset("Relatorio", result->data.relatorio);
    rep.setDataset("Documentos", result->data.documentos);
    rep.setDataset("Resumo", result->data.resumo);
    rep.setDataset("Pendencias", result->data.pendencias);
    for (auto it = variables.begin(); it != variables.end(); ++it)
        rep.setVariable(it.key(), it.value());
    rep.options().printTime = QDateTime(QDate(2025, 3, 31), QTime(18, 45));
    result->ok = rep.prepare();
    return result;
}

// The texts of one band (every page, in order), or of every band when `band` is empty.
inline QStringList texts(const report::Document &document, const QString &band = {}, int page = -1)
{
    QStringList out;
    for (size_t p = 0; p < document.pages.size(); ++p) {
        if (page >= 0 && size_t(page) != p)
            continue;
        for (const auto &item : document.pages[p].items)
            if (item.kind == report::PageItem::Kind::Text && (band.isEmpty() || item.band == band))
                out << item.text;
    }
    return out;
}

// The items of a kind (every page, in order), only those of one band when `band` is given.
inline std::vector<const report::PageItem *> items(const report::Document &document,
                                                   report::PageItem::Kind kind, const QString &band = {})
{
    std::vector<const report::PageItem *> out;
    for (const auto &page : document.pages)
        for (const auto &item : page.items)
            if (item.kind == kind && (band.isEmpty() || item.band == band))
                out.push_back(&item);
    return out;
}

// Paints the first page (every object kind goes through the painter) and keeps it as a PNG in
// SOLVENA_SNAPSHOTS when that is set.
inline QImage paintFirstPage(const report::Document &document, const QString &name)
{
    const double dotsPerMm = 6;
    const auto &page = document.pages.at(0);
    QImage image(int(page.size.width() * dotsPerMm), int(page.size.height() * dotsPerMm),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dotsPerMm * 1000));
    image.setDotsPerMeterY(int(dotsPerMm * 1000));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        report::paintPage(painter, page, dotsPerMm);
    }
    const QString folder = qEnvironmentVariable("SOLVENA_SNAPSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(name + ".png"));
    }
    return image;
}

inline const report::PageItem *findText(const report::Document &document, const QString &text,
                                        int *page = nullptr)
{
    for (size_t p = 0; p < document.pages.size(); ++p)
        for (const auto &item : document.pages[p].items)
            if (item.kind == report::PageItem::Kind::Text && item.text == text) {
                if (page)
                    *page = int(p);
                return &item;
            }
    return nullptr;
}

// The words pdftotext reads on one page of a PDF, with their boxes in points.
struct PdfWord
{
    QString text;
    QRectF box;
};

inline std::vector<PdfWord> pdfWords(const QString &path, int page = 1)
{
    const QString page_ = QString::number(page);
    const QString html = run("pdftotext", {"-bbox", "-f", page_, "-l", page_, path, "-"});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    for (const auto &match : word.globalMatch(html)) {
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.push_back({match.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

} // namespace testsupport
