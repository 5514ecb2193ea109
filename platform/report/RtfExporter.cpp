#include "platform/report/RtfExporter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ExportLayout.h"
#include "platform/report/PagePainter.h"
#include "platform/report/RichText.h"
#include "platform/report/TextMetrics.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <cmath>

namespace report {
namespace {

constexpr double kTwipsPerMm = 1440 / 25.4;
constexpr double kPictureDotsPerMm = 300 / 25.4; // for items drawn into a picture
constexpr double kEmuPerMm = 36000;              // shape line widths

// The picture an item carries in its payload, if any.
QImage payloadImage(const PageItem &item)
{
    const int type = item.payload.typeId();
    if (type == QMetaType::QImage || type == QMetaType::QPixmap)
        return item.payload.value<QImage>();
    return {};
}

// An item of a kind this writer has no form for, drawn as the page would draw it; null when the page
// painter draws nothing for it either.
QImage drawnItem(const PageItem &item)
{
    const QSize size(std::max(1, int(std::lround(item.rect.width() * kPictureDotsPerMm))),
                     std::max(1, int(std::lround(item.rect.height() * kPictureDotsPerMm))));
    if (size.width() * qint64(size.height()) > 4000 * 4000)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(kPictureDotsPerMm * 1000 + 0.5)); // fonts follow the picture's resolution
    image.setDotsPerMeterY(int(kPictureDotsPerMm * 1000 + 0.5));
    image.fill(Qt::transparent);
    Page alone;
    alone.items.push_back(item);
    alone.items.back().rect.moveTopLeft(QPointF(0, 0));
    QPainter painter(&image);
    paintPage(painter, alone, kPictureDotsPerMm);
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return image;
    }
    return {};
}

int twips(double mm)
{
    return int(std::lround(mm * kTwipsPerMm));
}

// Points to half points, the unit of \fs.
int halfPoints(double points)
{
    return int(std::lround(points * 2));
}

// The lines the page painter breaks a text into.
int lineCount(const PageItem &item)
{
    if (!item.style->wrap)
        return int(item.text.count('\n')) + 1;
    const QFontMetricsF metrics = layoutMetrics(*item.style);
    const double height = wrappedTextBounds(metrics, item.rect.width(), item.text).height();
    return std::max(1, int(std::lround(height / metrics.lineSpacing())));
}

// The height of one line of text in a style, mm.
double lineHeight(const ItemStyle &style)
{
    return style.size * 1.2 / 72 * 25.4;
}

QByteArray alignment(Qt::Alignment align)
{
    return align & Qt::AlignRight     ? "\\qr"
           : align & Qt::AlignHCenter ? "\\qc"
           : align & Qt::AlignJustify ? "\\qj"
                                      : "\\ql";
}

QByteArray number(int value)
{
    return QByteArray::number(value);
}

// A colour as drawing shapes take it: 0x00BBGGRR.
QByteArray shapeColour(const QColor &color)
{
    return number(color.red() | color.green() << 8 | color.blue() << 16);
}

// Text in RTF: 7-bit characters as they are, the rest as \u with a '?' for readers without Unicode.
void appendText(QByteArray &out, const QString &text)
{
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code == '\\' || code == '{' || code == '}') {
            out += '\\';
            out += char(code);
        } else if (code == '\n' || code == QChar::LineSeparator) {
            out += "\\line ";
        } else if (code == '\t') {
            out += "\\tab ";
        } else if (code == '\r') {
            continue;
        } else if (code >= 0x20 && code < 0x80) {
            out += char(code);
        } else if (code >= 0x80) {
            out += "\\u";
            out += number(code > 0x7FFF ? int(code) - 0x10000 : int(code));
            out += '?';
        }
    }
}

class RtfWriter
{
public:
    explicit RtfWriter(const Document &document) : document_(document) { body_.reserve(1 << 20); }

    QByteArray write()
    {
        for (size_t i = 0; i < document_.pages.size(); ++i)
            writePage(document_.pages[i], i == 0);
        if (fonts_.isEmpty())
            font({}); // \deff0 names the first font
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < fonts_.size(); ++i)
            out += "{\\f" + number(i) + "\\fswiss " + fonts_[i].toUtf8() + ";}";
        out += "}\n{\\colortbl;";
        for (const QRgb rgb : colours_)
            out += "\\red" + number(qRed(rgb)) + "\\green" + number(qGreen(rgb)) + "\\blue" +
                   number(qBlue(rgb)) + ';';
        out += "}\n{\\info{\\title ";
        appendText(out, document_.title);
        out += "}}\n";
        if (!document_.pages.empty()) {
            const QSizeF size = document_.pages.front().size;
            out +=
                "\\paperw" + number(twips(size.width())) + "\\paperh" + number(twips(size.height())) + '\n';
        }
        out += body_;
        out += "}\n";
        return out;
    }

private:
    int font(const QString &family)
    {
        const QString name = family.isEmpty() ? QStringLiteral("Arial") : family;
        int index = int(fonts_.indexOf(name));
        if (index < 0) {
            index = int(fonts_.size());
            fonts_ << name;
        }
        return index;
    }

    // Index in the colour table; 0 is the reader's automatic colour.
    int colour(const QColor &color)
    {
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        auto found = colourIndex_.find(rgb);
        if (found == colourIndex_.end()) {
            colours_.push_back(rgb);
            found = colourIndex_.insert(rgb, int(colours_.size()));
        }
        return found.value();
    }

    // Texts, pictures and the rest sit in frames; lines, boxes and fills are drawing shapes anchored in
    // the page's last paragraph. Word processors paint frames opaque, so a frame holds only the box of
    // its text, shaded with the fill behind it, and leaves the edges of its item to the shapes.
    void writePage(const Page &page, bool first)
    {
        body_ += first ? "\\sectd" : "\\sect\\sectd";
        body_ += "\\sbkpage\\pgwsxn" + number(twips(page.size.width())) + "\\pghsxn" +
                 number(twips(page.size.height()));
        if (page.size.width() > page.size.height())
            body_ += "\\lndscpsxn";
        page_ = &page;
        writeFurniture(page);
        for (const PageItem &item : page.items)
            if (item.role == PageItem::Role::Body)
                writeItem(body_, item);
        body_ += "\\pard\\plain\\fs2" + takeShapes() + "\\par\n";
    }

    QByteArray takeShapes()
    {
        QByteArray shapes;
        shapes.swap(shapes_);
        return shapes;
    }

    // The page header and footer as plain paragraphs, one per printed line at its height, the texts
    // placed on tab stops; their other items as in the body.
    void writeFurniture(const Page &page)
    {
        std::vector<PrintedLine> header, footer;
        for (PrintedLine &line : printedLines(page)) {
            std::erase_if(line, [](const PageItem *item) { return item->kind != PageItem::Kind::Text; });
            if (line.empty() || line.front()->role == PageItem::Role::Body)
                continue;
            (line.front()->role == PageItem::Role::PageHeader ? header : footer).push_back(std::move(line));
        }
        double left = 10, top = 10, bottom = page.size.height() - 10;
        for (const auto *lines : {&header, &footer})
            for (const PrintedLine &line : *lines)
                for (const PageItem *item : line)
                    left = std::min(left, item->rect.left());
        if (!header.empty())
            top = header.front().front()->rect.top();
        if (!footer.empty()) {
            bottom = 0;
            for (const PageItem *item : footer.back())
                bottom = std::max(bottom, item->rect.bottom());
        }
        body_ += "\\marglsxn" + number(twips(left)) + "\\margrsxn" + number(twips(left)) + "\\margtsxn" +
                 number(twips(top)) + "\\margbsxn" + number(twips(page.size.height() - bottom)) +
                 "\\headery" + number(twips(top)) + "\\footery" + number(twips(page.size.height() - bottom)) +
                 '\n';
        writeFurnitureBand("\\header", page, PageItem::Role::PageHeader, header, left);
        writeFurnitureBand("\\footer", page, PageItem::Role::PageFooter, footer, left);
    }

    void writeFurnitureBand(const char *destination, const Page &page, PageItem::Role role,
                            const std::vector<PrintedLine> &lines, double left)
    {
        QByteArray out = "{";
        out += destination;
        bool printed = !lines.empty();
        for (const PageItem &item : page.items)
            if (item.role == role && item.kind != PageItem::Kind::Text) {
                writeItem(out, item);
                printed = true;
            }
        if (!printed)
            return;
        if (lines.empty()) // pictures or rules alone: one small paragraph holds the shapes
            out += "\\pard\\plain\\fs2" + takeShapes() + "\\par\n";
        for (size_t i = 0; i < lines.size(); ++i) {
            double bottom = 0;
            for (const PageItem *item : lines[i])
                bottom = std::max(bottom, item->rect.bottom());
            const double top = lines[i].front()->rect.top();
            const double height =
                i + 1 < lines.size() ? lines[i + 1].front()->rect.top() - top : bottom - top;
            writePlainLine(out, lines[i], left, height, i == 0 ? takeShapes() : QByteArray());
        }
        body_ += out + "}\n";
    }

    void writePlainLine(QByteArray &out, const PrintedLine &line, double left, double height,
                        const QByteArray &shapes)
    {
        out += "\\pard\\plain";
        if (height > 0)
            out += "\\sl-" + number(twips(height)) + "\\slmult0";
        out += "\\f" + number(font(line.front()->style->family)) + "\\fs" +
               number(halfPoints(line.front()->style->size));
        QByteArray tabs, text;
        double lastStop = 0;
        for (const PageItem *item : line) {
            const Qt::Alignment align = item->style->alignment;
            const double stop = align & Qt::AlignRight     ? item->rect.right() - kTextPadding - left
                                : align & Qt::AlignHCenter ? item->rect.center().x() - left
                                                           : item->rect.left() + kTextPadding - left;
            if (stop > lastStop + 0.5) {
                tabs += align & Qt::AlignRight ? "\\tqr" : align & Qt::AlignHCenter ? "\\tqc" : "";
                tabs += "\\tx" + number(twips(stop));
                text += "\\tab ";
                lastStop = stop;
            } else if (!text.isEmpty()) {
                text += ' ';
            }
            text += '{' + characterFormat(*item->style) + ' ';
            appendText(text, item->text);
            text += '}';
        }
        out += tabs + ' ' + shapes + text + "\\par\n";
    }

    QByteArray characterFormat(const ItemStyle &style)
    {
        QByteArray out = "\\f" + number(font(style.family)) + "\\fs" + number(halfPoints(style.size));
        if (style.bold)
            out += "\\b";
        if (style.italic)
            out += "\\i";
        if (style.underline)
            out += "\\ul";
        if (style.color.isValid() && style.color != Qt::black)
            out += "\\cf" + number(colour(style.color));
        return out;
    }

    void framePosition(QByteArray &out, const QRectF &rect)
    {
        out += "\\pard\\plain\\phpg\\pvpg\\posx" + number(twips(rect.left())) + "\\posy" +
               number(twips(rect.top())) + "\\absw" + number(std::max(1, twips(rect.width()))) + "\\absh-" +
               number(std::max(1, twips(rect.height()))) + "\\nowrap\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0";
    }

    void shading(QByteArray &out, const QColor &fill)
    {
        const QByteArray index = number(colour(fill));
        out += "\\cbpat" + index + "\\cfpat" + index + "\\shading10000";
    }

    // A drawing shape placed on the page, behind the texts: 20 a line, 1 a rectangle. An invalid
    // fill or line colour leaves it out.
    void shape(int type, const QRectF &rect, const QColor &fill, const QColor &line, double lineWidth,
               bool flipped = false)
    {
        shapes_ += "{\\shp{\\*\\shpinst\\shpleft" + number(twips(rect.left())) + "\\shptop" +
                   number(twips(rect.top())) + "\\shpright" + number(twips(rect.right())) + "\\shpbottom" +
                   number(twips(rect.bottom())) + (flipped ? "\\shpfliph" : "") +
                   "\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shpz" +
                   number(shapeCount_++) + "{\\sp{\\sn shapeType}{\\sv " + number(type) + "}}";
        const auto property = [this](const char *name, const QByteArray &value) {
            shapes_ += QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
        };
        property("fFilled", fill.isValid() ? "1" : "0");
        if (fill.isValid())
            property("fillColor", shapeColour(fill));
        property("fLine", line.isValid() ? "1" : "0");
        if (line.isValid()) {
            property("lineColor", shapeColour(line));
            property("lineWidth", number(int(std::lround(std::max(lineWidth, 0.05) * kEmuPerMm))));
        }
        shapes_ += "}}";
    }

    void writeItem(QByteArray &out, const PageItem &item)
    {
        if (const QImage image = payloadImage(item); !image.isNull())
            writePicture(out, item, image);
        else if (item.kind == PageItem::Kind::Line)
            writeLine(out, item);
        else if (item.kind == PageItem::Kind::Rect)
            writeRect(item);
        else if (item.kind == PageItem::Kind::RichText)
            writeRichText(out, item);
        else if (item.kind == PageItem::Kind::Text || (item.kind != PageItem::Kind::Barcode && hasText(item)))
            writeText(out, item);
        else if (const QImage drawn = drawnItem(item); !drawn.isNull())
            writePicture(out, item, drawn);
    }

    // The fill the page shows under the middle of an item: that of the last filled box drawn before it.
    QColor fillUnder(const PageItem &item) const
    {
        QColor fill;
        for (const PageItem &under : page_->items) {
            if (&under == &item)
                break;
            const bool box = under.kind == PageItem::Kind::Rect || under.kind == PageItem::Kind::Text ||
                             under.kind == PageItem::Kind::RichText;
            if (box && under.style->fill.isValid() && under.rect.contains(item.rect.center()))
                fill = under.style->fill;
        }
        return fill;
    }

    // The box of the text, placed in its item as the page painter places it.
    QRectF textBox(const PageItem &item, double *lineHeightMm)
    {
        const ItemStyle &style = *item.style;
        const QRectF &r = item.rect;
        const int lines = lineCount(item);
        double line = lineHeight(style);
        Qt::Alignment vertical = style.alignment & (Qt::AlignVCenter | Qt::AlignBottom);
        if (line * lines > r.height()) {
            if (lines == 1 || line * lines * 0.85 <= r.height())
                line = r.height() / lines; // squeezed to the box, as the painter fits it
            else
                vertical = {}; // runs over the box from its top
        }
        *lineHeightMm = line;
        const double height = line * lines;
        const double top = vertical & Qt::AlignVCenter  ? r.center().y() - height / 2
                           : vertical & Qt::AlignBottom ? r.bottom() - height
                                                        : r.top();
        return QRectF(r.left() + kTextPadding, top, std::max(0.1, r.width() - 2 * kTextPadding), height);
    }

    void writeText(QByteArray &out, const PageItem &item)
    {
        const ItemStyle &style = *item.style;
        if (style.fill.isValid() || style.border)
            shape(1, item.rect, style.fill, style.border ? style.lineColor : QColor(), style.lineWidth);
        if (item.text.isEmpty())
            return;
        double line = 0;
        framePosition(out, textBox(item, &line));
        const QColor fill = style.fill.isValid() ? style.fill : fillUnder(item);
        if (fill.isValid())
            shading(out, fill);
        out += alignment(style.alignment) + "\\li0\\ri0\\sl-" + number(std::max(1, twips(line))) +
               "\\slmult0" + characterFormat(style) + ' ';
        appendText(out, item.text);
        out += "\\par\n";
    }

    // The part of a rich text on this page, each paragraph with its alignment and the gap above it,
    // each run with its look. Tables have no form here: such a text goes as the picture of its part.
    void writeRichText(QByteArray &out, const PageItem &item)
    {
        const RichTextData data = item.payload.value<RichTextData>();
        const auto document = richTextDocument(data.html, *item.style, item.rect.width());
        if (!document->rootFrame()->childFrames().isEmpty()) {
            if (const QImage drawn = drawnItem(item); !drawn.isNull())
                writePicture(out, item, drawn);
            return;
        }
        if (item.style->fill.isValid())
            shape(1, item.rect, item.style->fill, {}, 0);
        const QColor fill = item.style->fill.isValid() ? item.style->fill : fillUnder(item);
        const QRectF box = item.rect.adjusted(kTextPadding, kTextPadding, -kTextPadding, 0);
        double previousBottom = data.offset + kTextPadding; // mm into the text
        QAbstractTextDocumentLayout *layout = document->documentLayout();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout *text = block.layout();
            const double blockTop = layout->blockBoundingRect(block).top();
            int from = -1, to = -1;
            double top = 0, bottom = 0, line = 0;
            for (int i = 0; text && i < text->lineCount(); ++i) {
                const QTextLine l = text->lineAt(i);
                const double lineBottom = kTextPadding + (blockTop + l.y() + l.height()) / kLayoutDotsPerMm;
                if (lineBottom <= data.offset + 0.001 ||
                    lineBottom > data.offset + item.rect.height() + 0.001)
                    continue;
                if (from < 0) {
                    from = l.textStart();
                    top = lineBottom - l.height() / kLayoutDotsPerMm;
                    line = l.height() / kLayoutDotsPerMm;
                }
                to = l.textStart() + l.textLength();
                bottom = lineBottom;
            }
            if (from < 0)
                continue;
            framePosition(out, box);
            if (fill.isValid())
                shading(out, fill);
            out += alignment(block.blockFormat().alignment()) + "\\li0\\ri0\\sb" +
                   number(std::max(0, twips(top - previousBottom))) + "\\sl-" +
                   number(std::max(1, twips(line))) + "\\slmult0" + characterFormat(*item.style) + ' ';
            writeRuns(out, block, from, to, *item.style);
            out += "\\par\n";
            previousBottom = bottom;
        }
    }

    void writeRuns(QByteArray &out, const QTextBlock &block, int from, int to, const ItemStyle &base)
    {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position() - block.position());
            const int end = std::min(to, fragment.position() - block.position() + fragment.length());
            if (start >= end)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            ItemStyle style = base;
            if (format.hasProperty(QTextFormat::FontWeight))
                style.bold = format.fontWeight() >= QFont::Bold;
            if (format.hasProperty(QTextFormat::FontItalic))
                style.italic = format.fontItalic();
            if (format.hasProperty(QTextFormat::TextUnderlineStyle))
                style.underline = format.fontUnderline();
            if (format.fontPointSize() > 0)
                style.size = format.fontPointSize();
            if (!format.fontFamilies().toStringList().isEmpty())
                style.family = format.fontFamilies().toStringList().front();
            if (format.foreground().style() != Qt::NoBrush)
                style.color = format.foreground().color();
            out += '{' + characterFormat(style) + ' ';
            appendText(out, block.text().mid(start, end - start));
            out += '}';
        }
    }

    void writeLine(QByteArray &out, const PageItem &item)
    {
        const QRectF &r = item.rect;
        const bool horizontal = r.height() < 0.01, vertical = r.width() < 0.01;
        if (!horizontal && !vertical) { // no shape form kept: drawn as a picture
            if (const QImage drawn = drawnItem(item); !drawn.isNull())
                writePicture(out, item, drawn);
            return;
        }
        shape(20, r, {}, item.style->lineColor, item.style->lineWidth);
    }

    void writeRect(const PageItem &item)
    {
        const ItemStyle &style = *item.style;
        const bool framed = style.lineWidth > 0;
        if (!framed && !style.fill.isValid())
            return;
        shape(1, item.rect, style.fill, framed ? style.lineColor : QColor(), style.lineWidth);
    }

    void writePicture(QByteArray &out, const PageItem &item, const QImage &image)
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return;
        framePosition(out, item.rect);
        if (const QColor fill = fillUnder(item); fill.isValid())
            shading(out, fill); // seen through the picture's transparent parts
        out += "\\qc{\\pict\\pngblip\\picw" + number(image.width()) + "\\pich" + number(image.height()) +
               "\\picwgoal" + number(twips(item.rect.width())) + "\\pichgoal" +
               number(twips(item.rect.height())) + '\n';
        const QByteArray hex = png.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            out += hex.mid(i, 128);
            out += '\n';
        }
        out += "}\\par\n";
    }

    const Document &document_;
    QByteArray body_;
    QByteArray shapes_; // of the destination being written
    int shapeCount_ = 0;
    QStringList fonts_;
    std::vector<QRgb> colours_;
    QMap<QRgb, int> colourIndex_;
    const Page *page_ = nullptr;
};

} // namespace

QByteArray RtfExporter::toRtf(const Document &document)
{
    return RtfWriter(document).write();
}

bool RtfExporter::write(const Document &document, const QString &path, QString *error) const
{
    return writeExportDevice(
        path,
        [&](QIODevice &file, QString *why) {
            const QByteArray rtf = toRtf(document);
            if (file.write(rtf) == rtf.size())
                return true;
            *why = file.errorString();
            return false;
        },
        error);
}

} // namespace report
