// The notification feed without windows, against officesim: the count and its badge, the feed's
// rows, marking read, the handed-over task's data, and the reminder file.
#include "notifications/core/feed.h"
#include "notifications/core/reminders.h"
#include "officesim/demodata.h"
#include "service/catalogue.h"
#include "service/serviceclient.h"
#include "session/actions.h"
#include "session/viewstate.h"
#include "support/fakeclock.h"
#include "support/fakeprompter.h"
#include "support/launcherspy.h"
#include "support/officesimfixture.h"
#include "support/strings.h"
#include "support/tempappdir.h"

#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using namespace tdx::notifications;
using officesim::Demo;

namespace {

officesim::Options simOptions() {
    officesim::Options o;
    o.customers = 20;
    o.fixedNow = QDateTime(QDate(2026, 12, 11), QTime(10, 0));
    return o;
}

// A logged-in channel to officesim, whose notifications the test writes itself.
struct Rig {
    OfficesimFixture sim{simOptions()};
    TempAppDir app;
    FakeClock clock;
    FakePrompter prompter;
    Identity who{QString(), QStringLiteral("demo"), QStringLiteral("0212345678")};
    ServiceClient service{app.path(), sim.hosts(), clock, prompter, [this] { return who; }};
    Counter badge;
    NotificationCount count{service, badge};
    const QString user = QString::number(Demo::kUser);

    Rig() {
        service.send(operation(QStringLiteral("login")),
                     {{QStringLiteral("passwd"), QStringLiteral("demo1234")}});
        who.officeId = service.table1().value(0, 1);
        sim.server().store().exec(QStringLiteral("DELETE FROM notifications"));
    }
    // A notification for the demo user; returns its number.
    QString add(const QString &kind, const QString &name, const QString &created,
                bool read = false) {
        sim.server().store().exec(
            QStringLiteral("INSERT INTO notifications (off_id, u_num, kind, name, created, "
                           "is_read) VALUES (?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(Demo::kOffice), Demo::kUser, kind, name, created, read ? 1 : 0});
        return sim.server().store().scalar(QStringLiteral("SELECT last_insert_rowid()")).toString();
    }
    int unreadStored() {
        return sim.server()
            .store()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM notifications WHERE is_read = 0"))
            .toInt();
    }
    ResponseTable feed() {
        return service.send(operation(QStringLiteral("alrim")), {{QStringLiteral("u_num"), user}});
    }
    // Every data request fails (500) until restored.
    void breakService() {
        saved = sim.server().handler(QStringLiteral("/Tandrivox/get_data.php"));
        sim.server().route(
            QStringLiteral("/Tandrivox/get_data.php"),
            [](const officesim::Request &) { return officesim::Response::text("down", 500); });
    }
    void restoreService() { sim.server().route(QStringLiteral("/Tandrivox/get_data.php"), saved); }
    officesim::Handler saved;
};

ResponseTable answer(const QByteArray &json) {
    ResponseTable t;
    flatten(json, t);
    return t;
}

} // namespace

class TestFeedCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // 0 → 2 announces the newest; 2 → 2 does not; 2 → 0 clears the badge quietly; a count off
    // its timer (a colleague's message during a call) never announces; a failed count changes
    // nothing.
    void countAndBadge() {
        Rig rig;
        auto c = rig.count.get_alrim_cnt(rig.user, true);
        QVERIFY(c.answered);
        QVERIFY(!c.announce);
        QCOMPARE(rig.badge.value(), 0);
        QVERIFY(rig.count.unread().isEmpty());

        const QString older = rig.add(QStringLiteral("ooo_q"), QStringLiteral("김민준"),
                                      QStringLiteral("2026-12-11 09:00:00"));
        const QString newer = rig.add(QStringLiteral("trans_s"), QStringLiteral("이서연"),
                                      QStringLiteral("2026-12-11 09:30:00"));
        c = rig.count.get_alrim_cnt(rig.user, true);
        QVERIFY(c.announce);
        QCOMPARE(c.first, (Unread{QStringLiteral("trans_s"), QStringLiteral("이서연"), newer}));
        QCOMPARE(rig.badge.value(), 2);
        QCOMPARE(rig.count.unread().size(), 2);
        QCOMPARE(rig.count.unread().last().number, older);

        c = rig.count.get_alrim_cnt(rig.user, true);
        QVERIFY(c.answered);
        QVERIFY(!c.announce);
        QCOMPARE(rig.badge.value(), 2);

        // The request went on the secondary channel's operation with the user's number.
        const auto sent = rig.sim.journal().withKind(QStringLiteral("alrim_count"));
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.last().field(QStringLiteral("u_num")), rig.user);

        // A failed count leaves the badge and the unread list.
        rig.breakService();
        c = rig.count.get_alrim_cnt(rig.user, true);
        QVERIFY(!c.answered);
        QCOMPARE(rig.badge.value(), 2);
        QCOMPARE(rig.count.unread().size(), 2);
        rig.restoreService();

        // One more while the count is held: the badge follows, no toast.
        rig.add(QStringLiteral("velmo_q"), QStringLiteral("박지호"),
                QStringLiteral("2026-12-11 09:40:00"));
        c = rig.count.get_alrim_cnt(rig.user, false);
        QVERIFY(!c.announce);
        QCOMPARE(rig.badge.value(), 3);

        rig.sim.server().store().exec(QStringLiteral("UPDATE notifications SET is_read = 1"));
        c = rig.count.get_alrim_cnt(rig.user, true);
        QVERIFY(c.answered);
        QVERIFY(!c.announce);
        QCOMPARE(rig.badge.value(), 0);
        QVERIFY(rig.count.unread().isEmpty());
    }

    // Every kind's box and sentence, the date markers and their clocks, the new marks.
    void feedRows() {
        const QByteArray json = R"({"return":[
            {"rvalue":"ooo_q","a_date":"2026-12-11 09:30:00","name":"김민준","seq":"9"},
            {"rvalue":"ooo_a","a_date":"2026-12-11 08:00:00","name":"김민준","seq":"8"},
            {"rvalue":"velmo_q","a_date":"2026-12-10 17:00:00","name":"박지호","seq":"7"},
            {"rvalue":"velmo_a","a_date":"2026-12-10 16:00:00","name":"박지호","seq":"6"},
            {"rvalue":"quotation_k","a_date":"2026-12-10 15:00:00","name":"최유나","seq":"5"},
            {"rvalue":"quotation_s","a_date":"2026-12-10 14:00:00","name":"최유나","seq":"4"},
            {"rvalue":"trans_s","a_date":"2026-12-09 11:00:00","name":"이서연","seq":"3"},
            {"rvalue":"trans_e","a_date":"2026-12-09 10:00:00","name":"이서연","seq":"2"},
            {"rvalue":"memo","a_date":"2026-12-08 10:00:00","name":"<b>누군가</b>","seq":"1"}]})";
        FeedModel m;
        // Unread: the first entry, and a kind/number pair that matches no entry (same number as
        // the second entry, other kind).
        m.setFeed(answer(json), {{QStringLiteral("ooo_q"), {}, QStringLiteral("9")},
                                 {QStringLiteral("ooo_q"), {}, QStringLiteral("8")}});
        using K = FeedModel::Kind;
        const struct {
            K kind;
            const char16_t *text;
            const char16_t *label;
            const char *picture;
            bool isNew;
        } rows[] = {
            {K::Date, u"2026-12-11", u"", "img/clock_start.gif", false},
            {K::Entry, u"김민준 고객님의 1:1상담 요청이 있습니다.", u"1:1상담", "img/bg.gif", true},
            {K::Entry, u"김민준 고객님의 1:1상담 요청에 대한 답변을 하였습니다.", u"1:1상담",
             "img/bg.gif", false},
            {K::Date, u"2026-12-10", u"", "img/clock_center.gif", false},
            {K::Entry, u"박지호 고객님의 세무상담 요청이 있습니다.", u"세무상담", "img/bg.gif",
             false},
            {K::Entry, u"박지호 고객님의 세무상담 요청에 대한 답변을 하였습니다.", u"세무상담",
             "img/bg.gif", false},
            {K::Entry, u"최유나 고객님의 기장서비스 신청이 있습니다.", u"견적상담", "img/bg.gif",
             false},
            {K::Entry, u"최유나 고객님의 신고대행 신청이 있습니다.", u"견적상담", "img/bg.gif",
             false},
            {K::Date, u"2026-12-09", u"", "img/clock_center.gif", false},
            {K::Entry, u"이서연 으로 부터 전달된 업무가 있습니다.", u"업무요청", "img/bg.gif",
             false},
            {K::Entry, u"이서연 으로 부터 전달된 업무를 처리하였습니다.", u"업무요청", "img/bg.gif",
             false},
            {K::Date, u"2026-12-08", u"", "img/clock_end.gif", false},
            {K::Entry, u"", u"", "img/bg_end.gif", false},
        };
        QCOMPARE(m.rowCount(), int(std::size(rows)));
        QCOMPARE(m.entryCount(), 9);
        for (int i = 0; i < m.rowCount(); ++i) {
            const QModelIndex ix = m.index(i);
            QCOMPARE(m.kind(i), rows[i].kind);
            QCOMPARE(ix.data().toString(), QString::fromUtf16(rows[i].text));
            QCOMPARE(ix.data(FeedModel::PictureRole).toString(),
                     QString::fromLatin1(rows[i].picture));
            if (rows[i].kind == K::Entry) {
                QCOMPARE(ix.data(FeedModel::LabelRole).toString(),
                         QString::fromUtf16(rows[i].label));
                QCOMPARE(ix.data(FeedModel::NewRole).toBool(), rows[i].isNew);
            }
        }
        QCOMPARE(m.shownUnread(), QList<Unread>({{QStringLiteral("ooo_q"), QStringLiteral("김민준"),
                                                  QStringLiteral("9")}}));
        // Where the entries lead.
        using O = FeedKind::Opens;
        QCOMPARE(O(m.index(1).data(FeedModel::OpensRole).toInt()), O::ConsolePage);
        QCOMPARE(m.index(1).data(FeedModel::PageClassRole).toString(), pageclass::OneOnOne);
        QCOMPARE(m.index(4).data(FeedModel::PageClassRole).toString(), pageclass::TaxBoard);
        QCOMPARE(m.index(7).data(FeedModel::PageClassRole).toString(), pageclass::Quotations);
        QCOMPARE(O(m.index(9).data(FeedModel::OpensRole).toInt()), O::TaskPanel);
        QCOMPARE(O(m.index(12).data(FeedModel::OpensRole).toInt()), O::Nothing);
        QCOMPARE(m.index(9).data(FeedModel::NumberRole).toString(), QStringLiteral("3"));

        // "null", and no answer at all, give an empty feed.
        m.setFeed(answer(R"({"return":[{"rvalue":"null"}]})"), {});
        QCOMPARE(m.rowCount(), 0);
        m.setFeed(ResponseTable(), {{QStringLiteral("ooo_q"), {}, QStringLiteral("9")}});
        QCOMPARE(m.rowCount(), 0);
        QVERIFY(m.shownUnread().isEmpty());
    }

    // Opening the tab marks read what the feed showed, and only that: an unread notification
    // past the feed's last entry, or a feed that failed, stays unread.
    void markingReadOnlyWhatWasShown() {
        Rig rig;
        const QString hidden = rig.add(QStringLiteral("ooo_q"), QStringLiteral("오래된"),
                                       QStringLiteral("2026-01-01 09:00:00"));
        for (int i = 0; i < 100; ++i)
            rig.add(QStringLiteral("velmo_a"), QStringLiteral("고객%1").arg(i),
                    QStringLiteral("2026-12-%1 08:00:00").arg(1 + i % 10, 2, 10, QLatin1Char('0')),
                    true);
        const QString a = rig.add(QStringLiteral("quotation_k"), QStringLiteral("최유나"),
                                  QStringLiteral("2026-12-11 09:00:00"));
        const QString b = rig.add(QStringLiteral("trans_e"), QStringLiteral("이서연"),
                                  QStringLiteral("2026-12-11 09:10:00"));
        rig.count.get_alrim_cnt(rig.user, true);
        QCOMPARE(rig.badge.value(), 3);

        // The feed fails: nothing shown, nothing marked, the badge stays.
        FeedModel m;
        rig.breakService();
        m.setFeed(rig.feed(), rig.count.unread());
        rig.restoreService();
        QCOMPARE(m.rowCount(), 0);
        const qint64 before = rig.sim.journal().lastSeq();
        QVERIFY(rig.count.update_alrim(m.shownUnread()));
        for (const auto &e : rig.sim.journal().since(before))
            QVERIFY(e.pKind != QLatin1String("update_alrim"));
        QCOMPARE(rig.badge.value(), 3);
        QCOMPARE(rig.unreadStored(), 3);

        // The feed holds the newest 100: the old unread one is not among them.
        m.setFeed(rig.feed(), rig.count.unread());
        QCOMPARE(m.entryCount(), 100);
        QVERIFY(rig.count.update_alrim(m.shownUnread()));
        const auto sent = rig.sim.journal().withKind(QStringLiteral("update_alrim"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].field(QStringLiteral("aKindList")), QStringLiteral("trans_e|quotation_k"));
        QCOMPARE(sent[0].field(QStringLiteral("noList")), b + QLatin1Char('|') + a);
        QCOMPARE(rig.badge.value(), 1);
        QCOMPARE(rig.unreadStored(), 1);
        QCOMPARE(rig.sim.server()
                     .store()
                     .scalar(QStringLiteral("SELECT is_read FROM notifications WHERE seq = ?"),
                             {hidden.toLongLong()})
                     .toInt(),
                 0);
        // The entries keep their new mark for this showing.
        int marked = 0;
        for (int i = 0; i < m.rowCount(); ++i)
            marked += m.index(i).data(FeedModel::NewRole).toBool() ? 1 : 0;
        QCOMPARE(marked, 2);

        // A service that refuses the marking leaves the unread list as it was.
        rig.count.get_alrim_cnt(rig.user, true);
        QCOMPARE(rig.badge.value(), 1);
        rig.breakService();
        QVERIFY(!rig.count.update_alrim({{QStringLiteral("ooo_q"), {}, hidden}}));
        rig.restoreService();
        QCOMPARE(rig.badge.value(), 1);
    }

    // The task panel's data: a customer's call, a number no customer has, and nothing at all
    // (an empty card, not the one before).
    void handedOverTask() {
        Rig rig;
        officesim::Store &store = rig.sim.server().store();
        const QString customerTel =
            store
                .scalar(QStringLiteral("SELECT m_hp FROM customers WHERE off_id = ? AND m_hp "
                                       "<> '' LIMIT 1"),
                        {QString::fromLatin1(Demo::kOffice)})
                .toString();
        const QString company =
            store
                .scalar(QStringLiteral("SELECT m_com FROM customers WHERE m_hp = ?"), {customerTel})
                .toString();
        QVERIFY(!customerTel.isEmpty());
        auto task = [&](const QString &tel) {
            store.exec(
                QStringLiteral("INSERT INTO tasks (off_id, from_u_num, c_date, c_tel, "
                               "c_content) VALUES (?, 2, '2026-12-11 09:05:00', ?, ?)"),
                {QString::fromLatin1(Demo::kOffice), tel, QStringLiteral("세금계산서 재발행")});
            const QVariant t = store.scalar(QStringLiteral("SELECT last_insert_rowid()"));
            store.exec(QStringLiteral("INSERT INTO notifications (off_id, u_num, kind, name, "
                                      "created, task) VALUES (?, ?, 'trans_s', 'x', ?, ?)"),
                       {QString::fromLatin1(Demo::kOffice), Demo::kUser,
                        QStringLiteral("2026-12-11 09:05:00"), t});
            return store.scalar(QStringLiteral("SELECT last_insert_rowid()")).toString();
        };
        const QString sender =
            store
                .scalar(QStringLiteral("SELECT u_name || ' ' || u_position FROM staff WHERE "
                                       "u_num = 2"))
                .toString();

        TaskCard card = show_manage(rig.service, task(customerTel));
        QVERIFY(card.found);
        QCOMPARE(card.sender, sender);
        QCOMPARE(card.company, company);
        QCOMPARE(card.date, QStringLiteral("26-12-11(09:05:00)"));
        QCOMPARE(card.content, QStringLiteral("세금계산서 재발행"));
        QCOMPARE(card.phone.remove(QLatin1Char('-')), customerTel);

        const qint64 before = rig.sim.journal().lastSeq();
        card = show_manage(rig.service, task(QStringLiteral("0312345678")));
        QVERIFY(card.found);
        QCOMPARE(card.sender, sender);
        QCOMPARE(card.company, QString());
        QCOMPARE(card.phone, QStringLiteral("031-234-5678"));
        QCOMPARE(card.mobile, QStringLiteral("0312345678"));
        QStringList kinds;
        for (const auto &e : rig.sim.journal().since(before))
            if (!e.pKind.isEmpty())
                kinds << e.pKind + QLatin1Char(':') + e.field(QStringLiteral("seq"));
        QCOMPARE(kinds.size(), 2);
        QVERIFY(kinds[0].startsWith(QLatin1String("callData:")));
        QVERIFY(kinds[1].startsWith(QLatin1String("callData_empty:")));

        card = show_manage(rig.service, QStringLiteral("99999"));
        QVERIFY(!card.found);
        QCOMPARE(card.sender, QString());
        QCOMPARE(card.phone, QString());
        QCOMPARE(card.mobile, QString());
    }

    // The day's reminders arrive in the code page with CRLF under the day they are for.
    void reminderFileFromTheService() {
        Rig rig;
        officesim::Store &store = rig.sim.server().store();
        store.exec(QStringLiteral("DELETE FROM calendar"));
        for (const char *row : {"09:00|10|CAL1", "14:30|30|일정7"}) {
            const QStringList f = QString::fromUtf8(row).split(QLatin1Char('|'));
            store.exec(QStringLiteral("INSERT INTO calendar (off_id, u_num, s_date, s_date_t, "
                                      "alrim, kakao_code) VALUES (?, ?, '2026-12-11', ?, ?, ?)"),
                       {QString::fromLatin1(Demo::kOffice), Demo::kUser, f[0], f[1], f[2]});
        }
        const QString file = rig.app.file(QStringLiteral("calendar.txt"));
        QVERIFY(get_calendar(rig.service, rig.user, file, QDate(2026, 12, 11)));
        // "일정7" in CP949 (iconv -t CP949): c0 cf c1 a4 37.
        QCOMPARE(rig.app.read(QStringLiteral("calendar.txt")),
                 QByteArray("2026-12-11\r\n09:00|10|CAL1|0\r\n14:30|30|\xc0\xcf\xc1\xa4"
                            "7|0\r\n"));
        // No answer: the day's reminders stay.
        const QByteArray fetched = rig.app.read(QStringLiteral("calendar.txt"));
        rig.breakService();
        QVERIFY(!get_calendar(rig.service, rig.user, file, QDate(2026, 12, 11)));
        rig.restoreService();
        QCOMPARE(rig.app.read(QStringLiteral("calendar.txt")), fetched);
        // None today: the file holds the day alone.
        store.exec(QStringLiteral("DELETE FROM calendar"));
        QVERIFY(get_calendar(rig.service, rig.user, file, QDate(2026, 12, 11)));
        QCOMPARE(rig.app.read(QStringLiteral("calendar.txt")), QByteArray("2026-12-11\r\n"));
    }

    void reminderCheck_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QStringList>("due");
        QTest::addColumn<QString>("after");
        const QString day = QStringLiteral("2026-12-11\r\n");
        const QString nine = day + QStringLiteral("09:00|10|CAL1|0\r\n");
        const QString fired = day + QStringLiteral("09:00|10|CAL1|1\r\n");
        QTest::newRow("before the lead") << nine << QTime(8, 49, 59) << QStringList() << nine;
        QTest::newRow("at the lead") << nine << QTime(8, 50) << strs({"CAL1"}) << fired;
        QTest::newRow("last minute") << nine << QTime(8, 59, 59) << strs({"CAL1"}) << fired;
        QTest::newRow("at the appointment") << nine << QTime(9, 0) << QStringList() << nine;
        QTest::newRow("already fired") << fired << QTime(8, 55) << QStringList() << fired;
        QTest::newRow("yesterday's file")
            << QStringLiteral("2026-12-10\r\n09:00|10|CAL1|0\r\n") << QTime(8, 55) << QStringList()
            << QStringLiteral("2026-12-10\r\n09:00|10|CAL1|0\r\n");
        QTest::newRow("an undated file") << QStringLiteral("09:00|10|CAL1|0\r\n") << QTime(8, 55)
                                         << QStringList() << QStringLiteral("09:00|10|CAL1|0\r\n");
        QTest::newRow("unreadable lines dropped")
            << day + QStringLiteral("9:0|10|A|0\r\n09:00|ten|B|0\r\n09:00|10|C\r\n"
                                    "09:00|10|D|x\r\n09:30|40|E|0\r\n")
            << QTime(8, 55) << strs({"E"}) << day + QStringLiteral("09:30|40|E|1\r\n");
        QTest::newRow("two due at once, one not yet")
            << day + QStringLiteral("09:00|10|A|0\r\n09:05|15|B|0\r\n10:00|5|C|0\r\n")
            << QTime(8, 52) << strs({"A", "B"})
            << day + QStringLiteral("09:00|10|A|1\r\n09:05|15|B|1\r\n10:00|5|C|0\r\n");
        QTest::newRow("lead past midnight")
            << day + QStringLiteral("00:05|10|A|0\r\n") << QTime(0, 1) << strs({"A"})
            << day + QStringLiteral("00:05|10|A|1\r\n");
        QTest::newRow("empty") << QString() << QTime(8, 55) << QStringList() << QString();
    }
    void reminderCheck() {
        QFETCH(QString, file);
        QFETCH(QTime, now);
        QFETCH(QStringList, due);
        QFETCH(QString, after);
        const ReminderCheck c = checkReminders(file, QDateTime(QDate(2026, 12, 11), now), {});
        QCOMPARE(c.due, due);
        QCOMPARE(c.text, after);
        QCOMPARE(c.changed, after != file);
    }

    // The check starts the reminder program once per reminder, with its argument alone, and
    // does not start it again when the file still says 0 (its write was lost).
    void reminderWatchFiresOnce() {
        TempAppDir app;
        LauncherSpy launcher;
        const QString file = app.file(QStringLiteral("calendar.txt"));
        const QString program = app.file(QStringLiteral("alrim.exe"));
        ReminderWatch watch(launcher, file, program);
        const QByteArray due = "2026-12-11\r\n09:00|10|\xc0\xcf\xc1\xa4 7|0\r\n";
        app.write(QStringLiteral("calendar.txt"), due);
        const QDate day(2026, 12, 11);
        watch.check(QDateTime(day, QTime(8, 49)));
        QVERIFY(launcher.calls().isEmpty());
        watch.check(QDateTime(day, QTime(8, 50, 5)));
        QCOMPARE(launcher.calls().size(), 1);
        QCOMPARE(launcher.calls()[0].kind, QStringLiteral("program"));
        QCOMPARE(launcher.calls()[0].target, program);
        QCOMPARE(launcher.calls()[0].arguments, QStringList{QStringLiteral("일정 7")});
        QCOMPARE(app.read(QStringLiteral("calendar.txt")),
                 QByteArray("2026-12-11\r\n09:00|10|\xc0\xcf\xc1\xa4 7|1\r\n"));
        watch.check(QDateTime(day, QTime(8, 50, 15)));
        // As if the write had failed: the flag is still 0, but it fired.
        app.write(QStringLiteral("calendar.txt"), due);
        watch.check(QDateTime(day, QTime(8, 50, 25)));
        QCOMPARE(launcher.calls().size(), 1);
        // No file: nothing happens.
        QFile::remove(file);
        watch.check(QDateTime(day, QTime(8, 51)));
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_MAIN(TestFeedCore)
#include "tst_feedcore.moc"
