#include "platform/report/Report.h"

#include "platform/report/RtfExporter.h"
#include "platform/report/XlsxExporter.h"

#include <utility>

namespace report {

Report::Report(TemplateLibrary library) : library_(std::move(library)) {}

bool Report::loadTemplate(const QString &name)
{
    LoadResult result = library_.load(name);
    templ_ = std::move(result.templ);
    error_ = result.error;
    return templ_.has_value();
}

void Report::setTemplate(Template templ)
{
    templ_ = std::move(templ);
    error_.clear();
}

void Report::setDataset(const QString &name, const db::Dataset &dataset)
{
    datasets_.insert(name, &dataset);
}

void Report::setDataset(const QString &name, const RowSource &rows)
{
    datasets_.insert(name, &rows);
}

void Report::setVariable(const QString &name, const QString &value)
{
    variables_.insert(name, value);
}

void Report::setQuotedVariable(const QString &name, const QString &literal)
{
    const QString inner = literal.mid(1, literal.size() - 2);
    const bool quoted = literal.size() >= 2 && literal.startsWith('\'') && literal.endsWith('\'') &&
                        !QString(inner).replace(QStringLiteral("''"), QString()).contains('\'');
    setVariable(name, quoted ? QString(inner).replace(QStringLiteral("''"), QStringLiteral("'")) : literal);
}

void Report::clearBindings()
{
    datasets_.clear();
    variables_.clear();
}

bool Report::prepare()
{
    document_ = {};
    return layOut(
        [this](const Template &templ) { document_ = render(templ, datasets_, variables_, options_); });
}

bool Report::layOut(const std::function<void(const Template &)> &layout)
{
    if (!templ_) {
        if (error_.isEmpty())
            error_ = QStringLiteral("Nenhum modelo de relatório foi carregado.");
        return false;
    }
    try {
        layout(*templ_);
        error_.clear();
        return true;
    } catch (const RenderError &error) {
        error_ = QStringLiteral("O relatório não pôde ser montado: %1").arg(QString::fromUtf8(error.what()));
        return false;
    }
}

bool Report::preview(PreviewHost &host, const Exporters &exporters)
{
    if (!prepare())
        return false;
    host.showPreview(std::exchange(document_, {}), exporters);
    return true;
}

bool Report::exportTo(const Exporter &exporter, const QString &path)
{
    std::unique_ptr<PageWriter> writer;
    const bool laidOut = layOut([&](const Template &templ) {
        writer = exporter.open(path, templ.title);
        renderPages(templ, datasets_, variables_, options_, *writer, writer->survey());
    });
    return laidOut && writer->finish(&error_); // a writer not finished leaves no file
}

Exporters Report::standardExporters()
{
    return {std::make_shared<PdfExporter>(), std::make_shared<RtfExporter>(),
            std::make_shared<XlsxExporter>()};
}

} // namespace report
