/*
 * Drives the office simulation service end to end through its wire protocol, one test slot per
 * group of request kinds, checking the JSON "return" rows, HTTP statuses and the rows the service
 * leaves in its store. Each slot gets a fresh OfficesimFixture from init, seeded with 250 demo
 * customers and a pinned service clock, and cleanup deletes it, so no slot sees another's writes.
 * Requests go through a Sender bound to the fixture, and answers are read as named columns by row.
 * Side effects are checked with direct SQL against the fixture's store, and newCustomer adds a
 * record through the service for slots that need a fresh one.
 */
#include "officesim/demodata.h"
#include "officesim/schema.h"
#include "officesim/store.h"
#include "officesim/wire.h"
#include "support/officesimfixture.h"
#include "support/strings.h"
#include "wireclient.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QtTest>

using namespace wiretest;
using officesim::Demo;
using tdx::test::OfficesimFixture;
using tdx::test::strs;

// Seed options for every fixture. The default of 250 customers is what later counts rely on: total
// "250", pages of 100, 100 and 50, and 251 after one insert. fixedNow pins the service clock to
// serviceNow so request codes and dated demo rows line up with the test's expectations.
static officesim::Options demoOptions(int customers = 250) {
    officesim::Options o;
    o.customers = customers;
    o.fixedNow = serviceNow();
    return o;
}

class TestOfficesimService : public QObject {
    Q_OBJECT

    OfficesimFixture *sim = nullptr;
    // Sends a complete insert_customer request, every card field included. com, comNum, tel and hp
    // are spliced in byte for byte, so callers pass them already percent-encoded as the client
    // would. extra is appended raw after the last field and must begin with a comma to add fields.
    // The result is the m_num column of the first answer row, which callers check is not empty
    // before using it.
    QByteArray newCustomer(const QByteArray &com, const QByteArray &comNum, const QByteArray &tel,
                           const QByteArray &hp = "", const QByteArray &extra = "") {
        Sender s{*sim};
        const Answer a =
            s.data("\"pKind\":\"insert_customer\",\"m_com\":\"" + com +
                   "\",\"m_gubun\":\"0\","
                   "\"m_comNum\":\"" +
                   comNum +
                   "\",\"m_corNum\":\"1101111234567\",\"u_num\":\"1\","
                   "\"m_tel\":\"" +
                   tel +
                   "\",\"add_tel\":\"\",\"add_tel_1\":\"\",\"add_tel_2\":\"\","
                   "\"m_addrZip\":\"04524\",\"m_addr\":\"\",\"m_name\":\"\",\"m_hp\":\"" +
                   hp +
                   "\","
                   "\"m_name_ceo\":\"\",\"m_hp_ceo\":\"\",\"m_pwd\":\"1234\",\"m_use\":\"1\","
                   "\"m_memo\":\"\",\"hometax_id\":\"\",\"hometax_pwd\":\"\",\"add_name\":\"\","
                   "\"add_name_1\":\"\",\"add_name_2\":\"\"" +
                   extra);
        return a.at(0, QStringLiteral("m_num")).toUtf8();
    }

private Q_SLOTS:
    // Runs before every test slot, so each slot starts from a freshly seeded store. QVERIFY2 fails
    // the slot with the fixture's own error text if seeding failed.
    void init() {
        sim = new OfficesimFixture(demoOptions());
        QVERIFY2(sim->ok(), qPrintable(sim->error()));
    }
    // Runs after every slot and clears the pointer so a failed init cannot leave a dangling
    // fixture behind.
    void cleanup() {
        delete sim;
        sim = nullptr;
    }

    // login runs once per row, so the service must answer the same way over https and over http.
    void login_data() {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("https") << "https";
        QTest::newRow("http") << "http";
    }
    void login() {
        QFETCH(QString, scheme);
        // The scheme is the Sender's second argument; every other slot uses the default.
        Sender s{*sim, scheme};
        s.offId = "demo"; // before login the account id stands in for the office id
        // Login goes to the login endpoint, not the data endpoint. Success gives result "1", the
        // office id the account belongs to, and an empty skb_id until update_skb_id sets one (see
        // sessionWrites).
        const Answer ok = s.data("\"pKind\":\"login\",\"passwd\":\"demo1234\"",
                                 QStringLiteral("/Tandrivox/login_ok.php"));
        QCOMPARE(ok.status, 200);
        QCOMPARE(ok.raw, QByteArray("{\"return\":[{\"result\":\"1\",\"off_id\":\"hangyeol01\","
                                    "\"skb_id\":\"\"}]}"));

        // A wrong password still gives one row, whose second column is "fail_input"; the value is
        // read by position, not by name.
        const Answer wrongPw = s.data("\"pKind\":\"login\",\"passwd\":\"demo12345\"",
                                      QStringLiteral("/Tandrivox/login_ok.php"));
        QCOMPARE(wrongPw.rows.size(), 1);
        QCOMPARE(wrongPw.rows[0].value(1).second, QStringLiteral("fail_input"));

        s.telNo = "0299999999"; // no line of the office
        // A correct password sent from a number outside the office fails the same way, so login
        // checks both the password and the calling line.
        QCOMPARE(s.data("\"pKind\":\"login\",\"passwd\":\"demo1234\"",
                        QStringLiteral("/Tandrivox/login_ok.php"))
                     .rows[0]
                     .value(1)
                     .second,
                 QStringLiteral("fail_input"));

        // A login at the data endpoint is no operation there.
        s.telNo = "0212345678";
        // Even with the office's own line restored, a login sent to the data endpoint is refused
        // with 400.
        QCOMPARE(s.data("\"pKind\":\"login\",\"passwd\":\"demo1234\"").status, 400);
    }

    // Request codes are judged by the service clock, not the client's. The Sender's code still
    // passes with the clock moved 9 minutes ahead but is refused with it moved 11 minutes back.
    void requestCodeIsCheckedAgainstTheServiceClock() {
        Sender s{*sim};
        Answer me = s.data("\"pKind\":\"myname\"");
        QCOMPARE(me.first(), QStringLiteral("김도윤"));

        sim->server().setClock([] { return serviceNow().addSecs(9 * 60); });
        QCOMPARE(s.data("\"pKind\":\"myname\"").first(), QStringLiteral("김도윤"));
        sim->server().setClock([] { return serviceNow().addSecs(-11 * 60); });
        me = s.data("\"pKind\":\"myname\"");
        // A refused code on myname is reported in the body as u_name "cer_deny", whereas myemp
        // refuses the same request with HTTP 403.
        QCOMPARE(me.raw, QByteArray("{\"return\":[{\"u_name\":\"cer_deny\"}]}"));
        QCOMPARE(s.data("\"pKind\":\"myemp\"").status, 403);

        // With the clock correct again, a request code of the wrong shape is refused in the same
        // way, so its form is checked as well as its time.
        sim->server().setClock(serviceNow);
        s.cercode = "12345605004805005504804805105105005105205205205"; // 47 digits
        QCOMPARE(s.data("\"pKind\":\"myname\"").first(), QStringLiteral("cer_deny"));
    }

    // myname gives the caller's details and three counters. The expected counters come straight
    // from the customers table: all rows, rows with u_num 1, and rows whose m_bookmark holds
    // ",1,".
    void myNameGivesTheUserAndTheCounters() {
        Sender s{*sim};
        const Answer me = s.data("\"pKind\":\"myname\"");
        QCOMPARE(me.names(), strs({"u_name", "u_position", "u_num", "total", "my_total",
                                   "bookmark_total", "off_name"}));
        // value(1) and value(2) are the two SUMs. They match my_total and bookmark_total because
        // the signed-in staff member is u_num 1, as the answer itself shows.
        QSqlQuery q = sim->server().store().exec(QStringLiteral(
            "SELECT COUNT(*), SUM(u_num = 1), SUM(m_bookmark LIKE '%,1,%') FROM customers"));
        q.next();
        QCOMPARE(me.at(0, QStringLiteral("u_position")), QStringLiteral("대표세무사"));
        QCOMPARE(me.at(0, QStringLiteral("u_num")), QStringLiteral("1"));
        QCOMPARE(me.at(0, QStringLiteral("total")), QStringLiteral("250"));
        QCOMPARE(me.at(0, QStringLiteral("my_total")), q.value(1).toString());
        QCOMPARE(me.at(0, QStringLiteral("bookmark_total")), q.value(2).toString());
        QCOMPARE(me.at(0, QStringLiteral("off_name")), QStringLiteral("한결세무회계"));

        // A line with no staff member behind it gives u_name as the text "null", the service's way
        // of saying there is no row.
        s.telNo = Demo::kUnstaffedPhone;
        QCOMPARE(s.data("\"pKind\":\"myname\"").raw,
                 QByteArray("{\"return\":[{\"u_name\":\"null\"}]}"));
    }

    // offSet is a row offset and a page holds at most 100 rows. With 250 customers, offsets 0, 100
    // and 200 give 100, 100 and 50 rows. Offset 300 gives a single row whose first value is
    // "null".
    void customerListPagesByHundred() {
        Sender s{*sim};
        QList<int> sizes;
        QStringList firstNames;
        for (int offset : {0, 100, 200, 300}) {
            const Answer a = s.data("\"pKind\":\"customer\",\"offSet\":\"" +
                                    QByteArray::number(offset) + "\",\"searchWord\":\"\"");
            QCOMPARE(a.status, 200);
            sizes << int(a.rows.size());
            firstNames << a.first();
        }
        QCOMPARE(sizes, QList<int>({100, 100, 50, 1}));
        QCOMPARE(firstNames.last(), QStringLiteral("null"));
        const Answer page = s.data("\"pKind\":\"customer\",\"offSet\":\"0\",\"searchWord\":\"\"");
        QCOMPARE(page.names(), strs({"m_num", "m_com", "m_tel", "m_name_ceo", "m_hp_ceo", "m_name",
                                     "m_hp", "add_name", "add_tel", "add_name_1", "add_tel_1",
                                     "add_name_2", "add_tel_2", "u_name", "m_bookmark"}));
        // Rows must come in m_com order. QString compares by UTF-16 code unit, so this checks
        // plain string order.
        for (int i = 1; i < page.rows.size(); ++i)
            QVERIFY(page.at(i - 1, QStringLiteral("m_com")) <= page.at(i, QStringLiteral("m_com")));

        // A non-numeric offSet is answered with fail_input rather than a page.
        QCOMPARE(s.data("\"pKind\":\"customer\",\"offSet\":\"x\",\"searchWord\":\"\"").first(),
                 QStringLiteral("fail_input"));
    }

    // Covers the list filters. searchWord, sent percent-encoded as the client does, is matched
    // against company and staff names. u_num limits rows to one staff member, m_bookmark to one
    // marker, m_nums plus group "group" to a listed set, and total_mod "total" lifts the page
    // limit.
    void customerListModesAndSearch() {
        Sender s{*sim};
        const QByteArray pharmacy = "%ec%95%bd%ea%b5%ad"; // 약국
        Answer a =
            s.data("\"pKind\":\"customer\",\"offSet\":\"0\",\"searchWord\":\"" + pharmacy + "\"");
        // Search results are checked by content rather than count, since the demo names decide how
        // many match.
        QVERIFY(a.rows.size() > 0 && a.first() != QStringLiteral("null"));
        for (int i = 0; i < a.rows.size(); ++i)
            QVERIFY(a.at(i, QStringLiteral("m_com")).contains(QStringLiteral("약국")));

        // The word also matches the employee in charge.
        a = s.data("\"pKind\":\"customer\",\"offSet\":\"0\",\"searchWord\":\"%ec%9d%b4%ec%84%9c%ec%"
                   "97%b0\"");
        // The second word selects by staff name: more than five rows are expected, and every one
        // must name that staff member.
        QVERIFY(a.rows.size() > 5);
        for (int i = 0; i < a.rows.size(); ++i)
            QCOMPARE(a.at(i, QStringLiteral("u_name")), QStringLiteral("이서연"));

        a = s.data("\"pKind\":\"customer\",\"offSet\":\"0\",\"searchWord\":\"\",\"u_num\":\"2\"");
        for (int i = 0; i < a.rows.size(); ++i)
            QCOMPARE(a.at(i, QStringLiteral("u_name")), QStringLiteral("이서연"));

        a = s.data(
            "\"pKind\":\"customer\",\"offSet\":\"0\",\"searchWord\":\"\",\"m_bookmark\":\",1,\"");
        QVERIFY(a.rows.size() > 0);
        for (int i = 0; i < a.rows.size(); ++i)
            QVERIFY(a.at(i, QStringLiteral("m_bookmark")).contains(QStringLiteral(",1,")));

        // m_nums is a comma list; with group set, exactly those customers come back. The list is
        // sorted as strings before comparing, which puts "11" before "3".
        a = s.data(
            "\"pKind\":\"customer\",\"offSet\":\"0\",\"searchWord\":\"\",\"m_nums\":\"3,8,11\","
            "\"group\":\"group\"");
        QStringList nums;
        for (int i = 0; i < a.rows.size(); ++i)
            nums << a.at(i, QStringLiteral("m_num"));
        nums.sort();
        QCOMPARE(nums, strs({"11", "3", "8"}));

        // total_mod "total" ignores the 100-row page and gives all 250 customers.
        a = s.data("\"pKind\":\"customer\",\"total_mod\":\"total\"");
        QCOMPARE(a.rows.size(), 250);

        // The same search without offSet answers with a different column set: staff name, company
        // and the telephone columns.
        a = s.data("\"pKind\":\"customer\",\"searchWord\":\"" + pharmacy + "\"");
        QCOMPARE(a.names(), strs({"u_name", "m_com", "m_tel", "m_hp", "m_hp_ceo", "add_tel",
                                  "add_tel_1", "add_tel_2"}));
    }

    // Text that looks like SQL or percent escapes is stored and searched as plain data. The
    // hostile company name comes back decoded. A search for "%25", a literal percent once decoded,
    // still gets a normal 200. The table then holds the 250 seeded rows plus the new one.
    void hostileValuesAreInert() {
        Sender s{*sim};
        // "x'); DROP TABLE customers;--" as the client sends it.
        const QByteArray m =
            newCustomer("x%26singile%29%3b+DROP+TABLE+customers%3b--", "", "0212345000");
        QVERIFY(!m.isEmpty());
        const Answer a = s.data("\"pKind\":\"select_customer\",\"m_num\":\"" + m + "\"");
        // "%26", "%29", "%3b" and "+" are each decoded exactly once, which gives the text below.
        QCOMPARE(a.at(0, QStringLiteral("m_com")),
                 QStringLiteral("x&singile); DROP TABLE customers;--"));
        const Answer w = s.data("\"pKind\":\"customer\",\"offSet\":\"0\",\"searchWord\":\"%25\"");
        QCOMPARE(w.status, 200);
        QCOMPARE(s.data("\"pKind\":\"customer\",\"total_mod\":\"total\"").rows.size(), 251);
    }

    // Each row is a whole request body sent as is, paired with the status the service must give.
    // kCercode is a valid request code, so each row fails only on the point its name gives. Shape
    // errors get 400, while an unknown office or another office's staff number gets 403.
    void badRequestsGetAnErrorAnswer_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("not json") << QByteArray("param={\"param\":[{\"pKind\"") << 400;
        QTest::newRow("no param=") << QByteArray("{\"param\":[{}]}") << 400;
        QTest::newRow("unknown pKind")
            << QByteArray("param={\"param\":[{\"pKind\":\"drop\",\"off_id\":\"hangyeol01\","
                          "\"telNo\":\"0212345678\",\"cercode\":\"") +
                   kCercode + "\"}]}"
            << 400;
        QTest::newRow("no cercode")
            << QByteArray("param={\"param\":[{\"pKind\":\"myname\",\"off_id\":\"hangyeol01\","
                          "\"telNo\":\"0212345678\"}]}")
            << 400;
        QTest::newRow("missing field")
            << QByteArray("param={\"param\":[{\"pKind\":\"customer_tel\",\"off_id\":\"hangyeol01\","
                          "\"telNo\":\"0212345678\",\"cercode\":\"") +
                   kCercode + "\"}]}"
            << 400;
        QTest::newRow("malformed escape")
            << QByteArray("param={\"param\":[{\"pKind\":\"myname\",\"x\":\"%zz\",\"off_id\":"
                          "\"hangyeol01\",\"telNo\":\"0212345678\",\"cercode\":\"") +
                   kCercode + "\"}]}"
            << 400;
        QTest::newRow("other office's staff")
            << QByteArray("param={\"param\":[{\"pKind\":\"select_group\",\"u_num\":\"7\","
                          "\"off_id\":\"hangyeol01\",\"telNo\":\"0212345678\",\"cercode\":\"") +
                   kCercode + "\"}]}"
            << 403;
        QTest::newRow("unknown office")
            << QByteArray("param={\"param\":[{\"pKind\":\"myname\",\"off_id\":\"nobody\","
                          "\"telNo\":\"0212345678\",\"cercode\":\"") +
                   kCercode + "\"}]}"
            << 403;
    }
    // Every refused request shares one answer shape: the first value is "error" and the "reason"
    // column is not empty, whatever the status.
    void badRequestsGetAnErrorAnswer() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // raw sends the body untouched, adding no fields or envelope.
        const Answer a = Sender{*sim}.raw(body);
        QCOMPARE(a.status, status);
        QCOMPARE(a.first(), QStringLiteral("error"));
        QVERIFY(!a.at(0, QStringLiteral("reason")).isEmpty());
    }

    // customer_tel looks up a calling number. The new customer's landline and mobile are stored
    // with dashes, and lookups with digits only find both. The percent-encoded company name comes
    // back decoded. Both the content column and an unmatched number give the text "null".
    void callerLookupMatchesAnyOfSixNumbers() {
        Sender s{*sim};
        const QByteArray m =
            newCustomer("%ed%95%9c%ea%b2%b0%ec%83%81%ec%82%ac", "", "02-555-1234", "010-7777-8888");
        QVERIFY(!m.isEmpty());
        for (const char *tel : {"025551234", "01077778888"}) {
            const Answer a =
                s.data("\"pKind\":\"customer_tel\",\"tel\":\"" + QByteArray(tel) + "\"");
            QCOMPARE(a.names(), strs({"m_gubun", "m_tel", "add_tel", "add_tel_1", "add_tel_2",
                                      "m_hp", "m_hp_ceo", "m_name", "m_name_ceo", "add_name",
                                      "add_name_1", "add_name_2", "m_com", "u_name", "content"}));
            QCOMPARE(a.at(0, QStringLiteral("m_com")), QStringLiteral("한결상사"));
            QCOMPARE(a.at(0, QStringLiteral("u_name")), QStringLiteral("김도윤"));
            QCOMPARE(a.at(0, QStringLiteral("content")), QStringLiteral("null"));
        }
        // An unknown number answers with a single result "null" row, not an error.
        QCOMPARE(s.data("\"pKind\":\"customer_tel\",\"tel\":\"0100000000\"").raw,
                 QByteArray("{\"return\":[{\"result\":\"null\"}]}"));
    }

    // Numbers are compared in one form, whatever way they were typed in.
    void callerFoundWhateverTheStoredForm_data() {
        // Row names give the form a number was typed in, or for the last two the form the caller
        // id arrives in; callerId is what is sent. "%2b" decodes to "+", and "+82" then counts as
        // the leading zero, so "+82 2 3471 0958" and "0234710958" are the same number.
        QTest::addColumn<QByteArray>("callerId");
        QTest::addColumn<QString>("company");
        QTest::newRow("02-661-3054") << QByteArray("026613054") << QStringLiteral("(주)오목교물산");
        QTest::newRow("(02) 783 4410") << QByteArray("027834410") << QStringLiteral("한강치과의원");
        QTest::newRow("+82 2 3471 0958")
            << QByteArray("0234710958") << QStringLiteral("세림무역(주)");
        QTest::newRow("+82 10 5532 1187")
            << QByteArray("01055321187") << QStringLiteral("한강치과의원");
        QTest::newRow("caller id +82")
            << QByteArray("%2b821048217730") << QStringLiteral("(주)오목교물산");
        QTest::newRow("caller id with dashes")
            << QByteArray("010-2290-6614") << QStringLiteral("세림무역(주)");
    }
    // Sends callerId as the tel field and checks the company in the first row.
    void callerFoundWhateverTheStoredForm() {
        QFETCH(QByteArray, callerId);
        QFETCH(QString, company);
        const Answer a =
            Sender{*sim}.data("\"pKind\":\"customer_tel\",\"tel\":\"" + callerId + "\"");
        QCOMPARE(a.at(0, QStringLiteral("m_com")), company);
    }

    // customer_phones holds the normalised numbers of each customer and joins customers on m_num.
    // Column 3 of SQLite's EXPLAIN QUERY PLAN output is the detail text, which must name the
    // customer_phones_tel index, so a lookup never scans every customer.
    void callerIndexFollowsTheCustomer() {
        Sender s{*sim};
        // The lookup goes through the index of normalised numbers.
        QSqlQuery plan = sim->server().store().exec(QStringLiteral(
            "EXPLAIN QUERY PLAN SELECT c.m_num FROM customer_phones p JOIN customers c ON c.m_num "
            "= p.m_num WHERE p.tel = '026613054' AND c.off_id = 'hangyeol01'"));
        QString steps;
        while (plan.next())
            steps += plan.value(3).toString() + QLatin1Char(';');
        QVERIFY2(steps.contains(QLatin1String("INDEX customer_phones_tel")), qPrintable(steps));

        // An update moves the customer to its new number.
        const Answer moved =
            s.data("\"pKind\":\"update_customer\",\"m_num\":\"1\",\"m_com\":\"%ec%98%a4%eb%aa%a9\","
                   "\"m_gubun\":\"0\",\"m_tel\":\"%2b82+31+555+0101\",\"u_num\":\"1\"");
        // Updating customer 1 to "+82 31 555 0101" replaces its index entries. The old digits now
        // find nothing, and the normalised form "0315550101" finds the renamed company.
        QCOMPARE(moved.first(), QStringLiteral("complete"));
        QCOMPARE(s.data("\"pKind\":\"customer_tel\",\"tel\":\"026613054\"").first(),
                 QStringLiteral("null"));
        QCOMPARE(s.data("\"pKind\":\"customer_tel\",\"tel\":\"0315550101\"")
                     .at(0, QStringLiteral("m_com")),
                 QStringLiteral("오목"));

        // A store indexed before "+82" counted is indexed again once.
        officesim::Store &store = sim->server().store();
        // Customer 3's index rows are deleted while the phone_index meta still marks the index
        // current, so migrate leaves it alone and the lookup misses. Setting phone_index back to
        // "1" marks the older index, and the next migrate rebuilds it so the customer is found
        // again.
        store.exec(QStringLiteral("DELETE FROM customer_phones WHERE m_num = 3"));
        officesim::migrate(store);
        QCOMPARE(s.data("\"pKind\":\"customer_tel\",\"tel\":\"0234710958\"").first(),
                 QStringLiteral("null"));
        store.setMeta(QStringLiteral("phone_index"), QStringLiteral("1"));
        officesim::migrate(store);
        QCOMPARE(s.data("\"pKind\":\"customer_tel\",\"tel\":\"0234710958\"")
                     .at(0, QStringLiteral("m_com")),
                 QStringLiteral("세림무역(주)"));
    }

    void customerCardReadAndWrite() {
        Sender s{*sim};
        // A memo with a line break marker, brackets, Korean and a plus sign as the client sends it.
        const QByteArray m = newCustomer("%ec%83%88%eb%b4%84", "1208147521", "0231234567", "", "");
        // A second insert whose business number differs only by dashes is refused, with "dup" and
        // "comNum" in the first two columns. The business number is therefore compared without its
        // dashes.
        const Answer dup = s.data(
            "\"pKind\":\"insert_customer\",\"m_com\":\"b\",\"m_gubun\":\"1\",\"m_comNum\":"
            "\"120-81-47521\",\"m_corNum\":\"\",\"u_num\":\"0\",\"m_tel\":\"021\",\"add_tel\":\"\","
            "\"add_tel_1\":\"\",\"add_tel_2\":\"\",\"m_addrZip\":\"\",\"m_addr\":\"\",\"m_name\":"
            "\"\","
            "\"m_hp\":\"\",\"m_name_ceo\":\"\",\"m_hp_ceo\":\"\",\"m_pwd\":\"\",\"m_use\":\"1\","
            "\"m_memo\":\"\",\"hometax_id\":\"\",\"hometax_pwd\":\"\",\"add_name\":\"\","
            "\"add_name_1\":\"\",\"add_name_2\":\"\"");
        QCOMPARE(dup.rows[0].value(0).second, QStringLiteral("dup"));
        QCOMPARE(dup.rows[0].value(1).second, QStringLiteral("comNum"));

        // The update's values are decoded once. "%3c"/"%3e" become angle brackets, "%5b"/"%5d"
        // square brackets and "+" a space. "%252B" becomes "%2B" and stays that way, as the
        // read-back of m_memo and hometax_pwd shows.
        const Answer upd = s.data(
            "\"pKind\":\"update_customer\",\"m_num\":\"" + m +
            "\",\"m_com\":\"%ec%83%88%eb%b4%84\","
            "\"m_gubun\":\"1\",\"m_comNum\":\"1208147521\",\"m_corNum\":\"900101\",\"u_num\":\"2\","
            "\"m_tel\":\"0231234567\",\"add_tel\":\"\",\"add_tel_1\":\"\",\"add_tel_2\":\"\","
            "\"m_addrZip\":\"04524\",\"m_addr\":\"\",\"m_name\":\"\",\"m_hp\":\"\",\"m_name_ceo\":"
            "\"\","
            "\"m_hp_ceo\":\"\",\"m_pwd\":\"1234\",\"m_use\":\"0\","
            "\"m_memo\":\"a%3cbr%3e%5bb%5d+%252B\",\"hometax_id\":\"id\",\"hometax_pwd\":\"p%"
            "252Bw\","
            "\"add_name\":\"\",\"add_name_1\":\"\",\"add_name_2\":\"\"");
        QCOMPARE(upd.first(), QStringLiteral("complete"));
        const Answer card = s.data("\"pKind\":\"select_customer\",\"m_num\":\"" + m + "\"");
        // A customer card carries 22 columns.
        QCOMPARE(card.names().size(), 22);
        QCOMPARE(card.at(0, QStringLiteral("m_memo")), QStringLiteral("a<br>[b] %2B"));
        QCOMPARE(card.at(0, QStringLiteral("hometax_pwd")), QStringLiteral("p%2Bw"));
        QCOMPARE(card.at(0, QStringLiteral("u_num")), QStringLiteral("2"));
        QCOMPARE(card.at(0, QStringLiteral("m_use")), QStringLiteral("0"));
        // The individual's number the service had was "1101111234567" (sent again masked as
        // "900101"): a six-digit value that is not its prefix replaces it, and goes out masked.
        QCOMPARE(card.at(0, QStringLiteral("m_corNum")), QStringLiteral("900101"));

        // An unknown m_num gives "null"; myemp then lists one row for each of the Demo::kStaff
        // staff members.
        QCOMPARE(s.data("\"pKind\":\"select_customer\",\"m_num\":\"999999\"").first(),
                 QStringLiteral("null"));
        QCOMPARE(s.data("\"pKind\":\"myemp\"").rows.size(), Demo::kStaff);
    }

    // m_bookmark is a string of staff numbers, each followed by a comma after a leading comma,
    // such as ",2,1,". marker reads it straight from the store, bypassing the service.
    void bookmarksAndGroups() {
        Sender s{*sim};
        auto marker = [&](int m) {
            return sim->server()
                .store()
                .scalar(QStringLiteral("SELECT m_bookmark FROM customers WHERE m_num = ?"), {m})
                .toString();
        };
        // Customer 5 is seeded with staff 2's mark so the test shows that marks from others are
        // kept. "reg" by staff 1 appends "1," to give ",2,1,", and a second "reg" answers "exist"
        // without changing it. "clear" by staff 2 removes only its own mark, leaving ",1,".
        sim->server().store().exec(
            QStringLiteral("UPDATE customers SET m_bookmark = ',2,' WHERE m_num = 5"));
        QCOMPARE(
            s.data(
                 "\"pKind\":\"update_bookmark\",\"u_num\":\"1\",\"m_num\":\"5\",\"m_reg\":\"reg\"")
                .first(),
            QStringLiteral("complete"));
        QCOMPARE(marker(5), QStringLiteral(",2,1,"));
        QCOMPARE(
            s.data(
                 "\"pKind\":\"update_bookmark\",\"u_num\":\"1\",\"m_num\":\"5\",\"m_reg\":\"reg\"")
                .first(),
            QStringLiteral("exist"));
        QCOMPARE(s.data("\"pKind\":\"update_bookmark\",\"u_num\":\"2\",\"m_num\":\"5\",\"m_reg\":"
                        "\"clear\"")
                     .first(),
                 QStringLiteral("complete"));
        QCOMPARE(marker(5), QStringLiteral(",1,"));
        // Marking a customer that does not exist gives fail_update.
        QCOMPARE(s.data("\"pKind\":\"update_bookmark\",\"u_num\":\"1\",\"m_num\":\"99999\",\"m_"
                        "reg\":\"reg\"")
                     .first(),
                 QStringLiteral("fail_update"));

        // Staff 1 has three demo groups. The third is used below; its m_nums must start with a
        // comma, matching the bookmark format.
        Answer groups = s.data("\"pKind\":\"select_group\",\"u_num\":\"1\"");
        QCOMPARE(groups.names(), strs({"g_name", "m_nums", "g_num"}));
        QCOMPARE(groups.rows.size(), 3);
        const QByteArray g = groups.at(2, QStringLiteral("g_num")).toUtf8();
        QVERIFY(groups.at(2, QStringLiteral("m_nums")).startsWith(QLatin1Char(',')));
        // Adding customer 250 to the group gives "complete" the first time and "exist" on repeat.
        // A different staff member adding to the same group gets "incorrect", so a group belongs
        // to one staff member.
        const QByteArray add =
            "\"pKind\":\"insert_group\",\"g_num\":\"" + g + "\",\"u_num\":\"1\",\"m_num\":\"250\"";
        QCOMPARE(s.data(add).first(), QStringLiteral("complete"));
        QCOMPARE(s.data(add).first(), QStringLiteral("exist"));
        QCOMPARE(s.data("\"pKind\":\"insert_group\",\"g_num\":\"" + g +
                        "\",\"u_num\":\"2\",\"m_num\":\"1\"")
                     .first(),
                 QStringLiteral("incorrect"));
        // delete_group answers under "rvalue" rather than "result". Afterwards staff 1 has two
        // groups, and staff 4, who has none, gets "null".
        QCOMPARE(s.data("\"pKind\":\"delete_group\",\"u_num\":\"1\",\"g_num\":\"" + g + "\"").raw,
                 QByteArray("{\"return\":[{\"rvalue\":\"complete\"}]}"));
        QCOMPARE(s.data("\"pKind\":\"select_group\",\"u_num\":\"1\"").rows.size(), 2);
        QCOMPARE(s.data("\"pKind\":\"select_group\",\"u_num\":\"4\"").first(),
                 QStringLiteral("null"));
    }

    // callhistory pages by 20 rows, newest first. The last page starts at total - total % 20: with
    // a total of 73 that is offset 60, holding 13 rows. The demo data gives staff 1 at least 70
    // calls, so the first page is full.
    void callsAndRecordings() {
        Sender s{*sim};
        const int total = s.data("\"pKind\":\"callhistory_total\",\"u_num\":\"1\"").first().toInt();
        QVERIFY(total >= 70);
        const Answer page = s.data("\"pKind\":\"callhistory\",\"u_num\":\"1\",\"offSet\":\"0\"");
        QCOMPARE(page.rows.size(), 20);
        // c_date_y is the third column and must parse as an ISO date; c_date_m is eight characters
        // long.
        QCOMPARE(page.names().value(2), QStringLiteral("c_date_y"));
        for (const char *f : {"c_flag", "c_content", "c_com", "c_tel", "c_date_m"})
            QVERIFY(page.names().contains(QString::fromLatin1(f)));
        QVERIFY(QDate::fromString(page.at(0, QStringLiteral("c_date_y")), Qt::ISODate).isValid());
        QCOMPARE(page.at(0, QStringLiteral("c_date_m")).size(), 8);
        QVERIFY(page.at(0, QStringLiteral("c_date_y")) >= page.at(19, QStringLiteral("c_date_y")));
        const Answer last = s.data("\"pKind\":\"callhistory\",\"u_num\":\"1\",\"offSet\":\"" +
                                   QByteArray::number(total - total % 20) + "\"");
        QCOMPARE(last.rows.size(), total % 20);

        // busyCall, failSend and received_sms each write one reports row, in send order. c_name is
        // stored decoded and the SMS text is stored verbatim, "|" included. Across the three
        // requests the call total rises by two, and the newest call row then carries c_flag "10".
        QCOMPARE(s.data("\"pKind\":\"busyCall\",\"c_tel\":\"0212345000\",\"u_num\":\"1\","
                        "\"c_name\":\"%ea%b9%80%eb%8f%84%ec%9c%a4\"")
                     .first(),
                 QStringLiteral("complete"));
        s.data("\"pKind\":\"failSend\",\"c_tel\":\"01099990000\",\"u_num\":\"1\",\"c_name\":\"x\"");
        s.data("\"pKind\":\"received_sms\",\"c_tel\":\"01011112222\",\"smsmsg\":\"a|b\"");
        QSqlQuery r = sim->server().store().exec(
            QStringLiteral("SELECT kind, c_tel, c_name, message FROM reports ORDER BY seq"));
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString(), QStringLiteral("busyCall"));
        QCOMPARE(r.value(1).toString(), QStringLiteral("0212345000"));
        QCOMPARE(r.value(2).toString(), QStringLiteral("김도윤"));
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString(), QStringLiteral("failSend"));
        QVERIFY(r.next());
        QCOMPARE(r.value(3).toString(), QStringLiteral("a|b"));
        QCOMPARE(s.data("\"pKind\":\"callhistory_total\",\"u_num\":\"1\"").first().toInt(),
                 total + 2);
        QCOMPARE(s.data("\"pKind\":\"callhistory\",\"u_num\":\"1\",\"offSet\":\"0\"")
                     .at(0, QStringLiteral("c_flag")),
                 QStringLiteral("10"));

        // A record file name that contains "../" once decoded is refused; a plain name is accepted
        // and attached to the newest call.
        QCOMPARE(s.data("\"pKind\":\"update_recordFile\",\"u_num\":\"1\",\"c_flag\":\"0\","
                        "\"c_recordFile\":\"..%2f..%2fetc.wav\"")
                     .first(),
                 QStringLiteral("fail_input"));
        QCOMPARE(s.data("\"pKind\":\"update_recordFile\",\"u_num\":\"1\",\"c_flag\":\"0\","
                        "\"c_recordFile\":\"5678-01099990000_20261211100000.wav\"")
                     .first(),
                 QStringLiteral("complete"));
        // select_recordFile takes a date range and a c_flag filter. With this range, flag 0 finds
        // the file just attached, flag 1 finds nothing and flag 2 finds one row.
        const QByteArray sel =
            "\"pKind\":\"select_recordFile\",\"u_num\":\"1\",\"searchWord\":\"\","
            "\"sdate\":\"2026-09-12\",\"edate\":\"2026-12-11\",\"c_flag\":\"";
        Answer rec = s.data(sel + "0\"");
        QCOMPARE(rec.names(), strs({"c_recordFile", "u_tel", "m_com", "c_tel", "c_flag", "c_date_y",
                                    "c_date_m"}));
        QCOMPARE(rec.at(0, QStringLiteral("c_recordFile")),
                 QStringLiteral("5678-01099990000_20261211100000.wav"));
        QCOMPARE(rec.at(0, QStringLiteral("u_tel")), QStringLiteral("0212345678"));
        QCOMPARE(rec.at(0, QStringLiteral("c_tel")), QStringLiteral("01099990000"));
        QCOMPARE(s.data(sel + "1\"").first(), QStringLiteral("null"));
        QCOMPARE(s.data(sel + "2\"").rows.size(), 1);

        // insert_history stores "%5benter%5d" decoded once as "[enter]", not as a line break.
        // scalar reads the first row the query gives.
        QCOMPARE(
            s.data("\"pKind\":\"insert_history\",\"m_num\":\"3\",\"u_num\":\"1\",\"c_flag\":\"9\","
                   "\"c_manual\":\"1\",\"c_complete\":\"2\",\"c_content_gubun\":\"%eb%b6%80%ea%b0%"
                   "80%ec%84%b8\","
                   "\"c_content\":\"a%5benter%5db\",\"c_name\":\"x\"")
                .first(),
            QStringLiteral("complete"));
        QCOMPARE(sim->server()
                     .store()
                     .scalar(QStringLiteral("SELECT c_content FROM history"))
                     .toString(),
                 QStringLiteral("a[enter]b"));
    }

    // insert_sms takes "|"-separated numbers. A list holding a customer's mobile succeeds, while a
    // list holding only an unregistered number answers "notexist". insert_sms1 takes
    // comma-separated numbers in c_tel. Both are logged in sms_log with the numbers as sent and
    // the content decoded. Only the first send asked for history, and exactly one history row with
    // c_manual '3' results.
    void messages() {
        Sender s{*sim};
        const QByteArray tel = "01044445555";
        newCustomer("sms", "", "0233334444", tel);
        QCOMPARE(s.data("\"pKind\":\"insert_sms\",\"smsList\":\"" + tel +
                        "|01000000001\",\"u_num\":\"1\","
                        "\"c_name\":\"x\",\"c_content\":\"hi%3cbr%3ethere\",\"c_history\":\"1\"")
                     .raw,
                 QByteArray("{\"return\":[{\"rvalue\":\"complete\"}]}"));
        QCOMPARE(s.data("\"pKind\":\"insert_sms\",\"smsList\":\"01000000001\",\"u_num\":\"1\","
                        "\"c_name\":\"x\",\"c_content\":\"hi\",\"c_history\":\"0\"")
                     .first(),
                 QStringLiteral("notexist"));
        QCOMPARE(
            s.data(
                 "\"pKind\":\"insert_sms1\",\"c_tel\":\"01000000001,01000000002\",\"u_num\":\"1\","
                 "\"c_name\":\"x\",\"c_content\":\"hi\",\"c_history\":\"0\"")
                .first(),
            QStringLiteral("complete"));
        QSqlQuery log = sim->server().store().exec(
            QStringLiteral("SELECT kind, numbers, c_content FROM sms_log ORDER BY seq"));
        QVERIFY(log.next());
        QCOMPARE(log.value(1).toString(), QStringLiteral("01044445555|01000000001"));
        QCOMPARE(log.value(2).toString(), QStringLiteral("hi<br>there"));
        QVERIFY(log.next());
        QCOMPARE(log.value(0).toString(), QStringLiteral("insert_sms1"));
        QCOMPARE(sim->server()
                     .store()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM history WHERE c_manual = '3'"))
                     .toInt(),
                 1);
    }

    // insert_kakao takes parallel lists, one "|"-terminated entry per recipient. Here there are
    // two entries, A and B, and a mobile field may hold several numbers split by "/". select_kakao
    // lists pending batches for the user, s_kind and s_type, giving null before the save and after
    // sending. The save's seq is used below as l_no.
    void alimTalkBatches() {
        Sender s{*sim};
        const QByteArray who =
            "\"user_id\":\"demo\",\"s_kind\":\"3\",\"s_type\":\"2026%eb%85%84+%ea%b7%80%ec%86%8d\"";
        QCOMPARE(s.data("\"pKind\":\"select_kakao\"," + who).first(), QStringLiteral("null"));
        const QByteArray save =
            "\"pKind\":\"insert_kakao\"," + who +
            ",\"s_cnt\":\"3\",\"s_limit\":\"2027-06-01\","
            "\"m_comNum\":\"1208147521|2208112345|\",\"m_com\":\"A|B|\",\"m_gubun\":\"0|1|\","
            "\"m_hp\":\"010-1111-2222/010-3333-4444|010-1111-2222|\",\"price\":\"150000||\","
            "\"bank1\":\"0126|0127|\",\"bank2\":\"||\",\"bank3\":\"||\",\"bank4\":\"||\",\"bank5\":"
            "\"||\","
            "\"l_no\":\"0\",\"up1\":\"||\",\"up2\":\"||\"";
        const Answer saved = s.data(save);
        QCOMPARE(saved.first(), QStringLiteral("complete"));
        const QByteArray seq = saved.at(0, QStringLiteral("seq")).toUtf8();
        Answer batches = s.data("\"pKind\":\"select_kakao\"," + who);
        QCOMPARE(batches.names(), strs({"s_cnt", "seq"}));
        QCOMPARE(batches.at(0, QStringLiteral("s_cnt")), QStringLiteral("3"));

        Answer list = s.data("\"pKind\":\"select_kakao_list\",\"l_no\":\"" + seq + "\"");
        QCOMPARE(list.names(),
                 strs({"s_limit", "s_kind", "s_type", "m_com", "m_gubun", "m_hp", "price", "bank1",
                       "bank2", "bank3", "bank4", "bank5", "m_comNum", "up1", "up2"}));
        QCOMPARE(list.rows.size(), 2);
        QCOMPARE(list.at(0, QStringLiteral("s_type")), QStringLiteral("2026년 귀속"));
        QCOMPARE(s.data("\"pKind\":\"kakao_preView\",\"seq\":\"" + seq + "\"")
                     .at(0, QStringLiteral("price")),
                 QStringLiteral("150000"));

        // check_kakao_list reports entries with missing fields: B has an empty price and is listed
        // with kind "납부금액,". dup_kakao_list reports the mobile number found in both entries, given
        // in digits only.
        Answer check = s.data("\"pKind\":\"check_kakao_list\"," + who);
        QCOMPARE(check.rows.size(), 1);
        QCOMPARE(check.at(0, QStringLiteral("m_com")), QStringLiteral("B"));
        QCOMPARE(check.at(0, QStringLiteral("kind")), QStringLiteral("납부금액,"));
        Answer dup = s.data("\"pKind\":\"dup_kakao_list\"," + who);
        QCOMPARE(dup.rows.size(), 1);
        QCOMPARE(dup.at(0, QStringLiteral("m_hp")), QStringLiteral("01011112222"));

        // Mismatched list lengths are refused.
        QByteArray broken = save;
        broken.replace("\"m_com\":\"A|B|\"", "\"m_com\":\"A|\"");
        QCOMPARE(s.data(broken).first(), QStringLiteral("fail_input"));

        // Sending the batch clears it from select_kakao and records one kakao_sends row with
        // messages 3.
        QCOMPARE(
            s.data("\"pKind\":\"kakao_send_list\"," + who +
                   ",\"history\":\"1\",\"template\":"
                   "\"#com%5benter%5d#price\",\"u_num\":\"1\",\"u_name\":\"x\",\"mycompany\":\"y\","
                   "\"period\":\"2027-05-31\"")
                .first(),
            QStringLiteral("complete"));
        QCOMPARE(s.data("\"pKind\":\"select_kakao\"," + who).first(), QStringLiteral("null"));
        QCOMPARE(sim->server()
                     .store()
                     .scalar(QStringLiteral("SELECT messages FROM kakao_sends"))
                     .toInt(),
                 3);

        // A second save can be deleted once; deleting it again answers "notexist".
        const Answer second = s.data(save);
        QCOMPARE(s.data("\"pKind\":\"delete_kakao\",\"l_no\":\"" +
                        second.at(0, QStringLiteral("seq")).toUtf8() + "\"")
                     .first(),
                 QStringLiteral("complete"));
        QCOMPARE(s.data("\"pKind\":\"delete_kakao\",\"l_no\":\"" +
                        second.at(0, QStringLiteral("seq")).toUtf8() + "\"")
                     .first(),
                 QStringLiteral("notexist"));
    }

    // select_tel finds the customer by a business number written with dashes. update_tel, keyed by
    // the undashed number, replaces the telephone columns, and the caller lookup follows at once,
    // so the new mobile finds the customer.
    void receivingNumbers() {
        Sender s{*sim};
        newCustomer("tel", "1208147521", "0233334444", "01012345678");
        const Answer tel = s.data("\"pKind\":\"select_tel\",\"comNum\":\"120-81-47521\"");
        QCOMPARE(tel.names(),
                 strs({"m_hp", "m_hp_ceo", "m_tel", "add_tel", "add_tel_1", "add_tel_2"}));
        QCOMPARE(tel.at(0, QStringLiteral("m_hp")), QStringLiteral("01012345678"));
        QCOMPARE(
            s.data("\"pKind\":\"update_tel\",\"m_comNum\":\"1208147521\",\"m_hp\":\"01099998888\","
                   "\"m_hp_ceo\":\"\",\"m_tel\":\"0233334444\",\"add_tel\":\"\",\"add_tel_1\":\"\","
                   "\"add_tel_2\":\"\"")
                .first(),
            QStringLiteral("complete"));
        QCOMPARE(s.data("\"pKind\":\"customer_tel\",\"tel\":\"01099998888\"")
                     .at(0, QStringLiteral("m_com")),
                 QStringLiteral("tel"));
        QCOMPARE(s.data("\"pKind\":\"select_tel\",\"comNum\":\"0000000000\"").first(),
                 QStringLiteral("null"));
    }

    // alrim_count lists staff 1's three unread notices, and alrim gives the full feed of eight
    // with "rvalue" as its first column. update_alrim takes "|"-joined kinds and seq values,
    // paired by position and taken from the first and fourth columns of the unread rows. Once
    // those are marked, the count answers "null".
    void notificationsAndReminders() {
        Sender s{*sim};
        Answer unread = s.data("\"pKind\":\"alrim_count\",\"u_num\":\"1\"");
        QCOMPARE(unread.rows.size(), 3);
        QCOMPARE(unread.names(), strs({"result", "a_date", "a_text", "seq"}));
        const Answer feed = s.data("\"pKind\":\"alrim\",\"u_num\":\"1\"");
        QCOMPARE(feed.rows.size(), 8);
        QCOMPARE(feed.names().first(), QStringLiteral("rvalue"));

        QStringList kinds, nos;
        for (int i = 0; i < unread.rows.size(); ++i) {
            kinds << unread.rows[i][0].second;
            nos << unread.rows[i][3].second;
        }
        QCOMPARE(s.data("\"pKind\":\"update_alrim\",\"aKindList\":\"" +
                        kinds.join(QLatin1Char('|')).toUtf8() + "\",\"noList\":\"" +
                        nos.join(QLatin1Char('|')).toUtf8() + "\"")
                     .first(),
                 QStringLiteral("complete"));
        QCOMPARE(s.data("\"pKind\":\"alrim_count\",\"u_num\":\"1\"").raw,
                 QByteArray("{\"return\":[{\"result\":\"null\"}]}"));
        QCOMPARE(s.data("\"pKind\":\"alrim\",\"u_num\":\"2\"").raw,
                 QByteArray("{\"return\":[{\"rvalue\":\"null\"}]}"));

        // Handed-over work: one for a registered customer's number, one for an unknown number.
        QString known, unknown;
        // In the feed, "trans_s" is the handed-over call from a registered customer's number and
        // "trans_e" the one from an unknown number; the fourth column is the seq used below.
        for (int i = 0; i < feed.rows.size(); ++i) {
            if (feed.rows[i][0].second == QLatin1String("trans_s"))
                known = feed.rows[i][3].second;
            if (feed.rows[i][0].second == QLatin1String("trans_e"))
                unknown = feed.rows[i][3].second;
        }
        // callData only answers for the known caller; for the unknown number it gives "null", and
        // callData_empty gives that call instead, with the raw number.
        const Answer call = s.data("\"pKind\":\"callData\",\"seq\":\"" + known.toUtf8() + "\"");
        QCOMPARE(call.names(), strs({"c_name", "u_position", "c_date_y", "c_date_m", "m_com",
                                     "c_tel", "c_content", "m_hp"}));
        QCOMPARE(call.at(0, QStringLiteral("c_name")), QStringLiteral("이서연"));
        QCOMPARE(s.data("\"pKind\":\"callData\",\"seq\":\"" + unknown.toUtf8() + "\"").first(),
                 QStringLiteral("null"));
        const Answer empty =
            s.data("\"pKind\":\"callData_empty\",\"seq\":\"" + unknown.toUtf8() + "\"");
        QCOMPARE(empty.names(),
                 strs({"u_name", "u_positon", "c_date_y", "c_date_m", "c_tel", "c_content"}));
        QCOMPARE(empty.at(0, QStringLiteral("c_tel")), QStringLiteral("01055554444"));

        // get_calendar gives staff 1 three entries, the first at "09:30"; staff 3 has none and
        // gets "null".
        const Answer cal = s.data("\"pKind\":\"get_calendar\",\"u_num\":\"1\"");
        QCOMPARE(cal.names(), strs({"s_date_t", "alrim", "kakao_code"}));
        QCOMPARE(cal.rows.size(), 3);
        QCOMPARE(cal.at(0, QStringLiteral("s_date_t")), QStringLiteral("09:30"));
        QCOMPARE(s.data("\"pKind\":\"get_calendar\",\"u_num\":\"3\"").first(),
                 QStringLiteral("null"));
    }

    // upluspw receives the password scrambled by the fixed scrambler and stores it unscrambled.
    // For a Korean password the unscrambled CP949 bytes are stored as Unicode text.
    void sessionWrites() {
        Sender s{*sim};
        // "zekvorn5!" through the fixed scrambler.
        const QByteArray scrambled = "033062048045052041053110065";
        QCOMPARE(
            s.data("\"pKind\":\"upluspw\",\"u_id\":\"demo\",\"pw\":\"" + scrambled + "\"").first(),
            QStringLiteral("complete"));
        QCOMPARE(sim->server()
                     .store()
                     .scalar(QStringLiteral("SELECT uplus_pw FROM staff WHERE u_num = 1"))
                     .toString(),
                 QStringLiteral("zekvorn5!"));
        // A Korean password: the client scrambles its CP949 bytes ("비번" is BA F1 B9 F8).
        const QByteArray korean = officesim::wire::scrambleFixed("\xba\xf1\xb9\xf8");
        QCOMPARE(
            s.data("\"pKind\":\"upluspw\",\"u_id\":\"demo\",\"pw\":\"" + korean + "\"").first(),
            QStringLiteral("complete"));
        QCOMPARE(sim->server()
                     .store()
                     .scalar(QStringLiteral("SELECT uplus_pw FROM staff WHERE u_num = 1"))
                     .toString(),
                 QStringLiteral("비번"));
        // update_skb_id is sent to the login endpoint. The journal keeps the off_id given in the
        // fields alongside the one the request already carries, so the entry names off_id twice. A
        // later login then reports the new skb_id.
        const Answer skb =
            s.data("\"pKind\":\"update_skb_id\",\"u_id\":\"demo\",\"off_id\":\"hangyeol01\","
                   "\"skb_id\":\"tandrivox0212345678sk\",\"skb_pass\":\"x\"",
                   QStringLiteral("/Tandrivox/login_ok.php"));
        QCOMPARE(skb.first(), QStringLiteral("complete"));
        const auto journalled = sim->journal().withKind(QStringLiteral("update_skb_id"));
        QCOMPARE(journalled.size(), 1);
        QCOMPARE(journalled[0].fieldNames().count(QStringLiteral("off_id")), 2);
        s.offId = "demo";
        QCOMPARE(s.data("\"pKind\":\"login\",\"passwd\":\"demo1234\"",
                        QStringLiteral("/Tandrivox/login_ok.php"))
                     .at(0, QStringLiteral("skb_id")),
                 QStringLiteral("tandrivox0212345678sk"));

        // get_sha.php takes the scrambled string in its query and answers with the SHA-512 of the
        // unscrambled password: 128 lowercase hex characters, the same form QByteArray::toHex
        // gives.
        const Answer sha =
            s.get(QStringLiteral("/Tandrivox/get_sha.php?str=") + QString::fromLatin1(scrambled));
        QCOMPARE(sha.raw,
                 QCryptographicHash::hash("zekvorn5!", QCryptographicHash::Sha512).toHex());
        QCOMPARE(sha.raw.size(), 128);
        // version.txt is served as plain text with no JSON wrapper.
        QCOMPARE(s.get(QStringLiteral("/Tandrivox/version.txt")).raw, QByteArray("1.02.47"));
    }

    // write_exception.php stores what the service itself parses. The query is split at every "&",
    // so state keeps only "except=|a", and fcname's last escaped bytes are not read as UTF-8 but
    // come out as one Korean character.
    void exceptionReportsAreStoredAsTheServiceSeesThem() {
        Sender s{*sim, QStringLiteral("http")};
        // The state "except=|a&b=c|" in the report encoding splits the query at "&".
        const Answer a = s.get(QStringLiteral(
            "/Tandrivox/write_exception.php?off_id=demo&telno=0212345678&formname=mainFrm&state="
            "except=%7Ca&b=c%7C&param=http://x/"
            "get_data.php?param=%7B%7D%7C%7C%7C&fcname=get_name%B0%A1"));
        QCOMPARE(a.status, 200);
        QSqlQuery q = sim->server().store().exec(
            QStringLiteral("SELECT formname, state, fcname FROM exceptions"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("mainFrm"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("except=|a"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("get_name가"));

        // /sim/effects?table= lists one table's rows as a JSON array, and the report above is the
        // only exception row. /sim/ shows the office name, and a table it does not expose, such as
        // accounts, gives 404.
        const QJsonArray effects =
            QJsonDocument::fromJson(s.get(QStringLiteral("/sim/effects?table=exceptions")).raw)
                .array();
        QCOMPARE(effects.size(), 1);
        QCOMPARE(effects[0].toObject().value(QStringLiteral("formname")).toString(),
                 QStringLiteral("mainFrm"));
        QVERIFY(s.get(QStringLiteral("/sim/")).raw.contains("한결세무회계"));
        QCOMPARE(s.get(QStringLiteral("/sim/effects?table=accounts")).status, 404);
    }
};

// QTEST_GUILESS_MAIN runs the suite without a GUI application. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestOfficesimService)
#include "tst_officesim_service.moc"
