// The customer card, bookmarks, groups, the company folder and the address search without their
// windows, against officesim: what the service received, what it stored, what the user was told.
#include "customers/core/addresssearch.h"
#include "customers/core/customercard.h"
#include "customers/core/customerlist.h"
#include "customers/core/groups.h"
#include "customers/customersfeature.h"
#include "officesim/demodata.h"
#include "officesim/records.h"
#include "officesim/store.h"
#include "support/client/clientrig.h"
#include "support/strings.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using P = FakePrompter;
using Icon = Prompter::Icon;

namespace {

// Office identifier of the demo data. The tests use it to insert customers directly into the
// simulated store and to query that office's rows.
const QString kOffice = QString::fromLatin1(officesim::Demo::kOffice);

// Reads one column of one customer row straight from the simulated service's store. This shows
// what the service kept, as opposed to what the client sent. The column name is spliced into the
// SQL text; the customer number is bound as a parameter.
QVariant stored(ClientRig &rig, const QString &column, qint64 customer) {
    return rig.sim.server().store().scalar(
        QStringLiteral("SELECT %1 FROM customers WHERE m_num = ?").arg(column), {customer});
}

// Returns the newest journal entry of the given request kind, or a default-constructed entry when
// none was recorded. Checks made after a request that never happened therefore read default fields
// instead of crashing on an empty list.
officesim::JournalEntry lastOf(ClientRig &rig, const char *kind) {
    const auto all = rig.sim.journal().withKind(QString::fromLatin1(kind));
    return all.isEmpty() ? officesim::JournalEntry{} : all.last();
}

// Counts how many requests of one kind the simulated service has received so far. Tests take a
// count before an action to prove that the action sent nothing.
int countOf(ClientRig &rig, const char *kind) {
    return int(rig.sim.journal().withKind(QString::fromLatin1(kind)).size());
}

// Fixture that starts the rig and logs in during construction. Every test that builds one begins
// with a logged-in client and a loaded customer list.
struct Rig {
    Rig() : rig(40) {
        rig.start();
        rig.login();
    }
    // Declared before list(), which reaches into its client. Each test gets its own rig, so
    // journals and prompts never leak between tests.
    ClientRig rig;
    // Shortcut to the logged-in client's customer list. Group and bookmark actions edit this same
    // list object, so the tests read their effects from it.
    CustomerList &list() { return rig.client.customers().list(); }
};

} // namespace

// Qt Test suite for the customer core without windows. Each private slot is one test; a slot
// ending in _data supplies rows for the slot of the same name without the suffix.
class TestCustomerCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---------------------------------------------------------------- the card's display rules

    void displayRules_data() {
        // Column "rule" picks which card helper to run; "in" is the raw text and "out" is the
        // expected result.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // A 10-digit business number is split 3-2-5: "1234567890" becomes "123-45-67890".
        QTest::newRow("comNum 10") << "com"
                                   << "1234567890"
                                   << "123-45-67890";
        // A 9-digit or 11-digit number is not split and is shown exactly as given.
        QTest::newRow("comNum 9") << "com"
                                  << "123456789"
                                  << "123456789";
        QTest::newRow("comNum 11") << "com"
                                   << "12345678901"
                                   << "12345678901";
        // The surrounding spaces are dropped first. Exactly six digits then get "-*******"
        // appended, so the rest of the number is hidden.
        QTest::newRow("corNum 6 masked") << "cor"
                                         << " 850101 "
                                         << "850101-*******";
        // Numbers of 7 or 13 digits are not masked and are shown as they come.
        QTest::newRow("corNum 7 shown") << "cor"
                                        << "8501011"
                                        << "8501011";
        QTest::newRow("corNum 13 shown") << "cor"
                                         << "1101110012345"
                                         << "1101110012345";
        // Going the other way, the masked form is sent as its first six digits only.
        QTest::newRow("masked goes back as six") << "corSent"
                                                 << "850101-*******"
                                                 << "850101";
        // Every line break in the memo becomes the "<enter>" marker when sent.
        QTest::newRow("memo two lines") << "memo"
                                        << "첫 줄\n둘째 줄"
                                        << "첫 줄<enter>둘째 줄";
        // A CR LF pair counts as one break, so "a\r\nb\r\n" gives two markers, not four.
        QTest::newRow("memo crlf") << "memo"
                                   << "a\r\nb\r\n"
                                   << "a<enter>b<enter>";
        // The text is trimmed and "%2B" turns back into "+", which gives "1+1=2".
        QTest::newRow("plus") << "plus"
                              << " 1%2B1=2 "
                              << "1+1=2";
    }
    void displayRules() {
        QFETCH(QString, rule);
        QFETCH(QString, in);
        QFETCH(QString, out);
        QString got;
        // Any rule other than the four named ones falls through to plusShown.
        if (rule == u"com")
            got = card::comNumShown(in);
        else if (rule == u"cor")
            got = card::corNumShown(in);
        else if (rule == u"corSent")
            got = card::corNumSent(in);
        else if (rule == u"memo")
            got = card::memoSent(in);
        else
            got = card::plusShown(in);
        QCOMPARE(got, out);
    }

    // A new card is pre-filled from a caller's number. The number is formatted for display and
    // placed according to its prefix.
    void newCardFromACall() {
        Rig s;
        CustomerCard card(s.rig.ctx);
        const CardForm mobile = card.blank(QStringLiteral("01098765432"));
        // A number starting with 010 fills both the phone and mobile fields, grouped 3-4-4.
        QCOMPARE(mobile.field(QStringLiteral("m_tel")), QStringLiteral("010-9876-5432"));
        QCOMPARE(mobile.field(QStringLiteral("m_hp")), QStringLiteral("010-9876-5432"));
        const CardForm office = card.blank(QStringLiteral("0316601234"));
        // Any other number fills only the phone field, grouped here 3-3-4 as "031-660-1234". The
        // mobile field stays empty.
        QCOMPARE(office.field(QStringLiteral("m_tel")), QStringLiteral("031-660-1234"));
        QVERIFY(office.field(QStringLiteral("m_hp")).isEmpty());
    }

    // ---------------------------------------------------------------- create, reload, edit

    void createEditReloadRoundTrips() {
        Rig s;
        ClientRig &rig = s.rig;
        CustomerCard card(rig.ctx);
        // loadStaff fetches the office's staff list with a single "myemp" request. Save later
        // turns the form's staff index into a staff number from this list.
        card.loadStaff();
        QCOMPARE(card.staff().size(), qsizetype(officesim::Demo::kStaff));
        QCOMPARE(countOf(rig, "myemp"), 1);

        // The typed values mix "&", "+", "%", quotes and a line break. This checks that each one
        // survives encoding, storage and reload unchanged.
        CardForm f = card.blank({});
        const QMap<QString, QString> typed = {
            {QStringLiteral("m_com"), QStringLiteral("(주)새봄 & 동행+")},
            {QStringLiteral("m_comNum"), QStringLiteral("220-81-62517")},
            {QStringLiteral("m_corNum"), QStringLiteral("110111-0012345")},
            {QStringLiteral("m_tel"), QStringLiteral("02-555-1234")},
            {QStringLiteral("m_addrZip"), QStringLiteral("03171")},
            {QStringLiteral("m_addr"), QStringLiteral("서울특별시 종로구 세종대로 209 3층")},
            {QStringLiteral("m_name"), QStringLiteral("김담당")},
            {QStringLiteral("m_hp"), QStringLiteral("010-2222-3333")},
            {QStringLiteral("m_name_ceo"), QStringLiteral("이대표")},
            {QStringLiteral("m_hp_ceo"), QStringLiteral("010-4444-5555")},
            {QStringLiteral("add_name"), QStringLiteral("경리")},
            {QStringLiteral("add_tel"), QStringLiteral("02-555-1235")},
            {QStringLiteral("add_name_1"), QStringLiteral("창고")},
            {QStringLiteral("add_tel_1"), QStringLiteral("031-777-8888")},
            {QStringLiteral("add_name_2"), QStringLiteral("야간")},
            {QStringLiteral("add_tel_2"), QStringLiteral("010-6666-7777")},
            {QStringLiteral("m_memo"), QStringLiteral("첫 줄 & 50% 할인\n둘째 줄 + \"인용\" 'a'")},
            {QStringLiteral("hometax_id"), QStringLiteral("saebom")},
            {QStringLiteral("hometax_pwd"), QStringLiteral("ht+pw&7%")},
        };
        f.text = typed;
        f.kind = 0;
        f.staff = 2;
        f.inUse = true;

        // The first queued answer accepts the save question. The prompts then show the question
        // followed by the success message.
        rig.prompter.answerOk();
        QCOMPARE(card.save(f), CustomerCard::Saved::Complete);
        QCOMPARE(
            rig.prompter.prompts(),
            (QList<P::Prompt>{
                P::question(QStringLiteral("저장 하시겠습니까?"), QStringLiteral("거래처 등록")),
                P::msg(QStringLiteral("저장되었습니다."), QStringLiteral("저장"))}));
        // The first 24 field names of the insert request must keep this order. The check looks at
        // the order as well as the values.
        const auto ins = lastOf(rig, "insert_customer");
        QCOMPARE(
            ins.fieldNames().mid(0, 24),
            strs({"pKind",  "m_com",      "m_gubun",     "m_comNum",  "m_corNum",   "u_num",
                  "m_tel",  "add_tel",    "add_tel_1",   "add_tel_2", "m_addrZip",  "m_addr",
                  "m_name", "m_hp",       "m_name_ceo",  "m_hp_ceo",  "m_pwd",      "m_use",
                  "m_memo", "hometax_id", "hometax_pwd", "add_name",  "add_name_1", "add_name_2"}));
        // kind 0 is sent as m_gubun "0". The dashes are stripped from numbers, so "220-81-62517"
        // is sent as "2208162517".
        QCOMPARE(ins.field(QStringLiteral("m_gubun")), QStringLiteral("0"));
        QCOMPARE(ins.field(QStringLiteral("m_comNum")), QStringLiteral("2208162517"));
        QCOMPARE(ins.field(QStringLiteral("m_corNum")), QStringLiteral("1101110012345"));
        QCOMPARE(ins.field(QStringLiteral("m_tel")), QStringLiteral("025551234"));
        QCOMPARE(ins.field(QStringLiteral("add_tel_1")), QStringLiteral("0317778888"));
        // staff index 2 is sent as the number of the third entry in the loaded staff list.
        QCOMPARE(ins.field(QStringLiteral("u_num")), card.staff()[2].number);
        // A new card always sends the default password, since the form carries none.
        QCOMPARE(ins.field(QStringLiteral("m_pwd")), card::kDefaultPassword);
        QCOMPARE(ins.field(QStringLiteral("m_use")), QStringLiteral("1"));

        // The new customer is found by its stripped business number because the save result gives
        // no number back.
        const qint64 m = rig.sim.server()
                             .store()
                             .scalar(QStringLiteral("SELECT m_num FROM customers WHERE m_comNum "
                                                    "= '2208162517'"))
                             .toLongLong();
        QVERIFY(m > 0);
        // The service keeps a "+" as the client sends it, "%2B"; the card shows it as "+" again.
        QCOMPARE(stored(rig, QStringLiteral("m_com"), m).toString(),
                 QStringLiteral("(주)새봄 & 동행%2B"));

        // Reloaded, every field reads as it was typed (the memo's break comes back as CR LF).
        CardForm back = card.load(QString::number(m));
        // Loading by number sends a select_customer request that carries that number.
        QCOMPARE(lastOf(rig, "select_customer").field(QStringLiteral("m_num")), QString::number(m));
        QMap<QString, QString> expected = typed;
        expected[QStringLiteral("m_memo")].replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // The 13-digit registration number is shown without its dash on reload, because only
        // six-digit numbers are reformatted.
        expected[QStringLiteral("m_corNum")] = QStringLiteral("1101110012345");
        // The key is appended to both sides, so a failing comparison names the field that differs.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(back.field(it.key()) + QStringLiteral(" ← ") + it.key(),
                     it.value() + QStringLiteral(" ← ") + it.key());
        QCOMPARE(back.kind, 0);
        QCOMPARE(back.staff, 2);
        QVERIFY(back.inUse);
        // A loaded card never counts its password as typed. Saving it unchanged therefore leaves
        // the stored password alone.
        QVERIFY(!back.passwordTyped);

        // Edited without touching the password: the stored one stays.
        rig.sim.server().store().exec(
            QStringLiteral("UPDATE customers SET m_pwd = 'own-secret' WHERE m_num = ?"), {m});
        back.text[QStringLiteral("m_memo")] = QStringLiteral("한 줄");
        back.inUse = false;
        back.kind = 1;
        // A staff index of -1 means no staff member and is sent as u_num "0".
        back.staff = -1;
        rig.prompter.answerOk();
        QCOMPARE(card.save(back), CustomerCard::Saved::Complete);
        const auto upd = lastOf(rig, "update_customer");
        QCOMPARE(upd.field(QStringLiteral("m_num")), QString::number(m));
        // Without passwordTyped the update request carries no m_pwd field at all, rather than an
        // empty one.
        QVERIFY(!upd.fieldNames().contains(QStringLiteral("m_pwd")));
        QCOMPARE(upd.field(QStringLiteral("m_use")), QStringLiteral("0"));
        QCOMPARE(upd.field(QStringLiteral("u_num")), QStringLiteral("0"));
        QCOMPARE(stored(rig, QStringLiteral("m_pwd"), m).toString(), QStringLiteral("own-secret"));
        QCOMPARE(stored(rig, QStringLiteral("m_memo"), m).toString(), QStringLiteral("한 줄"));
        QCOMPARE(stored(rig, QStringLiteral("m_use"), m).toString(), QStringLiteral("0"));

        // A typed password goes, and only the service sees it.
        back.password = QStringLiteral("7391");
        // Only when passwordTyped is set is the password field sent with the update.
        back.passwordTyped = true;
        rig.prompter.answerOk();
        QCOMPARE(card.save(back), CustomerCard::Saved::Complete);
        QCOMPARE(lastOf(rig, "update_customer").field(QStringLiteral("m_pwd")),
                 QStringLiteral("7391"));
        QCOMPARE(stored(rig, QStringLiteral("m_pwd"), m).toString(), QStringLiteral("7391"));
        // The request kind shows up in today's log and in txt/param.txt. Neither the typed
        // password nor the encoded home-tax password appears in either.
        QVERIFY(rig.todaysLogContains(QStringLiteral("update_customer")));
        QVERIFY(!rig.todaysLogContains(QStringLiteral("7391")));
        QVERIFY(!rig.todaysLogContains(QStringLiteral("ht%2Bpw")));
        const QByteArray param = rig.app.read(QStringLiteral("txt/param.txt"));
        QVERIFY(param.contains("update_customer"));
        QVERIFY(!param.contains("7391"));
        QVERIFY(!param.contains("ht%2Bpw"));
    }

    // The customer is inserted directly into the store with a 13-digit registration number and a
    // staff number (999) that is not in the loaded staff list.
    void maskedNumberAndUnknownStaff() {
        Rig s;
        ClientRig &rig = s.rig;
        officesim::Record r;
        r[QStringLiteral("m_com")] = QStringLiteral("개인사업자");
        r[QStringLiteral("m_tel")] = QStringLiteral("0212349999");
        r[QStringLiteral("m_gubun")] = QStringLiteral("1");
        r[QStringLiteral("m_corNum")] = QStringLiteral("8501011234567");
        r[QStringLiteral("u_num")] = QStringLiteral("999");
        r[QStringLiteral("m_use")] = QStringLiteral("0");
        const qint64 m = officesim::insertCustomer(rig.sim.server().store(), kOffice, r);
        CustomerCard card(rig.ctx);
        card.loadStaff();
        CardForm f = card.load(QString::number(m));
        // A 13-digit number read from the service comes back masked, showing only its first six
        // digits.
        QCOMPARE(f.field(QStringLiteral("m_corNum")), QStringLiteral("850101-*******"));
        // A staff number missing from the list becomes -1. m_gubun "1" gives kind 1, and m_use "0"
        // gives a card that is not in use.
        QCOMPARE(f.staff, -1);
        QCOMPARE(f.kind, 1);
        QVERIFY(!f.inUse);
        rig.prompter.answerOk();
        QCOMPARE(card.save(f), CustomerCard::Saved::Complete);
        const auto upd = lastOf(rig, "update_customer");
        // An unchanged masked number is sent as its first six digits. The unknown staff member is
        // sent as "0".
        QCOMPARE(upd.field(QStringLiteral("m_corNum")), QStringLiteral("850101"));
        QCOMPARE(upd.field(QStringLiteral("u_num")), QStringLiteral("0"));
        // The store keeps the full 13-digit number even though only six digits were sent.
        QCOMPARE(stored(rig, QStringLiteral("m_corNum"), m).toString(),
                 QStringLiteral("8501011234567"));
    }

    // The name and phone are checked before the save question. An invalid form only produces a
    // warning and names the field to focus.
    void saveRefusals() {
        Rig s;
        ClientRig &rig = s.rig;
        CustomerCard card(rig.ctx);
        CardForm f = card.blank({});
        QString focus;
        // A name made only of spaces counts as empty.
        f.text[QStringLiteral("m_com")] = QStringLiteral("   ");
        f.text[QStringLiteral("m_tel")] = QStringLiteral("02-1111-2222");
        QCOMPARE(card.save(f, &focus), CustomerCard::Saved::Invalid);
        QCOMPARE(focus, QStringLiteral("m_com"));
        f.text[QStringLiteral("m_com")] = QStringLiteral("상호");
        f.text[QStringLiteral("m_tel")] = QStringLiteral(" ");
        QCOMPARE(card.save(f, &focus), CustomerCard::Saved::Invalid);
        QCOMPARE(focus, QStringLiteral("m_tel"));
        // Exactly two warnings were shown. No question was asked for either invalid save.
        QCOMPARE(rig.prompter.prompts(),
                 (QList<P::Prompt>{P::msg(QStringLiteral("거래처명을 입력하세요."),
                                          QStringLiteral("오류"), Icon::Warning),
                                   P::msg(QStringLiteral("사업장 전화번호를 입력하세요."),
                                          QStringLiteral("오류"), Icon::Warning)}));
        // Cancelling the question sends nothing.
        f.text[QStringLiteral("m_tel")] = QStringLiteral("02-1111-2222");
        // A cancelled question ends the save as Cancelled before any request is made.
        rig.prompter.answer(Prompter::Answer::Cancel);
        QCOMPARE(card.save(f), CustomerCard::Saved::Cancelled);
        QCOMPARE(countOf(rig, "insert_customer"), 0);

        // A business number another customer has.
        const QString taken =
            rig.sim.server()
                .store()
                .scalar(QStringLiteral("SELECT m_comNum FROM customers WHERE off_id = ? AND "
                                       "length(m_comNum) = 10 LIMIT 1"),
                        {kOffice})
                .toString();
        QVERIFY(!taken.isEmpty());
        f.text[QStringLiteral("m_comNum")] = card::comNumShown(taken);
        // The prompter is cleared so that last() reflects only this save. The queued OK gets the
        // save past its question.
        rig.prompter.clear();
        rig.prompter.answerOk();
        QCOMPARE(card.save(f), CustomerCard::Saved::Duplicate);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("사업자등록번호 중복입니다. 확인하세요."),
                        QStringLiteral("오류"), Icon::Error));
    }

    // ---------------------------------------------------------------- bookmarks

    void bookmarkMarkers() {
        // Bookmark markers are comma-wrapped lists of user numbers: adding "57" to ",12," gives
        // ",12,57,".
        QString m = bookmark::added(QStringLiteral(",12,"), QStringLiteral("57"));
        QCOMPARE(m, QStringLiteral(",12,57,"));
        QVERIFY(bookmark::contains(m, QStringLiteral("12")));
        QVERIFY(bookmark::contains(m, QStringLiteral("57")));
        // Matching uses the surrounding commas, so "5" is not found inside ",57,".
        QVERIFY(!bookmark::contains(m, QStringLiteral("5")));
        QCOMPARE(bookmark::removed(m, QStringLiteral("12")), QStringLiteral(",57,"));
        // Both "0" and an empty marker count as an empty list, and adding to either starts a fresh
        // ",3,".
        QCOMPARE(bookmark::added(QStringLiteral("0"), QStringLiteral("3")), QStringLiteral(",3,"));
        QCOMPARE(bookmark::added(QString(), QStringLiteral("3")), QStringLiteral(",3,"));
    }

    // Traces one customer through bookmark, repeat, un-bookmark and two failure cases. It checks
    // the list cell, the session's count and the message shown at each step.
    void bookmarkFlowAndRollback() {
        Rig s;
        ClientRig &rig = s.rig;
        GroupActions g(rig.ctx, s.list());
        // In the directory, column 0 holds the customer number and column 15 holds that customer's
        // bookmark marker.
        PhoneDirectory &d = s.list().directory();
        const QString user = rig.session.user.number;
        // A customer nobody bookmarked.
        std::size_t row = 0;
        // Skips rows the logged-in user has already bookmarked, so that the first set_bookmark
        // really adds one.
        while (row < d.size() && bookmark::contains(d.cell(row, 15), user))
            ++row;
        QVERIFY(row < d.size());
        const QString m = d.cell(row, 0);
        const qint64 total = rig.session.user.bookmarked.toLongLong();

        QCOMPARE(g.set_bookmark(m, QStringLiteral("reg")), GroupActions::Bookmark::Added);
        auto sent = lastOf(rig, "update_bookmark");
        // The request's first four fields must come in this order: kind, user, customer, then the
        // action word.
        QCOMPARE(sent.fieldNames().mid(0, 4), strs({"pKind", "u_num", "m_num", "m_reg"}));
        QCOMPARE(sent.field(QStringLiteral("u_num")), user);
        QCOMPARE(sent.field(QStringLiteral("m_num")), m);
        QCOMPARE(sent.field(QStringLiteral("m_reg")), QStringLiteral("reg"));
        QVERIFY(g.bookmarked(m));
        QVERIFY(bookmark::contains(
            stored(rig, QStringLiteral("m_bookmark"), m.toLongLong()).toString(), user));
        // Adding raises the session's bookmark count by one.
        QCOMPARE(rig.session.user.bookmarked.toLongLong(), total + 1);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("즐거찾기에 등록되었습니다."), QStringLiteral("알림")));

        // Asked again: the service has it already; the list shows the mark once.
        QCOMPARE(g.set_bookmark(m, QStringLiteral("reg")), GroupActions::Bookmark::AlreadyThere);
        QCOMPARE(rig.prompter.last(), P::msg(QStringLiteral("이미 즐겨찾기에 등록되어 있습니다."),
                                             QStringLiteral("알림")));
        QCOMPARE(d.cell(row, 15).count(QLatin1Char(',') + user + QLatin1Char(',')), 1);

        // The action word "clear" removes the bookmark and brings the session count back to its
        // starting value.
        QCOMPARE(g.set_bookmark(m, QStringLiteral("clear")), GroupActions::Bookmark::Removed);
        QCOMPARE(lastOf(rig, "update_bookmark").field(QStringLiteral("m_reg")),
                 QStringLiteral("clear"));
        QVERIFY(!g.bookmarked(m));
        QCOMPARE(rig.session.user.bookmarked.toLongLong(), total);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("즐거찾기에 해제되었습니다."), QStringLiteral("알림")));

        // The service refuses (the customer is gone there): the mark goes back, the count stays.
        const QString before = d.cell(row, 15);
        rig.sim.server().store().exec(QStringLiteral("DELETE FROM customers WHERE m_num = ?"),
                                      {m.toLongLong()});
        // With the customer deleted on the service, set_bookmark reports Failed. The cell, the
        // bookmarked state and the count all stay as they were before.
        QCOMPARE(g.set_bookmark(m, QStringLiteral("reg")), GroupActions::Bookmark::Failed);
        QCOMPARE(d.cell(row, 15), before);
        QVERIFY(!g.bookmarked(m));
        QCOMPARE(rig.session.user.bookmarked.toLongLong(), total);
        QCOMPARE(rig.prompter.last(), P::msg(QStringLiteral("북마크 업데이트 오류"),
                                             QStringLiteral("알림"), Icon::Error));

        // The service cannot be reached at all: the same.
        const QString marked = d.cell(0, 15);
        // Every request to get_data.php now gets a 503. The row-0 marker must stay unchanged here
        // too.
        rig.sim.server().route(
            QStringLiteral("/Tandrivox/get_data.php"),
            [](const officesim::Request &) { return officesim::Response::text("down", 503); });
        QCOMPARE(g.set_bookmark(d.cell(0, 0), QStringLiteral("reg")),
                 GroupActions::Bookmark::Failed);
        QCOMPARE(d.cell(0, 15), marked);
    }

    // ---------------------------------------------------------------- groups

    void groupAddAndDelete() {
        // The demo data starts the list with three groups. The test works on the first of them.
        Rig s;
        ClientRig &rig = s.rig;
        GroupActions g(rig.ctx, s.list());
        QCOMPARE(s.list().groups().size(), std::size_t(3));
        const Group first = s.list().groups().front();
        const QString m = s.list().directory().cell(0, 0);
        // Group members are stored as a comma-wrapped list, so the customer is searched with its
        // commas.
        const bool already = first.members.contains(QLatin1Char(',') + m + QLatin1Char(','));
        const int loads = countOf(rig, "select_group");

        // The add is only tried when the customer is not already a member. The refusal below holds
        // either way.
        if (!already) {
            QVERIFY(g.add_group(first.number, m));
            const auto sent = lastOf(rig, "insert_group");
            QCOMPARE(sent.fieldNames().mid(0, 4), strs({"pKind", "g_num", "u_num", "m_num"}));
            QCOMPARE(sent.field(QStringLiteral("g_num")), first.number);
            QCOMPARE(sent.field(QStringLiteral("m_num")), m);
            QCOMPARE(rig.prompter.last(),
                     P::msg(QStringLiteral("등록되었습니다."), QStringLiteral("알림")));
            // A successful add reloads the groups with one more select_group request, so the
            // list's copy gains the new member.
            QCOMPARE(countOf(rig, "select_group"), loads + 1);
            QVERIFY(s.list().groups().front().members.contains(QLatin1Char(',') + m +
                                                               QLatin1Char(',')));
        }
        // Adding an existing member is refused with a notice.
        QVERIFY(!g.add_group(first.number, m));
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("이미 등록되어 있습니다."), QStringLiteral("알림")));
        // Adding to a group number the service does not know is refused with the database error
        // message.
        QVERIFY(!g.add_group(QStringLiteral("99999"), m));
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("그룹등록 DB오류."), QStringLiteral("알림")));

        // Cancelling the question sends nothing.
        rig.prompter.clear();
        // With no OK queued, the delete question is not accepted. group_delete returns false and
        // no delete_group request is sent.
        QVERIFY(!g.group_delete(first.number));
        QCOMPARE(rig.prompter.prompts(),
                 QList<P::Prompt>{P::question(QStringLiteral("해당 그룹을 삭제 하시겠습니까?"),
                                              QStringLiteral("종료"))});
        QCOMPARE(countOf(rig, "delete_group"), 0);
        rig.prompter.answerOk();
        QVERIFY(g.group_delete(first.number));
        QCOMPARE(lastOf(rig, "delete_group").fieldNames().mid(0, 3),
                 strs({"pKind", "u_num", "g_num"}));
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("삭제되었습니다."), QStringLiteral("알림")));
        // A successful delete removes the group from the list, taking it from three groups to two.
        QCOMPARE(s.list().groups().size(), std::size_t(2));
        rig.prompter.answerOk();
        // Deleting the same group again fails, and the service's refusal is shown as a warning.
        QVERIFY(!g.group_delete(first.number));
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("삭제 오류."), QStringLiteral("오류"), Icon::Warning));
    }

    void groupTexts() {
        // membersText strips the outer commas. memberCount counts the comma-separated items, and
        // an empty text counts as 0.
        QCOMPARE(group::membersText(QStringLiteral(",3,8,11,")), QStringLiteral("3,8,11"));
        QCOMPARE(group::memberCount(QStringLiteral("3,8,11")), 3);
        QCOMPARE(group::memberCount(QString()), 0);
        // editorPath builds the group editor address. When a group number is given, g_num goes
        // between off_id and u_num.
        QCOMPARE(group::editorPath(QStringLiteral("hangyeol01"), QStringLiteral("1")),
                 QStringLiteral("/brisdel/call/toGroupList.php?off_id=hangyeol01&u_num=1"));
        QCOMPARE(group::editorPath(QStringLiteral("hangyeol01"), QStringLiteral("1"),
                                   QStringLiteral("7")),
                 QStringLiteral("/brisdel/call/toGroupList.php?off_id=hangyeol01&g_num=7&u_num=1"));
    }

    // ---------------------------------------------------------------- the company folder

    void companyFolderNames_data() {
        // Each row maps a company name to the folder name made from it.
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "한결상사"
                               << "한결상사";
        // Each ".." run and each slash becomes one "_": "../../etc" gives "_", "_", "_", "_", then
        // "etc".
        QTest::newRow("climbs with ..") << "../../etc"
                                        << "____etc";
        QTest::newRow("backslash") << "a\\b"
                                   << "a_b";
        QTest::newRow("slash") << "(주)a/b"
                               << "(주)a_b";
        // A name of only dots becomes "_". A trailing dot is dropped.
        QTest::newRow("only dots") << ".."
                                   << "_";
        QTest::newRow("trailing dot") << "상사."
                                      << "상사";
        // Each of the characters :, *, ?, ", <, > and | becomes "_". The five after "c" give five
        // underscores.
        QTest::newRow("refused characters") << "a:b*c?\"<>|"
                                            << "a_b_c_____";
        // A reserved device name gets a leading "_". A blank name becomes "_".
        QTest::newRow("device name") << "CON"
                                     << "_CON";
        QTest::newRow("empty") << "  "
                               << "_";
    }
    void companyFolderNames() {
        QFETCH(QString, company);
        QFETCH(QString, folder);
        QCOMPARE(companyFolderName(company), folder);
    }

    // Walks openCompanyFolder through each serverpath case. It checks what the user is told and
    // which path, if any, the launcher was asked to open.
    void companyFolderOpens() {
        Rig s;
        ClientRig &rig = s.rig;
        GroupActions g(rig.ctx, s.list());
        // No shared folder set.
        rig.settings.write(QStringLiteral("serverpath"), QString());
        g.openCompanyFolder(QStringLiteral("한결"));
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("로그아웃하시고 설정화면에서 공유폴더를 먼저 설정해주세요."),
                        QStringLiteral("오류"), Icon::Error));
        // A local folder that has vanished.
        rig.settings.write(QStringLiteral("serverpath"), rig.app.file(QStringLiteral("gone")));
        g.openCompanyFolder(QStringLiteral("한결"));
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("공유폴더와 연결이 종료되었습니다. 다시 연결해주세요."),
                        QStringLiteral("오류"), Icon::Error));
        QVERIFY(rig.launcher.callsOf(QStringLiteral("path")).isEmpty());
        // A local folder: the company's folder is made below it, its name kept inside.
        const QString share = rig.app.file(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(share));
        rig.settings.write(QStringLiteral("serverpath"), share);
        // The company name "../밖으로" becomes "__밖으로". The folder is created under share/업체별폴더 and
        // nothing is made beside it.
        g.openCompanyFolder(QStringLiteral("../밖으로"));
        const QString expected = QDir(share).filePath(QStringLiteral("업체별폴더/__밖으로"));
        QCOMPARE(rig.launcher.callsOf(QStringLiteral("path")).last().target, expected);
        QVERIFY(QDir(expected).exists());
        QVERIFY(!QDir(rig.app.file(QStringLiteral("share/밖으로"))).exists());
        // A network share through its drive.
        const QString mounted = rig.app.file(QStringLiteral("mnt"));
        QVERIFY(QDir().mkpath(mounted));
        // A network path listed in the mounted drives is replaced by its local mount point before
        // the company folder is opened.
        rig.drives.mounted.insert(QStringLiteral("\\\\nas\\office"), mounted);
        rig.settings.write(QStringLiteral("serverpath"), QStringLiteral("\\\\nas\\office"));
        g.openCompanyFolder(QStringLiteral("한결"));
        QCOMPARE(rig.launcher.callsOf(QStringLiteral("path")).last().target,
                 QDir(mounted).filePath(QStringLiteral("업체별폴더/한결")));
        // A share that cannot be connected: its own path, and the user is told.
        rig.drives.mounted.clear();
        rig.prompter.clear();
        g.openCompanyFolder(QStringLiteral("한결"));
        QCOMPARE(rig.prompter.prompts().size(), qsizetype(1));
        QCOMPARE(rig.prompter.last().caption, QStringLiteral("알림"));
        QVERIFY(rig.launcher.callsOf(QStringLiteral("path"))
                    .last()
                    .target.startsWith(QStringLiteral("\\\\nas\\office")));
        QVERIFY(rig.launcher.callsOf(QStringLiteral("path"))
                    .last()
                    .target.endsWith(QStringLiteral("업체별폴더/한결")));
    }

    // ---------------------------------------------------------------- the address search

    void addressAnswer() {
        // The parser reads totalCount from the common block and one row per juso element.
        const address::Page p = address::parse(
            "<results><common><totalCount>20</totalCount></common><juso><roadAddr>A로 1</roadAddr>"
            "<jibunAddr>A동 1</jibunAddr><zipNo>01234</zipNo></juso></results>");
        QVERIFY(p.ok);
        QCOMPARE(p.total, 20);
        // The test expects 20 hits to give 3 pages.
        QCOMPARE(address::pageCount(p.total), 3);
        QCOMPARE(p.rows.size(), qsizetype(1));
        QCOMPARE(p.rows[0].zip, QStringLiteral("01234"));
        // An answer without a common/totalCount block, or one that is not XML, is parsed as not
        // ok.
        QVERIFY(!address::parse("<results><juso/></results>").ok);
        QVERIFY(!address::parse("not xml").ok);
    }

    void addressSearchAgainstTheHost() {
        // The address search needs neither start nor login, so a bare ClientRig is enough.
        ClientRig rig(10);
        address::Search search(rig.ctx.hosts());
        // next() is refused until start() has run a first search.
        QVERIFY(!search.next()); // nothing before a first search
        QVERIFY(search.start(QStringLiteral("세종대로")));
        // The simulated host has 22 hits for this word. They arrive as pages of 10, 10 and 2 rows,
        // and next() stops at the last page.
        QCOMPARE(search.last().total, 22);
        QCOMPARE(search.pageLabel(), QStringLiteral("1/3"));
        QCOMPARE(search.last().rows.size(), qsizetype(10));
        QVERIFY(search.next());
        QVERIFY(search.next());
        QCOMPARE(search.pageLabel(), QStringLiteral("3/3"));
        QCOMPARE(search.last().rows.size(), qsizetype(2));
        QVERIFY(!search.next());
        // previous() steps back from page 3 to page 2.
        QVERIFY(search.previous());
        QCOMPARE(search.page(), 2);
        // The word travels as its code-page bytes (iconv: 세종대로 209 = bc bc c1 be b4 eb b7 ce
        // 20 32 30 39), form-encoded.
        QVERIFY(search.start(QStringLiteral("세종대로 209")));
        // Takes every request recorded for the address API so the test can inspect the raw query
        // of the newest one.
        const auto got = rig.sim.journal().withPath(QStringLiteral("/etc/addr/draddr_api.php"));
        // (The address may carry its escapes in capitals: the same bytes.)
        QCOMPARE(got.last().rawQuery.toLower(),
                 QByteArray("searchWord=%bc%bc%c1%be%b4%eb%b7%ce+209&currentPage=1").toLower());
        QCOMPARE(search.last().total, 1);
        QCOMPARE(search.last().rows[0].zip, QStringLiteral("03171"));
        // A failed request keeps the page shown.
        rig.sim.server().route(
            QStringLiteral("/etc/addr/draddr_api.php"),
            [](const officesim::Request &) { return officesim::Response::text("x", 500); });
        // When the host answers 500, start() returns false and last() still holds the previous
        // search's page.
        QVERIFY(!search.start(QStringLiteral("국립중앙박물관")));
        QCOMPARE(search.last().rows[0].zip, QStringLiteral("03171"));
    }
};

// Provides main(), which runs every private slot of the suite in turn, with the data rows for each
// _data slot.
QTEST_MAIN(TestCustomerCore)
#include "tst_customercore.moc"
