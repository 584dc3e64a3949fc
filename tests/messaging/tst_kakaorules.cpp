// The AlimTalk rules: the periods of each tax kind, the due dates, the templates and the batch
// list, without a window or a request.
#include "messaging/core/kakaorules.h"
#include "support/strings.h"

#include <QLocale>
#include <QtTest>

using namespace tdx;
using namespace tdx::kakao;
using namespace tdx::test;

namespace {

// Builds a table in the shape the service answers with, {"return":[{column:value,…},…]}, and runs
// it through flatten, so the rules are tested on the same parsing path as a real answer. Values
// are written into the JSON as they are, not encoded.
ResponseTable table(const QStringList &columns, const QList<QStringList> &rows) {
    ResponseTable t;
    QByteArray json = "{\"return\":[";
    for (int r = 0; r < rows.size(); ++r) {
        // The first object opens without a comma and every later one with ",{", so the array stays
        // valid JSON for any number of rows, including none.
        json += r ? ",{" : "{";
        for (int c = 0; c < columns.size(); ++c)
            json += (c ? ",\"" : "\"") + columns[c].toUtf8() + "\":\"" + rows[r][c].toUtf8() + "\"";
        json += "}";
    }
    json += "]}";
    flatten(json, t);
    return t;
}

} // namespace

class TestKakaoRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a kind, the day the list is built, the labels that must open periods(kind,
    // today), the list's full length and the label that preselected() must point at. The row names
    // show kind 1 as VAT, 3 as income tax, and 4 and 7 as withholding.
    void periodLists_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("chosen");
        // In January the VAT list still opens with last year's second half, and last year's 확정 is
        // preselected, because that return is the one due this month.
        QTest::newRow("VAT in January: last year's second half")
            << 1 << QDate(2027, 1, 4) << strs({"2026년 2기 예정", "2026년 2기 확정"}) << 8
            << QStringLiteral("2026년 2기 확정");
        QTest::newRow("VAT in April")
            << 1 << QDate(2027, 4, 1)
            << strs({"2026년 2기 예정", "2026년 2기 확정", "2027년 1기 예정"}) << 8
            << QStringLiteral("2027년 1기 예정");
        QTest::newRow("VAT in December") << 1 << QDate(2026, 12, 31) << strs({"2025년 2기 예정"})
                                         << 8 << QStringLiteral("2026년 2기 예정");
        // Income tax gives three yearly labels around today, and in May the earlier year is
        // chosen: 2026-05-02 gives 2025, 2026 and 2027, with "2025년 귀속" preselected.
        QTest::newRow("income tax")
            << 3 << QDate(2026, 5, 2) << strs({"2025년 귀속", "2026년 귀속", "2027년 귀속"}) << 3
            << QStringLiteral("2025년 귀속");
        // Withholding in January: last December can be chosen; this month is chosen.
        QTest::newRow("withholding in January")
            << 4 << QDate(2027, 1, 6) << strs({"2026년 1월분", "2026년 2월분"}) << 24
            << QStringLiteral("2027년 1월분");
        // The list opens at January of the previous year and holds 24 months, which is last year
        // and this one; in October 2026 the preselected month is October itself.
        QTest::newRow("local withholding in October")
            << 7 << QDate(2026, 10, 6) << strs({"2025년 1월분"}) << 24
            << QStringLiteral("2026년 10월분");
    }
    void periodLists() {
        QFETCH(int, kind);
        QFETCH(QDate, today);
        QFETCH(QStringList, first);
        QFETCH(int, count);
        QFETCH(QString, chosen);
        const QStringList items = periods(kind, today);
        QCOMPARE(items.size(), count);
        QCOMPARE(items.mid(0, first.size()), first);
        // preselected returns an index; items.value() gives an empty string for an index out of
        // range, so a wrong index fails the comparison instead of crashing.
        QCOMPARE(items.value(preselected(kind, today)), chosen);
        // VAT lists always end at next year's first-half 확정, so 2027-01-04 must end with "2028년 1기
        // 확정".
        if (kind == 1)
            QCOMPARE(items.last(),
                     QString::number(today.year() + 1) + QStringLiteral("년 1기 확정"));
        // Withholding lists always include last December, so 2027-01-06 must contain "2026년 12월분".
        if (kind == 4)
            QVERIFY(
                items.contains(QString::number(today.year() - 1) + QStringLiteral("년 12월분")));
    }

    void dueDates_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("due"); // empty: no due date
        // The expected dates follow the 25th and move to the Monday after when that day is a
        // weekend: 2026-04-25 is a Saturday, so the due date is 04-27.
        QTest::newRow("1기 예정") << 1 << QStringLiteral("2026년 1기 예정") << "2026-04-27";
        QTest::newRow("1기 확정 on a Saturday")
            << 1 << QStringLiteral("2026년 1기 확정") << "2026-07-27";
        QTest::newRow("2기 예정") << 1 << QStringLiteral("2026년 2기 예정") << "2026-10-26";
        QTest::newRow("2기 확정, a Monday")
            << 1 << QStringLiteral("2026년 2기 확정") << "2027-01-25";
        QTest::newRow("2기 확정 on a Sunday")
            << 1 << QStringLiteral("2025년 2기 확정") << "2026-01-26";
        QTest::newRow("2기 확정 on a Saturday")
            << 1 << QStringLiteral("2030년 2기 확정") << "2031-01-27";
        // Corporate tax for 2025 falls on 2026-03-31, a Tuesday, so no shift is needed; income
        // tax's 2026-05-31 is a Sunday and moves to 06-01.
        QTest::newRow("corporate tax") << 2 << QStringLiteral("2025년 귀속") << "2026-03-31";
        QTest::newRow("income tax on a Sunday")
            << 3 << QStringLiteral("2025년 귀속") << "2026-06-01";
        QTest::newRow("local corporate") << 5 << QStringLiteral("2025년 귀속") << "2026-04-30";
        QTest::newRow("local income") << 6 << QStringLiteral("2025년 귀속") << "2026-06-01";
        // The month of the label decides, not today's year: last December is due this January.
        QTest::newRow("withholding December")
            << 4 << QStringLiteral("2026년 12월분") << "2027-01-11";
        // Kind 7 follows the same monthly rule as kind 4: March's withholding is due on
        // 2026-04-10, a Friday.
        QTest::newRow("withholding March") << 7 << QStringLiteral("2026년 3월분") << "2026-04-10";
        // A label without the number the kind needs (the year, the half or the month), or an empty
        // label, gives no due date.
        QTest::newRow("no year") << 2 << QStringLiteral("올해 귀속") << "";
        QTest::newRow("VAT without a half") << 1 << QStringLiteral("2026년") << "";
        QTest::newRow("withholding without a month") << 4 << QStringLiteral("2026년 귀속") << "";
        QTest::newRow("empty") << 5 << QString() << "";
    }
    void dueDates() {
        QFETCH(int, kind);
        QFETCH(QString, period);
        QFETCH(QString, due);
        const std::optional<QDate> d = dueDate(kind, period);
        // The absent optional becomes an empty string here, so data rows can write "" for "no due
        // date".
        QCOMPARE(d ? dueDateText(*d) : QString(), due);
    }

    void dueDateTextIgnoresTheDesktopsFormat() {
        // The default locale is swapped to German only around the call and restored before any
        // QCOMPARE, because a failed QCOMPARE returns from the slot and would leave German as the
        // default for later tests.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = dueDateText(QDate(2027, 1, 11));
        QLocale::setDefault(before);
        QCOMPARE(text, QStringLiteral("2027-01-11"));
        // dueDateLabel maps kinds 2, 6, 7 and 5 to get_period1 to 4, in that order, and kind 1 to
        // no label.
        QCOMPARE(dueDateLabel(2), QStringLiteral("get_period1"));
        QCOMPARE(dueDateLabel(6), QStringLiteral("get_period2"));
        QCOMPARE(dueDateLabel(7), QStringLiteral("get_period3"));
        QCOMPARE(dueDateLabel(5), QStringLiteral("get_period4"));
        QCOMPARE(dueDateLabel(1), QString());
    }

    void templates() {
        const QString title = QStringLiteral("  [#velmo] #skind\r\n#stype 안내 #period  \r\n");
        // titleText trims the whole template and fills #velmo, #skind and #stype from the three
        // arguments in turn, but leaves #period unfilled; the inner line break survives.
        QCOMPARE(titleText(title, QStringLiteral("한빛세무회계"), QStringLiteral("법인세 납부"),
                           QStringLiteral("2025년 귀속")),
                 QStringLiteral("[한빛세무회계] 법인세 납부\r\n2025년 귀속 안내 #period"));

        const QString tpl = QStringLiteral("#velmo 안내\r\n#com 님 #price원 #PRICE\r\n"
                                           "#bank1/#bank2/#bank3/#bank4/#bank5 기한 #period\r\n");
        // Sending leaves the recipient's values to the service.
        const QString sent =
            *messageText(tpl, QStringLiteral("한빛"), QStringLiteral("원천세 납부"),
                         QStringLiteral("2026년 12월분"), QStringLiteral("2027-01-11"));
        // Without a recipient only #velmo (the office) and #period (the due date) are filled, and
        // the trailing line break is trimmed. The kind and period arguments leave no trace because
        // this template has no #skind or #stype.
        QCOMPARE(sent, QStringLiteral("한빛 안내\r\n#com 님 #price원 #PRICE\r\n"
                                      "#bank1/#bank2/#bank3/#bank4/#bank5 기한 2027-01-11"));
        // sendForm trims the text and each line, and turns both "\r\n" and a bare "\n" into
        // "[enter]": " a" becomes "a" and "c " becomes "c".
        QCOMPARE(sendForm(QStringLiteral("\r\n a\r\nb\nc \r\n")),
                 QStringLiteral("a[enter]b[enter]c"));

        Recipient r;
        // #com is filled before #bank1, so the "#bank1" carried in the company name is replaced on
        // the later pass and reads "b1 상사".
        r.company =
            QStringLiteral("#bank1 상사"); // a later placeholder inside a value is filled too
        // The price is trimmed and grouped: " 1234567 " → "1,234,567". The "#PRICE" in the
        // template stays, so placeholder matching is case-sensitive.
        r.price = QStringLiteral(" 1234567 ");
        for (int i = 0; i < 5; ++i)
            r.bank[i] = QStringLiteral("b%1").arg(i + 1);
        QCOMPARE(*messageText(tpl, QStringLiteral("한빛"), QStringLiteral("원천세 납부"),
                              QStringLiteral("2026년 12월분"), QStringLiteral("2027-01-11"), &r),
                 QStringLiteral("한빛 안내\r\nb1 상사 님 1,234,567원 #PRICE\r\n"
                                "b1/b2/b3/b4/b5 기한 2027-01-11"));
        r.price.clear();
        // An empty price is shown as "0".
        QVERIFY(messageText(tpl, {}, {}, {}, {}, &r)->contains(QStringLiteral(" 0원")));
        // A price that already has separators, "12,000", makes messageText give no text at all.
        r.price = QStringLiteral("12,000");
        QVERIFY(!messageText(tpl, {}, {}, {}, {}, &r));
        // No template file: the text is empty and can still be sent.
        QCOMPARE(*messageText({}, QStringLiteral("한빛"), {}, {}, {}), QString());
    }

    void reports() {
        // duplicateReport writes the error header, then one "수신번호 중복==>number" per m_hp row, each
        // followed by a blank line.
        const ResponseTable dups =
            table(strs({"m_hp"}), {strs({"01011112222"}), strs({"01033334444"})});
        QCOMPARE(duplicateReport(dups),
                 QStringLiteral("입력값 오류입니다. 다시 입력하시고 발송하세요\r\n\r\n"
                                "수신번호 중복==>01011112222\r\n\r\n"
                                "수신번호 중복==>01033334444\r\n\r\n"));
        const ResponseTable gaps = table(
            strs({"m_com", "kind"}), {strs({"가나상사", "납부금액,납부정보,"}), strs({"B", ""})});
        // completenessReport lists each company with its kind text minus the trailing comma, and
        // still lists a row whose kind is empty ("B==>").
        QCOMPARE(completenessReport(gaps),
                 QStringLiteral("입력값 오류입니다. 다시 입력하시고 발송하세요\r\n\r\n"
                                "가나상사==>납부금액,납부정보\r\n\r\nB==>\r\n\r\n"));
    }

    void batchList() {
        BatchList b;
        // A {"result":"null"} answer loads as no rows, with the total "0건".
        b.load(table(strs({"result"}), {strs({"null"})}));
        QVERIFY(b.isEmpty());
        QCOMPARE(b.totalText(), QStringLiteral("0건"));
        b.load(table(strs({"s_cnt", "seq"}), {strs({"5", "11"}), strs({"8건", "12"}),
                                              strs({"x", "13"}), strs({"2", "11"})}));
        QCOMPARE(b.rows().size(), 4);
        QCOMPARE(b.totalText(), QStringLiteral("15건"));
        // Hiding by seq hides every row with that seq, here rows 0 and 3, and the total drops to 8
        // + 0 = 8.
        b.hide(QStringLiteral("11"));
        QCOMPARE(b.totalText(), QStringLiteral("8건"));
        QVERIFY(!b.rows()[3].visible);
        // setCount changes row 1's count from 8 to 20; with rows 0 and 3 hidden and row 2 counting
        // 0, the total becomes 20.
        b.setCount(1, QStringLiteral("20"));
        QCOMPARE(b.total(), 20);
    }
};

QTEST_GUILESS_MAIN(TestKakaoRules)
#include "tst_kakaorules.moc"
