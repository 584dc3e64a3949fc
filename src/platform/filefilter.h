#pragma once

#include <QString>
#include <QStringList>

namespace tdx {

// The windows write their filters as the office program's dialogs take them: "description|
// pattern;pattern;" pairs ("xls files |*.xls;*.xlsx;"). A Qt dialog reads only
// "description (pattern pattern)" entries joined by ";;": anything else it takes word by word as
// file names, and the files the user wants do not show.
inline QString qtFileFilter(const QString &filter) {
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        patterns.removeAll(QString());
        entries << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace tdx
