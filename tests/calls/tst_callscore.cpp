// The calls feature's rules without windows: the call page's address and title commands, the
// call list's texts and rows, the memo, the recording list's names and folders, the dialling rows.
#include "calls/core/callcommands.h"
#include "calls/core/calllist.h"
#include "calls/core/callmemo.h"
#include "calls/core/callpage.h"
#include "calls/core/calltext.h"
#include "calls/core/dialling.h"
#include "calls/core/recordlist.h"
#include "fakeactions.h"
#include "platform/gui/embeddedbrowser.h"
#include "service/responsetable.h"
#include "service/textutil.h"
#include "support/client/clientrig.h"
#include "support/strings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using P = FakePrompter;

namespace {

// An answer as the service sends it, values form-encoded.
ResponseTable answer(const QStringList &names, const QList<QStringList> &rows) {
    // Builds the JSON by hand as {"return":[{...},{...}]}, one object per row, each value passed
    // through text::formEncode so the parsed table holds values the way the service sends them.
    // Each row must hold at least as many values as there are names, because values are taken by
    // field position.
    QByteArray json = "{\"return\":[";
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // The first row opens with "{" and each later one with ",{", so the array never has a
        // comma before its first object or after its last.
        json += r ? ",{" : "{";
        for (qsizetype f = 0; f < names.size(); ++f) {
            json += '"' + names[f].toUtf8() + "\":\"" + text::formEncode(rows[r][f].toUtf8()) + '"';
            // The comma goes only between fields, so the last field of an object is not followed
            // by one.
            if (f + 1 < names.size())
                json += ',';
        }
        json += '}';
    }
    // The closing "]}" is added here, after the loop, so the text handed to flatten is one
    // complete object whatever the number of rows, including zero.
    ResponseTable t;
    flatten(json + "]}", t);
    return t;
}

// A "callhistory" page: date, flag, company, number, memo, time per call.
ResponseTable calls(const QList<QStringList> &rows) {
    // Every row is prefixed with "1" for c_num and "1" for u_num, so callers give only the six
    // remaining columns in the order of the names below.
    QList<QStringList> full;
    for (const QStringList &r : rows)
        full << QStringList{QStringLiteral("1"), QStringLiteral("1")} + r;
    return answer(
        strs({"c_num", "u_num", "c_date_y", "c_flag", "c_com", "c_tel", "c_content", "c_date_m"}),
        full);
}

recordlist::Roots localRoots() {
    recordlist::Roots r;
    r.local = QStringLiteral("/app/record");
    r.ownPhone = QStringLiteral("0212345678");
    return r;
}

// The record's userTel differs from localRoots().ownPhone, so a path built from the user's number
// and one built from this PC's number can be told apart in recordingCandidates.
recordlist::Record record(const QString &file) {
    recordlist::Record r;
    r.file = file;
    r.userTel = QStringLiteral("0212345679");
    return r;
}

} // namespace

// Each slot calls the rule functions and models directly, or drives a CallCommands with
// FakeActions, whose log records every action as a line of text; only the ClientRig supplies
// settings, the prompter and the simulated service.
class TestCallsCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---------------------------------------------------------------- the call page

    void pageAddressEncodesEveryValue() {
        // The values carry "&", a blank, "+" and Hangul so that each needs escaping. The expected
        // path puts c_tel first although the number is the fourth value given, writes blanks as
        // "+" and "+" as %2b, and uses lower-case hex.
        const QString path = callpage::initPath(
            {QStringLiteral("hangyeol01"), QStringLiteral("kim&lee"), QStringLiteral("비번 1+1"),
             QStringLiteral("02-661 3054"), QStringLiteral("1"), 1});
        // UTF-8 of 비번 is eb b9 84 eb b2 88.
        QCOMPARE(path, QStringLiteral("/brisdel/call/init.php?c_tel=02-661+3054&off_id=hangyeol01"
                                      "&u_id=kim%26lee&u_pwd=%eb%b9%84%eb%b2%88+1%2b1&c_flag=1"
                                      "&u_num=1"));
        QCOMPARE(callpage::E(QStringLiteral("a.b-c_d*e@f!g$h'i(j)")),
                 QStringLiteral("a.b-c_d*e@f!g$h'i(j)"));
    }

    // Each row gives the title fed to TitleChange, the fake actions it must log, whether the guard
    // is still armed afterwards, whether a "TitleChange" report reaches the simulated service, and
    // the text of the error box, if any.
    void titleCommands_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("done");
        QTest::addColumn<bool>("armedAfter");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QString>("box");
        const QStringList none;
        const QString noBox;
        const QString boxText = QStringLiteral("자세히보기창 생성중 오류가 발생하였습니다.");
        // Titles that are no command leave even the guard alone.
        QTest::newRow("page title") << "Brisdel" << none << true << false << noBox;
        QTest::newRow("glimverta") << "x.glimverta.co.kr/page" << none << true << false << noBox;
        // Only the capitalised "Brisdel" is passed over; the lower-case spelling is read as a
        // command, so it disarms the guard and does nothing else.
        QTest::newRow("case counts") << "brisdel" << none << false << false << noBox;
        QTest::newRow("unknown") << "hello,1" << none << false << false << noBox;
        // Command words are matched by case: "MSG" disarms the guard like an unknown word, but
        // sends nothing and is not reported.
        QTest::newRow("MSG") << "MSG,010,name" << none << false << false << noBox;

        // "msg" with nothing after it only disarms; a number without a name is also reported to
        // the service. In the rows that do send, the guard stays armed.
        QTest::newRow("msg alone") << "msg" << none << false << false << noBox;
        QTest::newRow("msg number only") << "msg,01011112222" << none << false << true << noBox;
        QTest::newRow("msg name") << "msg,01011112222,오목교물산"
                                  << strs({"sms 01011112222 [사무실]오목교물산 에서 전화가 "
                                           "왔습니다."})
                                  << true << false << noBox;
        QTest::newRow("msg contact") << "msg,01011112222,오목교물산,박정훈"
                                     << strs({"sms 01011112222 [사무실]오목교물산(박정훈) 에서 "
                                              "전화가 왔습니다."})
                                     << true << false << noBox;
        // An empty fourth field gives the same text as no fourth field, so the brackets appear
        // only around a non-empty contact.
        QTest::newRow("msg empty contact") << "msg,01011112222,오목교물산,"
                                           << strs({"sms 01011112222 [사무실]오목교물산 에서 "
                                                    "전화가 왔습니다."})
                                           << true << false << noBox;

        // "callhistory" logs the console target and leaves the guard disarmed, unlike a sent SMS.
        QTest::newRow("callhistory") << "callhistory,0226613054"
                                     << strs({"console wemblorx@tab=call_history@sechword="
                                              "0226613054"})
                                     << false << false << noBox;
        // ed 99 8d, ea b8 b8, eb 8f 99: 홍, 길, 동; "@" would split the console's query.
        QTest::newRow("callhistory encoded")
            << "callhistory,홍 길@동&x=1"
            << strs({"console wemblorx@tab=call_history@sechword=%ed%99%8d+%ea%b8%b8%40%eb%8f%99"
                     "%26x%3d1"})
            << false << false << noBox;
        // Three or one fields give the error box titled "오류" instead of a console target, and
        // still disarm.
        QTest::newRow("callhistory three")
            << "callhistory,a,b" << none << false << false << boxText;
        QTest::newRow("callhistory one") << "callhistory" << none << false << false << boxText;

        // "kakao_open" needs the company as a third field; only the number is passed to the
        // directions action.
        QTest::newRow("kakao two") << "kakao_open,0226613054" << none << false << false << noBox;
        QTest::newRow("kakao three") << "kakao_open,0226613054,오목교물산"
                                     << strs({"directions 0226613054"}) << false << false << noBox;

        // "transfer" and "igwan" without an extension are reported to the service, disarm the
        // guard and act on nothing.
        QTest::newRow("transfer alone") << "transfer" << none << false << true << noBox;
        QTest::newRow("transfer") << "transfer,5679" << strs({"transfer 5679"}) << false << false
                                  << noBox;
        QTest::newRow("igwan alone") << "igwan" << none << false << true << noBox;
        QTest::newRow("igwan") << "igwan,5679" << strs({"peer 5679 igwan"}) << false << false
                               << noBox;
    }
    // Every row starts from an armed CallCommands, so armedAfter shows only what the one title did
    // to the guard.
    void titleCommands() {
        QFETCH(QString, title);
        QFETCH(QStringList, done);
        QFETCH(bool, armedAfter);
        QFETCH(bool, reported);
        QFETCH(QString, box);
        ClientRig rig(5);
        FakeActions fake;
        CallCommands commands(rig.ctx, {fake.line, fake.messaging, fake.console});
        commands.arm();
        commands.TitleChange(title);
        QCOMPARE(fake.log.calls, done);
        QCOMPARE(commands.armed(), armedAfter);
        // The report is waited for because it may reach the simulated service after TitleChange
        // has returned.
        QTRY_COMPARE(rig.sim.reports(QStringLiteral("TitleChange")), reported ? 1 : 0);
        QCOMPARE(rig.prompter.last().text, box);
        if (!box.isEmpty())
            QCOMPARE(rig.prompter.last(),
                     P::msg(box, QStringLiteral("오류"), Prompter::Icon::Error));
        // An ignored title does not even start the transfer pause.
        QCOMPARE(commands.t_trans().isActive(), !callpage::ignoredTitle(title));
    }

    // The call page's folder as the server reads the path.
    void belowTheCommandPath_data() {
        // "escaped slash" and "escaped folder" still count as below, while escaped or
        // twice-escaped "..", backslash steps, "caller" beside "call" and an empty address do not.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("below");
        QTest::newRow("call page") << "https://h/brisdel/call/init.php?c_tel=1" << true;
        QTest::newRow("elsewhere") << "https://h/elsewhere/t.html" << false;
        QTest::newRow("escaped slash") << "https://h/brisdel%2Fcall/init.php" << true;
        QTest::newRow("escaped steps up") << "https://h/brisdel/call/..%2F..%2Fup/t.html" << false;
        QTest::newRow("twice escaped") << "https://h/brisdel/call/%252E%252E/t.html" << false;
        QTest::newRow("backslash steps") << "https://h/brisdel/call/..%5C..%5Cup/t.html" << false;
        QTest::newRow("escaped folder") << "https://h/brisdel/c%61ll/init.php" << true;
        QTest::newRow("beside") << "https://h/brisdel/caller/init.php" << false;
        QTest::newRow("nothing") << "" << false;
    }
    void belowTheCommandPath() {
        QFETCH(QString, address);
        QFETCH(bool, below);
        // The address is parsed with QUrl::StrictMode and compared against the folder with its
        // trailing slash.
        QCOMPARE(EmbeddedBrowser::belowPath(QUrl(address, QUrl::StrictMode),
                                            QStringLiteral("/brisdel/call/")),
                 below);
    }

    // A title before the first arm() does nothing. After arming, "callhistory" runs and disarms,
    // so the transfer and igwan that follow are dropped; only the next arm() lets a transfer
    // through.
    void theGuardHoldsUntilArmedAgain() {
        ClientRig rig(5);
        FakeActions fake;
        CallCommands commands(rig.ctx, {fake.line, fake.messaging, fake.console});
        commands.TitleChange(QStringLiteral("transfer,5679")); // not armed yet: nothing
        commands.arm();
        commands.TitleChange(QStringLiteral("callhistory,0226613054"));
        commands.TitleChange(QStringLiteral("transfer,5679"));
        commands.TitleChange(QStringLiteral("igwan,5679"));
        QCOMPARE(fake.log.calls, strs({"console wemblorx@tab=call_history@sechword=0226613054"}));
        commands.arm(); // a new call tab
        commands.TitleChange(QStringLiteral("transfer,5679"));
        QCOMPARE(fake.log.calls.last(), QStringLiteral("transfer 5679"));
    }

    // The SK Broadband setting makes the transfer stop the recording first and hand the call over
    // only after CallCommands::kTransferPauseMs.
    void skBroadbandTransferWaitsWithoutBlocking() {
        ClientRig rig(5);
        FakeActions fake;
        rig.settings.setSkBroadband(true);
        CallCommands commands(rig.ctx, {fake.line, fake.messaging, fake.console});
        commands.arm();
        QElapsedTimer clock;
        clock.start();
        commands.TitleChange(QStringLiteral("transfer,5679"));
        // Back at once: the recording stopped, the transfer waits for the pause.
        QVERIFY(clock.elapsed() < 100);
        QCOMPARE(fake.log.calls, strs({"stopRecording"}));
        QVERIFY(commands.transferWaiting());
        // A command in the middle of the wait is not obeyed (the guard is down), nor does it
        // set the pause back.
        QTest::qWait(150);
        commands.TitleChange(QStringLiteral("igwan,5680"));
        QCOMPARE(fake.log.calls, strs({"stopRecording"}));
        // After the 150 ms wait the timer must have run on by at least 100 ms. A restart by the
        // igwan title would put it back near the full pause; the 50 ms margin allows for timer
        // slack.
        QVERIFY(commands.t_trans().remainingTime() <= CallCommands::kTransferPauseMs - 100);
        QTRY_COMPARE(fake.log.calls, strs({"stopRecording", "transfer 5679"}));
        // The transfer is logged no earlier than the full pause after the title arrived.
        QVERIFY(clock.elapsed() >= CallCommands::kTransferPauseMs);
        QVERIFY(!commands.transferWaiting());
        // LG U+ and SK Broadband alike: no hand-over message on SK Broadband.
        commands.arm();
        commands.TitleChange(QStringLiteral("igwan,5680"));
        QCOMPARE(fake.log.calls.size(), 2);

        // The window closes during the pause: the call is handed over at once, not dropped.
        fake.log.calls.clear();
        // A second CallCommands is destroyed while its transfer waits. Its destructor must hand
        // the call over at once, which the log checks right after reset().
        auto closing = std::make_unique<CallCommands>(
            rig.ctx, CallCommands::Uses{fake.line, fake.messaging, fake.console});
        closing->arm();
        closing->TitleChange(QStringLiteral("transfer,5681"));
        closing.reset();
        QCOMPARE(fake.log.calls, strs({"stopRecording", "transfer 5681"}));
    }

    void tabsAndCloseButton() {
        // Up to six tabs are 150 pixels wide and seven or more are 100. The close button sits 8
        // pixels in from the tab's right and top edges: x = 100 + 150 - 18 - 8 = 224, y = 40 + 8 =
        // 48.
        QCOMPARE(callpage::tabWidth(1), 150);
        QCOMPARE(callpage::tabWidth(6), 150);
        QCOMPARE(callpage::tabWidth(7), 100);
        QCOMPARE(callpage::closeButtonPos(QRect(100, 40, 150, 35), QSize(18, 18)),
                 QPoint(100 + 150 - 18 - 8, 40 + 8));
    }

    // ---------------------------------------------------------------- the call list

    void twelveHourTime_data() {
        // Noon keeps hour 12 as afternoon (오후 12:30) and hour 0 becomes morning 12 (오전 12:05).
        // Seconds are dropped and the hour is not padded.
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("morning") << "09:05:00"
                                 << "오전 9:05";
        QTest::newRow("half past noon") << "12:30:00"
                                        << "오후 12:30";
        QTest::newRow("five past one") << "13:05:00"
                                       << "오후 1:05";
        QTest::newRow("last minute") << "23:59:59"
                                     << "오후 11:59";
        QTest::newRow("midnight") << "00:05:00"
                                  << "오전 12:05";
        QTest::newRow("eleven") << "11:59:00"
                                << "오전 11:59";
        // A time without seconds, letters or an hour above 23 gives an empty string rather than a
        // guess.
        QTest::newRow("short") << "12:05"
                               << "";
        QTest::newRow("letters") << "ab:cd:ef"
                                 << "";
        QTest::newRow("hour 25") << "25:00:00"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void twelveHourTime() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(calltext::twelveHourTime(in), out);
    }

    void callTexts() {
        // Today's date gets "오늘" and the day before gets "어제"; older dates get only the date and
        // weekday. An invalid date comes back as given, and an empty one stays empty.
        const QDate today(2026, 12, 11); // a Friday
        QCOMPARE(calltext::dateHeader(QStringLiteral("2026-12-11"), today),
                 QStringLiteral("오늘 2026-12-11 금요일"));
        QCOMPARE(calltext::dateHeader(QStringLiteral("2026-12-10"), today),
                 QStringLiteral("어제 2026-12-10 목요일"));
        QCOMPARE(calltext::dateHeader(QStringLiteral("2026-12-09"), today),
                 QStringLiteral("2026-12-09 수요일"));
        QCOMPARE(calltext::dateHeader(QStringLiteral("2026-13-45"), today),
                 QStringLiteral("2026-13-45"));
        QCOMPARE(calltext::dateHeader(QString(), today), QString());

        // A company name is shown alone; without one the formatted number is shown followed by
        // "(+)".
        QCOMPARE(calltext::callerLine(QStringLiteral("오목교물산"), QStringLiteral("026613054")),
                 QStringLiteral("오목교물산"));
        QCOMPARE(calltext::callerLine(QString(), QStringLiteral("01055554444")),
                 QStringLiteral("010-5555-4444(+)"));

        // A memo of 25 characters is cut to its first 20 plus ".."; one of exactly 20 is kept
        // whole.
        const QString memo25 = QStringLiteral("가나다라마바사아자차카타파하가나다라마바사아자차카");
        QCOMPARE(memo25.size(), 25);
        QCOMPARE(calltext::memoLine(memo25), memo25.left(20) + QStringLiteral(".."));
        QCOMPARE(calltext::memoLine(memo25.left(20)), memo25.left(20));
        // Line breaks as the answers bring them: CR LF, and "[enter]" in full-width brackets.
        QCOMPARE(calltext::memoLine(QStringLiteral(" 부가세\r\n신고［enter］완료 ")),
                 QStringLiteral("부가세 신고 완료"));
        // memoHint turns both the half- and full-width "[enter]" into line breaks, while memoLine
        // above turns them and CR LF into blanks. Both trim the ends.
        QCOMPARE(calltext::memoHint(QStringLiteral(" 부가세［enter］신고[enter]완료 ")),
                 QStringLiteral("부가세\n신고\n완료"));

        // Flag "0" is an outgoing call, "1" incoming, "10" a failed outgoing call and "2" busy.
        QCOMPARE(calltext::directionPicture(QStringLiteral("0")),
                 QStringLiteral("img/send_call.gif"));
        QCOMPARE(calltext::directionPicture(QStringLiteral("1")),
                 QStringLiteral("img/receive_call.gif"));
        QCOMPARE(calltext::directionPicture(QStringLiteral("10")),
                 QStringLiteral("img/fail_send.gif"));
        QCOMPARE(calltext::directionPicture(QStringLiteral("2")),
                 QStringLiteral("img/busy_call.gif"));
    }

    // The lists show a number whole and dial the number they hold, never what the screen shows.
    void numbersShownAndDialled_data() {
        // The stored number feeds shownNumber, dialledNumber, callerLine and the model's roles,
        // which must all agree.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("dialled");
        QTest::newRow("mobile") << "01022906614"
                                << "010-2290-6614"
                                << "01022906614";
        QTest::newRow("seoul with dashes") << "02-661-3054"
                                           << "02-661-3054"
                                           << "026613054";
        // A leading +82 is dropped for dialling and the trunk zero restored: +82-10-2290-6614
        // becomes 01022906614 while the display keeps the stored form.
        QTest::newRow("country code") << "+82-10-2290-6614"
                                      << "+82-10-2290-6614"
                                      << "01022906614";
        QTest::newRow("country code, blanks") << "+82 2 660 9271"
                                              << "+82 2 660 9271"
                                              << "026609271";
        // A number longer than 13 characters is shown and dialled unchanged.
        QTest::newRow("longer than 13") << "0212345678901234"
                                        << "0212345678901234"
                                        << "0212345678901234";
        QTest::newRow("extension") << "5679"
                                   << "567-9"
                                   << "5679";
        // Only blanks and dashes leave nothing to show or dial.
        QTest::newRow("nothing to dial") << " - "
                                         << ""
                                         << "";
    }
    void numbersShownAndDialled() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, dialled);
        QCOMPARE(calltext::shownNumber(stored), shown);
        QCOMPARE(calltext::dialledNumber(stored), dialled);
        // With no company, the caller line is the shown number plus "(+)", even when the shown
        // number is empty.
        QCOMPARE(calltext::callerLine(QString(), stored), shown + QStringLiteral("(+)"));
        // Row 0 of the model is the date header, so the single call is at row 1.
        CallListModel model;
        model.appendPage(
            calls({QStringList{QStringLiteral("2026-12-11"), QStringLiteral("0"), QString(), stored,
                               QString(), QStringLiteral("09:05:00")}}),
            QDate(2026, 12, 11));
        QCOMPARE(model.index(1).data(CallListModel::NumberRole).toString(), shown);
        QCOMPARE(model.index(1).data(CallListModel::DialRole).toString(), dialled);
    }

    // A link from another program dials its digits or nothing at all: a number is never
    // guessed out of a link that holds more than looks.
    void telLinks_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("dialled");
        QTest::newRow("dashes") << "tel:02-660-9271"
                                << "026609271";
        QTest::newRow("scheme in capitals") << "TEL:01022906614"
                                            << "01022906614";
        QTest::newRow("country code") << "tel:+82-10-2290-6614"
                                      << "01022906614";
        // "(0)" after +82 keeps the trunk zero only once: 026609271, not 0026609271.
        QTest::newRow("country code, trunk zero kept once") << "tel:+82(0)2-660-9271"
                                                            << "026609271";
        QTest::newRow("blanks, dots and brackets") << "tel:(02) 660.9271"
                                                   << "026609271";
        QTest::newRow("percent-encoded blanks") << "tel:02%20660%209271"
                                                << "026609271";
        QTest::newRow("slashes after the scheme") << "tel://0226609271"
                                                  << "0226609271";
        QTest::newRow("parameters dropped") << "tel:+82-2-660-9271;ext=12;phone-context=x"
                                            << "026609271";
        QTest::newRow("three-digit service") << "tel:119"
                                             << "119";
        // Only +82 is turned into a national number; any other country code gives nothing.
        QTest::newRow("another country") << "tel:+1-202-555-0100"
                                         << "";
        QTest::newRow("letters") << "tel:1588-CALL"
                                 << "";
        // Star, hash, a comma pause, a "+" anywhere but the start and a doubled "+" all reject the
        // whole link rather than dropping characters.
        QTest::newRow("star and hash") << "tel:*23#0212345678"
                                       << "";
        QTest::newRow("pause") << "tel:0212345678,1"
                               << "";
        QTest::newRow("plus inside") << "tel:02+1234567"
                                     << "";
        QTest::newRow("plus twice") << "tel:++82212345678"
                                    << "";
        // An encoded blank before the "+" is trimmed, so the country code is still recognised.
        QTest::newRow("blank before the plus") << "tel:%20+82-2-660-9271"
                                               << "026609271";
        QTest::newRow("encoded line break") << "tel:0212345678%0A"
                                            << "";
        // Full-width digits are not taken as digits, so the link gives nothing.
        QTest::newRow("full-width digits") << QStringLiteral("tel:０２１２３４") << "";
        QTest::newRow("no digits") << "tel:--"
                                   << "";
        QTest::newRow("only the country code") << "tel:+82"
                                               << "";
        // Three digits (119) are the shortest accepted and fifteen the longest. Two, sixteen or
        // two hundred digits give nothing.
        QTest::newRow("too short") << "tel:12"
                                   << "";
        QTest::newRow("too long") << "tel:0123456789012345"
                                  << "";
        QTest::newRow("longest") << "tel:012345678901234"
                                 << "012345678901234";
        QTest::newRow("not a link") << "02-660-9271"
                                    << "";
        // Only the tel scheme, in any case, is read; a bare number or a "callto" link gives
        // nothing.
        QTest::newRow("another scheme") << "callto:0226609271"
                                        << "";
        QTest::newRow("empty") << "tel:"
                               << "";
        QTest::newRow("huge") << QStringLiteral("tel:") + QString(200, QLatin1Char('1')) << "";
    }
    void telLinks() {
        QFETCH(QString, link);
        QFETCH(QString, dialled);
        QCOMPARE(dialling::linkNumber(link), dialled);
    }

    void listRowsHeadersAndSeparators() {
        using Kind = CallListModel::Kind;
        const QDate today(2026, 12, 11);
        CallListModel model;
        model.appendPage(
            calls({strs({"2026-12-11", "1", "오목교물산", "026613054", "메모", "12:30:00"}),
                   strs({"2026-12-11", "0", "", "01055554444", "", "09:05:00"}),
                   strs({"2026-12-10", "2", "", "01055554444", "안 보임", ""})}),
            today);
        // Three calls over two dates give two headers and three call rows, five in all.
        QCOMPARE(model.rowCount(), 5);
        const QList<Kind> kinds{Kind::Header, Kind::Call, Kind::Call, Kind::Header, Kind::Call};
        for (int r = 0; r < 5; ++r)
            QCOMPARE(model.kind(r), kinds[r]);
        auto at = [&](int row, int role) { return model.index(row).data(role); };
        QCOMPARE(at(0, Qt::DisplayRole).toString(), QStringLiteral("오늘 2026-12-11 금요일"));
        QCOMPARE(at(1, CallListModel::NameRole).toString(), QStringLiteral("오목교물산"));
        QCOMPARE(at(1, CallListModel::TimeRole).toString(), QStringLiteral("오후 12:30"));
        QCOMPARE(at(1, CallListModel::MemoRole).toString(), QStringLiteral("메모"));
        QCOMPARE(at(2, CallListModel::NameRole).toString(), QStringLiteral("010-5555-4444(+)"));
        // The row without a company is marked as a new number and shows the number with "(+)".
        QVERIFY(at(2, CallListModel::NewNumberRole).toBool());
        QCOMPARE(at(2, CallListModel::PictureRole).toString(), QStringLiteral("img/send_call.gif"));
        // The call above the next date has no separator; the others have one.
        QVERIFY(at(1, CallListModel::SeparatorRole).toBool());
        QVERIFY(!at(2, CallListModel::SeparatorRole).toBool());
        QVERIFY(at(4, CallListModel::SeparatorRole).toBool());
        // Without a time the memo line is not shown.
        QCOMPARE(at(4, CallListModel::MemoRole).toString(), QString());
        QCOMPARE(at(3, Qt::DisplayRole).toString(), QStringLiteral("어제 2026-12-10 목요일"));

        // The next page goes on under the same date without a new header; the "더보기" row
        // stays last.
        model.setMore(true);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The first call, dated 2026-12-10, goes under the existing header at row 3 as row 5. The
        // second date opens a header at row 6, so rows become 8 plus the "더보기" row.
        model.appendPage(calls({strs({"2026-12-10", "1", "", "0299998888", "", "08:00:00"}),
                                strs({"2026-12-09", "1", "", "0299998888", "", "08:00:00"})}),
                         today);
        QCOMPARE(model.kind(5), Kind::Call);
        QCOMPARE(model.kind(6), Kind::Header);
        QCOMPARE(model.kind(7), Kind::Call);
        QCOMPARE(model.kind(8), Kind::More);
        QCOMPARE(model.rowCount(), 9);
        // callCount counts only call rows: three from the first page plus two.
        QCOMPARE(model.callCount(), 5);
        QVERIFY(changed.isEmpty()); // the page began with the date already shown
        // Dropping the "더보기" row takes the count back to eight.
        model.setMore(false);
        QCOMPARE(model.rowCount(), 8);
        // A lone "null" adds nothing; a page starting a new date takes the separator above.
        model.appendPage(answer(strs({"result"}), {strs({"null"})}), today);
        QCOMPARE(model.rowCount(), 8);
        // An unreadable date still opens a header showing the text as given. The call above it,
        // row 7, loses its separator, and that change is the one dataChanged.
        model.appendPage(calls({strs({"bad-date", "1", "", "0299998888", "", "08:00:00"})}), today);
        QCOMPARE(model.kind(8), Kind::Header);
        QCOMPARE(model.index(8).data().toString(), QStringLiteral("bad-date"));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!at(7, CallListModel::SeparatorRole).toBool());
    }

    // A non-negative whole number gives the total. "null", a negative or a non-numeric value give
    // 0, while an empty table (failed request) or two rows give no value at all.
    void totalOfTheList() {
        const QStringList total = strs({"total"});
        QCOMPARE(CallHistory::totalOf(answer(total, {strs({"45"})})), 45);
        QCOMPARE(CallHistory::totalOf(answer(strs({"result"}), {strs({"null"})})), 0);
        QCOMPARE(CallHistory::totalOf(answer(total, {strs({"-3"})})), 0);
        QCOMPARE(CallHistory::totalOf(answer(total, {strs({"4x"})})), 0);
        QCOMPARE(CallHistory::totalOf(ResponseTable()), std::nullopt); // the request failed
        QCOMPARE(CallHistory::totalOf(answer(total, {strs({"1"}), strs({"2"})})), std::nullopt);
    }

    // ---------------------------------------------------------------- the memo

    void memoRules() {
        // Panel order, not the order of ticking.
        QCOMPARE(callmemo::categoryLine(strs({"양도세", "부가세"})),
                 QStringLiteral("부가세,양도세"));
        // categories() lists the panel order; categoryLine sorts any selection into that order and
        // joins with commas, and nothing gives an empty line.
        QCOMPARE(callmemo::categoryLine(callmemo::categories()),
                 QStringLiteral("부가세,신고납부,상속제,증여세,기타,미수수금,자료관련,급여/보험,"
                                "법인세,소득세,견적문의,양도세"));
        QCOMPARE(callmemo::categoryLine({}), QString());
        // Leading and trailing line breaks and blanks are trimmed, and CR LF and LF alike become
        // "[enter]".
        QCOMPARE(callmemo::serviceContent(QStringLiteral("\r\n 첫 줄\r\n둘째\n셋째\r\n")),
                 QStringLiteral("첫 줄[enter]둘째[enter]셋째"));
        // The category is checked before the text, so an empty entry reports the category. Text of
        // only blanks and line breaks counts as missing, while leading blanks in the categories do
        // not.
        callmemo::Entry e;
        QCOMPARE(callmemo::missing(e), QStringLiteral("업무구분을 입력해주세요."));
        e.categories = QStringLiteral("  부가세");
        e.text = QStringLiteral(" \r\n ");
        QCOMPARE(callmemo::missing(e), QStringLiteral("업무내용을 입력해주세요."));
        e.text = QStringLiteral("x");
        QCOMPARE(callmemo::missing(e), QString());
    }

    // ---------------------------------------------------------------- the recording list

    void recordingNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("day");
        // Both naming forms carry an eight-digit date after an underscore, which dateParts splits
        // into year, month and day. The rejected rows show the date is still parsed even when the
        // name is not acceptable.
        QTest::newRow("LG U+") << "5678_20261211100000_01055554444.wav" << true << "2026/12/11";
        QTest::newRow("SK") << "3456-01055554444_20261210093000.WAV" << true << "2026/12/10";
        QTest::newRow("backslash") << "..\\x_20261211.exe" << false << "2026/12/11";
        QTest::newRow("slash") << "a/b_20261211.wav" << false << "2026/12/11";
        QTest::newRow("dots") << "x_20261211..wav" << false << "2026/12/11";
        QTest::newRow("not wav") << "x_20261211.exe" << false << "2026/12/11";
        QTest::newRow("drive") << "C:x_20261211.wav" << false << "2026/12/11";
        QTest::newRow("reserved") << "CON.wav" << false << "";
        // An acceptable name without a full date gives no day, so no candidate path is built.
        QTest::newRow("no date") << "x_2026.wav" << true << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void recordingNames() {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QFETCH(QString, day);
        QCOMPARE(recordlist::acceptableName(name), ok);
        const auto parts = recordlist::dateParts(name);
        QCOMPARE(parts ? parts->join(QLatin1Char('/')) : QString(), day);
        // A candidate is built only when the name is acceptable and a day was found.
        QCOMPARE(recordlist::candidates(localRoots(), record(name)).size(),
                 ok && !day.isEmpty() ? 1 : 0);
    }

    // With the share usable but serverMode off, only the local path under this PC's number is
    // offered. serverMode gives two share layouts built from the record's userTel instead.
    void recordingCandidates() {
        recordlist::Record r = record(QStringLiteral("5678_20261211100000_01055554444.wav"));
        recordlist::Roots roots = localRoots();
        roots.server = QStringLiteral("/share");
        roots.serverUsable = true;
        QCOMPARE(recordlist::candidates(roots, r),
                 strs({"/app/record/0212345678/2026/12/11/5678_20261211100000_01055554444.wav"}));
        roots.serverMode = true;
        QCOMPARE(recordlist::candidates(roots, r),
                 strs({"/share/record/0212345679/2026/12/11/5678_20261211100000_01055554444.wav",
                       "/share/0212345679/2026/12/11/record/5678_20261211100000_01055554444.wav"}));
        // trees() lists the share as soon as it is usable, whatever serverMode says.
        QCOMPARE(recordlist::trees(roots), strs({"/app/record", "/share"}));
        // A share that cannot be reached: this PC's tree.
        roots.serverUsable = false;
        QCOMPARE(recordlist::candidates(roots, r).size(), 1);
        QCOMPARE(recordlist::trees(roots), strs({"/app/record"}));
        // The user folder from the service is a name, not a path.
        roots.serverUsable = true;
        // A userTel of "../.." yields no candidate at all rather than a path with those steps.
        r.userTel = QStringLiteral("../..");
        QCOMPARE(recordlist::candidates(roots, r), QStringList());
    }

    void recordingOpenedOnlyInsideItsTrees() {
        QTemporaryDir dir;
        const QString tree = dir.filePath(QStringLiteral("record"));
        QVERIFY(QDir().mkpath(tree + QStringLiteral("/0212345678/2026/12/11")));
        const QString inside = tree + QStringLiteral("/0212345678/2026/12/11/a_20261211.wav");
        const QString outside = dir.filePath(QStringLiteral("x.wav"));
        const QString program = tree + QStringLiteral("/0212345678/2026/12/11/b_20261211.exe");
        // Empty files are enough; only the paths and the file kind are judged.
        for (const QString &f : {inside, outside, program}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString link = tree + QStringLiteral("/0212345678/2026/12/11/c_20261211.wav");
        QVERIFY(QFile::link(outside, link));
        const QStringList trees{tree};
        // Only the .wav file really inside the tree passes. A file outside, a program file, a link
        // out of the tree and a path whose ".." climbs out are refused.
        QVERIFY(recordlist::insideTrees(inside, trees));
        QVERIFY(!recordlist::insideTrees(outside, trees));
        QVERIFY(!recordlist::insideTrees(program, trees));
        QVERIFY(!recordlist::insideTrees(link, trees)); // a link out of the tree
        QVERIFY(!recordlist::insideTrees(tree + QStringLiteral("/../x.wav"), trees));
    }

    void recordingEntryTexts() {
        // Sizes above 1000 bytes are shown in whole KB and above 1000000 in whole MB, both by
        // integer division: 999999 gives 999KB and 1000001 gives 1MB. 1000 or less gives an empty
        // text.
        QCOMPARE(recordlist::sizeText(999999), QStringLiteral("999KB"));
        QCOMPARE(recordlist::sizeText(1000000), QStringLiteral("1000KB"));
        QCOMPARE(recordlist::sizeText(1000001), QStringLiteral("1MB"));
        QCOMPARE(recordlist::sizeText(1001), QStringLiteral("1KB"));
        QCOMPARE(recordlist::sizeText(1000), QString());
        recordlist::Record r;
        r.date = QStringLiteral("2026-12-11");
        r.time = QStringLiteral("12:05:00");
        r.flag = QStringLiteral("1");
        // Flag "1" is shown as 수신 and "0" as 발신. Any other flag is appended as it stands, as "7"
        // shows.
        QCOMPARE(recordlist::dateLine(r), QStringLiteral("2026년12월11일 오후 12:05(수신)"));
        r.time = QStringLiteral("13:05:00");
        r.flag = QStringLiteral("0");
        QCOMPARE(recordlist::dateLine(r), QStringLiteral("2026년12월11일 오후 1:05(발신)"));
        r.flag = QStringLiteral("7");
        QVERIFY(recordlist::dateLine(r).endsWith(QLatin1String("1:057")));
        // One day is a period; an end before the start or a missing date is not.
        const QDate d(2026, 12, 11);
        // The period is valid when both dates exist and the end is not before the start; a 90-day
        // span is accepted.
        QVERIFY(recordlist::periodValid(d, d));
        QVERIFY(recordlist::periodValid(d.addDays(-90), d));
        QVERIFY(!recordlist::periodValid(d, d.addDays(-1)));
        QVERIFY(!recordlist::periodValid(QDate(), d));
        // A malformed record (fields missing) still reads as a record.
        const auto rows = recordlist::records(answer(strs({"c_recordFile"}), {strs({"x.wav"})}));
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(recordlist::records(answer(strs({"c_recordFile"}), {strs({"null"})})).size(),
                 std::size_t(0));
    }

    // ---------------------------------------------------------------- the dialling list

    void diallingRows() {
        // The input alternates label and number, six pairs in all; full[3] is the fourth pair, 경리
        // with 0312223333.
        const auto full =
            dialling::rows(strs({"사업장", "0226613054", "박정훈", "01011112222", "담당자", "",
                                 "경리", "0312223333", "추가번호2", "", "추가번호3", ""}));
        QCOMPARE(full[0].label, QStringLiteral("사업장"));
        QCOMPARE(full[1].label, QStringLiteral("박정훈"));
        QCOMPARE(full[3].number, QStringLiteral("0312223333"));
        QVERIFY(!dialling::allEmpty(full));
        // Not in the directory: the labels, no numbers, nobody else's.
        const auto unknown = dialling::rows({});
        QCOMPARE(unknown[5].label, QStringLiteral("추가번호3"));
        for (const auto &r : unknown)
            QVERIFY(r.number.isEmpty());
        QVERIFY(dialling::allEmpty(unknown));
        // Numbers made only of blanks and dashes count as empty for allEmpty.
        QVERIFY(dialling::allEmpty(dialling::rows(strs({"사업장", " - ", "", "-"}))));
        // The question shows the number in the form it was given.
        QCOMPARE(dialling::question(QStringLiteral("02-661-3054")),
                 QStringLiteral("02-661-3054 번으로 통화를 하시겠습니까?"));
    }
};

QTEST_MAIN(TestCallsCore)
#include "tst_callscore.moc"
