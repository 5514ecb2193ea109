#pragma once

#include "platform/report/Exporter.h"

namespace report {

// Rich text for word processors: each page is a section of its own size, each item a frame at its
// printed position; the page header and footer become the section's header and footer as plain text
// on tab stops; pictures (a QImage or QPixmap in an item's payload) are embedded as PNG, and so are
// items of other kinds without text, as the page painter draws them.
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
