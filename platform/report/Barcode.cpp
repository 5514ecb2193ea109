#include "platform/report/Barcode.h"

#include "platform/report/TextMetrics.h"

#include <QPainter>
#include <zint.h>

namespace report {
namespace {

struct Symbology
{
    const char *name;
    int zint;
    const char *title;
};

const Symbology kSymbologies[] = {
    {"i2of5", BARCODE_C25INTER, "Interleaved 2 of 5"},
    {"code128", BARCODE_CODE128, "Code 128"},
};

class ZintSymbol
{
public:
    ZintSymbol() : symbol_(ZBarcode_Create()) {}
    ~ZintSymbol() { ZBarcode_Delete(symbol_); }
    ZintSymbol(const ZintSymbol &) = delete;
    ZintSymbol &operator=(const ZintSymbol &) = delete;
    zint_symbol *operator->() const { return symbol_; }
    zint_symbol *get() const { return symbol_; }

private:
    zint_symbol *symbol_;
};

QString unencodable(const QString &text, const QString &symbology)
{
    if (text.isEmpty())
        return QStringLiteral("Um texto vazio não pode ser codificado em %1.").arg(symbology);
    return QStringLiteral("O texto \"%1\" não pode ser codificado em %2.").arg(text, symbology);
}

} // namespace

BarcodeData encodeBarcode(const QString &symbology, const QString &text)
{
    const Symbology *found = nullptr;
    for (const Symbology &s : kSymbologies)
        if (symbology.compare(s.name, Qt::CaseInsensitive) == 0)
            found = &s;
    if (!found)
        throw BarcodeError(
            QStringLiteral("Tipo de código de barras desconhecido: \"%1\".").arg(symbology).toStdString());
    BarcodeData data;
    data.symbology = QString::fromLatin1(found->name);
    data.text = text;
    if (found->zint == BARCODE_C25INTER && text.size() % 2 == 1)
        data.text.prepend('0');
    const QByteArray bytes = data.text.toUtf8();
    ZintSymbol symbol;
    symbol->symbology = found->zint;
    symbol->show_hrt = 0;
    symbol->input_mode = UNICODE_MODE;
    const int status =
        text.isEmpty() ? ZINT_ERROR_INVALID_DATA
                       : ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.data()),
                                         int(bytes.size()));
    if (status >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        throw BarcodeError(unencodable(text, QString::fromLatin1(found->title)).toStdString());
    data.size = QSizeF(symbol->vector->width, symbol->vector->height);
    for (const zint_vector_rect *rect = symbol->vector->rectangles; rect; rect = rect->next)
        data.bars.emplace_back(rect->x, rect->y, rect->width, rect->height);
    return data;
}

void paintBarcode(QPainter &painter, const PageItem &item, const QRectF &box)
{
    const BarcodeData data = item.payload.value<BarcodeData>();
    if (data.size.isEmpty())
        return;
    QRectF bars = box;
    QFont font;
    if (data.humanReadable) {
        font = itemFont(*item.style);
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        bars.setBottom(box.bottom() - metrics.height());
        painter.setPen(Qt::black);
        painter.drawText(QRectF(box.left(), bars.bottom(), box.width(), metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, data.text);
    }
    const double sx = bars.width() / data.size.width();
    const double sy = bars.height() / data.size.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF &bar : data.bars)
        painter.drawRect(QRectF(bars.left() + bar.x() * sx, bars.top() + bar.y() * sy, bar.width() * sx,
                                bar.height() * sy));
}

} // namespace report
