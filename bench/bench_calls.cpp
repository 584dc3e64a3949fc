// Appending one page of 20 calls to the calls tab's list when it is empty and when 49,980 calls
// are loaded (a user who has clicked "더보기" 2,499 times): the list must not slow down as it
// grows — the model alone, and the list on screen (its layout and paint after the append).
// The notifications feed is painted by the same list: a feed of 5,000 entries is built and
// scrolled as one of 60.
#include "benchutil.h"
#include "calls/callstab.h"
#include "calls/core/calllist.h"
#include "notifications/core/feed.h"
#include "notifications/feedtab.h"
#include "service/responsetable.h"
#include "service/textutil.h"
#include "widgets/paintedlist.h"

#include <QApplication>
#include <QDate>
#include <QListView>
#include <QScrollBar>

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

template <typename Append> static std::pair<double, double> earlyAndLate(int pages, Append append) {
    // The first ten appends (onto 0 … 180 calls) against the last ten (onto 49,800 … 49,980),
    // median against median.
    std::vector<double> early, late;
    for (int p = 0; p < pages; ++p) {
        const double ms = bench::medianMs(1, [&] { append(p); });
        if (p < 10)
            early.push_back(ms);
        else if (p >= pages - 10)
            late.push_back(ms);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(early), median(late)};
}

// An "alrim" answer of `entries` notifications, ten a day.
// One wheel step (35 px) and its paint, in the middle of the list.
static double scrollStepMs(QListView *v) {
    QScrollBar *bar = v->verticalScrollBar();
    const int middle = bar->maximum() / 2;
    int step = 0;
    return bench::medianMs(101, [&] {
        bar->setValue(middle + 35 * (++step % 4));
        (void)v->viewport()->grab();
    });
}

static tdx::ResponseTable feedOf(int entries) {
    QByteArray json = "{\"return\":[";
    const char *kinds[] = {"ooo_q", "velmo_a", "quotation_k", "trans_s"};
    for (int i = 0; i < entries; ++i)
        json += QStringLiteral("%1{\"rvalue\":\"%2\",\"a_date\":\"%3 09:00:00\","
                               "\"name\":\"%4\",\"seq\":\"%5\"}")
                    .arg(i ? QStringLiteral(",") : QString(), QLatin1String(kinds[i % 4]),
                         QDate(2026, 12, 11).addDays(-i / 10).toString(Qt::ISODate),
                         QString::fromUtf8(tdx::text::formEncode(
                             QStringLiteral("(주)늘푸른엔지니어링 김민준%1").arg(i).toUtf8())),
                         QString::number(i))
                    .toUtf8();
    tdx::ResponseTable t;
    tdx::flatten(json + "]}", t);
    return t;
}

static void benchFeed() {
    const auto feedOnScreen = [](tdx::notifications::FeedModel &m) {
        QListView *v = tdx::paintedList(QStringLiteral("alrimList"), nullptr);
        v->setModel(&m);
        v->setItemDelegate(new tdx::FeedDelegate(QCoreApplication::applicationDirPath(), v));
        v->resize(330, 440);
        v->show();
        return v;
    };
    const tdx::ResponseTable many = feedOf(5000), few = feedOf(60);
    tdx::notifications::FeedModel manyModel, fewModel;
    QListView *manyView = feedOnScreen(manyModel), *fewView = feedOnScreen(fewModel);
    // display_alrim_data: the rows set, laid out and the first screen painted.
    const auto build = [](tdx::notifications::FeedModel &m, QListView *v,
                          const tdx::ResponseTable &answer) {
        return bench::medianMs(5, [&] {
            m.setFeed(answer, {});
            v->doItemsLayout();
            (void)v->viewport()->grab();
        });
    };
    const double buildMany = build(manyModel, manyView, many);
    build(fewModel, fewView, few);
    bench::print("feedview_build_5k_ms", buildMany);
    const double scrollMany = scrollStepMs(manyView), scrollFew = scrollStepMs(fewView);
    bench::print("feedview_scroll_5k_ms", scrollMany);
    bench::print("feedview_scroll_5k_vs_60", scrollMany / scrollFew);
    delete manyView;
    delete fewView;
}

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const QDate today(2026, 12, 11);
    constexpr int kPages = 2500; // 50,000 calls
    std::vector<tdx::ResponseTable> pages(kPages);
    for (int p = 0; p < kPages; ++p)
        tdx::flatten(page(p * 20, today), pages[std::size_t(p)]);

    // One list grows page by page as "더보기" does.
    tdx::CallListModel model;
    const auto [early, late] = earlyAndLate(kPages, [&](int p) {
        model.appendPage(pages[std::size_t(p)], today);
        model.setMore(p + 1 < kPages);
    });
    bench::print("callpage_append_early_ms", early);
    bench::print("callpage_append_late_ms", late);
    bench::print("callpage_append_late_vs_early", late / early);

    // The same on screen: the tab's list, its delegate, shown at the tab's size; each append is
    // laid out and painted before the next.
    const auto listOnScreen = [](tdx::CallListModel &m) {
        QListView *v = tdx::paintedList(QStringLiteral("callList"), nullptr);
        v->setModel(&m);
        v->setItemDelegate(new tdx::CallDelegate(QCoreApplication::applicationDirPath(), v));
        v->resize(340, 440);
        v->show();
        return v;
    };
    tdx::CallListModel shown;
    QListView *view = listOnScreen(shown);
    const auto [viewEarly, viewLate] = earlyAndLate(kPages, [&](int p) {
        shown.appendPage(pages[std::size_t(p)], today);
        shown.setMore(p + 1 < kPages);
        view->doItemsLayout();
        (void)view->viewport()->grab(); // painted, whether or not a screen shows it
    });
    bench::print("callview_append_early_ms", viewEarly);
    bench::print("callview_append_late_ms", viewLate);
    bench::print("callview_append_late_vs_early", viewLate / viewEarly);

    // Scrolling: one wheel step (35 px) and its paint, in the middle of 50,000 calls and of 60.
    tdx::CallListModel few;
    for (int p = 0; p < 3; ++p)
        few.appendPage(pages[std::size_t(p)], today);
    QListView *small = listOnScreen(few);
    small->doItemsLayout();
    const double scrollMany = scrollStepMs(view), scrollFew = scrollStepMs(small);
    bench::print("callview_scroll_50k_ms", scrollMany);
    bench::print("callview_scroll_50k_vs_60", scrollMany / scrollFew);
    delete small;
    const bool whole = model.callCount() == kPages * 20 && shown.callCount() == kPages * 20;
    delete view;
    benchFeed();
    return whole ? 0 : 1;
}
