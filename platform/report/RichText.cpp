#include "platform/report/RichText.h"

#include "platform/report/TextMetrics.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

namespace report {

QString escapeHtml(const QString &text)
{
    return text.toHtmlEscaped().replace('\n', QStringLiteral("<br/>"));
}

std::unique_ptr<QTextDocument> richTextDocument(const QString &html, const ItemStyle &style, double widthMm)
{
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(layoutDevice());
    document->setDefaultFont(itemFont(style));
    document->setDocumentMargin(0); // the layout would scale it as screen pixels; padding is added here
    document->setHtml(html);
    document->setTextWidth(std::max(1.0, (widthMm - 2 * kTextPadding) * kLayoutDotsPerMm));
    return document;
}

double richTextHeightMm(const QTextDocument &document)
{
    return document.size().height() / kLayoutDotsPerMm + 2 * kTextPadding;
}

RichTextCut cutRichText(const QTextDocument &document, double fromMm, double roomMm)
{
    RichTextCut cut;
    QStringList lines;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *text = block.layout();
        const double top = layout->blockBoundingRect(block).top();
        for (int i = 0; text && i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            const double bottom = kTextPadding + (top + line.y() + line.height()) / kLayoutDotsPerMm;
            if (bottom <= fromMm + 0.001)
                continue;
            if (bottom > fromMm + roomMm + 0.001)
                break;
            cut.endMm = bottom;
            lines << block.text().mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    if (cut.endMm <= fromMm)
        cut.endMm = fromMm + roomMm;
    cut.text = lines.join('\n');
    return cut;
}

void paintRichText(QPainter &painter, const PageItem &item, const QRectF &box, double dotsPerMm)
{
    if (item.style->fill.isValid())
        painter.fillRect(box, item.style->fill);
    const RichTextData data = item.payload.value<RichTextData>();
    const auto document = richTextDocument(data.html, *item.style, item.rect.width());
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.translate(box.topLeft() + QPointF(kTextPadding, kTextPadding - data.offset) * dotsPerMm);
    const double scale = dotsPerMm / kLayoutDotsPerMm;
    painter.scale(scale, scale);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, item.style->color);
    context.clip =
        QRectF(0, (data.offset - kTextPadding) * kLayoutDotsPerMm, box.width() / scale, box.height() / scale);
    document->documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace report
