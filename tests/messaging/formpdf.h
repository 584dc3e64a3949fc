#pragma once

#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

namespace tdx::test {

// A one-page PDF with the lines drawn one under the other in a Korean font, as the portals print.
inline bool koreanPdf(const QString &path, const QStringList &lines) {
    const int id = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf"));
    if (id < 0)
        return false;
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter p(&writer);
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(11);
    p.setFont(font);
    int y = 40;
    for (const QString &line : lines) {
        p.drawText(40, y, line);
        y += 18;
    }
    return p.end();
}

} // namespace tdx::test
