#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The records of the simulated telephone line: tab-separated fields, one record per line, UTF-8,
// with tab, newline, carriage return and backslash escaped by a backslash.
namespace protocol::linerecord {

inline QByteArray encode(const QStringList &fields) {
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            out += QLatin1Char('\t');
        for (QChar c : fields[i]) {
            if (c == QLatin1Char('\\'))
                out += QStringLiteral("\\\\");
            else if (c == QLatin1Char('\t'))
                out += QStringLiteral("\\t");
            else if (c == QLatin1Char('\n'))
                out += QStringLiteral("\\n");
            else if (c == QLatin1Char('\r'))
                out += QStringLiteral("\\r");
            else
                out += c;
        }
    }
    return out.toUtf8() + '\n';
}

inline QStringList decode(const QByteArray &line) {
    QStringList fields{QString()};
    const QString text = QString::fromUtf8(line);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\t')) {
            fields << QString();
        } else if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text[++i];
            fields.last() += n == QLatin1Char('t')   ? QChar(u'\t')
                             : n == QLatin1Char('n') ? QChar(u'\n')
                             : n == QLatin1Char('r') ? QChar(u'\r')
                                                     : n;
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

// No record of the line comes near this (the longest, an SMS, is a few KB): a longer one is
// dropped whole rather than held, however long it grows.
inline constexpr qsizetype kMaxRecord = 16 * 1024;

// Cuts the bytes of a connection into records, holding at most kMaxRecord of a record that has
// not ended yet. A longer record is dropped, and so is the rest of it up to its line break.
class Reader {
public:
    // Adds bytes; the complete records are taken with next().
    void feed(QByteArrayView bytes) {
        while (!bytes.isEmpty()) {
            const qsizetype nl = bytes.indexOf('\n');
            if (m_skipping) {
                if (nl < 0)
                    return;
                m_skipping = false;
                bytes = bytes.sliced(nl + 1);
                continue;
            }
            const QByteArrayView part = nl < 0 ? bytes : bytes.first(nl);
            if (m_partial.size() + part.size() > kMaxRecord) {
                m_partial.clear();
                ++m_dropped;
                m_skipping = nl < 0;
                bytes = nl < 0 ? QByteArrayView() : bytes.sliced(nl + 1);
                continue;
            }
            m_partial.append(part);
            if (nl < 0)
                return;
            m_records.push_back(std::exchange(m_partial, QByteArray()));
            bytes = bytes.sliced(nl + 1);
        }
    }
    bool hasNext() const { return m_next < m_records.size(); }
    QByteArray next() {
        QByteArray r = std::move(m_records[m_next++]);
        if (m_next == m_records.size()) {
            m_records.clear();
            m_next = 0;
        }
        return r;
    }
    // Records dropped for their length since the last call.
    int takeDropped() { return std::exchange(m_dropped, 0); }
    void clear() {
        m_partial.clear();
        m_records.clear();
        m_next = 0;
        m_skipping = false;
    }

private:
    QByteArray m_partial;
    QList<QByteArray> m_records;
    qsizetype m_next = 0;
    bool m_skipping = false;
    int m_dropped = 0;
};

} // namespace protocol::linerecord
