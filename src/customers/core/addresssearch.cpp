/*
 * Road-name address lookup: queryPath builds the request, parse turns the XML answer into a Page,
 * and Search keeps the word, the current page number and the last good Page so the card can step
 * through results. A page is adopted only when both the request and the parse succeed.
 */
#include "customers/core/addresssearch.h"

#include "platform/hosts.h"
#include "service/codec.h"
#include "service/httpclient.h"
#include "service/textutil.h"

#include <QXmlStreamReader>

namespace tdx::address {

namespace {
constexpr int kTimeoutMs = 7000;
} // namespace

QString queryPath(const QString &word, int page) {
    return QStringLiteral("/etc/addr/draddr_api.php?searchWord=") +
           QString::fromLatin1(text::formEncode(cp949::encode(word))) +
           QStringLiteral("&currentPage=") + QString::number(page);
}

Page parse(const QByteArray &xml) {
    Page out;
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement())
        return out;
    int child = 0;
    while (r.readNextStartElement()) {
        Found f;
        bool total = false;
        while (r.readNextStartElement()) {
            const QStringView name = r.name();
            const QString value = r.readElementText(QXmlStreamReader::SkipChildElements);
            if (child == 0 && name == u"totalCount") {
                out.total = value.trimmed().toInt();
                total = true;
            } else if (name == u"roadAddr") {
                f.road = value;
            } else if (name == u"jibunAddr") {
                f.lot = value;
            } else if (name == u"zipNo") {
                f.zip = value;
            }
        }
        // A first child without totalCount makes the whole answer unreadable; ok stays false.
        if (child == 0 && !total)
            return {};
        // The first child holds only the count and adds no row.
        if (child > 0)
            out.rows.append(f);
        ++child;
    }
    if (r.hasError() || child == 0)
        return {};
    out.ok = true;
    return out;
}

bool Search::start(const QString &word) {
    if (word.trimmed().isEmpty())
        return false;
    m_word = word;
    // Set before fetching, so next and previous work with this word even if this first request
    // fails.
    m_started = true;
    return fetch(1);
}

bool Search::next() {
    // e.g. total 25 gives 3 pages; on page 3 this returns false without a request.
    if (!m_started || m_page >= pages())
        return false;
    return fetch(m_page + 1);
}

bool Search::previous() {
    if (!m_started || m_page <= 1)
        return false;
    return fetch(m_page - 1);
}

QString Search::pageLabel() const {
    return QString::number(m_page) + QLatin1Char('/') + QString::number(pages());
}

bool Search::fetch(int page) {
    const HttpReply reply =
        HttpClient(m_hosts).get(m_hosts.addressUrl(queryPath(m_word, page)), kTimeoutMs);
    if (!reply.ok)
        return false;
    Page p = parse(reply.body);
    if (!p.ok)
        return false;
    // m_page moves only here, so a failed fetch keeps the old page number and its rows together.
    m_last = std::move(p);
    m_page = page;
    return true;
}

} // namespace tdx::address
