// The notice list with 10,000 customers: filling its rows from a whole-directory answer, and
// exporting them to an .xlsx file.
#include "benchutil.h"
#include "messaging/core/noticeexport.h"
#include "messaging/core/noticelist.h"
#include "service/responsetable.h"
#include "service/textutil.h"

#include <QCoreApplication>
#include <QTemporaryDir>

// A "customer" answer of n customers with the columns the list reads.
static QByteArray directory(int n) {
    // The nine column names pair by index with the nine values built for each row below, so both
    // arrays must keep the same order and length.
    const char *names[] = {"m_com",    "m_gubun",  "m_hp_ceo",   "m_tel", "m_hp",
                           "m_comNum", "m_corNum", "m_name_ceo", "u_num"};
    QByteArray out = "{\"return\":[";
    for (int r = 0; r < n; ++r) {
        // Each value carries the row number so every customer differs; for r = 7, m_comNum becomes
        // "107-07-10007" (100 + 7 % 900, then 7 % 100 padded to two digits, then 10000 + 7),
        // m_gubun is 1 and u_num is 2.
        const QString values[] = {QStringLiteral("(주)늘푸른엔지니어링 %1").arg(r),
                                  QString::number(r % 2),
                                  QStringLiteral("02%1").arg(26000000 + r),
                                  QStringLiteral("010%1").arg(20000000 + r),
                                  QStringLiteral("010%1").arg(30000000 + r),
                                  QStringLiteral("%1-%2-%3")
                                      .arg(100 + r % 900)
                                      .arg(r % 100, 2, 10, QLatin1Char('0'))
                                      .arg(10000 + r),
                                  QString(),
                                  QStringLiteral("김대표"),
                                  QString::number(r % 5)};
        out += r ? ",{" : "{";
        for (int f = 0; f < 9; ++f) {
            // Each value is form-encoded before it goes between quotes, as in the other answers
            // these benchmarks build.
            out += '"' + QByteArray(names[f]) + "\":\"" +
                   tdx::text::formEncode(values[f].toUtf8()) + '"';
            if (f < 8)
                out += ',';
        }
        out += '}';
    }
    return out + "]}";
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    using namespace tdx::notice;
    tdx::ResponseTable t;
    // The answer is flattened once, before the clock runs, so only filling the list is timed.
    tdx::flatten(directory(10000), t);
    NoticeList list;
    // Each of the five runs sets the rows again from the table and then ticks every row one call
    // at a time, so the time covers directoryRows, setRows and 10,000 setTick calls.
    bench::print("noticelist_fill_ms", bench::medianMs(5, [&] {
                     list.setRows(directoryRows(t, false, {}));
                     for (int i = 0; i < list.rowCount(); ++i)
                         list.setTick(i, true);
                 }));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("accountbank.xlsx"));
    // The three runs overwrite the same file with the rows as the last fill left them; a failed
    // write is only printed and the run goes on.
    bench::print("noticelist_export_ms", bench::medianMs(3, [&] {
                     if (!writeWorkbook(file, NoticeList::exportHeader(), list.exportRows()))
                         std::printf("export failed\n");
                 }));
    // The exit code checks only that the list holds all 10,000 rows.
    return list.rowCount() == 10000 ? 0 : 1;
}
