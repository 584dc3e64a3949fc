/*
 * Provides two string helpers for embedded pages: quoting text for scripts, and testing whether a
 * page's path lies under the command path.
 */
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

bool EmbeddedBrowser::belowPath(const QUrl &address, const QString &prefix) {
    if (prefix.isEmpty())
        return true;
    // The path is taken fully encoded and decoded exactly once, so "%2F" in the address becomes a
    // real "/" here.
    const QString path = QUrl::fromPercentEncoding(address.path(QUrl::FullyEncoded).toUtf8());
    // "%252F" decoded once is "%2F": a server that decodes again reads another path.
    if (path.contains(QLatin1Char('%')) || path.contains(QLatin1Char('\\')))
        return false;
    const QStringList steps = path.split(QLatin1Char('/'));
    for (const QString &step : steps)
        if (step == QLatin1String(".") || step == QLatin1String(".."))
            return false;
    // This is a plain prefix test: with "/brisdel/call/", the path "/brisdel/call/x" passes but
    // "/brisdel/callx" does not.
    return path.startsWith(prefix);
}

} // namespace tdx
