/*
 * Paints the logo into a pixmap: a gradient background, a drop at the left and two lines of text
 * beside it. Nearly all measures are fractions of the height, so the width only decides how much
 * room the text gets.
 */
#include "logo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap MakeLogo(int width, int height, qreal devicePixelRatio)
{
    // Allocated in device pixels but painted in window units: 200 × 50 at ratio 2 gives 400 × 100
    // real pixels, while the coordinates below still run to 200 and 50.
    QPixmap pixmap(QSize(width, height) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x0b, 0x3d, 0x91));
    sky.setColorAt(1, QColor(0x1e, 0x88, 0xe5));
    painter.fillRect(QRect(0, 0, width, height), sky);

    // A drop: a circle below, a point above.
    const qreal cx = height * 0.55, r = height * 0.26, top = height * 0.1;
    QPainterPath drop;
    drop.moveTo(cx, top);
    drop.cubicTo(cx + r * 0.2, top + r * 0.9, cx + r, height * 0.45, cx + r, height * 0.62);
    // At height 100 the circle is centred on (55, 62) with radius 26; the arc runs clockwise from
    // (81, 62) through the bottom to (29, 62), where the last curve starts.
    drop.arcTo(cx - r, height * 0.62 - r, 2 * r, 2 * r, 0, -180);
    drop.cubicTo(cx - r, height * 0.45, cx - r * 0.2, top + r * 0.9, cx, top);
    QLinearGradient water(0, top, 0, height);
    water.setColorAt(0, QColor(0xb3, 0xe5, 0xfc));
    water.setColorAt(1, QColor(0x29, 0xb6, 0xf6));
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(water);
    painter.drawPath(drop);

    QFont title(QStringLiteral("Tahoma"));
    title.setPixelSize(height / 3);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    const QRect textArea(int(cx + r + 10), 0, width - int(cx + r + 14), height);
    painter.drawText(textArea.adjusted(0, 4, 0, -height / 2 + 6), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("QLM-A"));
    QFont subtitle(QStringLiteral("Tahoma"));
    subtitle.setPixelSize(height / 6);
    painter.setFont(subtitle);
    painter.drawText(textArea.adjusted(0, height / 2 + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("статистика расходомера"));
    return pixmap;
}
