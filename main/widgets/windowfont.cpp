#include "main/widgets/windowfont.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

namespace vellumite {

namespace {

// The ink of a line of captions drawn in `font`: the sum of the darkness of its pixels.
qint64 inkOf(const QFont &font)
{
    const QString sample = QStringLiteral("Add Edit Find Delete");
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(sample) + 4, metrics.height() + 4, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(2, 2 + metrics.ascent(), sample);
    painter.end();
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            ink += 255 - line[x];
    }
    return ink;
}

} // namespace

QFont windowFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

bool drawsHeavier(const QFont &bold, const QFont &regular)
{
    // A bold face carries at least a tenth more ink than the regular one; the same glyphs drawn with
    // wider spacing carry none.
    return inkOf(bold) * 10 > inkOf(regular) * 11;
}

QFont boldWindowFont()
{
    QFont bold = windowFont();
    bold.setBold(true);
    if (drawsHeavier(bold, windowFont()))
        return bold;
    QFont fallback(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    fallback.setPixelSize(windowFont().pixelSize());
    fallback.setBold(true);
    return fallback;
}

void addTahomaFont()
{
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return;
    for (const char *path : { "/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf" }) {
        if (QFile::exists(QString::fromLatin1(path)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    }
}

} // namespace vellumite
