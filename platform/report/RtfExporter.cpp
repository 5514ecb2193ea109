#include "platform/report/RtfExporter.h"

#include "platform/report/ExportLayout.h"
#include "platform/report/PagePainter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace report {
namespace {

constexpr double kTwipsPerMm = 1440 / 25.4;
constexpr double kPictureDotsPerMm = 300 / 25.4; // for items drawn into a picture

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

QByteArray number(int value)
{
    return QByteArray::number(value);
}

// Text in RTF: 7-bit characters as they are, the rest as \u with a '?' for readers without Unicode.
void appendText(QByteArray &out, const QString &text)
{
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code == '\\' || code == '{' || code == '}') {
            out += '\\';
            out += char(code);
        } else if (code == '\n') {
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
    explicit RtfWriter(const Document &document)
        : document_(document), furniture_(findPageFurniture(document))
    {
        body_.reserve(1 << 20);
    }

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

    void writePage(const Page &page, bool first)
    {
        body_ += first ? "\\sectd" : "\\sect\\sectd";
        body_ += "\\sbkpage\\pgwsxn" + number(twips(page.size.width())) + "\\pghsxn" +
                 number(twips(page.size.height()));
        if (page.size.width() > page.size.height())
            body_ += "\\lndscpsxn";
        writeFurniture(page);
        backgrounds_ = bandBackgrounds(page);
        for (const PageItem &item : page.items)
            if (!furniture_.contains(item.band))
                writeItem(item);
        body_ += "\\pard\\plain\\fs2\\par\n";
    }

    // Header and footer as plain paragraphs, one per printed line, the items placed on tab stops.
    void writeFurniture(const Page &page)
    {
        std::vector<PrintedLine> header, footer;
        for (PrintedLine &line : printedLines(page)) {
            if (furniture_.headers.contains(line.front()->band))
                header.push_back(std::move(line));
            else if (furniture_.footers.contains(line.front()->band))
                footer.push_back(std::move(line));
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
        if (!header.empty())
            writePlainLines("\\header", header, left);
        if (!footer.empty())
            writePlainLines("\\footer", footer, left);
    }

    void writePlainLines(const char *destination, const std::vector<PrintedLine> &lines, double left)
    {
        body_ += "{";
        body_ += destination;
        for (const PrintedLine &line : lines) {
            body_ += "\\pard\\plain\\f" + number(font(line.front()->style.family)) + "\\fs" +
                     number(int(std::lround(line.front()->style.size * 2)));
            QByteArray tabs, text;
            double lastStop = 0;
            for (const PageItem *item : line) {
                const Qt::Alignment align = item->style.alignment;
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
                appendText(text, item->text);
            }
            body_ += tabs + ' ' + text + "\\par\n";
        }
        body_ += "}\n";
    }

    void framePosition(const QRectF &rect)
    {
        body_ += "\\pard\\plain\\phpg\\pvpg\\posx" + number(twips(rect.left())) + "\\posy" +
                 number(twips(rect.top())) + "\\absw" + number(std::max(1, twips(rect.width()))) + "\\absh-" +
                 number(std::max(1, twips(rect.height()))) + "\\nowrap\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0";
    }

    void shading(const QColor &fill)
    {
        const QByteArray index = number(colour(fill));
        body_ += "\\cbpat" + index + "\\cfpat" + index + "\\shading10000";
    }

    void border(const char *sides, double width, const QColor &color)
    {
        body_ += sides;
        body_ +=
            "\\brdrs\\brdrw" + number(std::clamp(twips(width), 1, 75)) + "\\brdrcf" + number(colour(color));
    }

    void writeItem(const PageItem &item)
    {
        if (const QImage image = payloadImage(item); !image.isNull())
            writePicture(item, image);
        else if (item.kind == PageItem::Kind::Line)
            writeLine(item);
        else if (item.kind == PageItem::Kind::Rect)
            writeRect(item);
        else if (item.kind == PageItem::Kind::Text || hasText(item))
            writeText(item);
        else if (const QImage drawn = drawnItem(item); !drawn.isNull())
            writePicture(item, drawn);
    }

    void writeText(const PageItem &item)
    {
        const ItemStyle &style = item.style;
        const QColor fill = style.fill.isValid() ? style.fill : fillBehind(backgrounds_, item);
        if (item.text.isEmpty() && !fill.isValid() && !style.border)
            return;
        framePosition(item.rect);
        if (fill.isValid())
            shading(fill);
        if (style.border)
            border("\\box", style.lineWidth, style.lineColor);
        const Qt::Alignment align = style.alignment;
        body_ += align & Qt::AlignRight     ? "\\qr"
                 : align & Qt::AlignHCenter ? "\\qc"
                 : align & Qt::AlignJustify ? "\\qj"
                                            : "\\ql";
        const int padding = twips(kTextPadding);
        body_ += "\\li" + number(padding) + "\\ri" + number(padding);
        const double lineHeight = style.size * 1.2 / 72 * 25.4; // mm
        if (!style.wrap && (align & Qt::AlignVCenter) && !item.text.contains('\n') &&
            item.rect.height() > lineHeight)
            body_ += "\\sb" + number(twips((item.rect.height() - lineHeight) / 2));
        body_ += "\\f" + number(font(style.family)) + "\\fs" + number(int(std::lround(style.size * 2)));
        if (style.bold)
            body_ += "\\b";
        if (style.italic)
            body_ += "\\i";
        if (style.underline)
            body_ += "\\ul";
        if (style.color.isValid() && style.color != Qt::black)
            body_ += "\\cf" + number(colour(style.color));
        body_ += ' ';
        appendText(body_, item.text);
        body_ += "\\par\n";
    }

    // A frame as thin as the line with the line as its border.
    void writeLine(const PageItem &item)
    {
        const QRectF &r = item.rect;
        const bool horizontal = r.height() < 0.01, vertical = r.width() < 0.01;
        if (!horizontal && !vertical) { // no frame form: drawn as a picture
            if (const QImage drawn = drawnItem(item); !drawn.isNull())
                writePicture(item, drawn);
            return;
        }
        framePosition(QRectF(r.left(), r.top(), horizontal ? r.width() : 0.1, vertical ? r.height() : 0.1));
        border(horizontal ? "\\brdrt" : "\\brdrl", item.style.lineWidth, item.style.lineColor);
        body_ += "\\fs2 \\par\n";
    }

    void writeRect(const PageItem &item)
    {
        const ItemStyle &style = item.style;
        const bool framed = style.border || style.lineWidth > 0;
        if (!framed)
            return; // a band's background: its fill goes to the texts on it
        framePosition(item.rect);
        if (style.fill.isValid())
            shading(style.fill);
        border("\\box", style.lineWidth, style.lineColor);
        body_ += "\\fs2 \\par\n";
    }

    void writePicture(const PageItem &item, const QImage &image)
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return;
        framePosition(item.rect);
        body_ += "\\qc{\\pict\\pngblip\\picw" + number(image.width()) + "\\pich" + number(image.height()) +
                 "\\picwgoal" + number(twips(item.rect.width())) + "\\pichgoal" +
                 number(twips(item.rect.height())) + '\n';
        const QByteArray hex = png.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            body_ += hex.mid(i, 128);
            body_ += '\n';
        }
        body_ += "}\\par\n";
    }

    const Document &document_;
    PageFurniture furniture_;
    QByteArray body_;
    QStringList fonts_;
    std::vector<QRgb> colours_;
    QMap<QRgb, int> colourIndex_;
    std::vector<const PageItem *> backgrounds_;
};

} // namespace

QByteArray RtfExporter::toRtf(const Document &document)
{
    return RtfWriter(document).write();
}

bool RtfExporter::write(const Document &document, const QString &path, QString *error) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(toRtf(document)) < 0 ||
        !file.flush()) {
        if (error)
            *error =
                QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace report
