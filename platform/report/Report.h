#pragma once

#include "db/Dataset.h"
#include "platform/report/Exporter.h"
#include "platform/report/Page.h"
#include "platform/report/Renderer.h"
#include "platform/report/TemplateLibrary.h"

#include <QString>
#include <functional>
#include <optional>

namespace report {

// Shows finished pages to a person. The application's services object provides the window; tests
// provide a host that records what would have been shown.
class PreviewHost
{
public:
    virtual ~PreviewHost() = default;
    // The host takes the pages: a previewed report is not kept twice.
    virtual void showPreview(Document document, const Exporters &exporters) = 0;
};

// What a form uses: load a template by name, bind datasets and variables, prepare, then preview or
// export. Nothing here throws; a failed step returns false and error() tells the user why.
class Report
{
public:
    explicit Report(TemplateLibrary library = TemplateLibrary());

    bool loadTemplate(const QString &name);
    void setTemplate(Template templ);
    bool hasTemplate() const { return templ_.has_value(); }

    // Bound by name; the dataset must stay alive until prepare() returns. Rebinding replaces.
    void setDataset(const QString &name, const db::Dataset &dataset);
    void setDataset(const QString &name, db::Dataset &&) = delete; // would dangle
    // Rows read as the layout asks for them, for example from a file (DataFile.h).
    void setDataset(const QString &name, const RowSource &rows);
    void setDataset(const QString &name, RowSource &&) = delete;
    // Values are printed as given, never read as expressions; an unset variable prints empty.
    void setVariable(const QString &name, const QString &value);
    // For callers that hand the value as a quoted literal ('D''Ávila'): the quotes are taken off and
    // the doubled ones halved; text that is not such a literal is kept as it is.
    void setQuotedVariable(const QString &name, const QString &literal);
    void clearBindings();

    RenderOptions &options() { return options_; }

    bool prepare();
    // The pages of the last prepare() (an export lays its pages out without keeping them).
    const Document &document() const { return document_; }
    const QString &error() const { return error_; }

    // Prepares and hands the pages to the host with the exporters the preview offers; document() is empty
    // afterwards.
    bool preview(PreviewHost &host, const Exporters &exporters);
    // Lays the report out straight into the exporter, page by page, without keeping the document: the
    // memory an export needs does not grow with the rows (unless the exporter needs the whole document).
    bool exportTo(const Exporter &exporter, const QString &path);

    // PDF, RTF and XLSX, the set most forms offer.
    static Exporters standardExporters();

private:
    // Runs a layout of the loaded template; a failure is kept in error().
    bool layOut(const std::function<void(const Template &)> &layout);

    TemplateLibrary library_;
    std::optional<Template> templ_;
    DatasetBindings datasets_;
    Variables variables_;
    RenderOptions options_;
    Document document_;
    QString error_;
};

} // namespace report
