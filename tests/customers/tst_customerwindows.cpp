// The customer card, the context menu, the group pop-up and the group editor as the user meets
// them: real windows under the offscreen platform, the other features' requests recorded.
#include "customers/core/groups.h"
#include "customers/core/rmenu.h"
#include "customers/customerfrm.h"
#include "customers/customersfeature.h"
#include "customers/customerstab.h"
#include "customers/empfrm.h"
#include "customers/groupfrm.h"
#include "customers/mgroupfrm.h"
#include "customers/rmenufrm.h"
#include "customers/zipfrm.h"
#include "officesim/demodata.h"
#include "officesim/records.h"
#include "officesim/store.h"
#include "support/client/clientrig.h"
#include "support/client/titlepage.h"
#include "support/strings.h"
#include "support/widgets.h"
#include "widgets/clicklabel.h"
#include "widgets/placeholderedit.h"
#include "widgets/popuphost.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace tdx;
using namespace tdx::test;
using P = FakePrompter;
using Icon = Prompter::Icon;

namespace {

// The demo office id as a QString, used when inserting customers and when building the group
// editor's path.
const QString kOffice = QString::fromLatin1(officesim::Demo::kOffice);

// What the menu asked of the other features, one line per request.
struct Asked final : LineActions, CallActions, MessagingActions, ConsoleActions {
    // One line per recorded request. Tests compare whole lines, such as "sms 01012340001", or
    // their prefixes.
    QStringList log;
    void dial(const QString &n) override { log << QStringLiteral("dial ") + n; }
    // Overrides that record nothing are requests the tests in this file never look for.
    void transferCall(const QString &) override {}
    void stopCallRecording() override {}
    void sendPeerMessage(const QString &, const QString &) override {}
    // Only the number is logged; the text and the completion callback are ignored.
    void sendSms(const QString &n, const QString &, const SmsDone &) override {
        log << QStringLiteral("send sms ") + n;
    }
    void show_callHistoryFrm(const QString &n, int) override {
        log << QStringLiteral("popup ") + n;
    }
    void openDiallingList(const QString &c, const QRect &) override {
        log << QStringLiteral("dialling ") + c;
    }
    void reloadCallHistory() override {}
    void show_recordFrm(const QString &w) override { log << QStringLiteral("records ") + w; }
    void openCallMemo(const QString &c, const QString &n) override {
        log << QStringLiteral("memo ") + c + u' ' + n;
    }
    void quickSms(const QString &n, const QString &) override { log << QStringLiteral("sms ") + n; }
    // Logs the numbers offered. Only for a target with alimTalk set, it appends " kakao " and the
    // customer, which lets tests tell the two menu items that open the picker apart.
    void recipientPicker(const QString &m, const QRect &, const RecipientTarget &t) override {
        log << QStringLiteral("picker ") + m +
                   (t.alimTalk ? QStringLiteral(" kakao ") + t.customer : QString());
    }
    void groupSms(const QString &) override {}
    void smsToAll() override {}
    void alimTalk() override { log << QStringLiteral("alimtalk"); }
    void alimTalkFor(const QString &c, const QString &n) override {
        log << QStringLiteral("alimtalk ") + c + u' ' + n;
    }
    void openConsolePage(const QString &c) override { log << QStringLiteral("console ") + c; }
    void showStatistics(const QRect &) override { log << QStringLiteral("statistics"); }
    void closeStatistics() override { log << QStringLiteral("statistics closed"); }
    void openDirections(const QString &) override {}
    void showUpdateNotes() override {}
};

// The logged-in client, and a customers feature of our own on its customer list whose requests
// to other features are recorded.
struct Desk {
    // Uses 40 demo customers and logs in. It then builds a second customers feature over the
    // client's own list, passing Asked in every actions slot together with its own PopupHost, so
    // the feature's hand-offs land in the log instead of in the client's features.
    Desk() : rig(40) {
        rig.start();
        rig.login();
        feature = std::make_unique<CustomersFeature>(
            rig.ctx, CustomersFeature::Uses{list(), asked, asked, asked, popups, asked});
        // Editor pages become TitlePage instances. groupEditorCloseReloadsOnce relies on this for
        // its static_cast.
        feature->setBrowserFactory(TitlePage::factory());
    }
    CustomerList &list() { return rig.client.customers().list(); }
    // The customer is written to the store first; the list is then restarted and relocated so the
    // directory, and therefore the menu's lookups, contain it.
    qint64 add(const QString &com, officesim::Record r = {}) {
        r[QStringLiteral("m_com")] = com;
        if (!r.contains(QStringLiteral("m_tel")))
            r[QStringLiteral("m_tel")] = QStringLiteral("0212345000");
        const qint64 m = officesim::insertCustomer(rig.sim.server().store(), kOffice, r);
        list().startNewList();
        list().relocate_customer_data(); // the new customer is in the directory
        return m;
    }
    void menuFor(qint64 m, const QString &company) {
        // The rect stands for the row the menu was opened from; its values only have to be on
        // screen.
        feature->contextMenu(QString::number(m), company, QRect(300, 200, 120, 20));
    }
    // Menu items are addressed by their number in the menu, the same numbers the tests' case table
    // uses.
    ClickLabel *item(int n) { return feature->rmenu()->item(n); }
    ClientRig rig;
    Asked asked;
    PopupHost popups;
    // Declared last, so the feature is destroyed before the popup host and the recorder passed to
    // it.
    std::unique_ptr<CustomersFeature> feature;
};

// Runs `act` on a modal window once it shows (the requests before it keep the event loop
// turning, so it is waited for).
template <typename W> void whenShown(std::function<W *()> find, std::function<void(W *)> act) {
    // Allocated on the heap because this function returns long before the modal window shows. The
    // timer deletes itself once it has acted.
    auto *poll = new QTimer;
    poll->setInterval(5);
    // find and act are captured by value, because the slot runs after the caller's arguments are
    // gone.
    QObject::connect(poll, &QTimer::timeout, [poll, find, act] {
        W *w = find();
        if (!w || !w->isVisible())
            return;
        // Stopping before act stops a nested event loop inside act, such as a prompt or another
        // modal window, from firing this slot again.
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start();
}

// Runs `act` on the card once it shows (the card is modal; the requests before it keep the
// event loop turning, so the card is waited for).
void onCard(Desk &d, std::function<void(TcustomerFrm &)> act) {
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, &d, act] {
        // Looked up on every tick: the card is null or hidden until the feature has created and
        // shown it.
        TcustomerFrm *card = d.feature->openCardWindow();
        if (!card || !card->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(*card);
        // A check that failed inside left the card open: it goes, and the test reports.
        if (card->isVisible())
            card->reject();
    });
    poll->start();
}

} // namespace

class TestCustomerWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opens a new card for a caller's number, fills it in and saves. The test then checks the
    // fields shown and the insert request that was sent.
    void cardCreatesACustomerFromACall() {
        Desk d;
        QString telShown, hpShown, pwd;
        onCard(d, [&](TcustomerFrm &c) {
            telShown = c.edit(QStringLiteral("m_tel"))->text();
            hpShown = c.edit(QStringLiteral("m_hp"))->text();
            pwd = c.findChild<QLineEdit *>(QStringLiteral("m_pwdEdit"))->text();
            QCOMPARE(c.windowTitle(), QStringLiteral("거래처등록"));
            QCOMPARE(child<QLabel>(c, "titleLabel")->text(), QStringLiteral("거래처 등록"));
            // The name typed first is overwritten; only the name set on the next line reaches the
            // request.
            QTest::keyClicks(c.edit(QStringLiteral("m_com")), QStringLiteral("abc"));
            c.edit(QStringLiteral("m_com"))->setText(QStringLiteral("새봄상회"));
            // Letters do not go into a number field; digits and "-" do.
            QLineEdit *biz = c.edit(QStringLiteral("m_comNum"));
            // Letters are dropped as they are typed, so "12x3-4y5" becomes "123-45".
            QTest::keyClicks(biz, QStringLiteral("12x3-4y5"));
            QCOMPARE(biz->text(), QStringLiteral("123-45"));
            QTest::keyClick(biz, Qt::Key_Backspace);
            QCOMPARE(biz->text(), QStringLiteral("123-4"));
            // The account field follows the business number as it is edited.
            QCOMPARE(child<QLineEdit>(c, "accountEdit")->text(), QStringLiteral("123-4"));
            // The memo mixes "+", a newline, "%" and "&". In the request, "+" becomes %2B and the
            // newline becomes <enter>, while "%" and "&" pass unchanged.
            child<QPlainTextEdit>(c, "m_memoEdit")->setPlainText(QStringLiteral("A+B\n50% & 끝"));
            // Staff index 1 is sent as u_num "2".
            child<QComboBox>(c, "staffCombo")->setCurrentIndex(1);
            // Queues OK for the prompt that the save raises.
            d.rig.prompter.answerOk();
            QTest::mouseClick(child<QPushButton>(c, "saveButton"), Qt::LeftButton);
        });
        // Customer number "0" opens an empty card for a new customer. The call returns true
        // because the card was saved.
        QVERIFY(d.feature->show_customerFrm(QStringLiteral("0"), QStringLiteral("01055556666")));
        // The raw mobile number is shown with dashes in both the phone and mobile fields, yet sent
        // as bare digits.
        QCOMPARE(telShown, QStringLiteral("010-5555-6666"));
        QCOMPARE(hpShown, QStringLiteral("010-5555-6666"));
        QCOMPARE(pwd, card::kDefaultPassword);
        const auto sent = d.rig.sim.journal().withKind(QStringLiteral("insert_customer"));
        QCOMPARE(sent.size(), qsizetype(1));
        QCOMPARE(sent[0].field(QStringLiteral("m_com")), QStringLiteral("새봄상회"));
        // The dash left in the business number is stripped before sending: "123-4" is sent as
        // "1234".
        QCOMPARE(sent[0].field(QStringLiteral("m_comNum")), QStringLiteral("1234"));
        QCOMPARE(sent[0].field(QStringLiteral("m_tel")), QStringLiteral("01055556666"));
        QCOMPARE(sent[0].field(QStringLiteral("m_hp")), QStringLiteral("01055556666"));
        // The service receives a "+" as "%2B", as every text of the program sends it.
        QCOMPARE(sent[0].field(QStringLiteral("m_memo")), QStringLiteral("A%2BB<enter>50% & 끝"));
        QCOMPARE(sent[0].field(QStringLiteral("u_num")), QStringLiteral("2"));
        QCOMPARE(d.rig.prompter.last(),
                 P::msg(QStringLiteral("저장되었습니다."), QStringLiteral("저장")));
    }

    void cardShowsAndKeepsWhatItHas() {
        Desk d;
        officesim::Record r;
        r[QStringLiteral("m_comNum")] = QStringLiteral("2208162517");
        r[QStringLiteral("m_corNum")] = QStringLiteral("850101");
        r[QStringLiteral("m_gubun")] = QStringLiteral("0");
        r[QStringLiteral("m_memo")] = QStringLiteral("1%2B1");
        r[QStringLiteral("m_pwd")] = QStringLiteral("secret9");
        r[QStringLiteral("u_num")] = QStringLiteral("3");
        r[QStringLiteral("m_use")] = QStringLiteral("1");
        // The stored memo is percent-encoded, and the record carries a password and a staff number
        // so the tests can see what the card shows and keeps.
        const qint64 m = d.add(QStringLiteral("보기상사"), r);
        QMap<QString, QString> shown;
        onCard(d, [&](TcustomerFrm &c) {
            for (const char *f : {"m_comNum", "m_corNum", "m_tel"})
                shown[QString::fromLatin1(f)] = c.edit(QString::fromLatin1(f))->text();
            shown[QStringLiteral("memo")] = child<QPlainTextEdit>(c, "m_memoEdit")->toPlainText();
            shown[QStringLiteral("kind")] = child<QComboBox>(c, "m_gubunCombo")->currentText();
            shown[QStringLiteral("staff")] = child<QComboBox>(c, "staffCombo")->currentText();
            shown[QStringLiteral("use")] = child<QRadioButton>(c, "useRadio")->isChecked()
                                               ? QStringLiteral("이용")
                                               : QStringLiteral("중지");
            // Without a name the card says so and stays.
            c.edit(QStringLiteral("m_com"))->clear();
            // With the name cleared, save is refused with a warning and the card stays open.
            QTest::mouseClick(child<QPushButton>(c, "saveButton"), Qt::LeftButton);
            QVERIFY(c.isVisible());
            QCOMPARE(d.rig.prompter.last(), P::msg(QStringLiteral("거래처명을 입력하세요."),
                                                   QStringLiteral("오류"), Icon::Warning));
            c.edit(QStringLiteral("m_com"))->setText(QStringLiteral("보기상사"));
            d.rig.prompter.answerOk();
            QTest::mouseClick(child<QPushButton>(c, "saveButton"), Qt::LeftButton);
        });
        // An existing customer number with an empty phone opens that customer's card.
        QVERIFY(d.feature->show_customerFrm(QString::number(m), {}));
        // The ten-digit business number is shown grouped 3-2-5.
        QCOMPARE(shown[QStringLiteral("m_comNum")], QStringLiteral("220-81-62517"));
        // The stored six digits are shown with a masked tail, but the update sends the stored
        // value back (checked below), not the masked text.
        QCOMPARE(shown[QStringLiteral("m_corNum")], QStringLiteral("850101-*******"));
        QCOMPARE(shown[QStringLiteral("m_tel")], QStringLiteral("02-1234-5000"));
        // The stored %2B is shown as "+".
        QCOMPARE(shown[QStringLiteral("memo")], QStringLiteral("1+1"));
        QCOMPARE(shown[QStringLiteral("kind")], QStringLiteral("법인"));
        QCOMPARE(shown[QStringLiteral("use")], QStringLiteral("이용"));
        QVERIFY(!shown[QStringLiteral("staff")].isEmpty());
        const auto upd = d.rig.sim.journal().withKind(QStringLiteral("update_customer")).last();
        // The update leaves m_pwd out, so the store keeps the password it already had.
        QVERIFY(!upd.fieldNames().contains(QStringLiteral("m_pwd")));
        QCOMPARE(upd.field(QStringLiteral("m_corNum")), QStringLiteral("850101"));
        QCOMPARE(d.rig.sim.server()
                     .store()
                     .scalar(QStringLiteral("SELECT m_pwd FROM customers WHERE m_num = ?"), {m})
                     .toString(),
                 QStringLiteral("secret9"));

        // Closing without saving sends nothing.
        onCard(d, [](TcustomerFrm &c) {
            QTest::mouseClick(child<QPushButton>(c, "closeButton"), Qt::LeftButton);
        });
        const int before =
            int(d.rig.sim.journal().withKind(QStringLiteral("update_customer")).size());
        QVERIFY(!d.feature->show_customerFrm(QString::number(m), {}));
        QCOMPARE(int(d.rig.sim.journal().withKind(QStringLiteral("update_customer")).size()),
                 before);
    }

    void addressSearchWindow() {
        ClientRig rig(5);
        // The address window is built on the rig's context alone, without a login.
        TzipFrm zip(rig.ctx);
        auto *word = child<PlaceholderEdit>(zip, "searchEdit");
        // The hint is put in as real text, which is why it is compared through text().
        QCOMPARE(word->text(), QString::fromUtf16(TzipFrm::kHint));
        word->setText(QStringLiteral("세종대로"));
        QTest::keyClick(word, Qt::Key_Return);
        auto *grid = child<QTableWidget>(zip, "resultGrid");
        // Results come ten per page; with the page label at 1 of 3, the next button moves it to 2
        // of 3.
        QCOMPARE(grid->rowCount(), 10);
        QCOMPARE(child<QLabel>(zip, "pageLabel")->text(), QStringLiteral("1/3"));
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("주소"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("우편번호"));
        // Each address cell holds two lines separated by a carriage return.
        QVERIFY(grid->item(0, 0)->text().contains(QLatin1Char('\r')));
        QTest::mouseClick(child<QPushButton>(zip, "nextButton"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(zip, "pageLabel")->text(), QStringLiteral("2/3"));
        // OK wants a detail address too.
        zip.choose(0);
        QVERIFY(!zip.road().isEmpty());
        QTest::mouseClick(child<QPushButton>(zip, "okButton"), Qt::LeftButton);
        QCOMPARE(rig.prompter.last(), P::msg(QStringLiteral("주소를 입력해주세요."),
                                             QStringLiteral("오류"), Icon::Warning));
        child<QLineEdit>(zip, "detailEdit")->setText(QStringLiteral("2층"));
        QTest::mouseClick(child<QPushButton>(zip, "okButton"), Qt::LeftButton);
        QCOMPARE(zip.result(), int(QDialog::Accepted));
        QCOMPARE(zip.zip().size(), 5);
    }

    // ---------------------------------------------------------------- the context menu

    void menuPicturesAndLeaving() {
        // The second flag adds a "_" suffix. The third flag doubles the digit for item 5 but
        // changes nothing for item 3.
        QCOMPARE(rmenu::picture(3, false, false), QStringLiteral("img/rn3.gif"));
        QCOMPARE(rmenu::picture(3, true, true), QStringLiteral("img/rn3_.gif"));
        QCOMPARE(rmenu::picture(5, false, true), QStringLiteral("img/rn55.gif"));
        QCOMPARE(rmenu::picture(5, true, true), QStringLiteral("img/rn55_.gif"));
        QCOMPARE(rmenu::picture(5, true, false), QStringLiteral("img/rn5_.gif"));
        const QRect menu(100, 100, 168, 304);
        const QRect list(263, 100, 200, 150);               // the dialling list beside item 1
        // The menu stays open only when the point lies inside the second pop-up's rect. An empty
        // rect, or a point above or below the menu, closes it.
        QVERIFY(rmenu::keepsOpen({300, 120}, menu, list));  // over the list beside
        QVERIFY(!rmenu::keepsOpen({300, 120}, menu, {}));   // nothing open there
        QVERIFY(!rmenu::keepsOpen({150, 90}, menu, list));  // above the menu
        QVERIFY(!rmenu::keepsOpen({150, 410}, menu, list)); // below it
        // Placed right beside the item row when it fits. Near the screen's right and bottom edges
        // the list moves to the left of the row and above it: 850 + 150 ends at 1000, the row's
        // top.
        QCOMPARE(rmenu::beside(QRect(100, 100, 168, 25), QSize(200, 150), QSize(1920, 1080)),
                 QPoint(263, 100));
        QCOMPARE(rmenu::beside(QRect(1700, 1000, 168, 25), QSize(200, 150), QSize(1920, 1080)),
                 QPoint(1495, 850));
        // Only the numbers of the label,number pairs are kept, in order.
        QCOMPARE(rmenu::mobileNumbers(QStringLiteral("대표자,01011112222,담당자,01033334444")),
                 strs({"01011112222", "01033334444"}));
    }

    void menuItemsAct() {
        Desk d;
        officesim::Record one;
        one[QStringLiteral("m_hp")] = QStringLiteral("01012340001");
        const qint64 m = d.add(QStringLiteral("메뉴상사"), one);
        d.menuFor(m, QStringLiteral("메뉴상사"));
        TrmenuFrm *menu = d.feature->rmenu();
        QVERIFY(menu->isVisible());
        // The menu has a fixed size.
        QCOMPARE(menu->size(), QSize(168, 304));
        // Highlighting item 2 switches it to its "_" picture, and highlighting item 3 puts item 2
        // back.
        QCOMPARE(d.item(5)->picture(), d.rig.ctx.file(QStringLiteral("img/rn5.gif")));
        menu->highlight(2);
        QCOMPARE(d.item(2)->picture(), d.rig.ctx.file(QStringLiteral("img/rn2_.gif")));
        menu->highlight(3);
        QCOMPARE(d.item(2)->picture(), d.rig.ctx.file(QStringLiteral("img/rn2.gif")));

        // Table of the items that hand over to another feature.
        const struct {
            int item;
            QString asked;
            // closes says whether the item hides the menu after handing over. The dialling list
            // and statistics keep the menu open beside them.
            bool closes;
        } cases[] = {
            {1, QStringLiteral("dialling ") + QString::number(m), false},
            {2, QStringLiteral("sms 01012340001"), true},
            {3, QStringLiteral("alimtalk ") + QString::number(m) + QStringLiteral(" 01012340001"),
             true},
            {4, QStringLiteral("records 메뉴상사"), true},
            {8, QStringLiteral("statistics"), false},
            {11, QStringLiteral("memo ") + QString::number(m) + QStringLiteral(" 메뉴상사"), true},
            {12, QStringLiteral("console ") + pageclass::WorkHistory, true},
        };
        for (const auto &c : cases) {
            // The menu is reopened and the log cleared for each case, so only that click's
            // requests are in the log.
            d.menuFor(m, QStringLiteral("메뉴상사"));
            d.asked.log.clear();
            QTest::mouseClick(d.item(c.item), Qt::LeftButton);
            QVERIFY2(d.asked.log.contains(c.asked), qPrintable(d.asked.log.join(u'|')));
            QCOMPARE(menu->isVisible(), !c.closes);
        }

        // Bookmark: asks to add, then (bookmarked) to remove.
        d.menuFor(m, QStringLiteral("메뉴상사"));
        d.rig.prompter.answerOk();
        QTest::mouseClick(d.item(5), Qt::LeftButton);
        // The question is second to last because another prompt follows the accepted question.
        QCOMPARE(
            d.rig.prompter.prompts().at(d.rig.prompter.prompts().size() - 2),
            P::question(QStringLiteral("즐겨찾기에 추가하시겠습니까?"), QStringLiteral("알림")));
        QCOMPARE(d.rig.sim.journal()
                     .withKind(QStringLiteral("update_bookmark"))
                     .last()
                     .field(QStringLiteral("m_reg")),
                 QStringLiteral("reg"));
        d.menuFor(m, QStringLiteral("메뉴상사"));
        // Once bookmarked, item 5 shows the doubled-digit picture and its click asks to remove the
        // bookmark instead.
        QCOMPARE(d.item(5)->picture(), d.rig.ctx.file(QStringLiteral("img/rn55.gif")));
        QTest::mouseClick(d.item(5), Qt::LeftButton); // Cancel: nothing sent
        QCOMPARE(
            d.rig.prompter.last(),
            P::question(QStringLiteral("즐겨찾기에서 해제하시겠습니까?"), QStringLiteral("알림")));
        // The removal question was not answered OK, so there is still only the one bookmark
        // request.
        QCOMPARE(d.rig.sim.journal().withKind(QStringLiteral("update_bookmark")).size(),
                 qsizetype(1));

        // Edit: the card for this customer.
        d.menuFor(m, QStringLiteral("메뉴상사"));
        QString com;
        // Set up before the click, because item 6 opens the modal card and the click returns only
        // after it closes.
        onCard(d, [&](TcustomerFrm &c) {
            com = c.edit(QStringLiteral("m_com"))->text();
            c.reject();
        });
        QTest::mouseClick(d.item(6), Qt::LeftButton);
        QCOMPARE(com, QStringLiteral("메뉴상사"));
        QVERIFY(!menu->isVisible());

        // Folder: with no shared folder set, the user is told.
        d.menuFor(m, QStringLiteral("메뉴상사"));
        QTest::mouseClick(d.item(7), Qt::LeftButton);
        QCOMPARE(d.rig.prompter.last().text,
                 QStringLiteral("로그아웃하시고 설정화면에서 공유폴더를 먼저 설정해주세요."));

        // Group list: the editor on the office's groups.
        d.menuFor(m, QStringLiteral("메뉴상사"));
        // Item 9 opens the group editor on the office's group list page, for the logged-in user's
        // number.
        QTest::mouseClick(d.item(9), Qt::LeftButton);
        QVERIFY(d.feature->groupEditor()->isVisible());
        QCOMPARE(d.feature->groupEditor()->browser().url().path(QUrl::FullyEncoded) + u'?' +
                     d.feature->groupEditor()->browser().url().query(QUrl::FullyEncoded),
                 QStringLiteral("/brisdel/call/toGroupList.php?off_id=hangyeol01&u_num=") +
                     d.rig.session.user.number);
        d.feature->groupEditor()->close();
    }

    void leavingIntoTheSecondPopupKeepsBoth() {
        Desk d;
        const qint64 m = d.add(QStringLiteral("떠나기"));
        d.menuFor(m, QStringLiteral("떠나기"));
        TrmenuFrm *menu = d.feature->rmenu();
        const QRect r = menu->frameGeometry();
        QWidget beside(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        // A frameless tool window placed just right of the menu stands in for the list that item 1
        // opens.
        beside.setGeometry(r.right() + 1, r.top(), 200, 120);
        beside.show();
        menu->setSecond(&beside);
        // Leaving into the registered second pop-up keeps the menu; leaving above it closes the
        // menu.
        menu->sleave(QPoint(r.right() + 50, r.top() + 10)); // into the list beside
        QVERIFY(menu->isVisible());
        menu->sleave(QPoint(r.left() + 10, r.top() - 5)); // above the menu
        QVERIFY(!menu->isVisible());
        d.menuFor(m, QStringLiteral("떠나기"));
        // Reopening the menu forgets the second pop-up, so the same point now closes it.
        menu->sleave(QPoint(r.right() + 50, r.top() + 10)); // nothing open beside any more
        QVERIFY(!menu->isVisible());
    }

    void mobilesDecideTheSmsItem() {
        Desk d;
        const qint64 none = d.add(QStringLiteral("번호없음"));
        officesim::Record two;
        two[QStringLiteral("m_hp")] = QStringLiteral("01011110000");
        two[QStringLiteral("m_hp_ceo")] = QStringLiteral("01022220000");
        const qint64 many = d.add(QStringLiteral("번호둘"), two);
        d.menuFor(none, QStringLiteral("번호없음"));
        // No mobile: the error prompt appears and nothing is handed to another feature.
        QTest::mouseClick(d.item(2), Qt::LeftButton);
        QCOMPARE(d.rig.prompter.last(), P::msg(QStringLiteral("등록된 휴대번호가 없습니다."),
                                               QStringLiteral("알림"), Icon::Error));
        QVERIFY(d.asked.log.isEmpty());
        d.menuFor(many, QStringLiteral("번호둘"));
        QTest::mouseClick(d.item(2), Qt::LeftButton);
        QCOMPARE(d.asked.log.size(), qsizetype(1));
        // Two mobiles open the picker without the alimTalk target, and the menu stays visible.
        QVERIFY(d.asked.log[0].startsWith(QStringLiteral("picker ")));
        QVERIFY(d.asked.log[0].contains(QStringLiteral("01011110000")));
        QVERIFY(d.asked.log[0].contains(QStringLiteral("01022220000")));
        QVERIFY(!d.asked.log[0].contains(QStringLiteral(" kakao ")));
        QVERIFY(d.feature->rmenu()->isVisible());
        // The KakaoTalk item hands the picker its customer, for the AlimTalk window.
        d.menuFor(many, QStringLiteral("번호둘"));
        d.asked.log.clear();
        // Item 3 opens the same picker but hands it the customer number as its target.
        QTest::mouseClick(d.item(3), Qt::LeftButton);
        QCOMPARE(d.asked.log.size(), qsizetype(1));
        QVERIFY2(d.asked.log[0].endsWith(QStringLiteral(" kakao ") + QString::number(many)),
                 qPrintable(d.asked.log[0]));
    }

    // ---------------------------------------------------------------- groups

    void groupPopupAddsAndShows() {
        Desk d;
        const qint64 m = d.add(QStringLiteral("그룹상사"));
        d.menuFor(m, QStringLiteral("그룹상사"));
        // Item 10 opens the group pop-up: one "add group" entry, then one entry per group, 4 in
        // all. Its height is exactly the entry count times the entry height.
        QTest::mouseClick(d.item(10), Qt::LeftButton);
        TgroupFrm *popup = d.feature->groupPopup();
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->entryCount(), 4);
        QCOMPARE(popup->entry(0)->text(), QStringLiteral("그룹추가"));
        QCOMPARE(popup->entry(1)->text(), d.list().groups()[0].name);
        QCOMPARE(popup->height(), 4 * TgroupFrm::kEntryHeight);
        // Picking a group sends its number with the customer's, and the customer then shows among
        // that group's members in the list.
        QTest::mouseClick(popup->entry(1), Qt::LeftButton);
        const auto sent = d.rig.sim.journal().withKind(QStringLiteral("insert_group")).last();
        QCOMPARE(sent.field(QStringLiteral("g_num")), d.list().groups()[0].number);
        QCOMPARE(sent.field(QStringLiteral("m_num")), QString::number(m));
        QCOMPARE(d.rig.prompter.last(),
                 P::msg(QStringLiteral("등록되었습니다."), QStringLiteral("알림")));
        QVERIFY(bookmark::contains(d.list().groups()[0].members, QString::number(m)));

        // With no groups the item says so.
        d.rig.sim.server().store().exec(QStringLiteral("DELETE FROM groups"));
        d.list().get_group_data();
        d.menuFor(m, QStringLiteral("그룹상사"));
        QTest::mouseClick(d.item(10), Qt::LeftButton);
        QCOMPARE(d.rig.prompter.last(),
                 P::msg(QStringLiteral("등록된 그룹이 없습니다. 그룹을 먼저 만들어주세요."),
                        QStringLiteral("알림"), Icon::Error));
        // The list mode pop-up then holds only "그룹추가".
        d.feature->f_groupClick(QRect(10, 10, 60, 20));
        QCOMPARE(popup->entryCount(), 1);
        QTest::mouseClick(popup->entry(0), Qt::LeftButton);
        QVERIFY(d.feature->groupEditor()->isVisible());
        QVERIFY(!popup->isVisible());
    }

    void staffListDials() {
        Desk d;
        QString first, initial;
        // The staff list is modal, so it is inspected and its first phone clicked from inside the
        // polling timer. The list is rejected only if the click left it open.
        whenShown<TempFrm>(
            [&d] { return d.feature->openStaffList(); },
            [&](TempFrm *list) {
                QCOMPARE(list->windowTitle(), QStringLiteral("직원연락처"));
                first = list->findChildren<QLabel *>(QStringLiteral("nameLabel")).value(0)->text();
                initial =
                    list->findChildren<QLabel *>(QStringLiteral("initialLabel")).value(0)->text();
                QTest::mouseClick(list->phone(0), Qt::LeftButton);
                if (list->isVisible())
                    list->reject();
            });
        // Loading the list sends one "myemp" request.
        d.feature->staffList();
        QCOMPARE(d.rig.sim.journal().withKind(QStringLiteral("myemp")).size(), qsizetype(1));
        QVERIFY(!first.isEmpty());
        // The initial label is the first character of the name shown beside it.
        QCOMPARE(initial, first.left(1));
        QCOMPARE(d.asked.log.size(), qsizetype(1));
        QVERIFY(d.asked.log[0].startsWith(QStringLiteral("dial 01")));
        // Avatars cycle through six pictures: index 5 gets the sixth and index 6 wraps back to the
        // first.
        QCOMPARE(TempFrm::avatar(0), QStringLiteral("img/cus_001.gif"));
        QCOMPARE(TempFrm::avatar(6), QStringLiteral("img/cus_001.gif"));
        QCOMPARE(TempFrm::avatar(5), QStringLiteral("img/cus_006.gif"));
    }

    // The "그룹" filter of the customers tab: the pop-up, a group shown, the group deleted.
    void groupFilterShowsAndDeletes() {
        ClientRig rig(40);
        rig.start();
        rig.login();
        CustomersFeature &f = rig.client.customers();
        CustomersTab &tab = *f.tab();
        auto *button = child<QPushButton>(rig.client.windowWidget(), "filterGroup");
        // The demo account has three groups, and the count appears in the button text.
        QCOMPARE(button->text(), QStringLiteral("그룹(3)"));
        QTest::mouseClick(button, Qt::LeftButton);
        TgroupFrm *popup = f.groupPopup();
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->mode(), TgroupFrm::Mode::List);
        QCOMPARE(popup->entryCount(), 4);
        const Group g = f.list().groups()[2];
        // Entry 3 is the third group, because entry 0 is the add item. Picking it closes the
        // pop-up and switches to list mode 3.
        QTest::mouseClick(popup->entry(3), Qt::LeftButton);
        QVERIFY(!popup->isVisible());
        QCOMPARE(rig.session.listMode, 3);
        const auto page = rig.sim.journal().withKind(QStringLiteral("customer")).last();
        // The page request's members and the button's count both come from the group's own member
        // list.
        QCOMPARE(page.field(QStringLiteral("m_nums")), group::membersText(g.members));
        QCOMPARE(button->text(),
                 g.name + QLatin1Char('(') +
                     QString::number(group::memberCount(group::membersText(g.members))) +
                     QLatin1Char(')'));
        // The group header's delete: asked, sent, and 300 ms later the whole list again.
        rig.prompter.answerOk();
        // Emitted directly, as the group header's delete part would emit it. The answer queued
        // above confirms the question.
        Q_EMIT tab.groupDeleteRequested();
        const auto del = rig.sim.journal().withKind(QStringLiteral("delete_group")).last();
        QCOMPARE(del.field(QStringLiteral("g_num")), g.number);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("삭제되었습니다."), QStringLiteral("알림")));
        // The deleted group is removed from the client's list at once.
        QCOMPARE(f.list().groups().size(), std::size_t(2));
        QVERIFY(rig.timer(QStringLiteral("t_delete")).isActive());
        // QTRY_COMPARE keeps the event loop turning until the t_delete timer has fired and the
        // whole list, mode 0, is back.
        QTRY_COMPARE(rig.session.listMode, 0);
    }

    void groupEditorCloseReloadsOnce() {
        Desk d;
        const Group g = d.list().groups()[1];
        // The path is built from the office, the user and the group, and the editor keeps the
        // group number it was opened for.
        d.feature->openGroupEditor(group::editorPath(kOffice, d.rig.session.user.number, g.number),
                                   g.number);
        TmgroupFrm *editor = d.feature->groupEditor();
        QCOMPARE(editor->group(), g.number);
        const int loads = int(d.rig.sim.journal().withKind(QStringLiteral("select_group")).size());
        // Valid only because Desk installed the TitlePage factory.
        auto *page = static_cast<TitlePage *>(&editor->browser());
        // The page says "group_close" twice. The groups are reloaded just once and the editor is
        // hidden.
        page->say(QStringLiteral("group_close"));
        page->say(QStringLiteral("group_close"));
        QCOMPARE(int(d.rig.sim.journal().withKind(QStringLiteral("select_group")).size()),
                 loads + 1);
        QVERIFY(!editor->isVisible());
    }
};

QTEST_MAIN(TestCustomerWindows)
#include "tst_customerwindows.moc"
