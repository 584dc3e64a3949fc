/*
 * Helpers for the simulator's web answers: HTML escaping, a whole UTF-8 page around a body, a JSON
 * object whose members keep their given order, and a text field with separator and quote
 * characters removed.
 */
#include "officesim/html.h"

namespace officesim::html {

QString esc(const QString &text) {
    return text.toHtmlEscaped();
}

Response page(const QString &title, const QString &body, const QString &head) {
    // The title is escaped, but head and body are inserted as given.
    return Response::html(
        (QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + esc(title) +
         QStringLiteral("</title><style>body{font-family:sans-serif;margin:1.5em;font-size:14px}"
                        "td,th{border:1px solid #ccc;padding:3px 8px}table{border-collapse:"
                        "collapse;margin:.5em 0}button{margin:2px}</style>") +
         head + QStringLiteral("</head><body>") + body + QStringLiteral("</body></html>"))
            .toUtf8());
}

// Members are written in list order; duplicate keys appear twice.
QByteArray orderedJson(const QList<QPair<QString, QString>> &members) {
    QByteArray out = "{";
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i)
            out += ',';
        for (const QString *s : {&members[i].first, &members[i].second}) {
            out += '"';
            // Only a quote or backslash gets a backslash; every other character is copied as
            // UTF-8.
            for (const QChar c : *s) {
                if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                    out += '\\';
                out += QString(c).toUtf8();
            }
            out += '"';
            // Comparing addresses tells the key from the value, so only the key gets the colon.
            if (s == &members[i].first)
                out += ':';
        }
    }
    return out + '}';
}

// Commas, bars, quotes and backslashes become spaces, then simplified() trims and collapses runs
// of whitespace, e.g. "a,,b" becomes "a b".
QString field(const QString &text) {
    QString out = text;
    out.replace(QLatin1Char(','), QLatin1Char(' '));
    out.replace(QLatin1Char('|'), QLatin1Char(' '));
    out.replace(QLatin1Char('\''), QLatin1Char(' '));
    out.replace(QLatin1Char('"'), QLatin1Char(' '));
    out.replace(QLatin1Char('\\'), QLatin1Char(' '));
    return out.simplified();
}

} // namespace officesim::html
