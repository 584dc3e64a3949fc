// Appending one page of 20 calls to the calls tab's list when it is empty and when 49,980 calls
// are loaded (a user who has clicked "더보기" 2,499 times): the list must not slow down as it
// grows.
#include "benchutil.h"
#include "calls/core/calllist.h"
#include "service/responsetable.h"
#include "service/textutil.h"

#include <QCoreApplication>
#include <QDate>

// A "callhistory" answer of 20 calls starting at call `first`, ten calls a day, newest first.
static QByteArray page(int first, const QDate &today) {
    QByteArray out = "{\"return\":[";
    for (int r = 0; r < 20; ++r) {
        const int n = first + r;
        const QString fields[][2] = {
            {QStringLiteral("c_num"), QString::number(n)},
            {QStringLiteral("u_num"), QStringLiteral("1")},
            {QStringLiteral("c_date_y"),
             today.addDays(-n / 10).toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("c_flag"), QString::number(n % 3)},
            {QStringLiteral("c_content"),
             n % 4 ? QString() : QStringLiteral("부가세 신고 자료 요청[enter]재통화")},
            {QStringLiteral("c_com"), n % 2 ? QString() : QStringLiteral("(주)늘푸른엔지니어링")},
            {QStringLiteral("c_tel"), QStringLiteral("010%1").arg(20000000 + n)},
            {QStringLiteral("c_date_m"), QStringLiteral("%1:%2:00")
                                             .arg(9 + n % 9, 2, 10, QLatin1Char('0'))
                                             .arg(n % 60, 2, 10, QLatin1Char('0'))},
        };
        out += r ? ",{" : "{";
        for (int f = 0; f < 8; ++f) {
            out += '"' + fields[f][0].toUtf8() + "\":\"" +
                   tdx::text::formEncode(fields[f][1].toUtf8()) + '"';
            if (f < 7)
                out += ',';
        }
        out += '}';
    }
    return out + "]}";
}

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QDate today(2026, 12, 11);
    constexpr int kPages = 2500; // 50,000 calls
    std::vector<tdx::ResponseTable> pages(kPages);
    for (int p = 0; p < kPages; ++p)
        tdx::flatten(page(p * 20, today), pages[std::size_t(p)]);

    // One list grows page by page as "더보기" does. The first ten appends (onto 0 … 180 calls)
    // are set against the last ten (onto 49,800 … 49,980), median against median.
    std::vector<double> early, late;
    tdx::CallListModel model;
    for (int p = 0; p < kPages; ++p) {
        const double ms = bench::medianMs(1, [&] {
            model.appendPage(pages[std::size_t(p)], today);
            model.setMore(p + 1 < kPages);
        });
        if (p < 10)
            early.push_back(ms);
        else if (p >= kPages - 10)
            late.push_back(ms);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    bench::print("callpage_append_early_ms", median(early));
    bench::print("callpage_append_late_ms", median(late));
    bench::print("callpage_append_late_vs_early", median(late) / median(early));
    return model.callCount() == kPages * 20 ? 0 : 1;
}
