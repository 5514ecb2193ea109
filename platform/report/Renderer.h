#pragma once

#include "platform/report/Page.h"
#include "platform/report/RenderInput.h"
#include "platform/report/Template.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

namespace report {

struct RenderOptions
{
    QLocale locale{QLocale::Portuguese, QLocale::Brazil};
    QDateTime printTime = QDateTime::currentDateTime(); // [Date], [Time], [Now]
};

using Variables = QHash<QString, QString>;

// Lays the template out as render() does and hands each page to `sink` when it is finished, keeping only
// the page being laid out. A template that prints the page count, or a `survey` that wants to see the
// pages first, is laid out twice: the first time the pages (without the page count) go to the survey
// and are counted. Throws RenderError.
void renderPages(const Template &templ, const DatasetBindings &datasets, const Variables &variables,
                 const RenderOptions &options, PageSink &sink, PageSink *survey = nullptr);

// Lays the template out over the data: bands, groups, details, pagination, then a second pass that
// fills in what needs the page count. Throws RenderError (an unbound dataset, a bad expression value).
Document render(const Template &templ, const DatasetBindings &datasets, const Variables &variables,
                const RenderOptions &options);

} // namespace report
