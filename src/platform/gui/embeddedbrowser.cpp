#include "platform/gui/embeddedbrowser.h"

namespace tdx {

bool EmbeddedBrowser::belowPath(const QUrl &address, const QString &prefix) {
    if (prefix.isEmpty())
        return true;
    const QString path = QUrl::fromPercentEncoding(address.path(QUrl::FullyEncoded).toUtf8());
    // "%252F" decoded once is "%2F": a server that decodes again reads another path.
    if (path.contains(QLatin1Char('%')) || path.contains(QLatin1Char('\\')))
        return false;
    const QStringList steps = path.split(QLatin1Char('/'));
    for (const QString &step : steps)
        if (step == QLatin1String(".") || step == QLatin1String(".."))
            return false;
    return path.startsWith(prefix);
}

} // namespace tdx
