#pragma once

#include "platform/report/Template.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace report {

struct LoadResult
{
    std::optional<Template> templ;
    QString error;  // for the user, when there is no template
    QString origin; // the file or resource it came from
    bool ok() const { return templ.has_value(); }
};

// Finds templates by the names the forms give ("CaixaAnalitico.fr3"): a file in the folder first, then
// a built-in default design among the resources under ":/Relatorios/". Fragments named by
// <include fragment="X"/> come from "X.xml" in the folder, else from ":/report/fragments/X.xml".
class TemplateLibrary
{
public:
    explicit TemplateLibrary(QString folder = defaultFolder());
    // "Relatorios" beside the executable.
    static QString defaultFolder();
    const QString &folder() const { return folder_; }

    // Never throws: a missing or unreadable template is told in the result's error.
    LoadResult load(const QString &name) const;

private:
    std::optional<QByteArray> readFile(const QString &fileName, QString *origin) const;
    std::optional<QByteArray> readFragment(const QString &name) const;

    QString folder_;
};

} // namespace report
