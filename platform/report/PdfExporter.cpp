#include "platform/report/ExportFile.h"
#include "platform/report/Exporter.h"
#include "platform/report/PagePainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <optional>

namespace report {
namespace {

constexpr int kResolution = 600;

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Qt before 6.9 has no setAuthor: the author goes into the document's XMP metadata (and, from 6.9, also
// into the document information).
QByteArray xmpMetadata(const QString &title, const PdfSettings &settings)
{
    const QString xmp =
        QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                       "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                       "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                       "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
                       " xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>\n"
                       "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
                       "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
                       "<xmp:CreatorTool>%3</xmp:CreatorTool>\n"
                       "<pdf:Producer>Solvena</pdf:Producer>\n"
                       "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>")
            .arg(xmlEscaped(title), xmlEscaped(settings.author), xmlEscaped(settings.creator));
    return xmp.toUtf8();
}

QPageLayout layoutFor(const Page &page)
{
    const bool landscape = page.size.width() > page.size.height();
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

namespace {

// Paints each page into the PDF as it arrives.
class PdfPageWriter final : public PageWriter
{
public:
    PdfPageWriter(const QString &path, const QString &title, const PdfSettings &settings) : file_(path)
    {
        opened_ = file_.open(&error_);
        if (!opened_)
            return;
        writer_.emplace(&file_.device());
        // The newest version QPdfWriter writes; it has no 1.7.
        writer_->setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer_->setResolution(kResolution);
        writer_->setTitle(title);
        writer_->setCreator(settings.creator);
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
        writer_->setAuthor(settings.author);
#endif
        writer_->setDocumentXmpMetadata(xmpMetadata(title, settings));
    }

    void addPage(const Page &page) override
    {
        if (!opened_)
            return;
        writer_->setPageLayout(layoutFor(page));
        if (painter_.isActive())
            writer_->newPage();
        else if (!begin())
            return;
        paintPage(painter_, page, kResolution / 25.4);
    }

    bool finish(QString *error) override
    {
        if (!opened_ || (!painter_.isActive() && !begin())) {
            if (error)
                *error = error_;
            return false;
        }
        if (!painter_.end())
            return file_.fail(QStringLiteral("o PDF não pôde ser concluído"), error);
        writer_.reset();
        return file_.commitDevice(error);
    }

private:
    bool begin()
    {
        if (painter_.begin(&*writer_))
            return true;
        opened_ = false;
        file_.fail(QStringLiteral("o PDF não pôde ser iniciado"), &error_);
        return false;
    }

    ExportFile file_;
    QString error_;
    bool opened_ = false;
    std::optional<QPdfWriter> writer_;
    QPainter painter_;
};

} // namespace

std::unique_ptr<PageWriter> PdfExporter::open(const QString &path, const QString &title) const
{
    return std::make_unique<PdfPageWriter>(path, title, settings_);
}

bool PdfExporter::write(const Document &document, const QString &path, QString *error) const
{
    const auto writer = open(path, document.title);
    for (const Page &page : document.pages)
        writer->addPage(page);
    return writer->finish(error);
}

} // namespace report
