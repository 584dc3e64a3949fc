#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tdx {

struct Hosts;

// The road-name address search the customer card opens: one page of ten addresses at a time from
// the address host.
namespace address {

struct Found {
    QString road; // "roadAddr"
    QString lot;  // "jibunAddr"
    QString zip;  // "zipNo"
};

struct Page {
    bool ok = false; // the answer was read
    int total = 0;   // "totalCount"
    QList<Found> rows;
};

// The request's path and query: the word form-encoded from its code-page bytes.
QString queryPath(const QString &word, int page);
// The XML answer: the document element's first child holds "totalCount", every following child
// is one address.
Page parse(const QByteArray &xml);
// Pages of ten: total div 10 + 1.
inline int pageCount(int total) {
    return total / 10 + 1;
}

// The search with the word it was last started with and the page it shows.
class Search {
public:
    explicit Search(const Hosts &hosts) : m_hosts(hosts) {}

    // A new search from page 1 (an empty word searches nothing). A failed request or answer
    // leaves the last page as it was and returns false.
    bool start(const QString &word);
    // One page on or back within 1..page count, with the saved word; nothing before a search.
    bool next();
    bool previous();

    bool started() const { return m_started; }
    int page() const { return m_page; }
    int pages() const { return pageCount(m_last.total); }
    const Page &last() const { return m_last; }
    // "page/pages" as the page label shows it.
    QString pageLabel() const;

private:
    bool fetch(int page);

    const Hosts &m_hosts;
    QString m_word;
    int m_page = 1;
    bool m_started = false;
    Page m_last;
};

} // namespace address

} // namespace tdx
