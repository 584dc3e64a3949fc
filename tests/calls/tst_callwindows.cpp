// The calls tab, the call memo, the recording list and the dialling list in the client, against
// officesim: what they asked the service, what they show, and the calls they make on the line.
#include "calldesk.h"
#include "calls/callsfeature.h"
#include "calls/callstab.h"
#include "calls/historyfrm.h"
#include "calls/recordlistfrm.h"
#include "calls/telfrm.h"
#include "customers/customerfrm.h"
#include "customers/customersfeature.h"
#include "customers/customerstab.h"
#include "mainwindow/mainfrm.h"
#include "officesim/demodata.h"
#include "officesim/line.h"
#include "officesim/records.h"
#include "officesim/wire.h"
#include "support/client/clientrig.h"
#include "support/strings.h"
#include "support/widgets.h"
#include "widgets/clicklabel.h"
#include "widgets/placeholderedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using P = FakePrompter;
using Icon = Prompter::Icon;
using Kind = CallListModel::Kind;
using Part = CallDelegate::Part;

namespace {

// The office id as a QString, built once so that every store insert below can bind it next to the
// user number.
const QString kOffice = QString::fromLatin1(officesim::Demo::kOffice);

// The client at the demo desk, logged in, its main window shown.
struct Desk : CallDesk {
    using CallDesk::CallDesk;
    // The tab is reached through the calls feature, so a Desk always looks at whatever tab object
    // the feature currently holds, including across a logout and login.
    CallsTab &tab() { return *calls().tab(); }
    QWidget &main() { return rig.client.windowWidget(); }
    // Clicks the customers button before the calls button, so the calls click is a switch even
    // when calls is already current. The tests call this again after changing the store and expect
    // the new rows, so they rely on each switch reloading the list.
    void openCallsTab() {
        QTest::mouseClick(child<ClickLabel>(main(), "customersTabButton"), Qt::LeftButton);
        QTest::mouseClick(child<ClickLabel>(main(), "callsTabButton"), Qt::LeftButton);
    }
    // Clicks the centre of the rectangle the tab reports for one part of a row, so the delegate's
    // hit-testing decides the action. The rectangle is in viewport coordinates, which is why the
    // viewport, not the view, gets the click.
    void clickRow(int row, Part part) {
        QTest::mouseClick(tab().view()->viewport(), Qt::LeftButton, {},
                          tab().partRect(row, part).center());
    }
    // Reads one role of a model row. Rows include date headers and the more row, not just calls,
    // so row numbers are not call numbers.
    QVariant at(int row, int role) { return tab().model().index(row).data(role); }
    // The first row of a kind (−1 when none).
    int firstRow(Kind kind) {
        // A plain scan from the top, so the result is the topmost row of that kind, which is the
        // newest call when kind is Call.
        for (int r = 0; r < tab().model().rowCount(); ++r)
            if (tab().model().kind(r) == kind)
                return r;
        return -1;
    }
    // Collects one field from every journalled request of the given kind, in journal order. A
    // request without the field contributes whatever field() returns for it, so the list stays one
    // entry per request.
    QStringList sent(const QString &kind, const QString &field) {
        QStringList out;
        for (const auto &e : rig.sim.journal().withKind(kind))
            out << e.field(field);
        return out;
    }
};

// The user's calls replaced by `count` calls from numbers no customer has, newest first: five
// today, ten yesterday, the rest a day apart before.
void replaceCalls(ClientRig &rig, int count) {
    // Works on the simulator's store directly, so the client sees the new calls only on its next
    // request to the service.
    officesim::Store &store = rig.sim.server().store();
    // Deletes only the demo user's calls, so every call listed afterwards is one of the generated
    // ones.
    store.exec(QStringLiteral("DELETE FROM calls WHERE u_num = ?"), {officesim::Demo::kUser});
    const QDateTime now = rig.clock.now();
    for (int i = 0; i < count; ++i) {
        // Places the calls by index. Calls 0 to 4 fall today, 5 to 14 yesterday, and from 15 on
        // each is a further day back: i = 15 gives 2 days, i = 44 gives 31.
        const int daysAgo = i < 5 ? 0 : i < 15 ? 1 : i - 13;
        // Each call is one minute earlier than the one before, counted from 12:30. Call 0 is at
        // 12:30 and call 1 at 12:29, so the newest-first order holds within each day.
        QDateTime at(now.date().addDays(-daysAgo), QTime(12, 30).addSecs(-60 * i));
        // The number is 010555 plus the index padded to five digits (call 7 gets 01055500007), so
        // no two calls share a number. c_flag alternates 0 and 1. Only call 0 has a memo, and it
        // holds an [enter] marker that the tooltip is expected to turn into a line break.
        store.exec(QStringLiteral("INSERT INTO calls (off_id, u_num, c_tel, c_flag, c_date, "
                                  "c_content) VALUES (?, ?, ?, ?, ?, ?)"),
                   {kOffice, officesim::Demo::kUser,
                    QStringLiteral("010555%1").arg(i, 5, 10, QLatin1Char('0')),
                    QString::number(i % 2), at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                    i == 0 ? QStringLiteral("부가세 신고 자료 요청함[enter]다음 주 방문 예정")
                           : QString()});
    }
}

// Gives the weekday name the tab is expected to put after a date header.
QString weekdayOf(const QDate &d) {
    static const char16_t *names[] = {u"월요일", u"화요일", u"수요일", u"목요일",
                                      u"금요일", u"토요일", u"일요일"};
    // QDate::dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the minus one: a Wednesday
    // gives 3 and picks names[2].
    return QString::fromUtf16(names[d.dayOfWeek() - 1]);
}

} // namespace

// Each test builds its own Desk or ClientRig, so no client state carries from one test to the
// next. Only the card watcher below lives for the whole run.
class TestCallWindows : public QObject {
    Q_OBJECT
    // A call's new number opens the customer card, which is modal: whenever one shows, its phone
    // is noted and it is closed, so that no click on a name holds a test.
    QTimer m_cards;
    // The phone text of the last customer card the watcher closed. A test clears it before a click
    // and reads it after, to see what number the card opened with.
    QString m_cardPhone;

private Q_SLOTS:
    // Runs once before all tests, so the watcher is active even in tests that never open a card.
    void initTestCase() {
        // A 5 ms poll. A modal card runs its own event loop, in which this timer still fires, so
        // the click that opened the card returns soon after.
        m_cards.setInterval(5);
        connect(&m_cards, &QTimer::timeout, this, [this] {
            // Scans the top-level widgets on each tick, because the card is not a child of
            // anything the test holds.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *card = qobject_cast<TcustomerFrm *>(w); card && card->isVisible()) {
                    // The number is read before reject(), while the card still shows the value it
                    // was opened with.
                    m_cardPhone = card->edit(QStringLiteral("m_tel"))->text();
                    // Rejecting ends the card's modal loop without saving a customer.
                    card->reject();
                }
        });
        m_cards.start();
    }

    // ---------------------------------------------------------------- the calls tab

    void callsTabPagesOfTwenty() {
        Desk d;
        QVERIFY(d.loggedIn);
        // 45 calls make three pages of 20: offsets 0, 20 and 40 bring 20, 20 and 5 calls.
        replaceCalls(d.rig, 45);
        // Sets the missed-call count before the tab opens, so the badge is visible and the test
        // can see the opening clear it.
        d.rig.ctx.view.missedCalls().set(3);
        QVERIFY(child<QLabel>(d.main(), "callsTabButtonBadge")->isVisible());
        // Journal sequence before opening, so only the requests made by the opening are compared.
        const qint64 before = d.rig.sim.journal().lastSeq();
        d.openCallsTab();
        // Opening the tab: the missed calls are seen.
        QCOMPARE(d.rig.ctx.view.missedCalls().value(), 0);
        QVERIFY(!child<QLabel>(d.main(), "callsTabButtonBadge")->isVisible());
        // The opening asks for the total first and then the first page, exactly these two requests
        // and in this order.
        QCOMPARE(d.rig.kindsSince(before), strs({"callhistory_total", "callhistory"}));
        // Only one page request is made on opening, and it starts at offset 0.
        QCOMPARE(d.sent(QStringLiteral("callhistory"), QStringLiteral("offSet")), strs({"0"}));
        QCOMPARE(d.sent(QStringLiteral("callhistory"), QStringLiteral("u_num")), strs({"1"}));
        // Only the first 20 of the 45 calls are loaded; callCount counts calls only, not header or
        // more rows.
        QCOMPARE(d.tab().model().callCount(), 20);

        const QDate today = d.rig.clock.today();
        // Row 0 is today's date header, so call 0 is at row 1, calls 0 to 4 take rows 1 to 5, and
        // yesterday's header is row 6.
        QCOMPARE(d.at(0, Qt::DisplayRole).toString(),
                 QStringLiteral("오늘 ") + today.toString(QStringLiteral("yyyy-MM-dd ")) +
                     weekdayOf(today));
        // Call 0's number has no customer, so the name line is the formatted number with "(+)"
        // appended.
        QCOMPARE(d.at(1, CallListModel::NameRole).toString(), QStringLiteral("010-5550-0000(+)"));
        QCOMPARE(d.at(1, CallListModel::TimeRole).toString(), QStringLiteral("오후 12:30"));
        // The memo's [enter] turns into a space here, and the result is cut to 20 characters with
        // ".." added.
        QCOMPARE(d.at(1, CallListModel::MemoRole).toString(),
                 QStringLiteral("부가세 신고 자료 요청함 다음 주 방..")); // 20 characters and ".."
        QCOMPARE(d.at(1, Qt::ToolTipRole).toString(),
                 QStringLiteral("부가세 신고 자료 요청함\n다음 주 방문 예정"));
        // Call 0 has c_flag 0, and the test expects the send_call picture for it.
        QCOMPARE(d.at(1, CallListModel::PictureRole).toString(),
                 QStringLiteral("img/send_call.gif"));
        // Call 1 is one minute earlier than call 0, as replaceCalls set it.
        QCOMPARE(d.at(2, CallListModel::TimeRole).toString(), QStringLiteral("오후 12:29"));
        // Row 6 comes after five calls, so yesterday's header follows directly.
        QCOMPARE(d.at(6, Qt::DisplayRole).toString(),
                 QStringLiteral("어제 ") +
                     today.addDays(-1).toString(QStringLiteral("yyyy-MM-dd ")) +
                     weekdayOf(today.addDays(-1)));
        // Row 5 is today's last call; the expected false shows that the row directly before a date
        // header draws no separator of its own.
        QVERIFY(!d.at(5, CallListModel::SeparatorRole).toBool()); // above the next date

        // "더보기" twice: 40, then 45 and no more button.
        const int more = d.tab().model().rowCount() - 1;
        // The last row is the more row while calls remain.
        QCOMPARE(d.tab().model().kind(more), Kind::More);
        // Clicking the more part fetches the next page at offset 20.
        d.clickRow(more, Part::More);
        // The second page is appended, not swapped in: 20 + 20 = 40.
        QCOMPARE(d.tab().model().callCount(), 40);
        d.clickRow(d.tab().model().rowCount() - 1, Part::More);
        // The third page holds the last 5 calls: 40 + 5 = 45, which reaches the total.
        QCOMPARE(d.tab().model().callCount(), 45);
        QVERIFY(!d.tab().model().moreShown());
        // Three page requests in order; none repeats and none is skipped.
        QCOMPARE(d.sent(QStringLiteral("callhistory"), QStringLiteral("offSet")),
                 strs({"0", "20", "40"}));
        // The slider is expected to show once the list is longer than one page.
        QVERIFY(child<QWidget>(d.main(), "callSlider")->isVisible());
    }

    void aFailedPageIsNotSkipped() {
        Desk d;
        QVERIFY(d.loggedIn);
        replaceCalls(d.rig, 45);
        d.openCallsTab();
        QCOMPARE(d.tab().model().callCount(), 20);
        // The service does not answer in time: what was shown stays, and nothing is skipped.
        const ServiceClient::Timeouts normal = d.rig.service.timeouts();
        // Timeouts of 1 make the page request fail before the simulator answers. The normal values
        // are kept so they can be put back.
        d.rig.service.setTimeouts({1, 1, 1});
        d.clickRow(d.tab().model().rowCount() - 1, Part::More);
        // Restored at once, so only the one click ran with the short timeouts.
        d.rig.service.setTimeouts(normal);
        // The failed page changed nothing: the 20 calls stay.
        QCOMPARE(d.tab().model().callCount(), 20);
        QVERIFY(d.tab().model().moreShown());
        // The retry asks for offset 20 again, not 40, so the second page lands and the count
        // reaches 40.
        d.clickRow(d.tab().model().rowCount() - 1, Part::More);
        QCOMPARE(d.tab().model().callCount(), 40);
        // The last page request names offset 20, which shows the failed attempt did not move the
        // offset on.
        QCOMPARE(d.sent(QStringLiteral("callhistory"), QStringLiteral("offSet")).last(),
                 QStringLiteral("20"));
        // The first call is still call 0, so the failed page did not reorder or replace rows.
        QCOMPARE(d.at(d.firstRow(Kind::Call), CallListModel::NameRole).toString(),
                 QStringLiteral("010-5550-0000(+)"));

        // An error row in place of the calls is no page either: nothing shown, the offset kept.
        CallHistory history(d.rig.ctx);
        // A second history on the same context loads its own first page, so its offset and loaded
        // count start from 20 loaded.
        QVERIFY(history.loadFirst());
        // From here every get_data request gets a fail_input result row, which is an answer but
        // not a page.
        d.rig.sim.server().route(
            QStringLiteral("/Tandrivox/get_data.php"), [](const officesim::Request &) {
                return officesim::Response::html(officesim::wire::answer(
                    {{{QStringLiteral("result"), QStringLiteral("fail_input")}}}));
            });
        // loadMore reports failure for the error row and keeps its state: offset 0, 20 loaded, an
        // empty page.
        QVERIFY(!history.loadMore());
        QCOMPARE(history.offset(), 0);
        QCOMPARE(history.loaded(), 20);
        QCOMPARE(history.page().rowCount(), 0);
        // The tab's row count before the click, to show the error answer adds no row.
        const int rows = d.tab().model().rowCount();
        // The tab's own request also gets the error row, so nothing is appended.
        d.clickRow(rows - 1, Part::More);
        // Row count and call count are what they were: no row was inserted for the error and none
        // removed.
        QCOMPARE(d.tab().model().rowCount(), rows);
        QCOMPARE(d.tab().model().callCount(), 40);
    }

    // The first page failed: "더보기" asks for it again, not for the second. A call that came in
    // between two pages is not listed twice (the older calls moved down by one).
    void aFirstPageAgainAndACallBetweenPages() {
        Desk d;
        QVERIFY(d.loggedIn);
        replaceCalls(d.rig, 45);
        // Loaded directly, without the tab, so its first page can be made to fail while no view
        // exists.
        CallHistory history(d.rig.ctx);
        const ServiceClient::Timeouts normal = d.rig.service.timeouts();
        // A first load under the short timeouts fails.
        d.rig.service.setTimeouts({1, 1, 1});
        // loadFirst fails and leaves no page loaded, so the next loadMore has to start over.
        QVERIFY(!history.loadFirst());
        d.rig.service.setTimeouts(normal);
        // loadMore after a failed first load asks for offset 0 again and brings 20 calls.
        QVERIFY(history.loadMore());
        // The retry's offset is 0, not 20.
        QCOMPARE(d.sent(QStringLiteral("callhistory"), QStringLiteral("offSet")).last(),
                 QStringLiteral("0"));
        QCOMPARE(history.loaded(), 20);

        d.openCallsTab();
        QCOMPARE(d.tab().model().callCount(), 20);
        // The new call is 60 seconds in the future, so it becomes the newest. Every older call
        // moves down one place, and the call that was 20th is also the first of the next page at
        // offset 20.
        d.rig.sim.server().store().exec(
            QStringLiteral("INSERT INTO calls (off_id, u_num, c_tel, c_flag, c_date, c_content) "
                           "VALUES (?, ?, '01099990000', '1', ?, '')"),
            {kOffice, officesim::Demo::kUser,
             d.rig.clock.now().addSecs(60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        // The next page at offset 20 overlaps the loaded page by one call, and that call is kept
        // only once: 20 + 19 = 39.
        d.clickRow(d.tab().model().rowCount() - 1, Part::More);
        // 39, not 40, because the repeated call is dropped.
        QCOMPARE(d.tab().model().callCount(), 39);
        // Collects the names of the call rows; the numbers are all different, so a duplicate would
        // shrink the set below the call count.
        QSet<QString> names;
        for (int r = 0; r < d.tab().model().rowCount(); ++r)
            if (d.tab().model().kind(r) == Kind::Call)
                names.insert(d.at(r, CallListModel::NameRole).toString());
        // 39 distinct names for 39 calls, so no call is listed twice.
        QCOMPARE(names.size(), 39);
        // The rest arrives whole: 45 of the 46 calls (the newest waits for the next opening).
        d.clickRow(d.tab().model().rowCount() - 1, Part::More);
        // Two more pages bring the rest. The new call is not among them, because the list began
        // before it was made.
        d.clickRow(d.tab().model().rowCount() - 1, Part::More);
        // 45 of the 46 calls in the store; the newest shows only after the tab opens again.
        QCOMPARE(d.tab().model().callCount(), 45);
        QVERIFY(!d.tab().model().moreShown());
    }

    // A logout and a login with the calls tab current: the new session's calls are on show.
    void theCallsTabAcrossALogout() {
        Desk d;
        QVERIFY(d.loggedIn);
        replaceCalls(d.rig, 3);
        d.openCallsTab();
        QCOMPARE(d.tab().model().callCount(), 3);
        // A logout while the tab is current.
        d.rig.client.loginFlow().logout();
        // The logout clears the list, so the old session's calls do not stay on show.
        QCOMPARE(d.tab().model().callCount(), 0);
        // The store now has five different calls, so the count tells which list the view holds.
        replaceCalls(d.rig, 5);
        const qint64 before = d.rig.sim.journal().lastSeq();
        // Logs in again through the rig; the journal mark before it shows what the login asked
        // for.
        QCOMPARE(d.rig.login(), LoginFlow::Outcome::LoggedIn);
        QVERIFY(d.rig.kindsSince(before).contains(QStringLiteral("callhistory")));
        // The tab reloads for the new session with the calls tab still current, and shows the five
        // new calls.
        QCOMPARE(d.tab().model().callCount(), 5);
    }

    // The list cannot be shown: told, and the customers tab comes instead. It cannot be cleared:
    // the session ends at the login view, the program goes on.
    void aListThatCannotBeShownOrCleared() {
        Desk d;
        QVERIFY(d.loggedIn);
        replaceCalls(d.rig, 45);
        d.openCallsTab();
        // Index 1 is the calls page and index 0 the customers page, as the checks after the
        // failures show.
        auto *pages = child<QStackedWidget>(d.main(), "pages");
        QCOMPARE(pages->currentIndex(), 1);
        // Makes a slot that throws on its first call only: std::exchange sets the flag to false
        // and returns the old value, so later calls do nothing. The flag is captured by reference,
        // so it must outlive the connection, which holds for these locals until the test returns.
        const auto failOnce = [](bool &armed) {
            return [&armed] {
                // The throw is raised inside the model's signal, so it reaches the tab's drawing
                // code during the more click.
                if (std::exchange(armed, false))
                    throw std::runtime_error("out of memory");
            };
        };
        // Armed for the next insertion of rows, which is the more click's new page.
        bool drawing = true;
        // Connected with the tab as context, so the slot goes when the tab goes.
        connect(&d.tab().model(), &QAbstractItemModel::rowsInserted, &d.tab(), failOnce(drawing));
        d.clickRow(d.tab().model().rowCount() - 1, Part::More);
        // The drawing failure shows an error box to the user.
        QCOMPARE(d.rig.prompter.last(),
                 P::msg(QStringLiteral("데이터 로딩 오류입니다. 다시 시도해주세요."),
                        QStringLiteral("오류"), Icon::Error));
        // After the failure the customers page is shown in place of calls.
        QCOMPARE(pages->currentIndex(), 0);
        // The failure is also recorded on the server under display_callhistory_data with the
        // thrown text. QTRY waits, because that record arrives after the box.
        QTRY_COMPARE(d.rig.sim.server()
                         .store()
                         .scalar(QStringLiteral("SELECT state FROM exceptions WHERE fcname = "
                                                "'display_callhistory_data'"))
                         .toString(),
                     QStringLiteral("except=|out of memory|"));

        // Watches for exitRequested, to show that a failed clear does not end the program.
        QSignalSpy exit(&d.rig.client.window(), &TmainFrm::exitRequested);
        bool clearing = true;
        // Armed for the next model reset, which the reopening below triggers when it clears the
        // list.
        connect(&d.tab().model(), &QAbstractItemModel::modelReset, &d.tab(), failOnce(clearing));
        // Reopening clears the list first, and that clear now throws.
        d.openCallsTab();
        QCOMPARE(d.rig.prompter.last(),
                 P::msg(QStringLiteral("화면갱신중 오류가 발생하였습니다. 관리자에게 문의하세요."),
                        QStringLiteral("오류"), Icon::Error));
        // The failed clear ends the session at the login view.
        QTRY_VERIFY(d.rig.client.window().loginViewShown());
        QVERIFY(!d.rig.session.loggedIn);
        // No exit was requested, so the program keeps running.
        QVERIFY(exit.isEmpty());
    }

    void callsOfTheLineComeFirstAndCallBack() {
        Desk d;
        QVERIFY(d.loggedIn);
        // onLine must hold before the line is used, or the call below would not reach this desk.
        QVERIFY(d.onLine());
        // The simulator's phone line; its calls become rows in the store the tab reads.
        officesim::Line &line = d.rig.sim.server().line();
        // A customer calls in, then the desk calls someone out.
        QVERIFY(line.call(QStringLiteral("026613054"), kDesk, true));
        // Answered and hung up, so the call is complete before the tab opens.
        QVERIFY(line.answer(kDesk));
        QVERIFY(line.hangup(kDesk));
        d.openCallsTab();
        int call = d.firstRow(Kind::Call);
        // The number belongs to a demo customer, so the customer's name is shown, not the number.
        QCOMPARE(d.at(call, CallListModel::NameRole).toString(), QStringLiteral("(주)오목교물산"));
        QCOMPARE(d.at(call, CallListModel::PictureRole).toString(),
                 QStringLiteral("img/receive_call.gif"));
        // A known customer's number is not new, so clicking its name would not open a new card.
        QVERIFY(!d.at(call, CallListModel::NewNumberRole).toBool());

        // An outgoing call from the desk to a number no customer has; answered by the far side and
        // hung up by the desk.
        QVERIFY(line.call(kDesk, QStringLiteral("0299997777")));
        QVERIFY(line.answer(QStringLiteral("0299997777")));
        QVERIFY(line.hangup(kDesk));
        d.openCallsTab();
        call = d.firstRow(Kind::Call);
        // The newest call is now the outgoing one, shown formatted with "(+)" for a number no
        // customer has.
        QCOMPARE(d.at(call, CallListModel::NameRole).toString(), QStringLiteral("02-9999-7777(+)"));
        QCOMPARE(d.at(call, CallListModel::PictureRole).toString(),
                 QStringLiteral("img/send_call.gif"));

        // A number no customer has: its name line opens a new customer card with the number.
        QSignalSpy newCustomer(&d.tab(), &CallsTab::newCustomerRequested);
        // Cleared so that a stale phone from an earlier card cannot pass the check.
        m_cardPhone.clear();
        // Clicking the name part of a new number both emits the request and opens the card, which
        // the watcher closes.
        d.clickRow(call, Part::Name);
        // The signal carries the bare digits, not the formatted text.
        QCOMPARE(newCustomer, QList<QVariantList>{{QStringLiteral("0299997777")}});
        // The card opens with the formatted number in its phone field.
        QCOMPARE(m_cardPhone, QStringLiteral("02-9999-7777"));
        // Calling back asks first; Cancel calls nobody.
        d.clickRow(call, Part::CallBack);
        // The callback asks before dialling. The fake prompter has no answer queued, so it answers
        // Cancel.
        QCOMPARE(d.rig.prompter.last(),
                 P::question(QStringLiteral("통화를 하시겠습니까?"), QStringLiteral("전화걸기")));
        // Gives a command time to reach the line if one were sent, before checking that none was.
        QTest::qWait(100);
        QCOMPARE(d.lineCommands(QStringLiteral("MAKECALL")), QStringList());
        // Queues one OK answer for the next prompt only.
        d.rig.prompter.answerOk();
        d.clickRow(call, Part::CallBack);
        // With OK, the line gets a MAKECALL with the bare digits.
        QTRY_COMPARE(d.lineCommands(QStringLiteral("MAKECALL")), strs({"0299997777"}));

        // A number the formatter cannot shape whole is shown whole and dialled as held.
        d.rig.sim.server().store().exec(QStringLiteral("DELETE FROM calls WHERE u_num = ?"),
                                        {officesim::Demo::kUser});
        // The only call is now one with a +82 number that the formatter cannot shape, dated 60
        // seconds ahead so it is the newest.
        d.rig.sim.server().store().exec(
            QStringLiteral("INSERT INTO calls (off_id, u_num, c_tel, c_flag, c_date, c_content) "
                           "VALUES (?, ?, '+82-10-9876-5432', '1', ?, '')"),
            {kOffice, officesim::Demo::kUser,
             d.rig.clock.now().addSecs(60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        d.openCallsTab();
        call = d.firstRow(Kind::Call);
        // Shown as stored, with the "(+)" marker.
        QCOMPARE(d.at(call, CallListModel::NameRole).toString(),
                 QStringLiteral("+82-10-9876-5432(+)"));
        d.clickRow(call, Part::Name);
        // The new-customer request gets the national form: +82 and the dashes go and a leading 0
        // is added, so +82-10-9876-5432 becomes 01098765432.
        QCOMPARE(newCustomer.last(), QVariantList{QStringLiteral("01098765432")});
        d.rig.prompter.answerOk();
        d.clickRow(call, Part::CallBack);
        // Dialled in the same national form, after the earlier callback.
        QTRY_COMPARE(d.lineCommands(QStringLiteral("MAKECALL")),
                     strs({"0299997777", "01098765432"}));
    }

    // ---------------------------------------------------------------- the memo

    void memoSavedWithItsCategoriesAndLineBreaks() {
        Desk d;
        QVERIFY(d.loggedIn);
        // Opens the memo for customer number 1, whose name goes in the label.
        d.calls().openCallMemo(QStringLiteral("1"), QStringLiteral("(주)오목교물산"));
        ThistoryFrm *w = d.calls().memoWindow();
        QVERIFY(w->isVisible());
        // The title holds two spaces between its words.
        QCOMPARE(w->windowTitle(), QStringLiteral("업무 history  등록"));
        // The label carries two leading spaces, which the name itself does not have.
        QCOMPARE(child<QLabel>(*w, "customerLabel")->text(), QStringLiteral("  (주)오목교물산"));
        // The defaults are the progress radio and the first method radio.
        QVERIFY(child<QRadioButton>(*w, "progressRadio")->isChecked());
        QVERIFY(child<QRadioButton>(*w, "methodRadio1")->isChecked());
        auto *save = child<QPushButton>(*w, "saveButton");

        // Save with no category is refused before any question is asked.
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(d.rig.prompter.last(), P::msg(QStringLiteral("업무구분을 입력해주세요."),
                                               QStringLiteral("알림"), Icon::Error));
        // Ticked 양도세 first and 부가세 second: the panel's order counts.
        QTest::mouseClick(child<QLineEdit>(*w, "categoryLine"), Qt::LeftButton);
        QVERIFY(child<QWidget>(*w, "categoryPanel")->isVisible());
        // category12 is ticked before category1, yet the line lists category1's name first, so the
        // line follows the panel's order, not the order of ticking.
        child<QCheckBox>(*w, "category12")->setChecked(true);
        child<QCheckBox>(*w, "category1")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(*w, "categoryOkButton"), Qt::LeftButton);
        QVERIFY(!child<QWidget>(*w, "categoryPanel")->isVisible());
        // The line also carries two leading spaces, which are not sent.
        QCOMPARE(w->categoryLine(), QStringLiteral("  부가세,양도세"));
        // A press inside the panel keeps it; one anywhere else on the form, on a child too,
        // closes it without changing the line.
        auto *panel = child<QWidget>(*w, "categoryPanel");
        // Each pass opens the panel, ticks category3 inside it and presses one widget outside it.
        for (const char *outside : {"memoEdit", "doneRadio", "customerLabel"}) {
            QTest::mouseClick(child<QLineEdit>(*w, "categoryLine"), Qt::LeftButton);
            QTest::mouseClick(child<QCheckBox>(*w, "category3"), Qt::LeftButton);
            QVERIFY(panel->isVisible());
            QTest::mouseClick(child<QWidget>(*w, outside), Qt::LeftButton);
            // The widget name is the failure message, so a failing pass says which widget it was.
            QVERIFY2(!panel->isVisible(), outside);
        }
        // category3 was ticked in every pass, but closing without OK changes nothing, so the line
        // is unchanged.
        QCOMPARE(w->categoryLine(), QStringLiteral("  부가세,양도세"));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(d.rig.prompter.last(), P::msg(QStringLiteral("업무내용을 입력해주세요."),
                                               QStringLiteral("알림"), Icon::Error));

        // 5,000 characters over many lines.
        QString text;
        // Fills to at least 5,000 characters and then cuts to exactly 5,000, so the text may end
        // mid-line.
        while (text.size() < 5000)
            text += QStringLiteral("자료 요청 [확인] 끝\n");
        // Exactly 5,000 characters go into the editor.
        text.truncate(5000);
        child<QPlainTextEdit>(*w, "memoEdit")->setPlainText(text);
        child<QRadioButton>(*w, "doneRadio")->setChecked(true);
        child<QRadioButton>(*w, "methodRadio2")->setChecked(true);
        const qint64 before = d.rig.sim.journal().lastSeq();
        // No answer is queued, so the prompter answers Cancel and nothing is sent.
        QTest::mouseClick(save, Qt::LeftButton); // Cancel
        QCOMPARE(d.rig.prompter.last(),
                 P::question(QStringLiteral("저장하시겠습니까?."), QStringLiteral("저장")));
        // The cancelled save made no request.
        QCOMPARE(d.rig.kindsSince(before), QStringList());
        // Queues one OK so the next save goes ahead.
        d.rig.prompter.answerOk();
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(d.rig.prompter.last(),
                 P::msg(QStringLiteral("저장되었습니다.."), QStringLiteral("알림")));
        QVERIFY(!w->isVisible());
        // Exactly one insert_history request.
        const auto sent = d.rig.sim.journal().withKind(QStringLiteral("insert_history"));
        QCOMPARE(sent.size(), 1);
        // The first nine fields are checked in order, since the order of fields in the request is
        // part of what the test expects.
        QCOMPARE(sent[0].fieldNames().mid(0, 9),
                 strs({"pKind", "m_num", "u_num", "c_flag", "c_manual", "c_complete",
                       "c_content_gubun", "c_content", "c_name"}));
        // The sent text is trimmed, and each line break is sent as [enter].
        QString expected = text.trimmed();
        expected.replace(QLatin1Char('\n'), QStringLiteral("[enter]"));
        QCOMPARE(sent[0].field(QStringLiteral("c_content")), expected);
        QCOMPARE(sent[0].field(QStringLiteral("c_content_gubun")), QStringLiteral("부가세,양도세"));
        // methodRadio2 and doneRadio were chosen, and both show up as 2 in the request.
        QCOMPARE(sent[0].field(QStringLiteral("c_manual")), QStringLiteral("2"));
        QCOMPARE(sent[0].field(QStringLiteral("c_complete")), QStringLiteral("2"));
        // The memo is saved with c_flag 9, which the store query below also uses to find it.
        QCOMPARE(sent[0].field(QStringLiteral("c_flag")), QStringLiteral("9"));
        QCOMPARE(sent[0].field(QStringLiteral("c_name")), QStringLiteral("김도윤"));
        // The server kept the full text, with its [enter] markers, under the newest c_flag 9 row.
        QCOMPARE(d.rig.sim.server()
                     .store()
                     .scalar(QStringLiteral("SELECT c_content FROM history WHERE c_flag = '9' "
                                            "ORDER BY seq DESC LIMIT 1"))
                     .toString(),
                 expected);
    }

    void memoKeptWhenTheServiceRefusesIt() {
        Desk d;
        QVERIFY(d.loggedIn);
        // Customer number 999999 does not exist, so the service refuses the save.
        d.calls().openCallMemo(QStringLiteral("999999"), QStringLiteral("없는 거래처"));
        ThistoryFrm *w = d.calls().memoWindow();
        QTest::mouseClick(child<QLineEdit>(*w, "categoryLine"), Qt::LeftButton);
        child<QCheckBox>(*w, "category5")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(*w, "categoryOkButton"), Qt::LeftButton);
        child<QPlainTextEdit>(*w, "memoEdit")->setPlainText(QStringLiteral("첫 줄\n둘째 줄"));
        // OK for the save question, so the request is sent.
        d.rig.prompter.answerOk();
        QTest::mouseClick(child<QPushButton>(*w, "saveButton"), Qt::LeftButton);
        // The refusal shows a warning box, not an error one.
        QCOMPARE(d.rig.prompter.last(),
                 P::msg(QStringLiteral("DB저장오류."), QStringLiteral("오류"), Icon::Warning));
        // The window stays open with the user's text, so nothing typed is lost.
        QVERIFY(w->isVisible());
        QCOMPARE(child<QPlainTextEdit>(*w, "memoEdit")->toPlainText(),
                 QStringLiteral("첫 줄\n둘째 줄"));
        // Opening it again from the menu while it is open changes nothing.
        d.calls().openCallMemo(QStringLiteral("1"), QStringLiteral("(주)오목교물산"));
        // Opening the memo again while it is open keeps the first customer, and the text is kept
        // too.
        QCOMPARE(child<QLabel>(*w, "customerLabel")->text(), QStringLiteral("  없는 거래처"));
        QCOMPARE(child<QPlainTextEdit>(*w, "memoEdit")->toPlainText(),
                 QStringLiteral("첫 줄\n둘째 줄"));
    }

    // A second press of "저장" while the service is asked sends nothing.
    void memoSentOnceWhileItsRequestRuns() {
        Desk d;
        QVERIFY(d.loggedIn);
        d.calls().openCallMemo(QStringLiteral("1"), QStringLiteral("(주)오목교물산"));
        ThistoryFrm *w = d.calls().memoWindow();
        QTest::mouseClick(child<QLineEdit>(*w, "categoryLine"), Qt::LeftButton);
        child<QCheckBox>(*w, "category1")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(*w, "categoryOkButton"), Qt::LeftButton);
        child<QPlainTextEdit>(*w, "memoEdit")->setPlainText(QStringLiteral("자료 요청"));
        auto *save = child<QPushButton>(*w, "saveButton");
        // Counts the insert requests the route receives.
        int inserts = 0;
        // Replaces the service route with one that presses save twice during the first insert,
        // while the client still waits for the answer.
        d.rig.sim.server().route(
            QStringLiteral("/Tandrivox/get_data.php"), [&](const officesim::Request &r) {
                // Only on the first insert, so a second one, if sent, would only be counted and
                // would not press again.
                if (r.body.contains("insert_history") && ++inserts == 1) {
                    // The user presses again while the first request waits for its answer.
                    save->click();
                    QTest::mouseClick(save, Qt::LeftButton);
                }
                return officesim::Response::html(officesim::wire::answer(
                    {{{QStringLiteral("result"), QStringLiteral("complete")}}}));
            });
        // Three OK answers queued, so that any question a repeated press raised would be answered
        // OK and go ahead to send.
        d.rig.prompter.answerOk(3);
        QTest::mouseClick(save, Qt::LeftButton);
        // Only one insert, so the presses during the request sent nothing.
        QCOMPARE(inserts, 1);
        QCOMPARE(d.rig.prompter.last(),
                 P::msg(QStringLiteral("저장되었습니다.."), QStringLiteral("알림")));
        QVERIFY(!w->isVisible());
        // The button is enabled again after the save completes.
        QVERIFY(save->isEnabled());
    }

    // ---------------------------------------------------------------- the recording list

    void recordingsFoundPlayedAndSkipped() {
        Desk d;
        QVERIFY(d.loggedIn);
        const QDate today = d.rig.clock.today();
        // Today as yyyyMMdd, the date part the recording file names use.
        const QString ymd = today.toString(QStringLiteral("yyyyMMdd"));
        // The name has four digits, the date and a time, then the other party's number; 0299998888
        // is the number the entry title shows.
        const QString name = QStringLiteral("5678_%1100000_0299998888.wav").arg(ymd);
        // The local tree is record/<desk number>/yyyy/MM/dd under the application folder.
        const QString folder = d.rig.app.file(QStringLiteral("record/0212345678/") +
                                              today.toString(QStringLiteral("yyyy/MM/dd")));
        QVERIFY(QDir().mkpath(folder));
        QFile wav(QDir(folder).filePath(name));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        // 1,500,000 zero bytes; the size label is expected to read 1MB, so the half megabyte is
        // not shown.
        wav.write(QByteArray(1500000, '\0'));
        wav.close();
        // The service knows this recording, one whose file is gone, and names no file may have.
        const ResponseTable told =
            d.rig.service.send(operation(QStringLiteral("update_recordFile")),
                               {{QStringLiteral("u_num"), QStringLiteral("1")},
                                {QStringLiteral("c_flag"), QStringLiteral("1")},
                                {QStringLiteral("c_recordFile"), name}});
        // The service stores this recording for user 1 with c_flag 1.
        QCOMPARE(told.value(0, QStringLiteral("result")), QStringLiteral("complete"));
        officesim::Store &store = d.rig.sim.server().store();
        // Dated today at 09:00, inside the default period of 90 days.
        const QString stamp = d.rig.clock.now().toString(QStringLiteral("yyyy-MM-dd 09:00:00"));
        for (const QString &file :
             {QStringLiteral("5678_%1090000_0211112222.wav").arg(ymd),
              QStringLiteral("..\\..\\x_%1.exe").arg(ymd), QStringLiteral("bad.wav")})
            store.exec(
                QStringLiteral("INSERT INTO recordings (off_id, u_num, u_tel, c_tel, "
                               "c_flag, c_recordFile, c_date) VALUES (?, 1, ?, ?, '0', ?, ?)"),
                {kOffice, kDesk, QStringLiteral("0211112222"), file, stamp});

        // An empty search word opens the list unfiltered.
        d.calls().show_recordFrm(QString());
        TrecordListFrm *w = d.calls().recordWindow();
        QVERIFY(w->isVisible());
        // The window stays on top.
        QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const auto asked = d.rig.sim.journal().withKind(QStringLiteral("select_recordFile"));
        QCOMPARE(asked.size(), 1);
        // The first search asks with c_flag 0 and no search word.
        QCOMPARE(asked[0].field(QStringLiteral("c_flag")), QStringLiteral("0"));
        QCOMPARE(asked[0].field(QStringLiteral("searchWord")), QString());
        // The default period is the 90 days up to today, sent as yyyy-MM-dd.
        QCOMPARE(asked[0].field(QStringLiteral("sdate")),
                 today.addDays(-90).toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(asked[0].field(QStringLiteral("edate")),
                 today.toString(QStringLiteral("yyyy-MM-dd")));
        // Of the four recordings the service knows, only the one with a file on disk is shown,
        // with its full path.
        QCOMPARE(w->shownFiles(), QStringList{QDir(folder).filePath(name)});
        QWidget *entry = w->list()->itemWidget(w->list()->item(0));
        QCOMPARE(child<QLabel>(*entry, "recordTitle")->text(), QStringLiteral("02-9999-8888"));
        QVERIFY(child<QLabel>(*entry, "recordLine")->text().endsWith(QStringLiteral("(수신)")));
        // 1,500,000 bytes shows as 1MB.
        QCOMPARE(child<QLabel>(*entry, "recordSize")->text(), QStringLiteral("1MB"));
        // Clicking the title hands the file's path to the launcher once.
        QTest::mouseClick(child<QLabel>(*entry, "recordTitle"), Qt::LeftButton);
        QCOMPARE(d.rig.launcher.callsOf(QStringLiteral("path")).size(), 1);
        QCOMPARE(d.rig.launcher.callsOf(QStringLiteral("path"))[0].target,
                 QDir(folder).filePath(name));

        // One day is a period; an end before the start is not.
        auto *start = child<QDateEdit>(*w, "startDate");
        auto *end = child<QDateEdit>(*w, "endDate");
        start->setDate(today);
        child<QComboBox>(*w, "directionBox")->setCurrentIndex(2);
        w->search();
        const auto again = d.rig.sim.journal().withKind(QStringLiteral("select_recordFile")).last();
        // One day is a valid period, and its start and end are the same date.
        QCOMPARE(again.field(QStringLiteral("sdate")), again.field(QStringLiteral("edate")));
        // Direction index 2 is sent as c_flag 2.
        QCOMPARE(again.field(QStringLiteral("c_flag")), QStringLiteral("2"));
        QVERIFY(w->shownFiles().isEmpty()); // outgoing only
        // An end date before the start date.
        end->setDate(today.addDays(-1));
        w->search();
        QCOMPARE(d.rig.prompter.last(),
                 P::msg(QStringLiteral("기간설정 오류입니다. 날짜를 다시 선택해주세요."),
                        QStringLiteral("알림"), Icon::Error));
        // The bad period is refused before sending, so the request count stays at 2.
        QCOMPARE(d.rig.sim.journal().withKind(QStringLiteral("select_recordFile")).size(), 2);

        // A record that cannot be shown costs only itself; the box tells it once.
        QFile other(QDir(folder).filePath(QStringLiteral("5678_%1090000_0211112222.wav").arg(ymd)));
        // Creates the second file, empty, so that two recordings have files in the period.
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        start->setDate(today.addDays(-1));
        end->setDate(today);
        child<QComboBox>(*w, "directionBox")->setCurrentIndex(0);
        bool drawing = true;
        // Throws during the first dataChanged only, as failOnce does above.
        connect(w->list()->model(), &QAbstractItemModel::dataChanged, w, [&drawing] {
            if (std::exchange(drawing, false))
                throw std::runtime_error("out of memory");
        });
        // Counts prompts before the search, so the next check can see exactly one was added.
        const qsizetype prompts = d.rig.prompter.prompts().size();
        w->search();
        int entries = 0;
        // Counts the items that have an entry widget; a failed item has none.
        for (int i = 0; i < w->list()->count(); ++i)
            entries += w->list()->itemWidget(w->list()->item(i)) ? 1 : 0;
        // One of the two recordings failed and the other still got its entry.
        QCOMPARE(entries, 1);
        // The failure is told once.
        QCOMPARE(d.rig.prompter.prompts().size(), prompts + 1);
        QCOMPARE(d.rig.prompter.last(),
                 P::msg(QStringLiteral("녹취자료 출력"), QStringLiteral("오류"), Icon::Error));
    }

    void sharedFolderAndItsSecondPlace() {
        Desk d;
        QVERIFY(d.loggedIn);
        // The office's own account searches the shared folder.
        d.rig.session.accountId = d.rig.session.officeId;
        // The share, reached through its drive as the recorder reaches it.
        QTemporaryDir share;
        // The share's UNC path as the recorder writes it; the rig maps it to the temporary folder.
        const QString unc = QStringLiteral("\\\\fileserver\\record");
        // The rig's drive table maps the share to the temporary folder.
        d.rig.drives.mounted[unc] = share.path();
        // The setting carries spaces on both sides, and the share is still found, so the spaces
        // are trimmed before use.
        d.rig.settings.write(QStringLiteral("serverpath"),
                             QLatin1Char(' ') + unc + QLatin1Char(' '));
        const QDate today = d.rig.clock.today();
        // The desk number in the name is 5679, and the folder below is 0212345679, not the
        // 0212345678 of the local tree.
        const QString name = QStringLiteral("5679_%1100000_0299998888.wav")
                                 .arg(today.toString(QStringLiteral("yyyyMMdd")));
        // Only in the second place the shared tree may hold it.
        const QString folder = share.filePath(QStringLiteral("0212345679/") +
                                              today.toString(QStringLiteral("yyyy/MM/dd")) +
                                              QStringLiteral("/record"));
        QVERIFY(QDir().mkpath(folder));
        QFile wav(QDir(folder).filePath(name));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        // 999,999 bytes, expected to show as 999KB.
        wav.write(QByteArray(999999, '\0'));
        wav.close();
        // c_flag 1 and dated now, so the default search finds it.
        d.rig.sim.server().store().exec(
            QStringLiteral("INSERT INTO recordings (off_id, u_num, u_tel, c_tel, c_flag, "
                           "c_recordFile, c_date) VALUES (?, 1, '0212345679', '0299998888', '1', "
                           "?, ?)"),
            {kOffice, name, d.rig.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        d.calls().show_recordFrm(QString());
        TrecordListFrm *w = d.calls().recordWindow();
        // Found in the second place, with its full path.
        QCOMPARE(w->shownFiles(), QStringList{QDir(folder).filePath(name)});
        // 999,999 bytes shows as 999KB, not as 1MB.
        QCOMPARE(child<QLabel>(*w->list()->itemWidget(w->list()->item(0)), "recordSize")->text(),
                 QStringLiteral("999KB"));
        // Playing by index launches the file just as a click on the title does.
        w->play(0);
        QCOMPARE(d.rig.launcher.callsOf(QStringLiteral("path")).size(), 1);
        QVERIFY(d.rig.prompter.prompts().isEmpty());

        // The share goes while the list is open: told once, the list uses this PC's tree.
        QVERIFY(share.remove());
        const QString box = QStringLiteral("공유폴더와 연결이 종료되었습니다. 다시 연결해주세요.");
        // The next search tells once that the share is gone and shows no files.
        w->search();
        QCOMPARE(d.rig.prompter.prompts(),
                 QList<P::Prompt>{P::msg(box, QStringLiteral("오류"), Icon::Error)});
        QVERIFY(w->shownFiles().isEmpty());
        // A second search with the share still gone adds no prompt.
        w->search();
        QCOMPARE(d.rig.prompter.prompts().size(), 1);
        // A new opening tells it again.
        w->close();
        // A new opening, this time with a number, tells again.
        d.calls().show_recordFrm(QStringLiteral("0299998888"));
        // The count goes from 1 to 2, the one new prompt of this opening.
        QCOMPARE(d.rig.prompter.prompts().size(), 2);
        // The number given to the opening is put in the search field.
        QCOMPARE(child<PlaceholderEdit>(*w, "searchEdit")->text(), QStringLiteral("0299998888"));
    }

    // ---------------------------------------------------------------- the dialling list

    void diallingListBesideTheIconAndDialling() {
        // A rig with its own small office, so these two customers are the only ones.
        ClientRig rig(smallOffice(0));
        // The five fields this record sets are expected to give the list's numbers; the add_tel
        // value is +82 and cannot be formatted.
        officesim::Record numbers;
        numbers[QStringLiteral("m_tel")] = QStringLiteral("0226613054");
        numbers[QStringLiteral("m_name_ceo")] = QStringLiteral("박정훈");
        numbers[QStringLiteral("m_hp_ceo")] = QStringLiteral("01011112222");
        numbers[QStringLiteral("m_com")] = QStringLiteral("가 번호있음");
        numbers[QStringLiteral("add_tel")] = QStringLiteral("+82-10-2290-6614");
        officesim::insertCustomer(rig.sim.server().store(), kOffice, numbers);
        // A record with only a company name, so no number row can be filled.
        officesim::Record none;
        none[QStringLiteral("m_com")] = QStringLiteral("나 번호없음");
        officesim::insertCustomer(rig.sim.server().store(), kOffice, none);
        // Started after the inserts, so the first customer list includes both.
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        CustomersTab &customers = *rig.client.customers().tab();
        QCOMPARE(customers.model().customerCount(), 2);
        // Waits until both the line and the dialling link report connected, since the dialling
        // checks below need both.
        QVERIFY(QTest::qWaitFor(
            [&] { return rig.sim.server().line().loggedIn(kDesk) && rig.lgu.IsConnected(); }));

        // The call icon of the first row, in viewport coordinates.
        const QRect icon = customers.partRect(0, CustomerDelegate::Part::Call);
        QTest::mouseClick(customers.view()->viewport(), Qt::LeftButton, {}, icon.center());
        // The dialling list is owned by the calls feature and reused for each opening.
        TtelFrm *list = rig.client.calls().diallingList();
        QVERIFY(list->isVisible());
        // The list is placed at the icon's top edge, 10 pixels short of its right edge: x = icon x
        // + icon width − 10.
        const QPoint iconOnScreen = customers.view()->viewport()->mapToGlobal(icon.topLeft());
        // Beside the icon, at its height (the main view's placement rule).
        QCOMPARE(list->pos(), QPoint(iconOnScreen.x() + icon.width() - 10, iconOnScreen.y()));
        QCOMPARE(list->windowTitle(), QStringLiteral("거래처 통화목록"));
        // The first row is labelled with the business's phone, and the second with the CEO name.
        QCOMPARE(child<QLabel>(*list, "label1")->text(), QStringLiteral("사업장"));
        QCOMPARE(child<QLabel>(*list, "number1")->text(), QStringLiteral("02-2661-3054"));
        QCOMPARE(child<QLabel>(*list, "label2")->text(), QStringLiteral("박정훈"));
        QCOMPARE(child<QLabel>(*list, "number2")->text(), QStringLiteral("010-1111-2222"));
        QCOMPARE(child<QLabel>(*list, "label3")->text(), QStringLiteral("담당자"));
        // The no-numbers label is hidden when the customer has numbers.
        QVERIFY(!child<QLabel>(*list, "noNumbersLabel")->isVisible());
        // The first row is highlighted at opening.
        QCOMPARE(list->highlighted(), 0);
        // An Enter event sent to a number moves the highlight to its row.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(child<QLabel>(*list, "number2"), &enter);
        QCOMPARE(list->highlighted(), 1);

        // Cancel leaves it open; OK dials the digits and closes it.
        QTest::mouseClick(list->numberLabel(1), Qt::LeftButton);
        // No answer queued, so this question is cancelled and the list stays open.
        QCOMPARE(rig.prompter.last(), P::question(QStringLiteral("010-1111-2222 번으로 통화를 "
                                                                 "하시겠습니까?"),
                                                  QStringLiteral("전화걸기")));
        // Cancel leaves the list open.
        QVERIFY(list->isVisible());
        // Queues one OK for the next click.
        rig.prompter.answerOk();
        QTest::mouseClick(list->numberLabel(1), Qt::LeftButton);
        QVERIFY(!list->isVisible());
        // The dial shows up among the line's commands, compared without each command's first
        // element.
        QTRY_VERIFY(std::any_of(rig.sim.server().line().commands().cbegin(),
                                rig.sim.server().line().commands().cend(),
                                [](const QStringList &c) {
                                    // The digits of the second number, without dashes.
                                    return c.mid(1) == strs({"MAKECALL", "01011112222"});
                                }));

        // A number the formatter cannot shape whole: shown whole, dialled as held.
        QTest::mouseClick(customers.view()->viewport(), Qt::LeftButton, {}, icon.center());
        // The fourth row shows the +82 number as stored.
        QCOMPARE(child<QLabel>(*list, "number4")->text(), QStringLiteral("+82-10-2290-6614"));
        rig.prompter.answerOk();
        // OK was queued before the click.
        QTest::mouseClick(list->numberLabel(3), Qt::LeftButton);
        QCOMPARE(rig.prompter.last(), P::question(QStringLiteral("+82-10-2290-6614 번으로 통화를 "
                                                                 "하시겠습니까?"),
                                                  QStringLiteral("전화걸기")));
        QTRY_VERIFY(std::any_of(rig.sim.server().line().commands().cbegin(),
                                rig.sim.server().line().commands().cend(),
                                [](const QStringList &c) {
                                    // The +82 number is dialled in national form: 01022906614.
                                    return c.mid(1) == strs({"MAKECALL", "01022906614"});
                                }));

        // SK Broadband with the recording box ticked: the call records.
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));
        // Recording is now set, and so is the u_sk setting written just before.
        rig.ctx.view.setAutoRecord(true);
        QTest::mouseClick(customers.view()->viewport(), Qt::LeftButton, {}, icon.center());
        rig.prompter.answerOk();
        QTest::mouseClick(list->numberLabel(0), Qt::LeftButton);
        // The call goes through the IMS fake with these arguments, not as a line command.
        QVERIFY(rig.fakeIms.calls.contains(QStringLiteral("ClickCall 0226613054 1 1 0")));

        // A customer without numbers: the list says so, and an empty row dials nothing.
        const QRect second = customers.partRect(1, CustomerDelegate::Part::Call);
        // Clicking the second row's icon while the list is open for the first row reloads it for
        // the second customer.
        QTest::mouseClick(customers.view()->viewport(), Qt::LeftButton, {}, second.center());
        QVERIFY(list->isVisible());
        // The customer has no numbers, so the label shows and the number texts are empty.
        QVERIFY(child<QLabel>(*list, "noNumbersLabel")->isVisible());
        QCOMPARE(child<QLabel>(*list, "number1")->text(), QString());
        // Counts prompts before the click.
        const int prompts = int(rig.prompter.prompts().size());
        QTest::mouseClick(list->numberLabel(0), Qt::LeftButton);
        // Clicking an empty row asks nothing and dials nothing.
        QCOMPARE(rig.prompter.prompts().size(), prompts);
        // The icon again closes it; so does the pointer leaving it.
        QTest::mouseClick(customers.view()->viewport(), Qt::LeftButton, {}, second.center());
        // Clicking the same row's icon again closes the list.
        QVERIFY(!list->isVisible());
        // A customer id no record has still opens the list at the given rectangle.
        rig.client.calls().openDiallingList(QStringLiteral("999999"), QRect(100, 100, 30, 30));
        QVERIFY(list->isVisible());
        QVERIFY(child<QLabel>(*list, "noNumbersLabel")->isVisible()); // nobody else's numbers
        // Moves the cursor outside the list first, so the Leave event below is taken as the
        // pointer having left.
        QCursor::setPos(list->frameGeometry().bottomRight() + QPoint(50, 50));
        QEvent leave(QEvent::Leave);
        // A Leave sent to a child label closes the list while the cursor is outside.
        QCoreApplication::sendEvent(child<QLabel>(*list, "label3"), &leave);
        QVERIFY(!list->isVisible());
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs the slots in order.
QTEST_MAIN(TestCallWindows)
#include "tst_callwindows.moc"
