/*
 * Answers the address search route from a fixed in-memory table. The query is split into
 * form-encoded values decoded from CP949, and the search word into space-separated terms. Every
 * address that holds all the terms in its road, lot or building text counts as a match. The
 * matches are cut into pages of ten by the requested page number and written as an XML document
 * holding the total, the page and one element per shown address.
 */
#include "officesim/address.h"

#include "officesim/encoding.h"
#include "officesim/html.h"
#include "officesim/server.h"

#include <QList>
#include <QStringList>

namespace officesim {

namespace {

// One searchable address; only road, lot and zip go into the answer.
struct Address {
    QString road;     // "roadAddr"
    QString lot;      // "jibunAddr"
    QString zip;      // "zipNo"
    QString building; // searched too, not answered on its own
};

// Built once, on the first call, by the function-local static and shared by every later request: 7
// fixed entries plus 20 generated ones, 27 in all.
const QList<Address> &addresses() {
    static const QList<Address> all = [] {
        QList<Address> a = {
            {QStringLiteral("서울특별시 종로구 세종대로 209 (세종로)"),
             QStringLiteral("서울특별시 종로구 세종로 77-6 정부서울청사"), QStringLiteral("03171"),
             QStringLiteral("정부서울청사")},
            {QStringLiteral("서울특별시 중구 세종대로 110 (태평로1가)"),
             QStringLiteral("서울특별시 중구 태평로1가 31 서울특별시청"), QStringLiteral("04524"),
             QStringLiteral("서울특별시청")},
            {QStringLiteral("서울특별시 용산구 서빙고로 137 (용산동6가)"),
             QStringLiteral("서울특별시 용산구 용산동6가 168-6 국립중앙박물관"),
             QStringLiteral("04383"), QStringLiteral("국립중앙박물관")},
            {QStringLiteral("서울특별시 마포구 월드컵북로 396 (상암동)"),
             QStringLiteral("서울특별시 마포구 상암동 1595 누리꿈스퀘어"), QStringLiteral("03925"),
             QStringLiteral("누리꿈스퀘어")},
            {QStringLiteral("서울특별시 강남구 테헤란로 152 (역삼동)"),
             QStringLiteral("서울특별시 강남구 역삼동 737 강남파이낸스센터"),
             QStringLiteral("06236"), QStringLiteral("강남파이낸스센터")},
            {QStringLiteral("부산광역시 해운대구 센텀중앙로 55 (우동)"),
             QStringLiteral("부산광역시 해운대구 우동 1470 경남정보대학교 센텀캠퍼스"),
             QStringLiteral("48058"), QStringLiteral("센텀캠퍼스")},
            {QStringLiteral("경기도 성남시 분당구 판교역로 235 (삼평동)"),
             QStringLiteral("경기도 성남시 분당구 삼평동 681 에이치스퀘어 엔동"),
             QStringLiteral("13494"), QStringLiteral("에이치스퀘어")},
        };
        // A long road, for answers of several pages: buildings along 세종대로.
        for (int n = 1; n <= 20; ++n)
            a.append({QStringLiteral("서울특별시 중구 세종대로 %1 (남대문로5가)").arg(n * 2 + 1),
                      QStringLiteral("서울특별시 중구 남대문로5가 %1").arg(100 + n),
                      QStringLiteral("045%1").arg(10 + n),
                      QStringLiteral("세종빌딩 %1호관").arg(n)});
        // For n = 1 the loop gives road number 3, lot 101, zip "04511" and building 1호관; for n =
        // 20 it gives 41, 120 and "04530". Searching "세종대로" matches these 20 and two fixed
        // entries, 22 in all, which makes three pages.
        return a;
    }();
    return all;
}

// The query as the card sends it: values form-encoded from the Windows Korean code page.
QHash<QString, QString> queryValues(const QByteArray &rawQuery) {
    QHash<QString, QString> values;
    // A pair without '=' is dropped. '+' becomes a space before percent-decoding, so an encoded
    // %2B stays a plus. Keys stay raw Latin-1, and a repeated key keeps its last value because
    // QHash::insert replaces.
    for (const QByteArray &pair : rawQuery.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            continue;
        QByteArray raw = pair.mid(eq + 1);
        raw.replace('+', ' ');
        values.insert(QString::fromLatin1(pair.left(eq)),
                      cp949::decode(QByteArray::fromPercentEncoding(raw)));
    }
    return values;
}

// True only if every term occurs, case-sensitively, in at least one of road, lot or building; an
// empty term list gives true, which the caller guards against.
bool matches(const Address &a, const QStringList &terms) {
    for (const QString &t : terms)
        if (!a.road.contains(t) && !a.lot.contains(t) && !a.building.contains(t))
            return false;
    return true;
}

} // namespace

void installAddressSearch(Server &server) {
    server.route(QStringLiteral("/etc/addr/draddr_api.php"), [](const Request &r) {
        const QHash<QString, QString> v = queryValues(r.rawQuery);
        // An absent or blank search word leaves terms empty; the check below then finds nothing,
        // so the answer has totalCount 0.
        const QStringList terms =
            v.value(QStringLiteral("searchWord")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = false;
        int page = v.value(QStringLiteral("currentPage")).toInt(&ok);
        // A missing, non-numeric, zero or negative page falls back to 1.
        if (!ok || page < 1)
            page = 1;
        QList<const Address *> found;
        for (const Address &a : addresses())
            if (!terms.isEmpty() && matches(a, terms))
                found.append(&a);
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><results><common>"
                                     "<totalCount>%1</totalCount><currentPage>%2</currentPage>"
                                     "<countPerPage>10</countPerPage></common>")
                          .arg(found.size())
                          .arg(page);
        // Page p shows matches (p-1)*10 through p*10-1. For example, page 3 of 22 matches shows
        // indices 20 and 21, and a page past the end shows none while still reporting the total.
        for (qsizetype i = qsizetype(page - 1) * 10; i < found.size() && i < qsizetype(page) * 10;
             ++i)
            xml += QStringLiteral("<juso><roadAddr>%1</roadAddr><jibunAddr>%2</jibunAddr>"
                                  "<zipNo>%3</zipNo></juso>")
                       .arg(html::esc(found[i]->road), html::esc(found[i]->lot),
                            html::esc(found[i]->zip));
        xml += QStringLiteral("</results>");
        // The content type is replaced after building the text response, so the answer is labelled
        // as UTF-8 XML, matching the declaration and toUtf8.
        Response out = Response::text(xml.toUtf8());
        out.contentType = "text/xml; charset=utf-8";
        return out;
    });
}

} // namespace officesim
