/*
 * Drives the logged-in client's customers tab against the simulated office server and checks both
 * what it asks for and what it shows. The areas covered are paging as the list is scrolled to its
 * end, the search word and list-mode filters, groups, refresh and its refused request code, the
 * buttons painted in each row, the menu panel, the whole-directory load, caller lookup and pop-up
 * placement. Each test builds a ClientRig holding a given number of demo customers and logs in
 * through LoggedIn. It then acts on widgets found by object name under the main window and reads
 * two things: the server journal, filtered by request kind, and the tab's model. Most paging
 * checks rest on offsetsSent and scrollToBottom.
 */
#include "customers/customerfrm.h"
#include "customers/customersfeature.h"
#include "customers/customerstab.h"
#include "officesim/demodata.h"
#include "officesim/records.h"
#include "service/responsetable.h"
#include "session/popupplacement.h"
#include "support/client/clientrig.h"
#include "support/strings.h"
#include "support/widgets.h"
#include "widgets/placeholderedit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using P = FakePrompter;
using Part = CustomerDelegate::Part;

namespace {

// The client logged in (its main window shown) with the demo account at a desk.
struct LoggedIn {
    // Starts the rig before logging in, since login needs the running client. The phone defaults
    // to the demo account's; a second staff phone logs in as another user. w is the main window,
    // the root for every child lookup by object name in these tests.
    explicit LoggedIn(ClientRig &rig, const char *phone = officesim::Demo::kPhone)
        : rig(rig), w(rig.client.windowWidget()) {
        rig.start();
        rig.login(QString::fromLatin1(phone));
    }
    // Dereferences the feature's tab pointer, so it is only valid once login has built the tab.
    CustomersTab &tab() { return *rig.client.customers().tab(); }
    CustomerList &customerList() { return rig.client.customers().list(); }
    ClientRig &rig;
    QWidget &w;
};

// Returns the offSet field of every "customer" request in journal order, so a test can compare the
// exact sequence of page requests. For example, four scrolls over 250 customers give 0, 100, 200,
// 300.
QStringList offsetsSent(ClientRig &rig) {
    QStringList out;
    for (const auto &e : rig.sim.journal().withKind(QStringLiteral("customer")))
        out << e.field(QStringLiteral("offSet"));
    return out;
}

void scrollToBottom(CustomersTab &tab) {
    QCoreApplication::processEvents(); // the list lays out new rows on its next turn
    QScrollBar *bar = tab.view()->verticalScrollBar();
    // Jumping to the maximum is what makes the tab ask for its next page, as the paging tests
    // below show.
    bar->setValue(bar->maximum());
}

// Keeps an m_tel the record already has and otherwise gives it a default landline. It then writes
// straight into the server's store under the demo office and returns the new customer number. The
// client sees the row only on its next load, so callers add customers before LoggedIn.
qint64 addCustomer(ClientRig &rig, const QString &com, officesim::Record r) {
    r[QStringLiteral("m_com")] = com;
    r[QStringLiteral("m_tel")] = r.value(QStringLiteral("m_tel"), QStringLiteral("0212345000"));
    return officesim::insertCustomer(rig.sim.server().store(),
                                     QString::fromLatin1(officesim::Demo::kOffice), r);
}

} // namespace

class TestCustomerList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 250 customers arrive as 100 at login, then 200 and 250 as the list is scrolled to its end.
    // The fourth page, at offset 300, comes back empty. After that, neither further scrolling nor
    // going back to the top and down again sends another request, so the journal holds exactly
    // four offsets.
    void pagingWalksTheWholeList() {
        ClientRig rig(250);
        LoggedIn s(rig);
        QVERIFY(rig.session.loggedIn);
        QCOMPARE(s.tab().model().customerCount(), 100);
        QVERIFY(child<QSlider>(s.w, "customerSlider")->isVisible());
        scrollToBottom(s.tab());
        QCOMPARE(s.tab().model().customerCount(), 200);
        scrollToBottom(s.tab());
        QCOMPARE(s.tab().model().customerCount(), 250);
        scrollToBottom(s.tab()); // asks for offset 300, which is empty
        scrollToBottom(s.tab());
        s.tab().view()->verticalScrollBar()->setValue(0);
        scrollToBottom(s.tab());
        QCOMPARE(offsetsSent(rig), strs({"0", "100", "200", "300"}));
        QCOMPARE(s.tab().model().customerCount(), 250);
        // The empty last page leaves the literal "null" as the first cell of the service's primary
        // table.
        QCOMPARE(rig.ctx.service.table1().first(), QStringLiteral("null"));
        // Pictures cycle through six within each page; every row keeps its number as hint.
        QCOMPARE(s.tab().model().entry(0).picture, quint8(1));
        // Row 6 is the seventh row of the first page and wraps back to picture 1. Row 105 is index
        // 5 of the second page, so it gets picture 6.
        QCOMPARE(s.tab().model().entry(6).picture, quint8(1));
        QCOMPARE(s.tab().model().entry(105).picture, quint8(6));
        // A row's tooltip is column 0 of the same row in the phone directory.
        QCOMPARE(s.tab().model().data(s.tab().model().index(3), Qt::ToolTipRole).toString(),
                 s.customerList().directory().cell(3, 0));
        // The directory accumulates every page that has been loaded, not just the current screen.
        QCOMPARE(s.customerList().directory().size(), std::size_t(250));
    }

    // With exactly 100 customers the first page is full, yet scrolling to the end twice sends no
    // second request.
    void aHundredCustomersNeverAskForASecondPage() {
        ClientRig rig(100);
        LoggedIn s(rig);
        QCOMPARE(s.tab().model().customerCount(), 100);
        scrollToBottom(s.tab());
        scrollToBottom(s.tab());
        QCOMPARE(offsetsSent(rig), strs({"0"}));
    }

    // Every data request fails with status 503 here. The 100 rows already shown must stay, and the
    // loading indicator must be hidden again afterwards.
    void aFailedPageKeepsTheRowsShown() {
        ClientRig rig(250);
        LoggedIn s(rig);
        // Replacing the route's handler makes every later data request through that script fail,
        // not just the next one.
        rig.sim.server().route(QStringLiteral("/Tandrivox/get_data.php"),
                               [](const officesim::Request &) {
                                   return officesim::Response::text("down for maintenance", 503);
                               });
        scrollToBottom(s.tab());
        QCOMPARE(s.tab().model().customerCount(), 100);
        QVERIFY(!rig.ctx.view.loadingVisible());
    }

    // Walks search, the "mine", bookmark and group filters, the group header's button, refresh,
    // and the refused request code, all on one logged-in client, so each step starts from the
    // state the previous step left.
    void searchFiltersAndCounters() {
        ClientRig rig(250);
        LoggedIn s(rig);
        auto *search = child<PlaceholderEdit>(s.w, "searchEdit");
        // A word equal to the placeholder is sent empty.
        search->setText(QString::fromUtf16(CustomersTab::kSearchPlaceholder));
        // The placeholder text typed as a search word is sent as an empty searchWord.
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(rig.sim.journal()
                     .withKind(QStringLiteral("customer"))
                     .last()
                     .field(QStringLiteral("searchWord")),
                 QString());
        enter(search, QStringLiteral("약국"));
        QTest::keyClick(search, Qt::Key_Return);
        const auto last = rig.sim.journal().withKind(QStringLiteral("customer")).last();
        QCOMPARE(last.field(QStringLiteral("searchWord")), QStringLiteral("약국"));
        // A new search always restarts paging at offset 0.
        QCOMPARE(last.field(QStringLiteral("offSet")), QStringLiteral("0"));
        for (int i = 0; i < s.tab().model().rowCount(); ++i)
            QVERIFY(s.tab().model().entry(i).company.contains(QStringLiteral("약국")));

        // "내거래처": the word is dropped, the user's number is sent, the button is highlighted.
        const qint64 before = rig.sim.journal().lastSeq();
        QTest::mouseClick(child<QPushButton>(s.w, "filterMine"), Qt::LeftButton);
        QCOMPARE(rig.session.listMode, 1);
        const auto mine = rig.sim.journal().withKind(QStringLiteral("customer")).last();
        // The "mine" request carries exactly these fields in this order, with u_num holding the
        // logged-in user's number.
        QCOMPARE(mine.fieldNames(),
                 strs({"pKind", "offSet", "searchWord", "u_num", "off_id", "telNo", "cercode"}));
        QCOMPARE(mine.field(QStringLiteral("u_num")), QStringLiteral("1"));
        QCOMPARE(mine.field(QStringLiteral("searchWord")), QString());
        QVERIFY(search->showsPlaceholder());
        QVERIFY(child<QPushButton>(s.w, "filterMine")->property("current").toBool());
        QVERIFY(!child<QPushButton>(s.w, "filterAll")->property("current").toBool());
        // Clicking the mode that is already current sends nothing, so only the first click's
        // request follows the mark.
        QTest::mouseClick(child<QPushButton>(s.w, "filterMine"),
                          Qt::LeftButton); // same mode: nothing
        QCOMPARE(rig.kindsSince(before).size(), 1);

        // The bookmark filter sends the user's number wrapped in commas. Every row it returns is
        // one the directory reports as bookmarked under that token.
        QTest::mouseClick(child<QPushButton>(s.w, "filterBookmark"), Qt::LeftButton);
        QCOMPARE(rig.sim.journal()
                     .withKind(QStringLiteral("customer"))
                     .last()
                     .field(QStringLiteral("m_bookmark")),
                 QStringLiteral(",1,"));
        for (int i = 0; i < s.tab().model().rowCount(); ++i)
            QVERIFY(s.customerList().directory().get_bookmark(QStringLiteral(",1,"),
                                                              s.tab().model().entry(i).number));

        // Showing a group sends its members and puts the header row first.
        s.tab().showGroup(
            Group{QStringLiteral("VIP"), QStringLiteral(",3,8,11,"), QStringLiteral("1")});
        // m_nums drops the enclosing commas of the member list: ",3,8,11," is sent as "3,8,11".
        const auto group = rig.sim.journal().withKind(QStringLiteral("customer")).last();
        QCOMPARE(group.field(QStringLiteral("m_nums")), QStringLiteral("3,8,11"));
        QCOMPARE(group.field(QStringLiteral("group")), QStringLiteral("group"));
        // The header row sits at index 0 but customerCount counts only the three members. The
        // filter button shows the group name with that count.
        QVERIFY(s.tab().model().entry(0).header);
        QCOMPARE(s.tab().model().customerCount(), 3);
        QCOMPARE(child<QPushButton>(s.w, "filterGroup")->text(), QStringLiteral("VIP(3)"));
        QSignalSpy groupSms(&s.tab(), &CustomersTab::groupSmsRequested);
        // The group SMS part of the header row emits groupSmsRequested rather than acting itself.
        QTest::mouseClick(s.tab().view()->viewport(), Qt::LeftButton, {},
                          s.tab().partRect(0, Part::GroupSms).center());
        QCOMPARE(groupSms.size(), 1);
        // A group page that comes back short ends the paging.
        scrollToBottom(s.tab());
        // The group's page came back shorter than a full page, so scrolling to the end sends no
        // offset-100 request and the last offset stays 0.
        QCOMPARE(rig.sim.journal()
                     .withKind(QStringLiteral("customer"))
                     .last()
                     .field(QStringLiteral("offSet")),
                 QStringLiteral("0"));

        // Refresh: the user's record again (the name line follows it), the buttons off while
        // it runs.
        rig.sim.server().store().exec(
            QStringLiteral("UPDATE staff SET u_name = '김도현' WHERE u_tel = '0212345678'"));
        // The store update above changes the user's name on the server, so the name label can only
        // show it if refresh really reloaded the user.
        auto *refreshButton = child<QPushButton>(s.w, "refreshButton");
        bool offMeanwhile = false;
        // A zero-delay timer fires while refresh's requests keep the event loop turning, so it
        // samples the buttons mid-refresh.
        QTimer::singleShot(0, &s.w, [&] {
            offMeanwhile = !refreshButton->isEnabled() &&
                           !child<QPushButton>(s.w, "menuButton")->isEnabled() &&
                           !child<QPushButton>(s.w, "filterAll")->isEnabled();
        });
        const qint64 refresh = rig.sim.journal().lastSeq();
        QTest::mouseClick(refreshButton, Qt::LeftButton);
        // Refresh sends exactly these three requests, in this order.
        QCOMPARE(rig.kindsSince(refresh), strs({"myname", "select_group", "customer"}));
        QVERIFY(offMeanwhile);
        QVERIFY(refreshButton->isEnabled());
        QVERIFY(child<QLabel>(s.w, "userNameLabel")->text().startsWith(QStringLiteral("김도현")));

        // The service refusing the request code ends the program, as at the login.
        QSignalSpy exit(&rig.ctx.view, &ViewState::exitRequested);
        // Moving the rig's clock 20 minutes ahead is what makes the service refuse the next
        // request code here. The user gets the prompt below and exitRequested fires once.
        rig.clock.advanceSecs(20 * 60);
        QTest::mouseClick(refreshButton, Qt::LeftButton);
        QCOMPARE(
            rig.prompter.last().text,
            QStringLiteral("인증 오류입니다. PC 시간을 재설정해주세요. 프로그램을 종료합니다."));
        QCOMPARE(exit.size(), 1);
    }

    // The second staff phone has no groups. The group button shows a count of zero, while the
    // "all" button still counts the office's 30 customers.
    void userWithoutGroups() {
        ClientRig rig(30);
        LoggedIn s(rig, "0212345679");
        QVERIFY(rig.session.loggedIn);
        QCOMPARE(child<QPushButton>(s.w, "filterGroup")->text(), QStringLiteral("그룹(0)"));
        QVERIFY(s.customerList().groups().empty());
        QCOMPARE(child<QPushButton>(s.w, "filterAll")->text(), QStringLiteral("전체(30)"));
    }

    void rowButtons() {
        // No demo customers, so the five records added below are the only rows and their indexes
        // are known.
        ClientRig rig(0);
        officesim::Record none, one, two, landline;
        one[QStringLiteral("m_hp")] = QStringLiteral("010-1111-2222");
        two[QStringLiteral("m_name_ceo")] = QStringLiteral("대표");
        two[QStringLiteral("m_hp_ceo")] = QStringLiteral("01033334444");
        two[QStringLiteral("add_tel_2")] = QStringLiteral("0115556666");
        landline[QStringLiteral("m_hp")] = QStringLiteral("0312345678");
        landline[QStringLiteral("add_tel")] = QStringLiteral("0101234567"); // ten digits: no mobile
        const QString longName = QStringLiteral("가").repeated(300);
        const qint64 nNone = addCustomer(rig, QStringLiteral("A 번호없음"), none);
        addCustomer(rig, QStringLiteral("B 하나"), one);
        addCustomer(rig, QStringLiteral("C 둘"), two);
        addCustomer(rig, QStringLiteral("D 유선"), landline);
        addCustomer(rig, longName, none);
        LoggedIn s(rig);
        QVERIFY(rig.session.loggedIn);
        QCOMPARE(s.tab().model().customerCount(), 5);
        // A customer with no assigned staff shows the fixed "unassigned" text compared here.
        QCOMPARE(s.tab().model().entry(0).employee, QStringLiteral("미배정"));
        QCOMPARE(s.tab().model().entry(4).company, longName);
        // A 300-character name is painted cut short: nothing of it passes its 170 pixels.
        QCoreApplication::processEvents();
        // Grabs the painted viewport so clipping can be checked pixel by pixel.
        const QImage shot = s.tab().view()->viewport()->grab().toImage();
        const QRect company = s.tab().partRect(4, Part::Company);
        const QRect callIcon = s.tab().partRect(4, Part::Call);
        QVERIFY(shot.rect().contains(company) && shot.rect().contains(callIcon));
        // True only if every pixel of r, edges included, is white.
        auto blank = [&](const QRect &r) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (shot.pixelColor(x, y) != QColor(Qt::white))
                        return false;
            return true;
        };
        QVERIFY(!blank(company));
        // The strip from just past the company rect up to just before the call icon must be all
        // white. That means none of the 300-character name spills past its part.
        QVERIFY(blank(QRect(QPoint(company.right() + 1, company.top()),
                            QPoint(callIcon.left() - 1, company.bottom()))));

        QSignalSpy quick(&s.tab(), &CustomersTab::quickSmsRequested);
        QSignalSpy picker(&s.tab(), &CustomersTab::recipientPickerRequested);
        auto clickSms = [&](int row) {
            QTest::mouseClick(s.tab().view()->viewport(), Qt::LeftButton, {},
                              s.tab().partRect(row, Part::Sms).center());
        };
        // Row 0 has no number at all: the error prompt appears and neither signal fires.
        clickSms(0);
        QCOMPARE(rig.prompter.prompts(),
                 QList<P::Prompt>{P::msg(QStringLiteral("등록된 휴대번호가 없습니다."),
                                         QStringLiteral("알림"), Prompter::Icon::Error)});
        // Row 3's m_hp is a landline and its add_tel is only ten digits, so neither counts as a
        // mobile and the same prompt comes again.
        clickSms(3);
        QCOMPARE(rig.prompter.prompts().size(), 2);
        clickSms(1);
        // A single mobile goes straight to quickSmsRequested, with the number as it was stored,
        // dashes included.
        QCOMPARE(quick.size(), 1);
        QCOMPARE(quick[0][0].toString(), QStringLiteral("010-1111-2222"));
        clickSms(2);
        QCOMPARE(picker.size(), 1);
        // Two mobiles open the picker with label,number pairs. The unnamed add_tel_2 is labelled
        // by its slot.
        QCOMPARE(picker[0][0].toString(), QStringLiteral("대표,01033334444,추가번호3,0115556666"));
        QCOMPARE(rig.prompter.prompts().size(), 2);

        QSignalSpy card(&s.tab(), &CustomersTab::customerCardRequested);
        QSignalSpy menu(&s.tab(), &CustomersTab::contextMenuRequested);
        QSignalSpy call(&s.tab(), &CustomersTab::callRequested);
        // The company opens its card (modal): read and closed once it shows.
        QString cardCompany;
        // Clicking the company opens the modal card, and mouseClick does not return until the card
        // closes. A polling timer therefore reads the card and rejects it from inside that loop.
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            TcustomerFrm *frm = rig.client.customers().openCardWindow();
            if (!frm || !frm->isVisible())
                return;
            poll.stop();
            cardCompany = frm->edit(QStringLiteral("m_com"))->text();
            frm->reject();
        });
        poll.start();
        QTest::mouseClick(s.tab().view()->viewport(), Qt::LeftButton, {},
                          s.tab().partRect(0, Part::Company).center());
        QCOMPARE(cardCompany, QStringLiteral("A 번호없음"));
        // A right press alone is enough to emit contextMenuRequested.
        QTest::mousePress(s.tab().view()->viewport(), Qt::RightButton, {},
                          s.tab().partRect(0, Part::Company).center());
        QTest::mouseClick(s.tab().view()->viewport(), Qt::LeftButton, {},
                          s.tab().partRect(0, Part::Call).center());
        QCOMPARE(card.size(), 1);
        // customerCardRequested carries the customer number, which is the value addCustomer
        // returned.
        QCOMPARE(card[0][0].toString(), QString::number(nNone));
        QCOMPARE(menu.size(), 1);
        // The context menu signal's second argument is the company name.
        QCOMPARE(menu[0][1].toString(), QStringLiteral("A 번호없음"));
        QCOMPARE(call.size(), 1);
        QCOMPARE(call[0][0].toString(), QString::number(nNone));
    }

    void menuPanel() {
        ClientRig rig(5);
        LoggedIn s(rig);
        auto *panel = child<QWidget>(s.w, "menuPanel");
        QTest::mouseClick(child<QPushButton>(s.w, "menuButton"), Qt::LeftButton);
        QVERIFY(panel->isVisible());
        QSignalSpy all(&s.tab(), &CustomersTab::smsAllRequested);
        QTest::mouseClick(child<QPushButton>(s.w, "menuItem1"), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(all.size(), 1);
        QTest::mouseClick(child<QPushButton>(s.w, "menuButton"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(s.w, "menuItem4"), Qt::LeftButton);
        QVERIFY(rig.launcher.calls().last().target.endsWith(
            QStringLiteral("&return_url=/hp_admin/main.php?class=customer@tab=member")));
        QTest::mouseClick(child<QPushButton>(s.w, "menuButton"), Qt::LeftButton);
        QTest::mouseClick(s.tab().view()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!panel->isVisible());
        QCOMPARE(child<QPushButton>(s.w, "excelImportButton")->toolTip(),
                 QStringLiteral("거래처 엑셀등록"));
        QCOMPARE(child<QPushButton>(s.w, "refreshButton")->toolTip(),
                 QStringLiteral("거래처 새로고침"));
    }

    void wholeDirectoryAndCallerLookup() {
        ClientRig rig(120);
        LoggedIn s(rig);
        CustomerList &list = s.customerList();
        // The whole-directory load without the "mine" flag sends no u_num and fills the directory
        // with all 120 customers.
        list.get_customer_data_total(false);
        auto sent = rig.sim.journal().withKind(QStringLiteral("customer")).last();
        QCOMPARE(sent.fieldNames(), strs({"pKind", "total_mod", "off_id", "telNo", "cercode"}));
        QCOMPARE(list.directory().size(), std::size_t(120));
        // The answer stays in the primary table for the callers to read.
        QCOMPARE(rig.service.table1().rowCount(), 120);
        // With the flag, u_num restricts the load to the user's customers. Every remaining row
        // then holds the same staff name in column 13.
        list.get_customer_data_total(true);
        sent = rig.sim.journal().withKind(QStringLiteral("customer")).last();
        QCOMPARE(sent.field(QStringLiteral("u_num")), QStringLiteral("1"));
        QVERIFY(list.directory().size() < 120);
        for (std::size_t i = 0; i < list.directory().size(); ++i)
            QCOMPARE(list.directory().cell(i, 13), QStringLiteral("김도윤"));
        // The screen rows are not touched by a whole-directory load.
        QCOMPARE(s.tab().model().customerCount(), 100);

        // Takes a number from a row that is known to exist before the lookups overwrite the
        // primary table.
        const QString tel = list.directory().cell(0, 2);
        // A number no customer has leaves "null" in the first cell of the primary table.
        list.lookupCaller(QStringLiteral("0212345678"));
        QCOMPARE(rig.sim.journal()
                     .withKind(QStringLiteral("customer_tel"))
                     .last()
                     .field(QStringLiteral("tel")),
                 QStringLiteral("0212345678"));
        QCOMPARE(rig.service.table1().first(), QStringLiteral("null"));
        list.lookupCaller(tel);
        // A known number loads that customer, whose m_com matches the company in directory column
        // 14.
        QCOMPARE(rig.service.table1().value(0, QStringLiteral("m_com")),
                 list.directory().cell(0, 14));
    }

    void directoryLookups() {
        // Builds a directory from a hand-written service answer without any client, so each column
        // can be checked in isolation.
        ResponseTable t;
        flatten(
            "{\"return\":[{\"m_num\":\"7\",\"m_com\":\"A\",\"m_tel\":\"0212345678\",\"m_name_ceo\":"
            "\"\","
            "\"m_hp_ceo\":\"010-1234-5678\",\"m_name\":\"%ea%b9%80\",\"m_hp\":\"0190000111\","
            "\"add_name\":\"\",\"add_tel\":\"\",\"add_name_1\":\"\",\"add_tel_1\":\"0101234567\","
            "\"add_name_2\":\"\",\"add_tel_2\":\"0112222333\",\"u_name\":\"\",\"m_bookmark\":\",12,"
            "57,\"}]}",
            t);
        PhoneDirectory d;
        d.append(t);
        // Odd columns hold the label of the number that follows. Empty names get the fixed labels
        // compared here, and a percent-encoded name comes back decoded.
        QCOMPARE(d.cell(0, 1), QStringLiteral("사업장"));
        QCOMPARE(d.cell(0, 3), QStringLiteral("대표자"));
        QCOMPARE(d.cell(0, 5), QStringLiteral("김"));
        QCOMPARE(d.cell(0, 7), QStringLiteral("추가번호"));
        QCOMPARE(d.cell(0, 9), QStringLiteral("추가번호2"));
        QCOMPARE(d.cell(0, 11), QStringLiteral("추가번호3"));
        QCOMPARE(d.cell(0, 14), QStringLiteral("A"));
        // Writing column 15 replaces the customer's bookmark list; the lookups below read that
        // column.
        d.setCell(0, 15, QStringLiteral(",5,"));
        QVERIFY(d.get_bookmark(QStringLiteral(",5,"), QStringLiteral("7")));
        d.setCell(0, 15, QStringLiteral(",12,57,"));
        // Only numbers that count as mobiles appear. The m_tel landline and the ten-digit
        // add_tel_1 starting 010 are left out, while the ten-digit m_hp starting 019 and add_tel_2
        // starting 011 stay.
        QCOMPARE(d.get_mobile(QStringLiteral("7")),
                 QStringLiteral("대표자,010-1234-5678,김,0190000111,추가번호3,0112222333"));
        // An unknown customer number gives an empty string.
        QCOMPARE(d.get_mobile(QStringLiteral("8")), QString());
        // A bookmark matches as a whole comma-wrapped token, whether it is first or last in the
        // list. ",5," no longer matches after the list was replaced.
        QVERIFY(d.get_bookmark(QStringLiteral(",57,"), QStringLiteral("7")));
        QVERIFY(d.get_bookmark(QStringLiteral(",12,"), QStringLiteral("7")));
        QVERIFY(!d.get_bookmark(QStringLiteral(",5,"), QStringLiteral("7")));
    }

    void popupPlacement_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QPoint>("expected");
        // screen 1280 × 1024, pop-up 200 × 300, anchor 32 wide, "그룹" button 60, strip 58, list 90
        QTest::newRow("dialling, fits") << 0 << 400 << 300 << QPoint(480, 390);
        QTest::newRow("picker, fits") << 1 << 400 << 300 << QPoint(480, 390);
        QTest::newRow("menu, fits") << 2 << 400 << 300 << QPoint(498, 390);
        QTest::newRow("group, fits") << 3 << 400 << 300 << QPoint(508, 390);
        QTest::newRow("no room right") << 0 << 1100 << 300 << QPoint(948, 390);
        QTest::newRow("just fits") << 2 << 1080 << 300 << QPoint(1178, 390);
        QTest::newRow("no room below") << 1 << 400 << 800 << QPoint(480, 590);
    }
    void popupPlacement() {
        QFETCH(int, kind);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QPoint, expected);
        // kind is stored as an int column and cast back to PopupKind. The anchor widths and frame
        // sizes are the ones listed in the comment above the rows.
        const QPoint p = placePopup(static_cast<PopupKind>(kind), PopupAnchor{x, y, 32, 60},
                                    QSize(200, 300), PopupFrame{QSize(1280, 1024), 58, 90});
        QCOMPARE(p, expected);
    }
};

QTEST_MAIN(TestCustomerList)
#include "tst_customerlist.moc"
