#include "platform/gui/embeddedbrowser.h"

namespace tdx {

QString jsString(const QString &text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\'' || u == u'\\')
            out += QLatin1Char('\\');
        if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == 0x7f) {
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
            continue;
        }
        out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace tdx
