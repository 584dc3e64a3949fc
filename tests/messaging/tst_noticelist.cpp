// The notice list without windows: filling rows from the directory, a preset customer and a saved
// batch; the tick check, filters, send count and "전체선택"; upload names; the "insert_kakao"
// request; and the round trip of a batch and of stored numbers through officesim.
#include "messaging/core/noticeexport.h"
#include "messaging/core/noticelist.h"
#include "messaging/core/noticemodel.h"
#include "messaging/core/noticeservice.h"
#include "officesim/demodata.h"
#include "officesim/records.h"
#include "officesim/store.h"
#include "service/responsetable.h"
#include "service/serviceclient.h"
#include "service/textutil.h"
#include "support/fakeclock.h"
#include "support/fakeprompter.h"
#include "support/officesimfixture.h"
#include "support/strings.h"
#include "support/tempappdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace tdx;
using namespace tdx::notice;
using namespace tdx::test;

namespace {

// An answer as the service sends it, values form-encoded.
ResponseTable answer(const QStringList &names, const QList<QStringList> &rows) {
    // Unlike a plain JSON dump, each value passes through text::formEncode, so the list functions
    // are tested on the decoding a real answer needs.
    QByteArray json = "{\"return\":[";
    for (qsizetype r = 0; r < rows.size(); ++r) {
        json += r ? ",{" : "{";
        for (qsizetype f = 0; f < names.size(); ++f) {
            // A comma is written only between fields, and the object comma comes before each
            // object but the first.
            json += '"' + names[f].toUtf8() + "\":\"" + text::formEncode(rows[r][f].toUtf8()) + '"';
            if (f + 1 < names.size())
                json += ',';
        }
        json += '}';
    }
    ResponseTable t;
    flatten(json + "]}", t);
    return t;
}

ResponseTable directory() {
    // Three customers: row 0 is a corporation (m_gubun "0") whose m_hp_ceo is a landline; row 1 is
    // an individual with an 011 number in m_hp_ceo; row 2 has no mobile in any field. The u_num
    // values 1, 2 and 1 decide which rows count as "mine".
    return answer(
        strs({"m_com", "m_gubun", "m_hp_ceo", "m_tel", "m_hp", "m_comNum", "m_corNum", "m_name_ceo",
              "u_num"}),
        {strs({"가나상사", "0", "0212345678", "010-1111-2222", "01033334444", "123-45-67890",
               "110111-1234567", "김대표", "1"}),
         strs({"다라식당", "1", "0115556666", "0317778888", "", "234-56-78901", "", "이사장", "2"}),
         strs({"마바상회", "1", "", "02-123-4567", "", "345-67-89012", "", "", "1"})});
}

NoticeRow row(const char *com, const char *gubun, const char *numbers, const char *payNo = "") {
    // Sets only the columns these tests read: company name (dc2), kind label (dc3), the
    // "/"-separated numbers (dc4) and the payment number (dc7). The rest stay empty.
    NoticeRow r;
    r[dc2] = QString::fromUtf8(com);
    r[dc3] = QString::fromUtf8(gubun);
    r[dc4] = QString::fromUtf8(numbers);
    r[dc7] = QString::fromUtf8(payNo);
    return r;
}

// A member of an .xlsx file as unzip gives it (not our own reader).
QByteArray unzipped(const QString &file, const QString &member) {
    // Reads the member with the external unzip tool, so the workbook is checked by a reader other
    // than the writer. If unzip is missing or takes more than 10 s, the output is empty and the
    // cell comparison fails.
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

QString unescape(QString s) {
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // &amp; is replaced last, so "&amp;lt;" becomes the literal "&lt;" and is not unescaped twice
    // into "<".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// The worksheet's cells by reference ("A1" → text), read from the sheet and shared-string XML.
// Cells that hold anything but a shared string (a number, a formula) come back marked.
QMap<QString, QString> sheetCells(const QString &file) {
    QStringList shared;
    const QString sst = QString::fromUtf8(unzipped(file, QStringLiteral("xl/sharedStrings.xml")));
    // The strings are collected in <si> order, which is the index a cell's <v> refers to.
    // DotMatchesEverything lets a string span line breaks.
    QRegularExpression si(QStringLiteral("<si><t[^>]*>(.*?)</t></si>"),
                          QRegularExpression::DotMatchesEverythingOption);
    for (auto m = si.globalMatch(sst); m.hasNext();)
        shared << unescape(m.next().captured(1));
    QMap<QString, QString> cells;
    const QString sheet =
        QString::fromUtf8(unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Captures the reference, the attributes and the body. A self-closing cell has no body and is
    // skipped, so empty cells never appear in the map.
    QRegularExpression c(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(/>|>(.*?)</c>)"));
    for (auto m = c.globalMatch(sheet); m.hasNext();) {
        const auto x = m.next();
        const QString body = x.captured(4);
        if (body.isEmpty())
            continue;
        if (x.captured(2).contains(QStringLiteral("t=\"s\"")) &&
            !body.contains(QStringLiteral("<f>"))) {
            // The body starts with "<v>", so mid(3, indexOf("</v>") − 3) takes just the index
            // digits.
            const QString v = body.mid(3, body.indexOf(QStringLiteral("</v>")) - 3);
            cells[x.captured(1)] = shared.value(v.toInt());
        } else {
            // A number, an inline string or a formula is kept with a prefix that no expected text
            // has, so the test fails if the export wrote any cell as anything but a shared string.
            cells[x.captured(1)] = QStringLiteral("NOT TEXT: ") + body;
        }
    }
    return cells;
}

// officesim and a client of its service, signed in as the demo office's desk.
struct Rig {
    // The fixture is built with the requested number of customers. Members initialise in
    // declaration order, so service is built last, and its lambda returns the current who on each
    // call.
    explicit Rig(int customers) : sim(options(customers)) {}
    static officesim::Options options(int customers) {
        officesim::Options o;
        o.customers = customers;
        return o;
    }
    OfficesimFixture sim;
    TempAppDir app;
    FakeClock clock{QDateTime::currentDateTime()};
    FakePrompter prompter;
    Identity who{QString::fromLatin1(officesim::Demo::kOffice),
                 QString::fromLatin1(officesim::Demo::kAccount),
                 QString::fromLatin1(officesim::Demo::kPhone)};
    ServiceClient service{app.path(), sim.hosts(), clock, prompter, [this] { return who; }};
};

} // namespace

class TestNoticeList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void directoryFillsEveryCustomerOrOnlyMine() {
        const QList<NoticeRow> all = directoryRows(directory(), false, {});
        QCOMPARE(all.size(), 3);
        // m_gubun "0" becomes "법인" and "1" becomes "개인". Numbers are dashed: "0115556666" →
        // "011-555-6666".
        QCOMPARE(all[0][dc2], QStringLiteral("가나상사"));
        QCOMPARE(all[0][dc3], QStringLiteral("법인"));
        // "m_hp_ceo" is a landline: the next mobile in the order hp_ceo, tel, hp is m_tel.
        QCOMPARE(all[0][dc4], QStringLiteral("010-1111-2222"));
        // dc5 holds how many numbers the row carries, dc14 the business number, dc17 the corporate
        // number and dc18 the CEO's name.
        QCOMPARE(all[0][dc5], QStringLiteral("1"));
        QCOMPARE(all[0][dc14], QStringLiteral("123-45-67890"));
        QCOMPARE(all[0][dc17], QStringLiteral("110111-1234567"));
        QCOMPARE(all[0][dc18], QStringLiteral("김대표"));
        QCOMPARE(all[1][dc3], QStringLiteral("개인"));
        QCOMPARE(all[1][dc4], QStringLiteral("011-555-6666"));
        // With no mobile anywhere the numbers column is empty, yet the count in dc5 is still "1".
        QCOMPARE(all[2][dc4], QString()); // no mobile number at all
        QCOMPARE(all[2][dc5], QStringLiteral("1"));
        for (const NoticeRow &r : all)
            QVERIFY(!r.ticked);

        // Mine: only u_num 1, packed, and the order m_tel, m_hp, m_hp_ceo.
        const QList<NoticeRow> mine = directoryRows(directory(), true, QStringLiteral("1"));
        // Only u_num 1 is kept and the result has no gaps, so 마바상회 moves from index 2 to 1. An
        // unknown u_num gives no rows.
        QCOMPARE(mine.size(), 2);
        QCOMPARE(mine[0][dc2], QStringLiteral("가나상사"));
        QCOMPARE(mine[0][dc4], QStringLiteral("010-1111-2222"));
        QCOMPARE(mine[1][dc2], QStringLiteral("마바상회"));
        // The next check, on a {"result":"null"} answer, must give no rows, not one empty
        // customer.
        QVERIFY(directoryRows(directory(), true, QStringLiteral("9")).isEmpty());

        // The service's "nothing" is no customer.
        QVERIFY(directoryRows(answer(strs({"result"}), {strs({"null"})}), false, {}).isEmpty());
    }

    void presetAndSavedBatchFill() {
        const ResponseTable c =
            answer(strs({"m_num", "m_com", "m_gubun", "m_comNum", "m_corNum", "m_name_ceo"}),
                   {strs({"7", "가나상사", "1", "123-45-67890", "800101-1234567", "김대표"})});
        // presetRows puts every comma-separated number on the single customer row, dashed and
        // joined by "/". "0107778888" becomes "010-777-8888", and the count is 3.
        const QList<NoticeRow> p =
            presetRows(c, QStringLiteral("01011112222,0107778888,01033334444"));
        QCOMPARE(p.size(), 1);
        QCOMPARE(p[0][dc2], QStringLiteral("가나상사"));
        QCOMPARE(p[0][dc3], QStringLiteral("개인"));
        QCOMPARE(p[0][dc4], QStringLiteral("010-1111-2222/010-777-8888/010-3333-4444"));
        QCOMPARE(p[0][dc5], QStringLiteral("3"));
        QCOMPARE(p[0][dc14], QStringLiteral("123-45-67890"));
        QCOMPARE(p[0][dc17], QStringLiteral("800101-1234567"));
        QCOMPARE(p[0][dc18], QStringLiteral("김대표"));
        QVERIFY(!p[0].ticked);
        // A null answer gives no preset row even when numbers are given.
        QVERIFY(presetRows(answer(strs({"result"}), {strs({"null"})}), QStringLiteral("010"))
                    .isEmpty());

        // The header comes from the first row (s_limit, s_kind, s_type); the second row leaves
        // them empty. bank1 to bank3 land in dc7 to dc9 and the price stays undashed.
        const ResponseTable saved =
            answer(strs({"s_limit", "s_kind", "s_type", "m_com", "m_gubun", "m_hp", "price",
                         "bank1", "bank2", "bank3", "bank4", "bank5", "m_comNum", "up1", "up2"}),
                   {strs({"2018-07-25", "3", "2018년 종합소득세", "가나상사", "0",
                          "01011112222/01033334444", "1250000", "0123-4567-8901", "국민 123",
                          "신한 456", "", "", "123-45-67890", "3-00-123-45-67890-1", ""}),
                    strs({"", "", "", "다라식당", "1", "01155556666", "", "", "", "", "", "", "234",
                          "", "3-00-234-2"})});
        BatchHeader h;
        QList<NoticeRow> rows;
        QVERIFY(savedBatch(saved, h, rows));
        QCOMPARE(h.limit, QStringLiteral("2018-07-25"));
        QCOMPARE(h.kind, 3);
        QCOMPARE(h.period, QStringLiteral("2018년 종합소득세"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][dc3], QStringLiteral("법인"));
        QCOMPARE(rows[0][dc4], QStringLiteral("010-1111-2222/010-3333-4444"));
        QCOMPARE(rows[0][dc5], QStringLiteral("2"));
        QCOMPARE(rows[0][dc6], QStringLiteral("1250000"));
        QCOMPARE(rows[0][dc7], QStringLiteral("0123-4567-8901"));
        QCOMPARE(rows[0][dc8], QStringLiteral("국민 123"));
        QCOMPARE(rows[0][dc9], QStringLiteral("신한 456"));
        // A filled up1 marks dc12 "완료" and keeps the name in dc15. up2 does the same with dc13 and
        // dc16, so row 1 has only the second mark.
        QCOMPARE(rows[0][dc12], QStringLiteral("완료"));
        QCOMPARE(rows[0][dc15], QStringLiteral("3-00-123-45-67890-1"));
        QCOMPARE(rows[0][dc13], QString());
        QCOMPARE(rows[1][dc13], QStringLiteral("완료"));
        QCOMPARE(rows[1][dc16], QStringLiteral("3-00-234-2"));
        QCOMPARE(rows[1][dc12], QString());
        QVERIFY(!rows[0].ticked && !rows[1].ticked);
        // A null answer makes savedBatch return false.
        QVERIFY(!savedBatch(answer(strs({"result"}), {strs({"null"})}), h, rows));
    }

    void amountsShowWithSeparators_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown");
        // amountText shows an empty amount as "0", groups the digits of a whole number by three
        // with the sign kept, and returns anything else unchanged.
        QTest::newRow("empty") << QString() << QStringLiteral("0");
        QTest::newRow("whole") << QStringLiteral("1250000") << QStringLiteral("1,250,000");
        QTest::newRow("small") << QStringLiteral("500") << QStringLiteral("500");
        QTest::newRow("refund") << QStringLiteral("-5000") << QStringLiteral("-5,000");
        QTest::newRow("no number") << QStringLiteral("12a") << QStringLiteral("12a");
    }
    void amountsShowWithSeparators() {
        QFETCH(QString, amount);
        QFETCH(QString, shown);
        QCOMPARE(amountText(amount), shown);
    }

    void tickCheck_data() {
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<bool>("allowed");
        // A tick is accepted only if every "/"-separated number passes the mobile check. A
        // landline anywhere in the list, or "010-111-2222" with a three-digit middle, refuses it.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("one mobile") << QStringLiteral("010-1111-2222") << true;
        QTest::newRow("several") << QStringLiteral("010-1111-2222/011-555-6666") << true;
        QTest::newRow("landline") << QStringLiteral("02-123-4567") << false;
        QTest::newRow("one of two landline")
            << QStringLiteral("010-1111-2222/02-123-4567") << false;
        QTest::newRow("short mobile") << QStringLiteral("010-111-2222") << false;
    }
    void tickCheck() {
        QFETCH(QString, numbers);
        QFETCH(bool, allowed);
        NoticeList list;
        NoticeRow r;
        r[dc4] = numbers;
        list.setRows({r});
        QCOMPARE(list.setTick(0, true), allowed);
        QCOMPARE(list.row(0).ticked, allowed);
        // entries splits the numbers; sendCount adds the entries of ticked rows, so "several"
        // counts 2.
        QCOMPARE(list.sendCount(), allowed ? int(entries(numbers).size()) : 0);
        QVERIFY(list.setTick(0, false)); // clearing is always allowed
    }

    void filtersCountsAndSelectAllActOnVisibleRows() {
        NoticeList list;
        list.setRows({row("가나상사", "법인", "010-1111-2222/010-3333-4444", "0123"),
                      row("다라식당", "개인", "010-5555-6666", "0456"),
                      row("마바법인", "법인", "02-123-4567", ""),
                      row("사아상회", "법인", "010-7777-8888", "")});
        // Row 3 gets the second attachment's mark, which lets "select all" tick it although it has
        // no payment number.
        list.row(3)[dc13] = QStringLiteral("완료");
        QCOMPARE(list.visible(), QList<int>({0, 1, 2, 3}));

        list.setKindFilter(QStringLiteral("법인"));
        QCOMPARE(list.visible(), QList<int>({0, 2, 3}));
        // Select all ticks the visible rows that carry a payment number or an attachment (without
        // the number check), and leaves the hidden individual alone.
        list.toggleAll();
        // Under the 법인 filter, toggleAll ticked row 0 (payment number 0123) and row 3
        // (attachment), skipped row 2 (neither), and left the hidden row 1 untouched.
        QVERIFY(list.allToggle());
        QVERIFY(list.row(0).ticked);
        QVERIFY(!list.row(1).ticked);
        QVERIFY(!list.row(2).ticked);
        QVERIFY(list.row(3).ticked);
        // The count is 2 numbers in row 0 plus 1 in row 3.
        QCOMPARE(list.sendCount(), 3); // two numbers in row 0, one in row 3

        // Going back to 전체 keeps the ticks. Ticking row 1 adds its one number, for a total of 4.
        list.setKindFilter(QStringLiteral("전체"));
        QVERIFY(list.setTick(1, true));
        QCOMPARE(list.sendCount(), 4);
        // The search is trimmed and matches the numbers too. sendCount counts only visible ticked
        // rows, so it drops to 1.
        list.setSearch(QStringLiteral("  5555 "));
        QCOMPARE(list.visible(), QList<int>({1}));
        QCOMPARE(list.sendCount(), 1);
        // "상사" matches 가나상사 only, not 사아상회.
        list.setSearch(QStringLiteral("상사"));
        QCOMPARE(list.visible(), QList<int>({0}));
        // The search box's hint taken as a search shows nothing.
        list.setSearch(QStringLiteral("수신인(거래처명), 수신번호로 검색"));
        QVERIFY(list.visible().isEmpty());
        QCOMPARE(list.sendCount(), 0);

        // With the toggle set, a second click clears the visible ticks only.
        list.setSearch({});
        // The toggle is still set from the earlier click, so this toggleAll clears the visible row
        // 1 and resets the toggle. The hidden rows 0 and 3 keep their ticks.
        list.setKindFilter(QStringLiteral("개인"));
        list.toggleAll();
        QVERIFY(!list.allToggle());
        QVERIFY(!list.row(1).ticked);
        QVERIFY(list.row(0).ticked && list.row(3).ticked);
    }

    void uploadNames_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("business");
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("name");
        // A name is kind, period code, business number and document number, joined with "-". For
        // kind 1 the code is the year followed by the half and then 1 for 예정 or 2 for 확정: "2018년
        // 1기 확정" → "201812".
        QTest::newRow("vat 1기 확정")
            << 1 << QStringLiteral("2018년 1기 확정") << QStringLiteral("123-45-67890") << 1
            << QStringLiteral("1-201812-123-45-67890-1");
        QTest::newRow("vat 1기 예정")
            << 1 << QStringLiteral("2019년 1기 예정") << QStringLiteral("1234567890") << 2
            << QStringLiteral("1-201911-1234567890-2");
        QTest::newRow("vat 2기 예정") << 1 << QStringLiteral("2019년 2기 예정")
                                      << QStringLiteral("1") << 1 << QStringLiteral("1-201921-1-1");
        QTest::newRow("vat 2기 확정") << 1 << QStringLiteral("2019년 2기 확정")
                                      << QStringLiteral("1") << 1 << QStringLiteral("1-201922-1-1");
        // Without a half the code is just the year. Other kinds always use "00", whatever the
        // period.
        QTest::newRow("vat no half") << 1 << QStringLiteral("2019년") << QStringLiteral("1") << 1
                                     << QStringLiteral("1-2019-1-1");
        QTest::newRow("income tax")
            << 3 << QStringLiteral("2018년 1기 확정") << QStringLiteral("123-45-67890") << 1
            << QStringLiteral("3-00-123-45-67890-1");
        QTest::newRow("local") << 7 << QString() << QStringLiteral("1") << 2
                               << QStringLiteral("7-00-1-2");
        // Shared or escaping names are refused.
        QTest::newRow("no business number") << 3 << QString() << QString() << 1 << QString();
        QTest::newRow("dashes only") << 3 << QString() << QStringLiteral(" - ") << 1 << QString();
        QTest::newRow("path") << 3 << QString() << QStringLiteral("../1") << 1 << QString();
    }
    void uploadNames() {
        QFETCH(int, kind);
        QFETCH(QString, period);
        QFETCH(QString, business);
        QFETCH(int, document);
        QFETCH(QString, name);
        QCOMPARE(uploadName(kind, period, business, document), name);
    }

    void insertRequestListsTickedVisibleRowsInOrder() {
        NoticeList list;
        NoticeRow a = row("가나|상사", "법인", "010-1111-2222/010-3333-4444", "0123");
        a[dc6] = QStringLiteral("1250000");
        a[dc8] = QStringLiteral("국민 123");
        a[dc11] = QStringLiteral("농협 9");
        a[dc14] = QStringLiteral("123-45-67890");
        a[dc15] = QStringLiteral("1-201812-123-45-67890-1");
        NoticeRow b = row("다라식당", "개인", "010-5555-6666");
        b[dc14] = QStringLiteral("234-56-78901");
        NoticeRow c = row("라마상회", "개인", "010-7777-8888");
        c[dc14] = QStringLiteral("345-67-89012");
        // Three rows are ticked and the fourth is not, so only three entries go out, in row order.
        list.setRows({a, b, c, row("안보냄", "법인", "010-9999-0000")});
        QVERIFY(list.setTick(0, true) && list.setTick(1, true) && list.setTick(2, true));

        // The header is {kind, period, limit, batch number}; 0 goes out as l_no "0".
        BatchHeader h{1, QStringLiteral("2018년 1기 확정"), QStringLiteral("2018-07-25"), 0};
        const auto f = list.insertFields(h, QStringLiteral("demo"));
        // s_cnt is the count of numbers, 2 + 1 + 1 = 4, not of rows. Every list field has a "|"
        // after each row, so three rows give three bars even when all the values are empty. 법인
        // goes out as 0 and 개인 as 1, and bank1 to bank5 come from dc7 to dc11.
        const QList<QPair<QString, QString>> expected = {
            {QStringLiteral("user_id"), QStringLiteral("demo")},
            {QStringLiteral("s_kind"), QStringLiteral("1")},
            {QStringLiteral("s_type"), QStringLiteral("2018년 1기 확정")},
            {QStringLiteral("s_cnt"), QStringLiteral("4")},
            {QStringLiteral("s_limit"), QStringLiteral("2018-07-25")},
            {QStringLiteral("m_comNum"), QStringLiteral("123-45-67890|234-56-78901|345-67-89012|")},
            // The "|" inside the name goes as a full-width bar: the lists stay aligned.
            {QStringLiteral("m_com"), QStringLiteral("가나｜상사|다라식당|라마상회|")},
            {QStringLiteral("m_gubun"), QStringLiteral("0|1|1|")},
            {QStringLiteral("m_hp"),
             QStringLiteral("010-1111-2222/010-3333-4444|010-5555-6666|010-7777-8888|")},
            {QStringLiteral("price"), QStringLiteral("1250000|||")},
            {QStringLiteral("bank1"), QStringLiteral("0123|||")},
            {QStringLiteral("bank2"), QStringLiteral("국민 123|||")},
            {QStringLiteral("bank3"), QStringLiteral("|||")},
            {QStringLiteral("bank4"), QStringLiteral("|||")},
            {QStringLiteral("bank5"), QStringLiteral("농협 9|||")},
            {QStringLiteral("l_no"), QStringLiteral("0")},
            {QStringLiteral("up1"), QStringLiteral("1-201812-123-45-67890-1|||")},
            {QStringLiteral("up2"), QStringLiteral("|||")},
        };
        QCOMPARE(f, expected);

        // A filter hides the individuals: they are neither counted nor sent.
        list.setKindFilter(QStringLiteral("법인"));
        // g[3] is s_cnt and g[6] is m_com in the field order above. Only the visible corporation
        // remains, with its two numbers.
        const auto g = list.insertFields(h, QStringLiteral("demo"));
        QCOMPARE(g[3].second, QStringLiteral("2"));
        QCOMPARE(g[6].second, QStringLiteral("가나｜상사|"));
    }

    void exportWritesEveryVisibleRowAsText() {
        NoticeList list;
        // Every value a spreadsheet might read as a formula, a number or a sign (=, +, -, @, long
        // digits, leading zeros) must come back as shared-string text. The <, > and & must survive
        // escaping.
        NoticeRow a = row("=HYPERLINK(\"x\")", "법인", "01011112222/010-3333-4444");
        a[dc14] = QStringLiteral("123-45-67890");
        a[dc6] = QStringLiteral("12345678901234567890"); // more digits than a double holds
        a[dc7] = QStringLiteral("+0126");
        a[dc8] = QStringLiteral("-국민 123");
        a[dc9] = QStringLiteral("@신한 <456> & 7");
        a[dc11] = QStringLiteral("농협 9");
        NoticeRow b = row("다라식당", "법인", "");
        b[dc14] = QStringLiteral("0012345678");
        // The hidden 개인 row must not reach the file.
        list.setRows({a, row("숨은상회", "개인", "010-5555-6666"), b});
        list.setKindFilter(QStringLiteral("법인")); // the export takes the visible rows only
        QCOMPARE(list.visible(), QList<int>({0, 2}));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tmp/accountbank.xlsx"));
        // A file already at the target is replaced; the next check also shows that no temporary
        // file is left beside it.
        QFile old(file);
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier export");
        old.close();
        QString why;
        QVERIFY2(writeWorkbook(file, NoticeList::exportHeader(), list.exportRows(), &why),
                 qPrintable(why));
        // Only the finished file is left: no temporary name beside it.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("tmp"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("accountbank.xlsx")});

        // The columns are kind, name, business number, numbers, amount, payment number and four
        // accounts. Row 0's undashed first number is expected dashed in the file.
        const QMap<QString, QString> cells = sheetCells(file);
        const QStringList cols = strs({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
        const QList<QStringList> want = {
            strs({"거래처구분", "거래처명", "사업자번호", "수신번호", "납부금액", "전자납부번호",
                  "납부계좌1", "납부계좌2", "납부계좌3", "납부계좌4"}),
            strs({"법인", "=HYPERLINK(\"x\")", "123-45-67890", "010-1111-2222/010-3333-4444",
                  "12345678901234567890", "+0126", "-국민 123", "@신한 <456> & 7", "", "농협 9"}),
            strs({"법인", "다라식당", "0012345678", "", "", "", "", "", "", ""}),
        };
        // Empty wanted values are left out, because sheetCells never reports empty cells.
        QMap<QString, QString> expected;
        for (int r = 0; r < want.size(); ++r)
            for (int c = 0; c < 10; ++c)
                if (!want[r][c].isEmpty())
                    expected[cols[c] + QString::number(r + 1)] = want[r][c];
        QCOMPARE(cells, expected);
        // The widths of the ten columns: 20, 13, 10, 10, 10, 20 ×5 (the file adds the font's
        // padding).
        const QString sheet =
            QString::fromUtf8(unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml")));
        // Each <col> range is expanded to one width per column, and only the integer part is
        // compared, so the padding the file adds is ignored.
        QRegularExpression col(
            QStringLiteral("<col min=\"(\\d+)\" max=\"(\\d+)\" width=\"(\\d+)\\."));
        QStringList widths;
        for (auto m = col.globalMatch(sheet); m.hasNext();) {
            const auto x = m.next();
            for (int i = x.captured(1).toInt(); i <= x.captured(2).toInt(); ++i)
                widths << x.captured(3);
        }
        QCOMPARE(widths, strs({"20", "13", "10", "10", "10", "20", "20", "20", "20", "20"}));

        // A folder where the file should be: the export fails and says why.
        const QString blocked = dir.filePath(QStringLiteral("blocked.xlsx"));
        // A directory at the file's path makes writeWorkbook fail, with a reason in why.
        QVERIFY(QDir().mkpath(blocked));
        QVERIFY(!writeWorkbook(blocked, NoticeList::exportHeader(), list.exportRows(), &why));
        QVERIFY(!why.isEmpty());
    }

    // ------------------------------------------------------------ against officesim

    void batchSavesAndReloadsFieldForField() {
        Rig rig(40);
        NoticeService svc(rig.service);

        const ResponseTable dir = svc.directory();
        const QList<NoticeRow> rows = directoryRows(dir, false, {});
        QCOMPARE(rows.size(), 40);
        // The whole directory carries the business number and kind the list needs.
        for (const NoticeRow &r : rows)
            QVERIFY(!r[dc14].isEmpty());
        // Both kinds occur among the 40 customers, so the m_gubun mapping is exercised both ways.
        QVERIFY(std::any_of(rows.begin(), rows.end(),
                            [](const NoticeRow &r) { return r[dc3] == QStringLiteral("법인"); }));
        QVERIFY(std::any_of(rows.begin(), rows.end(),
                            [](const NoticeRow &r) { return r[dc3] == QStringLiteral("개인"); }));
        // The journal mark taken here lets the save be checked to send exactly one request.
        const qint64 mark = rig.sim.journal().lastSeq();
        NoticeList list;
        list.setRows(rows);
        // Tick every row with a mobile number, then fill the variables of the ticked ones.
        QList<int> ticked;
        // setTick refuses rows without a valid mobile, so only the rows it accepts are collected.
        // The last of them is unticked again so that an unticked row sits among the saved ones.
        for (int i = 0; i < list.rowCount(); ++i)
            if (list.setTick(i, true))
                ticked << i;
        QVERIFY(ticked.size() > 3);
        list.setTick(ticked.takeLast(), false); // one left out
        for (int i : ticked) {
            // Values that differ per row make a mix-up between rows show in the reload.
            list.row(i)[dc6] = QString::number(1000 * (i + 1));
            list.row(i)[dc7] = QStringLiteral("0126-%1").arg(i);
            list.row(i)[dc10] = QStringLiteral("우리 1002-%1").arg(i);
        }
        // Only the first ticked row gets an upload name, so only it should come back marked "완료"
        // in dc12.
        list.row(ticked[0])[dc15] = QStringLiteral("2-00-%1-1").arg(list.row(ticked[0])[dc14]);
        BatchHeader h{2, QStringLiteral("2024년 법인세"), QStringLiteral("2024-03-31"), 0};
        QVERIFY(svc.save(list.insertFields(h, rig.who.accountId)));

        const auto sent = rig.sim.journal().withKind(QStringLiteral("insert_kakao"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].scheme, QStringLiteral("https"));
        // Field 0 is skipped; the next 18 must be the insert fields in exactly this order.
        QCOMPARE(sent[0].fieldNames().mid(1, 18),
                 strs({"user_id", "s_kind", "s_type", "s_cnt", "s_limit", "m_comNum", "m_com",
                       "m_gubun", "m_hp", "price", "bank1", "bank2", "bank3", "bank4", "bank5",
                       "l_no", "up1", "up2"}));
        QCOMPARE(sent[0].field(QStringLiteral("user_id")), QStringLiteral("demo"));
        // s_cnt must equal the list's sendCount, which counts the numbers of ticked visible rows.
        QCOMPARE(sent[0].field(QStringLiteral("s_cnt")), QString::number(list.sendCount()));
        QVERIFY(rig.sim.journal().since(mark).size() == 1);

        // What officesim stored, row for row.
        QSqlQuery q = rig.sim.server().store().exec(
            QStringLiteral("SELECT seq FROM kakao_batches ORDER BY seq DESC LIMIT 1"), {});
        // The newest seq in kakao_batches is the batch just saved.
        QVERIFY(q.next());
        const int seq = q.value(0).toInt();
        const ResponseTable back = svc.batch(seq);
        BatchHeader h2;
        QList<NoticeRow> reloaded;
        QVERIFY(savedBatch(back, h2, reloaded));
        QCOMPARE(h2.kind, 2);
        QCOMPARE(h2.period, h.period);
        QCOMPARE(h2.limit, h.limit);
        QCOMPARE(reloaded.size(), ticked.size());
        for (int k = 0; k < ticked.size(); ++k) {
            const NoticeRow &want = list.row(ticked[k]);
            const NoticeRow &got = reloaded[k];
            // dc13, dc16 and later columns are left out of the comparison. dc12 is expected as
            // "완료" wherever dc15 was set, and otherwise as it was in the list.
            for (int col : {dc2, dc3, dc4, dc5, dc6, dc7, dc8, dc9, dc10, dc11, dc12, dc14, dc15})
                QCOMPARE(got[col],
                         col == dc12 && !want[dc15].isEmpty() ? QStringLiteral("완료") : want[col]);
        }

        // Saving it again as the same batch replaces its rows.
        list.setTick(ticked[0], false);
        // Setting batchNo to the saved seq makes the save replace that batch's rows: one row fewer
        // comes back, and l_no carries the seq.
        h.batchNo = seq;
        QVERIFY(svc.save(list.insertFields(h, rig.who.accountId)));
        QVERIFY(savedBatch(svc.batch(seq), h2, reloaded));
        QCOMPARE(reloaded.size(), ticked.size() - 1);
        QCOMPARE(rig.sim.journal()
                     .withKind(QStringLiteral("insert_kakao"))
                     .last()
                     .field(QStringLiteral("l_no")),
                 QString::number(seq));

        // A batch number the office does not have is not "complete".
        h.batchNo = 999999;
        // save returns false for a batch number the office does not have.
        QVERIFY(!svc.save(list.insertFields(h, rig.who.accountId)));
    }

    void uploadBodyAndOfficesimStoresTheFile() {
        // The multipart body, byte for byte.
        const QByteArray body = NoticeService::uploadBody("BND", QStringLiteral("1-201812-1-1.pdf"),
                                                          QStringLiteral("hangyeol01"), "%PDF\r\n");
        // The body has three parts, filename, off_id and the file, each opened by "--BND" and
        // ended by "\r\n". The content is followed by one more "\r\n" before the closing
        // "--BND--". Content that itself ends in "\r\n" is kept as it is.
        QCOMPARE(body,
                 QByteArray("--BND\r\nContent-Disposition: form-data; name=\"filename\"\r\n\r\n"
                            "1-201812-1-1.pdf\r\n"
                            "--BND\r\nContent-Disposition: form-data; name=\"off_id\"\r\n\r\n"
                            "hangyeol01\r\n"
                            "--BND\r\nContent-Disposition: form-data; name=\"uploadfile\"; "
                            "filename=\"1-201812-1-1.pdf\"\r\nContent-Type: "
                            "multipart/form-data\r\n\r\n%PDF\r\n\r\n--BND--\r\n"));

        Rig rig(3);
        NoticeService svc(rig.service);
        QTemporaryDir dir;
        // The name holds a space, Hangul and an upper-case extension. The content holds "\r\n--",
        // like the start of a boundary.
        const QString pdf = dir.filePath(QStringLiteral("내 납부서.PDF"));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray content = QByteArray("%PDF-1.4\r\n--") + QByteArray(5000, 'x');
        f.write(content);
        f.close();
        const QString name =
            uploadName(1, QStringLiteral("2018년 1기 확정"), QStringLiteral("123-45-67890"), 1);
        QVERIFY(svc.upload(name, pdf, QStringLiteral("hangyeol01")));
        const auto e = rig.sim.journal().withPath(QStringLiteral("/Tandrivox/upload_ok.php"));
        QCOMPARE(e.size(), 1);
        QCOMPARE(e[0].scheme, QStringLiteral("https"));
        QSqlQuery q = rig.sim.server().store().exec(
            QStringLiteral("SELECT off_id, filename, size, sha1 FROM uploads"), {});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("hangyeol01"));
        // The stored name is the upload name with the source file's extension kept as it was,
        // ".PDF". Size and SHA-1 show the bytes arrived unchanged.
        QCOMPARE(q.value(1).toString(), QStringLiteral("1-201812-123-45-67890-1.PDF"));
        QCOMPARE(q.value(2).toInt(), int(content.size()));
        QCOMPARE(q.value(3).toString(),
                 QString::fromLatin1(
                     QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex()));
        QVERIFY(!q.next());
        // officesim refuses a name that is no upload name and an unknown office.
        QVERIFY(!svc.upload(QStringLiteral("../etc"), pdf, QStringLiteral("hangyeol01")));
        // Besides a name that is no upload name, an unknown office and a local file that does not
        // exist also make upload return false.
        QVERIFY(!svc.upload(name, pdf, QStringLiteral("nobody")));
        QVERIFY(!svc.upload(name, dir.filePath(QStringLiteral("missing.pdf")),
                            QStringLiteral("hangyeol01")));
    }

    void storedNumbersLoadAndSave() {
        Rig rig(5);
        NoticeService svc(rig.service);
        officesim::Record r;
        r[QStringLiteral("m_com")] = QStringLiteral("번호상사");
        r[QStringLiteral("m_tel")] = QStringLiteral("0212345000");
        r[QStringLiteral("m_hp")] = QStringLiteral("01011112222");
        r[QStringLiteral("m_comNum")] = QStringLiteral("111-22-33333");
        // The customer is written straight into the store, so the lookup depends only on
        // selectTel.
        officesim::insertCustomer(rig.sim.server().store(),
                                  QString::fromLatin1(officesim::Demo::kOffice), r);

        NoticeService::Numbers n = svc.selectTel(QStringLiteral("111-22-33333"));
        QCOMPARE(n.state, NoticeService::Numbers::State::Found);
        // values[0] holds m_hp and values[2] holds m_tel, both as stored, without dashes.
        QCOMPARE(n.values[0], QStringLiteral("01011112222"));
        QCOMPARE(n.values[2], QStringLiteral("0212345000"));
        QCOMPARE(svc.selectTel(QStringLiteral("999-99-99999")).state,
                 NoticeService::Numbers::State::NothingStored);

        // Six values go out in the order m_hp, m_hp_ceo, m_tel, add_tel, add_tel_1, add_tel_2,
        // with dashes removed: "010-9999-8888" goes out as "01099998888".
        QVERIFY(svc.updateTel(QStringLiteral("111-22-33333"), {QStringLiteral("010-1111-2222"),
                                                               QStringLiteral("010-9999-8888"),
                                                               QStringLiteral("02-1234-5000"),
                                                               {},
                                                               {},
                                                               {}}));
        const auto e = rig.sim.journal().withKind(QStringLiteral("update_tel")).last();
        QCOMPARE(e.scheme, QStringLiteral("https"));
        QCOMPARE(e.fieldNames().mid(1, 7), strs({"m_comNum", "m_hp", "m_hp_ceo", "m_tel", "add_tel",
                                                 "add_tel_1", "add_tel_2"}));
        QCOMPARE(e.field(QStringLiteral("m_hp_ceo")), QStringLiteral("01099998888"));
        QCOMPARE(svc.selectTel(QStringLiteral("111-22-33333")).values[1],
                 QStringLiteral("01099998888"));
        // updateTel returns false for a business number no customer has.
        QVERIFY(!svc.updateTel(QStringLiteral("999-99-99999"), {}));

        // A request that gets no answer is a failure, not "nothing stored".
        rig.sim.server().route(
            QStringLiteral("/Tandrivox/get_data.php"),
            [](const officesim::Request &) { return officesim::Response::text({}, 500); });
        // An answer of status 500 with an empty body gives Failed, kept apart from NothingStored.
        QCOMPARE(svc.selectTel(QStringLiteral("111-22-33333")).state,
                 NoticeService::Numbers::State::Failed);
    }
};

QTEST_MAIN(TestNoticeList)
#include "tst_noticelist.moc"
