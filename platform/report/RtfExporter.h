#pragma once

#include "platform/report/Exporter.h"

namespace report {

// Rich text for word processors: each page is a section of its own size; each text a frame holding its
// line box where the page printed it, rich texts as formatted paragraphs; lines, boxes and fills are
// drawing shapes behind them. The page header and footer become the section's header and footer as
// plain lines on tab stops. Pictures (a QImage or QPixmap in an item's payload) are embedded as PNG,
// and so are bar codes, charts and the other kinds without a form of their own, as the page painter
// draws them.
class RtfExporter final : public Exporter
{
public:
    QString label() const override { return QStringLiteral("RTF"); }
    QString fileFilter() const override { return QStringLiteral("Documento RTF (*.rtf)"); }
    QString suffix() const override { return QStringLiteral("rtf"); }
    bool write(const Document &document, const QString &path, QString *error) const override;

    // The whole document as RTF, for write() and for tests.
    static QByteArray toRtf(const Document &document);
};

} // namespace report
