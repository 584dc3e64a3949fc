/*
 * Checks the SMS text rules and the sending queue. The rule functions are pure and tested on data
 * rows: CP949 byte counts, line-break rewriting, the SMS/LMS indicator and limit notes, input
 * refusals, number lists and batches, picker entries, group titles and page origins. Byte counts
 * are also checked against the system's iconv, run as a child process. The queue tests use a
 * sender callback that keeps each group's Done continuation, so the test decides when and how each
 * group is answered. QSignalSpy then watches the progress and finished signals, and result() shows
 * the final sent, failed and skipped lists.
 */
#include "messaging/core/smsqueue.h"
#include "messaging/core/smsrules.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace tdx;
using namespace tdx::sms;

namespace {

// The size the system's iconv gives the text in CP949, line breaks written as CR LF.
int iconvBytes(QString text) {
    // Existing CR LF pairs are first folded to LF so the second replace does not double them into
    // CR CR LF. "a\r\nb" and "a\nb" both end up as "a\r\nb", 4 bytes.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                      QStringLiteral("-t"), QStringLiteral("CP949")});
    // -1 means iconv could not be launched and -2 means it exited non-zero, for example on a
    // character with no CP949 form. Neither can equal a real byte count, so the comparison fails
    // openly.
    if (!p.waitForStarted())
        return -1;
    p.write(text.toUtf8());
    // Closing the write channel gives iconv end of input. Without it iconv keeps reading, and
    // waitForFinished only returns on its default timeout.
    p.closeWriteChannel();
    p.waitForFinished();
    return p.exitCode() == 0 ? int(p.readAllStandardOutput().size()) : -2;
}

// An n of zero or less gives an empty string.
QString repeat(const QString &s, int n) {
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

class TestSmsCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The hand-counted rule is 1 byte per ASCII character, 2 per Hangul syllable and 2 per line
    // break, since breaks are counted as CR LF. For example "가\n\n나" is 2+2+2+2 = 8, and "\\똠방각하"
    // is 1 + 4×2 = 9.
    void bytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes"); // written by hand
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << QStringLiteral("Hello, 123") << 10;
        QTest::newRow("hangul") << QStringLiteral("똠방각하") << 8;
        QTest::newRow("backslash") << QStringLiteral("\\똠방각하") << 9;
        QTest::newRow("lone LF") << QStringLiteral("a\nb") << 4;
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << 4;
        QTest::newRow("two breaks") << QStringLiteral("가\n\n나") << 8;
        QTest::newRow("mixed") << QStringLiteral("[사무실]홍길동 에서 전화가 왔습니다.") << 36;
        // The 80 and 720 byte sizes are the boundaries that the indicator and check tables below
        // depend on.
        QTest::newRow("80 ascii") << repeat(QStringLiteral("a"), 80) << 80;
        QTest::newRow("40 hangul") << repeat(QStringLiteral("한"), 40) << 80;
        QTest::newRow("360 hangul") << repeat(QStringLiteral("글"), 360) << 720;
    }
    void bytes() {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        // The hand-written figure and iconv must both match, so a miscounted row fails and so does
        // a divergence from the system converter.
        QCOMPARE(byteCount(text), bytes);
        // The system's own converter agrees.
        QCOMPARE(byteCount(text), iconvBytes(text));
    }

    void bytesAgainstIconvOnEverySyllableBlock() {
        // Every Hangul syllable counts 2, as iconv writes it.
        QString all;
        // U+AC00 to U+D7A3 is the whole precomposed Hangul syllable block, 0xD7A3 − 0xAC00 + 1 =
        // 11172 characters. The loop ends because c reaches 0xD7A4, well below the char16_t
        // maximum.
        for (char16_t c = 0xAC00; c <= 0xD7A3; ++c)
            all += QChar(c);
        QCOMPARE(byteCount(all), iconvBytes(all));
        QCOMPARE(byteCount(all), 2 * 11172);
    }

    void lineBreaksForLineAndLog() {
        // A lone LF becomes CR LF and an existing CR LF is left alone. For the log, either kind of
        // break becomes exactly one <br>.
        QCOMPARE(withCrLf(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\r\nb\r\nc"));
        QCOMPARE(forLog(QStringLiteral("첫줄\n둘째\r\n셋째")),
                 QStringLiteral("첫줄<br>둘째<br>셋째"));
    }

    void indicators_data() {
        QTest::addColumn<bool>("composer");
        QTest::addColumn<bool>("sk");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("kind");
        // The composer switches to LMS only above 80 bytes, whatever the sk value. The quick
        // dialog switches at 80 itself when sk is false, and with sk true it reports SMS even at
        // 500 bytes.
        QTest::newRow("composer lgu 80") << true << false << 80 << "SMS";
        QTest::newRow("composer lgu 81") << true << false << 81 << "LMS";
        QTest::newRow("composer sk 80") << true << true << 80 << "SMS";
        QTest::newRow("composer sk 81") << true << true << 81 << "LMS";
        QTest::newRow("quick lgu 79") << false << false << 79 << "SMS";
        QTest::newRow("quick lgu 80") << false << false << 80 << "LMS";
        QTest::newRow("quick sk 80") << false << true << 80 << "SMS";
        QTest::newRow("quick sk 500") << false << true << 500 << "SMS";
    }
    void indicators() {
        QFETCH(bool, composer);
        QFETCH(bool, sk);
        QFETCH(int, bytes);
        QFETCH(QString, kind);
        QCOMPARE(indicator(composer ? Dialog::Composer : Dialog::Quick, sk, bytes), kind);
    }

    void notes() {
        // The strings are compared exactly, including the double space before LMS in the first
        // one.
        QCOMPARE(limitNote(Dialog::Composer, false),
                 QStringLiteral("80byte 이상은  LMS로 발송됩니다."));
        QCOMPARE(limitNote(Dialog::Composer, true), QStringLiteral("80byte 까지 발송됩니다."));
        QCOMPARE(limitNote(Dialog::Quick, false),
                 QStringLiteral("80바이트 이상은 LMS로 발송됩니다."));
        QCOMPARE(limitNote(Dialog::Quick, true), QStringLiteral("80byte내 단문만 발송됩니다."));
    }

    void quickChecks_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sk");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::newRow("empty") << QString() << false << kNoText;
        // Text made only of blanks and line breaks counts as no text, with sk as well.
        QTest::newRow("blanks and breaks") << QStringLiteral("  \r\n ") << true << kNoText;
        QTest::newRow("sk 80") << repeat(QStringLiteral("한"), 40) << true << QString();
        QTest::newRow("sk 81") << repeat(QStringLiteral("한"), 40) + QLatin1Char('a') << true
                               << kTooLong;
        // Seventy-nine letters plus a break is 81 bytes, because the break counts as CR LF. The
        // message is refused with sk even though it has only 80 characters.
        QTest::newRow("sk 79 and a break")
            << repeat(QStringLiteral("a"), 79) + QLatin1Char('\n') << true << kTooLong;
        // Without sk the quick dialog accepts up to 720 bytes, and one more byte is refused.
        QTest::newRow("lgu 720") << repeat(QStringLiteral("글"), 360) << false << QString();
        QTest::newRow("lgu 721") << repeat(QStringLiteral("글"), 360) + QLatin1Char('.') << false
                                 << kTooLong;
    }
    void quickChecks() {
        QFETCH(QString, message);
        QFETCH(bool, sk);
        QFETCH(QString, refusal);
        const auto r = checkQuick(message, sk);
        // A refusal must exist exactly when one is expected. Every refusal carries the same
        // caption and a warning icon.
        QCOMPARE(r.has_value(), !refusal.isEmpty());
        if (r) {
            QCOMPARE(r->text, refusal);
            QCOMPARE(r->caption, QStringLiteral("오류"));
            QCOMPARE(r->icon, Prompter::Icon::Warning);
        }
    }

    void composerChecksInOrder_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<Recipient>>("rows");
        QTest::addColumn<bool>("sk");
        QTest::addColumn<QString>("refusal");
        const QList<Recipient> good{{QStringLiteral("가"), QStringLiteral("010-1234-5678")}};
        // shortOne appends a second recipient whose number has only seven digits.
        const QList<Recipient> shortOne{good[0], {QStringLiteral("나"), QStringLiteral("0101234")}};
        const QString ok = QStringLiteral("안녕하세요");
        // The rows fix the order of the checks. Missing text is reported before missing rows. A
        // bad number is reported before size, even though the 400-syllable text is 800 bytes.
        QTest::newRow("text before rows") << QString() << QList<Recipient>() << false << kNoText;
        QTest::newRow("no rows") << ok << QList<Recipient>() << false << kNoRows;
        QTest::newRow("short number before size")
            << repeat(QStringLiteral("글"), 400) << shortOne << false << kBadNumber;
        // Without sk an oversized composer message gets kTooLong720. With sk the limit is 80 bytes
        // and the refusal is kTooLong.
        QTest::newRow("721 bytes")
            << repeat(QStringLiteral("글"), 360) + QLatin1Char('.') << good << false << kTooLong720;
        QTest::newRow("720 bytes")
            << repeat(QStringLiteral("글"), 360) << good << false << QString();
        QTest::newRow("sk 81 bytes") << repeat(QStringLiteral("a"), 81) << good << true << kTooLong;
        QTest::newRow("sk 80 bytes")
            << repeat(QStringLiteral("a"), 80) << good << true << QString();
    }
    void composerChecksInOrder() {
        QFETCH(QString, message);
        QFETCH(QList<Recipient>, rows);
        QFETCH(bool, sk);
        QFETCH(QString, refusal);
        const auto r = checkComposer(message, rows, sk);
        QCOMPARE(r ? r->text : QString(), refusal);
    }

    void numbersOnceSortedInGroups() {
        // The result drops the empty and blank entries and strips spaces and dashes. The two
        // spellings of one number then collapse, and the rest come out in ascending order.
        const QStringList raw{QStringLiteral(" 010-2222-3333"), QStringLiteral("01022223333"),
                              QString(), QStringLiteral("  "), QStringLiteral("01011112222")};
        QCOMPARE(uniqueNumbers(raw),
                 QStringList({QStringLiteral("01011112222"), QStringLiteral("01022223333")}));
        QStringList many;
        // arg(i, 2, 10, '0') pads i to two digits, giving 01000000000 to 01000000022. The 23
        // numbers are split into comma-joined groups of 10, 10 and 3.
        for (int i = 0; i < 23; ++i)
            many << QStringLiteral("010000000%1").arg(i, 2, 10, QLatin1Char('0'));
        const QStringList groups = batches(many);
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].split(QLatin1Char(',')).size(), 10);
        QCOMPARE(groups[1].split(QLatin1Char(',')).size(), 10);
        QCOMPARE(groups[2], QStringLiteral("01000000020,01000000021,01000000022"));
        // An empty list gives no groups, not one empty group.
        QCOMPARE(batches({}), QStringList());
    }

    void recipientsAsGivenAndShown() {
        // Parentheses and dashes are stripped and empty fields between commas are skipped. For
        // display, a single number gets its dashes back, while two numbers stay plain and
        // comma-joined inside one pair of parentheses.
        QCOMPARE(splitRecipients(QStringLiteral("(010-1234-5678)")),
                 QStringList{QStringLiteral("01012345678")});
        QCOMPARE(splitRecipients(QStringLiteral("01011112222,,010-3333-4444")),
                 QStringList({QStringLiteral("01011112222"), QStringLiteral("01033334444")}));
        QCOMPARE(recipientsDisplay(QStringLiteral("01012345678")),
                 QStringLiteral("(010-1234-5678)"));
        QCOMPARE(recipientsDisplay(QStringLiteral("01011112222,01033334444")),
                 QStringLiteral("(01011112222,01033334444)"));
    }

    void pickerEntries() {
        // A label with its own parentheses keeps its number: numbers are never read back out of
        // the text an entry shows.
        const QList<Mobile> m = parseMobiles(
            QStringLiteral("사업장,01011112222,김철수(휴가중),010-3333-4444,담당자,01055556666"));
        // Entries come from label,number pairs read in order, so six fields make three entries.
        // The number is stored apart from the label, so a label containing parentheses does not
        // disturb it.
        QCOMPARE(m.size(), 3);
        QCOMPARE(mobileText(m[1]), QStringLiteral("김철수(휴가중)(010-3333-4444)"));
        // Ticks line up with entries by index. Ticked numbers are joined with commas in plain
        // form, and no ticks gives an empty string.
        QCOMPARE(tickedNumbers(m, {false, true, true}), QStringLiteral("01033334444,01055556666"));
        QCOMPARE(tickedNumbers(m, {false, false, false}), QString());
        // At most six pairs; a label without a number is dropped.
        QString seven;
        for (int i = 0; i < 7; ++i)
            seven += QStringLiteral("n%1,0101234567%1,").arg(i);
        QCOMPARE(parseMobiles(seven + QStringLiteral("tail")).size(), 6);
        QCOMPARE(parseMobiles(QStringLiteral("사업장,01011112222,대표자")).size(), 1);
    }

    void composerPicks() {
        // Only the 010 and 011 entries with enough digits are kept, and they keep their given
        // form, dashes included. The 02 and 070 numbers, the empty entry and the short 01012 are
        // dropped.
        QCOMPARE(customerMobiles({QStringLiteral("0212345678"), QStringLiteral("010-1111-2222"),
                                  QString(), QStringLiteral("0111234567"), QStringLiteral("01012"),
                                  QStringLiteral("070-1234-5678")}),
                 QStringList({QStringLiteral("010-1111-2222"), QStringLiteral("0111234567")}));
        // The person goes in parentheses after the name, even when the name already has
        // parentheses. text() then adds a space and the number in parentheses.
        const Pick p{pickLabel(QStringLiteral("(주)한빛(본점)"), QStringLiteral("김대리")),
                     QStringLiteral("01011112222")};
        QCOMPARE(p.text(), QStringLiteral("(주)한빛(본점)(김대리) (01011112222)"));
    }

    void groupTitles() {
        // "close" must match the whole title, so a trailing space gives None. "msg|||" is found
        // anywhere in the title, but two bars are not enough.
        QCOMPARE(groupTitle(QStringLiteral("close")), GroupTitle::Close);
        QCOMPARE(groupTitle(QStringLiteral("close ")), GroupTitle::None);
        QCOMPARE(groupTitle(QStringLiteral("msg|||")), GroupTitle::Msg);
        QCOMPARE(groupTitle(QStringLiteral("x msg||| y")), GroupTitle::Msg);
        QCOMPARE(groupTitle(QStringLiteral("msg||")), GroupTitle::None);
        // A page is accepted only with the same scheme, host and port as the opened page. The path
        // may differ.
        const QUrl opened(QStringLiteral("https://127.0.0.1:8443/brisdel/call/sms_group.php?a=1"));
        QVERIFY(trustedPage(QUrl(QStringLiteral("https://127.0.0.1:8443/brisdel/x")), opened));
        QVERIFY(!trustedPage(QUrl(QStringLiteral("http://127.0.0.1:8443/brisdel/x")), opened));
        QVERIFY(!trustedPage(QUrl(QStringLiteral("https://127.0.0.2:8443/brisdel/x")), opened));
        QVERIFY(!trustedPage(QUrl(QStringLiteral("https://127.0.0.1:9443/brisdel/x")), opened));
    }

    // ---- the queue

    void queueKeepsItsBoundAndReportsEachGroup() {
        // Each pending group keeps its Done callback until the loop answers it. most records the
        // peak number of groups awaiting an answer at once.
        QList<std::pair<QString, SmsQueue::Done>> waiting;
        int most = 0;
        // The sender never answers by itself. Each answer in the loop below lets the queue hand
        // out the next group, which is appended to waiting while the loop is still draining it.
        SmsQueue q([&](const QString &g, const QString &, SmsQueue::Done d) {
            waiting.append({g, std::move(d)});
            most = qMax(most, int(waiting.size()));
        });
        QSignalSpy progress(&q, &SmsQueue::progress);
        QSignalSpy finished(&q, &SmsQueue::finished);
        QStringList groups;
        for (int i = 0; i < 200; ++i)
            groups << QString::number(i);
        q.start(groups, QStringLiteral("m"));
        int answered = 0;
        while (!waiting.isEmpty()) {
            auto [g, d] = waiting.takeFirst();
            // i % 50 == 7 refuses groups 7, 57, 107 and 157, so 4 fail and 196 are sent.
            d(g.toInt() % 50 != 7); // every fiftieth group refused
            // A second call on the same Done must be ignored. Otherwise progress would exceed 200
            // signals or finished would fire twice.
            d(true);                // a second answer changes nothing
            ++answered;
        }
        QCOMPARE(answered, 200);
        // With 200 groups the peak equals kParallel. So the queue fills up to its bound and never
        // goes past it.
        QCOMPARE(most, SmsQueue::kParallel);
        QCOMPARE(progress.size(), 200);
        // The progress signal's first argument counts answered groups, so the last signal carries
        // 200.
        QCOMPARE(progress.last().value(0).toInt(), 200);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(q.result().failed, QStringList({QStringLiteral("7"), QStringLiteral("57"),
                                                 QStringLiteral("107"), QStringLiteral("157")}));
        QCOMPARE(q.result().sent.size(), 196);
        QVERIFY(!q.running());
    }

    void queueCancelStopsTheRest() {
        QList<SmsQueue::Done> waiting;
        QStringList handed;
        SmsQueue q([&](const QString &g, const QString &, SmsQueue::Done d) {
            handed << g;
            waiting << std::move(d);
        });
        QSignalSpy finished(&q, &SmsQueue::finished);
        q.start({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                 QStringLiteral("e")},
                QStringLiteral("m"));
        // After this one answer and the cancel, no further group is handed out. The groups never
        // handed, d and e, are recorded as skipped rather than failed.
        waiting.takeFirst()(true);
        q.cancel();
        // finished waits until every group already handed out has answered.
        QCOMPARE(finished.size(), 0); // one group is still under way
        while (!waiting.isEmpty())
            waiting.takeFirst()(true);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(handed,
                 QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(q.result().sent, handed);
        QCOMPARE(q.result().skipped, QStringList({QStringLiteral("d"), QStringLiteral("e")}));
    }

    void queueWithASenderThatAnswersAtOnce() {
        QStringList handed;
        SmsQueue q([&](const QString &g, const QString &m, SmsQueue::Done d) {
            handed << g + m;
            // Because the sender answers inside the call, start itself runs the whole queue.
            // finished has already fired when start returns, and the message reaches every group
            // unchanged.
            d(true);
        });
        QSignalSpy finished(&q, &SmsQueue::finished);
        q.start({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                QStringLiteral("!"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(handed,
                 QStringList({QStringLiteral("a!"), QStringLiteral("b!"), QStringLiteral("c!")}));
        // An empty list finishes at once, and the same queue object can be started again after a
        // run.
        q.start({}, QStringLiteral("!"));
        QCOMPARE(finished.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSmsCore)
#include "tst_smscore.moc"
