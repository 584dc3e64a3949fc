/*
 * Sends each catalogue operation once through a ServiceClient against an officesim fixture and
 * checks each request as the fixture's journal recorded it: path, scheme, pKind, field order and
 * HTTP status, plus a non-empty answer table. sample() supplies a value for every field name, with
 * "1" for any name it does not list. The client logs in first, so that every later request carries
 * the office id that login returned.
 */
#include "service/serviceclient.h"
#include "support/fakeclock.h"
#include "support/fakeprompter.h"
#include "support/officesimfixture.h"
#include "support/tempappdir.h"

#include <QtTest>

using namespace tdx;
using namespace tdx::test;

// A value the service accepts for each field name of the catalogue.
static QString sample(const QString &field) {
    // Built once, on the first call.
    static const QHash<QString, QString> values = {
        {QStringLiteral("passwd"), QStringLiteral("demo1234")},
        {QStringLiteral("u_id"), QStringLiteral("demo")},
        {QStringLiteral("off_id"), QStringLiteral("hangyeol01")},
        {QStringLiteral("offSet"), QStringLiteral("0")},
        {QStringLiteral("total_mod"), QStringLiteral("total")},
        {QStringLiteral("m_bookmark"), QStringLiteral(",1,")},
        {QStringLiteral("m_nums"), QStringLiteral("1,2")},
        {QStringLiteral("group"), QStringLiteral("group")},
        {QStringLiteral("tel"), QStringLiteral("0212345678")},
        {QStringLiteral("m_reg"), QStringLiteral("reg")},
        {QStringLiteral("sdate"), QStringLiteral("2026-09-01")},
        {QStringLiteral("edate"), QStringLiteral("2026-12-31")},
        {QStringLiteral("c_recordFile"), QStringLiteral("5678-01011112222_20261211100000.wav")},
        {QStringLiteral("user_id"), QStringLiteral("demo")},
        {QStringLiteral("smsList"), QStringLiteral("01011112222")},
        {QStringLiteral("m_com"), QStringLiteral("walk")},
        {QStringLiteral("m_tel"), QStringLiteral("0299990000")},
        {QStringLiteral("m_comNum"), QString()},
        {QStringLiteral("searchWord"), QString()},
    };
    // Field names missing from the map get "1". m_comNum and searchWord are sent as empty strings.
    return values.value(field, QStringLiteral("1"));
}

class TestCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyOperationReachesTheService() {
        officesim::Options options;
        // Thirty customers give the list operations rows to answer with.
        options.customers = 30;
        OfficesimFixture sim(options);
        QVERIFY(sim.ok());
        TempAppDir app;
        FakeClock clock(QDateTime::currentDateTime());
        FakePrompter prompter;
        Identity who{QString(), QStringLiteral("demo"), QStringLiteral("0212345678")};
        // The identity lambda captures who by reference, so setting officeId after login changes
        // every later request.
        ServiceClient client(app.path(), sim.hosts(), clock, prompter, [&] { return who; });
        client.send(operation(QStringLiteral("login")),
                    {{QStringLiteral("passwd"), QStringLiteral("demo1234")}});
        // Cell (0, 1) of the login answer holds the office id.
        who.officeId = client.table1().value(0, 1);
        QCOMPARE(who.officeId, QStringLiteral("hangyeol01"));

        const QSet<QString> plainHttp = {QStringLiteral("select_customer_notice"),
                                         QStringLiteral("select_kakao_list"),
                                         QStringLiteral("insert_kakao"),
                                         QStringLiteral("select_tel"),
                                         QStringLiteral("update_tel"),
                                         QStringLiteral("select_kakao"),
                                         QStringLiteral("delete_kakao"),
                                         QStringLiteral("kakao_preView"),
                                         QStringLiteral("check_kakao_list"),
                                         QStringLiteral("dup_kakao_list"),
                                         QStringLiteral("kakao_send_list")};
        QSet<QString> names;
        for (const Operation &op : catalogue()) {
            // Names must be unique, and operation(name) must return the very catalogue element,
            // compared by address.
            QVERIFY2(!names.contains(op.name), qPrintable(op.name));
            names.insert(op.name);
            QCOMPARE(&operation(op.name), &op);
            Fields fields;
            for (const QString &f : op.fields)
                fields.append({f, sample(f)});
            // Taking lastSeq before the send limits the journal slice to this operation's
            // requests.
            const qint64 before = sim.journal().lastSeq();
            client.send(op, fields);
            const auto sent = sim.journal().since(before);
            QVERIFY2(!sent.isEmpty(), qPrintable(op.kind));
            const auto &entry = sent.first();
            QCOMPARE(entry.path, op.path);
            // What the tax-notice list and the AlimTalk window send goes over plain HTTP, all
            // else over HTTPS.
            QCOMPARE(entry.scheme, plainHttp.contains(op.name) ? QStringLiteral("http")
                                                               : QStringLiteral("https"));
            QCOMPARE(entry.pKind, op.kind);
            // Expected order: pKind, then the operation's own fields, then off_id, telNo and
            // cercode, which the client appends to every request.
            QStringList expected = {QStringLiteral("pKind")};
            expected << op.fields << QStringLiteral("off_id") << QStringLiteral("telNo")
                     << QStringLiteral("cercode");
            QCOMPARE(entry.fieldNames(), expected);
            QVERIFY2(entry.status == 200,
                     qPrintable(op.kind + QStringLiteral(" answered %1").arg(entry.status)));
            // Channel 2 answers land in table2 and all others in table1. Only callhistory may
            // answer with no rows.
            const ResponseTable &t = op.channel == 2 ? client.table2() : client.table1();
            QVERIFY2(t.rowCount() > 0 || op.kind == QLatin1String("callhistory"),
                     qPrintable(op.kind));
            // Nothing went wrong on the way.
            QVERIFY2(sent.size() == 1, qPrintable(op.kind + QStringLiteral(" was reported")));
        }
        // Every plain-HTTP operation named above exists (a typo here would pass silently).
        QVERIFY(names.contains(plainHttp));
        // No prompt means no operation took an error path.
        QVERIFY(prompter.prompts().isEmpty());
        // "update_skb_id" carries "off_id" twice with the same value.
        const auto skb = sim.journal().withKind(QStringLiteral("update_skb_id")).first();
        QCOMPARE(skb.fieldNames().count(QStringLiteral("off_id")), 2);
        // The notification count goes on the secondary channel.
        QCOMPARE(operation(QStringLiteral("alrim_count")).channel, 2);
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
