#include "report_drawing.h"

#include "qlm_error.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

int ReportPixels(int dotsPerInch, int millimetres)
{
    return int(std::nearbyint(static_cast<long double>(dotsPerInch) / 25.4L * millimetres));
}

QFont ReportFont()
{
    // Courier New where it is installed; fontconfig gives its metric twin
    // Liberation Mono where not, and any fixed-pitch face as a last resort.
    QFont font(QStringLiteral("Courier New"), 9, QFont::Bold);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

void DrawReportPages(QPagedPaintDevice& device, const QList<ReportPage>& pages, int dpiX, int dpiY,
                     const QString& deviceLabel, bool& begun)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw QlmError(QStringLiteral("Не удалось начать печать на принтере \"%1\"").arg(deviceLabel));
    begun = true;
    painter.setFont(ReportFont());
    // Lines are placed by their top edge; the painter draws at the baseline.
    const int ascent = painter.fontMetrics().ascent();
    const int left = ReportPixels(dpiX, 10);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            throw QlmError(QStringLiteral("Ошибка принтера \"%1\": не удалось начать новую страницу, отчет не напечатан")
                               .arg(deviceLabel));
        }
        for (const ReportLine& line : pages[i].lines)
            painter.drawText(left, ReportPixels(dpiY, line.y) + ascent, line.text);
    }
    if (!painter.end())
        throw QlmError(QStringLiteral("Ошибка принтера \"%1\": отчет не напечатан").arg(deviceLabel));
}
