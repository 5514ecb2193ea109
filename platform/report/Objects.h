#pragma once

#include "platform/report/Page.h"

#include <QImage>
#include <QTextDocument>
#include <memory>
#include <stdexcept>

class QPainter;

namespace report {

// A text the symbology cannot encode, or an unknown symbology; the message is for the user.
class BarcodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Encodes `text` with zint. Symbologies: "i2of5" (Interleaved 2 of 5; an odd count of digits gets a
// leading zero) and "code128". Throws BarcodeError.
BarcodeData encodeBarcode(const QString &symbology, const QString &text);

// The picture in a file or resource, or in bytes from a blob field; a null image when unreadable.
QImage loadPicture(const QString &path);
QImage pictureFromBytes(const QByteArray &bytes);

// Escapes a merged value so that data never becomes markup.
QString escapeHtml(const QString &text);

// A rich text laid out at a fixed resolution for a box `widthMm` wide, so that measuring and painting
// agree on every device. Its layout is in pixels of kRichTextPxPerMm.
inline constexpr double kRichTextPxPerMm = 720 / 25.4;
std::unique_ptr<QTextDocument> richTextDocument(const QString &html, const ItemStyle &style, double widthMm);
double richTextHeightMm(const QTextDocument &document);
// Where a part of the text that starts `fromMm` into it and has `roomMm` ends: under the last line that
// fits whole (or at the room's end when not even one line does), and the plain text of its lines.
struct RichTextCut
{
    double endMm = 0;
    QString text;
};
RichTextCut cutRichText(const QTextDocument &document, double fromMm, double roomMm);

void paintPicture(QPainter &painter, const PageItem &item, const QRectF &box);
void paintBarcode(QPainter &painter, const PageItem &item, const QRectF &box);
void paintChart(QPainter &painter, const PageItem &item, const QRectF &box, double dotsPerMm);
void paintRichText(QPainter &painter, const PageItem &item, const QRectF &box, double dotsPerMm);

} // namespace report
