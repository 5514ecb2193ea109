#include "platform/report/Picture.h"

#include <QFile>
#include <QPainter>

namespace report {

QImage loadPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return pictureFromBytes(file.readAll());
}

QImage pictureFromBytes(const QByteArray &bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

void paintPicture(QPainter &painter, const PageItem &item, const QRectF &box)
{
    const QImage image = item.payload.value<QImage>();
    if (image.isNull())
        return;
    QRectF target = box;
    if (item.style->keepAspect) { // keep the picture's proportions, centred in its box
        const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), size);
        target.moveCenter(box.center());
    }
    painter.drawImage(target, image);
}

} // namespace report
