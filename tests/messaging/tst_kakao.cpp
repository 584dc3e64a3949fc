// The AlimTalk window in the client against officesim: opened from the main view's link, a batch
// made in the notice list, previewed, checked and dispatched, with every message checked as shown
// and every request and stored message checked in officesim.
#include "messaging/core/kakaoservice.h"
#include "messaging/kakaofrm.h"
#include "messaging/messagingfeature.h"
#include "messaging/sendlistfrm.h"
#include "officesim/demodata.h"
#include "service/httpclient.h"
#include "support/client/clientrig.h"
#include "support/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using P = FakePrompter;
using Icon = Prompter::Icon;

namespace {

// The templates as an office keeps them, in CP949 (bytes from iconv):
//   "#velmo 안내" / "#com 님 #skind #stype" / "금액 #price원 기한 #period" / "#bank1 #bank2"
const QByteArray kMessageTemplate = QByteArray::fromHex(
    "2376656c6d6f20bec8b3bb0d0a23636f6d20b4d42023736b696e64202373747970650d0ab1ddbed72023707269"
    "6365bff820b1e2c7d12023706572696f640d0a2362616e6b31202362616e6b320d0a");
//   "[#velmo] #skind #stype"
const QByteArray kTitleTemplate =
    QByteArray::fromHex("5b2376656c6d6f5d2023736b696e64202373747970650d0a");
// The validation reports, as iconv writes them: their first line, a duplicate's line.
const QByteArray kReportHead = QByteArray::fromHex(
    "c0d4b7c2b0aa20bfc0b7f9c0d4b4cfb4d92e20b4d9bdc320c0d4b7c2c7cfbdc3b0ed20b9dfb"
    "cdbc7cfbcbcbfe40d0a0d0a");
// Prefixed to each repeated number in a duplicate report; the later send test builds the expected
// report from this line and kReportHead.
const QByteArray kDuplicateLine = QByteArray::fromHex("bcf6bdc5b9f8c8a320c1dfbab93d3d3e");
// The whole report file expected after the first duplicate check, compared byte for byte with
// txt/report.txt.
const QByteArray kDuplicateReport = QByteArray::fromHex(
    "c0d4b7c2b0aa20bfc0b7f9c0d4b4cfb4d92e20b4d9bdc320c0d4b7c2c7cfbdc3b0ed20b9dfbcdbc7cfbcbcbfe40d"
    "0a0d0abcf6bdc5b9f8c8a320c1dfbab93d3d3e30313031313131323232320d0a0d0a");
// The whole report file expected after the completeness check finds a row without amount or
// payment data.
const QByteArray kGapReport = QByteArray::fromHex(
    "c0d4b7c2b0aa20bfc0b7f9c0d4b4cfb4d92e20b4d9bdc320c0d4b7c2c7cfbdc3b0ed20b9dfbcdbc7cfbcbcbfe40d"
    "0a0d0ab4d9b6f3bbf3bbe73d3d3eb3b3baceb1ddbed72cb3b3bacec1a4bab80d0a0d0a");

// The demo office's name, which the window puts in place of #velmo in both templates.
const QString kOffice = QString::fromUtf8(officesim::Demo::kOfficeName);
// The warning shown when preview or send is asked for with no batch listed.
const QString kNoRecipient = QStringLiteral("수신인을 먼저 입력하세요.");
// The notice shown after a dispatch the service accepted.
const QString kSent = QStringLiteral("알림톡 발송이 완료되었습니다.");

// Builds officesim options with a fixed clock, so the periods and due dates the window derives are
// the same on every run.
officesim::Options at(const QDateTime &now, int customers) {
    officesim::Options o;
    o.customers = customers;
    o.fixedNow = now;
    return o;
}

// One recipient row of a stored batch; bank2 may stay empty.
struct Row {
    QString com, comNum, hp, price, bank1, bank2;
};

// A signed-in client on a given day, with the office's templates in place.
struct Desk {
    // Officesim starts with its own demo data and clock; rig.clock is set to the same moment so
    // client and server agree on the day. Templates are written before start() and login() so the
    // window finds them on first open.
    explicit Desk(const QDateTime &now, int customers = 30) : rig(at(now, customers)) {
        rig.clock.set(now);
        // The demo office's own batches of this period would mix with each test's.
        rig.sim.server().store().exec(QStringLiteral("DELETE FROM kakao_rows"));
        rig.sim.server().store().exec(QStringLiteral("DELETE FROM kakao_batches"));
        rig.app.write(QStringLiteral("tmp/template.txt"), kMessageTemplate);
        rig.app.write(QStringLiteral("tmp/template2.txt"), kTitleTemplate);
        rig.start();
        rig.login();
    }
    ClientRig rig;

    // Opens the window the way a user does, by clicking the main view's link, and returns the
    // instance the messaging feature holds.
    TkakaoFrm *open() {
        auto *link = rig.client.windowWidget().findChild<QLabel *>(QStringLiteral("alimTalkLink"));
        QTest::mouseClick(link, Qt::LeftButton);
        return rig.client.messaging().kakaoWindow();
    }
    // Aborts the whole test run when a named widget is missing, so a renamed widget fails loudly
    // and is never dereferenced as null.
    template <typename T> static T *child(QWidget *w, const char *name) {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("no %s", name);
        return c;
    }
    static void click(QWidget *w, const char *name) {
        QTest::mouseClick(child<QWidget>(w, name), Qt::LeftButton);
    }
    static void choose(QWidget *w, const char *combo, int index) {
        auto *c = child<QComboBox>(w, combo);
        c->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated(), which Qt reserves for user choices;
        // emitting it by hand makes the window react as if the user had picked the item.
        Q_EMIT c->activated(index);
    }
    static QString total(QWidget *w) { return child<QLabel>(w, "l_total")->text(); }
    // The rows the batch list shows, as "number:count".
    static QStringList shownRows(TkakaoFrm *w) {
        QStringList out;
        // Row widgets are found by name in index order until one is missing. Deleted batches stay
        // as hidden widgets, so they are skipped but do not end the walk.
        for (int k = 0;; ++k) {
            QWidget *row = w->findChild<QWidget *>(TkakaoFrm::rowName(k));
            if (!row)
                return out;
            if (!row->isHidden())
                out << child<QLabel>(row, "number")->text() + QLatin1Char(':') +
                           child<QLabel>(row, "count")->text();
        }
    }
    // Clicks a picture inside the k-th row widget, such as the delete or modify picture.
    static void clickRow(TkakaoFrm *w, int row, const char *picture) {
        QTest::mouseClick(child<QWidget>(w->findChild<QWidget *>(TkakaoFrm::rowName(row)), picture),
                          Qt::LeftButton);
    }

    // A saved batch of the demo user, as the notice list would have stored it.
    qint64 addBatch(int kind, const QString &period, const QList<Row> &rows) {
        // Inserts straight into officesim's store, skipping the client, so a test can begin with
        // batches already saved. s_cnt is the number of rows given.
        officesim::Store &s = rig.sim.server().store();
        s.exec(QStringLiteral("INSERT INTO kakao_batches (off_id, user_id, s_kind, s_type, "
                              "s_limit, s_cnt) VALUES (?, 'demo', ?, ?, '', ?)"),
               {QString::fromLatin1(officesim::Demo::kOffice), QString::number(kind), period,
                QString::number(rows.size())});
        // last_insert_rowid() returns the sequence of the batch just inserted; each row points
        // back to it through seq, and ord keeps the given order.
        const qint64 seq = s.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        // One transaction for all rows keeps large batches, 5000 rows below, fast to insert.
        s.db().transaction();
        for (int i = 0; i < rows.size(); ++i)
            s.exec(QStringLiteral("INSERT INTO kakao_rows (seq, ord, m_comNum, m_com, m_gubun, "
                                  "m_hp, price, bank1, bank2, bank3, bank4, bank5, up1, up2) "
                                  "VALUES (?, ?, ?, ?, '0', ?, ?, ?, ?, '', '', '', '', '')"),
                   {seq, i, rows[i].comNum, rows[i].com, rows[i].hp, rows[i].price, rows[i].bank1,
                    rows[i].bank2});
        s.db().commit();
        return seq;
    }
    // One customer's batch of the first VAT period of 2026.
    qint64 addOneRowBatch() {
        // One recipient with an amount of 1000 and one account line, enough for a send that passes
        // both checks.
        return addBatch(1, QStringLiteral("2026년 1기 확정"),
                        {{QStringLiteral("가나상사"),
                          QStringLiteral("1208147521"),
                          QStringLiteral("010-1111-2222"),
                          QStringLiteral("1000"),
                          QStringLiteral("0126"),
                          {}}});
    }
    // What officesim delivered: "number|message" per message, in order.
    QStringList delivered() {
        // Ordered by seq, so messages come back in dispatch order.
        QStringList out;
        QSqlQuery q = rig.sim.server().store().exec(
            QStringLiteral("SELECT m_hp, message FROM kakao_messages ORDER BY seq"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        return out;
    }
    // How many requests of this kind officesim has logged since it started.
    int count(const char *kind) {
        return int(rig.sim.journal().withKind(QString::fromLatin1(kind)).size());
    }
};

// Phone numbers are stored and delivered without dashes, e.g. "010-1111-2222" becomes
// "01011112222".
QString digits(QString s) {
    s.remove(QLatin1Char('-'));
    return s;
}

} // namespace

class TestKakao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Walks the whole path: opening, defaults, empty-state warnings, creating a batch in the
    // notice list, preview, send with both checks, and the delivered messages and history rows in
    // officesim.
    void fromTemplateToDispatch() {
        // A Wednesday in July: the VAT period of the first half, due on Saturday the 25th.
        Desk d(QDateTime(QDate(2026, 7, 15), QTime(10, 0)));
        // Journal mark taken before opening, so only the requests the window makes are compared.
        const qint64 mark = d.rig.sim.journal().lastSeq();
        TkakaoFrm *w = d.open();
        QVERIFY(w->isVisible());
        QCOMPARE(w->objectName(), QStringLiteral("kakaoFrm"));
        QCOMPARE(w->windowTitle(), QStringLiteral("알림톡 발송"));
        auto *kinds = Desk::child<QComboBox>(w, "s_gubun");
        QStringList kindItems;
        for (int i = 0; i < kinds->count(); ++i)
            kindItems << kinds->itemText(i);
        QCOMPARE(kindItems,
                 strs({"부가가치세 납부", "법인세 납부", "종합소득세 납부", "원천세 납부",
                       "법인 지방소득세 납부", "개인 지방소득세 납부", "원천 지방소득세 납부"}));
        auto *periods = Desk::child<QComboBox>(w, "s_sigi");
        // Eight VAT periods are offered, from 2025's second-half preliminary one up to the current
        // one.
        QCOMPARE(periods->count(), 8);
        QCOMPARE(periods->itemText(0), QStringLiteral("2025년 2기 예정"));
        // On 15 July 2026 the current VAT period is the first half's final return, and it is
        // selected by default.
        QCOMPARE(periods->currentText(), QStringLiteral("2026년 1기 확정"));
        QCOMPARE(Desk::child<QPlainTextEdit>(w, "templateBox")->toPlainText(),
                 QStringLiteral("[") + kOffice +
                     QStringLiteral("] 부가가치세 납부 2026년 1기 확정"));
        QCOMPARE(Desk::child<QLabel>(w, "templateTitle")->text(),
                 QStringLiteral("부가가치세 납부[템플릿]"));
        QVERIFY(Desk::child<QCheckBox>(w, "historyCheck")->isChecked());
        QCOMPARE(Desk::child<QLabel>(w, "batchHeadKind")->text(), QStringLiteral("구분"));
        QCOMPARE(Desk::child<QLabel>(w, "batchHeadCount")->text(), QStringLiteral("발송건수"));
        QCOMPARE(Desk::total(w), QStringLiteral("0건"));
        // Opening sends exactly one request, the batch list for the chosen kind and period.
        QCOMPARE(d.rig.kindsSince(mark), strs({"select_kakao"}));
        const auto select = d.rig.sim.journal().withKind(QStringLiteral("select_kakao")).last();
        // Field 0 is skipped; the next three fields must come in this order and carry the
        // signed-in user and the selected period.
        QCOMPARE(select.fieldNames().mid(1, 3), strs({"user_id", "s_kind", "s_type"}));
        QCOMPARE(select.field(QStringLiteral("user_id")), QStringLiteral("demo"));
        QCOMPARE(select.field(QStringLiteral("s_type")), QStringLiteral("2026년 1기 확정"));

        // Nothing to preview or send yet.
        Desk::click(w, "Image2");
        Desk::click(w, "Image3");
        // Preview and send each warn once when no batch is listed, and neither reaches the
        // service.
        QCOMPARE(d.rig.prompter.prompts(),
                 (QList<P::Prompt>{P::msg(kNoRecipient, QStringLiteral("오류"), Icon::Warning),
                                   P::msg(kNoRecipient, QStringLiteral("오류"), Icon::Warning)}));
        d.rig.prompter.clear();

        // A new batch: the notice list opens for this kind and period with its due date.
        Desk::click(w, "Image1");
        TsendListFrm *list = w->noticeList();
        QVERIFY(list);
        QVERIFY(list->isVisible());
        // The due date is the 25th, a Saturday, so it moves to Monday the 27th.
        QCOMPARE(Desk::child<QLineEdit>(list, "s_limit")->text(), QStringLiteral("2026-07-27"));
        QCOMPARE(Desk::child<QLabel>(list, "s_type")->text(), QStringLiteral("2026년 1기 확정"));
        notice::NoticeModel &m = list->model();
        QList<int> picked;
        // Takes the first three rows the model allows to be ticked and fails if fewer than three
        // exist.
        for (int r = 0; r < m.rowCount() && picked.size() < 3; ++r)
            if (notice::tickAllowed(m.list().row(m.listRow(r))))
                picked << r;
        QCOMPARE(picked.size(), 3);
        const QStringList prices = strs({"150000", "2500000", "30000"});
        QList<Row> rows;
        for (int i = 0; i < 3; ++i) {
            const int r = picked[i];
            // For each picked row, sets amount (dc6) and account line (dc7) and ticks dc1. The Row
            // kept for later holds that row's name (dc2), number (dc14) and phone (dc4).
            QVERIFY(m.setData(m.index(r, notice::NoticeModel::sectionOf(notice::dc6)), prices[i],
                              Qt::EditRole));
            QVERIFY(m.setData(m.index(r, notice::NoticeModel::sectionOf(notice::dc7)),
                              QStringLiteral("0126-%1").arg(i), Qt::EditRole));
            QVERIFY(m.setData(m.index(r, notice::NoticeModel::sectionOf(notice::dc1)), Qt::Checked,
                              Qt::CheckStateRole));
            const notice::NoticeRow &row = m.list().row(m.listRow(r));
            rows << Row{row[notice::dc2],
                        row[notice::dc14],
                        row[notice::dc4],
                        prices[i],
                        QStringLiteral("0126-%1").arg(i),
                        {}};
        }
        // The answer is queued before the click, because the save question is asked while the
        // click is being handled.
        d.rig.prompter.answerOk();
        Desk::click(list, "Image5");
        // QTRY waits for the save request to finish and the list to close.
        QTRY_VERIFY(!w->noticeList());
        QCOMPARE(d.rig.prompter.prompts(),
                 (QList<P::Prompt>{
                     P::question(QStringLiteral("저장 하시겠습니까?"), QStringLiteral("저장"))}));
        d.rig.prompter.clear();
        // One batch, numbered 1, with 3 rows.
        QCOMPARE(Desk::shownRows(w), strs({"1:3"}));
        // Counts come from the service: shown as typed.
        QCOMPARE(Desk::child<QLabel>(w->findChild<QWidget *>(TkakaoFrm::rowName(0)), "count")
                     ->textFormat(),
                 Qt::PlainText);
        QCOMPARE(Desk::total(w), QStringLiteral("3건"));
        // The new batch's sequence; the preview request must carry it.
        const QString seq = d.rig.sim.server()
                                .store()
                                .scalar(QStringLiteral("SELECT MAX(seq) FROM kakao_batches"))
                                .toString();

        // The preview fills the first recipient's values in here.
        Desk::click(w, "Image2");
        QVERIFY(Desk::child<QWidget>(w, "previewPanel")->isVisible());
        QCOMPARE(Desk::child<QLabel>(w, "previewTitle")->text(), QStringLiteral("알림톡 미리보기"));
        QCOMPARE(d.rig.sim.journal()
                     .withKind(QStringLiteral("kakao_preView"))
                     .last()
                     .field(QStringLiteral("seq")),
                 seq);
        // The preview fills placeholders with the first row: 150000 shows as 150,000, the due date
        // as 2026-07-27, and the account line "0126-0".
        QCOMPARE(Desk::child<QPlainTextEdit>(w, "previewText")->toPlainText(),
                 kOffice + QStringLiteral(" 안내\n") + rows[0].com +
                     QStringLiteral(" 님 부가가치세 납부 2026년 1기 확정\n금액 150,000원 기한 "
                                    "2026-07-27\n0126-0"));
        Desk::click(w, "previewClose");
        QVERIFY(!Desk::child<QWidget>(w, "previewPanel")->isVisible());

        // Sending: both checks, the question with the total, the dispatch, the reload.
        const qint64 beforeSend = d.rig.sim.journal().lastSeq();
        d.rig.prompter.answerOk();
        Desk::click(w, "Image3");
        QCOMPARE(
            d.rig.prompter.prompts(),
            (QList<P::Prompt>{P::question(QStringLiteral("3건에 대한 알림톡을 발송하시겠습니까?"),
                                          QStringLiteral("발송")),
                              P::msg(kSent, QStringLiteral("알림"))}));
        // The duplicate check, then the completeness check, then the dispatch, then a reload of
        // the list, in this order.
        QCOMPARE(d.rig.kindsSince(beforeSend),
                 strs({"dup_kakao_list", "check_kakao_list", "kakao_send_list", "select_kakao"}));
        const auto sent = d.rig.sim.journal().withKind(QStringLiteral("kakao_send_list")).last();
        QCOMPARE(sent.scheme, QStringLiteral("https"));
        // The dispatch goes over https; nine fields after the first must come in this order.
        QCOMPARE(sent.fieldNames().mid(1, 9),
                 strs({"user_id", "s_kind", "s_type", "history", "template", "u_num", "u_name",
                       "mycompany", "period"}));
        const QStringList values{
            sent.field(QStringLiteral("user_id")),  sent.field(QStringLiteral("s_kind")),
            sent.field(QStringLiteral("s_type")),   sent.field(QStringLiteral("history")),
            sent.field(QStringLiteral("template")), sent.field(QStringLiteral("u_num")),
            sent.field(QStringLiteral("u_name")),   sent.field(QStringLiteral("mycompany")),
            sent.field(QStringLiteral("period"))};
        // The template sent has the batch-wide parts filled in (office, kind, period, due date)
        // but keeps #com, #price, #bank1 and #bank2 for the service to fill per recipient. Line
        // breaks travel as "[enter]".
        QCOMPARE(values,
                 (QStringList{QStringLiteral("demo"), QStringLiteral("1"),
                              QStringLiteral("2026년 1기 확정"), QStringLiteral("1"),
                              kOffice + QStringLiteral(" 안내[enter]#com 님 부가가치세 납부 2026년 "
                                                       "1기 확정[enter]금액 #price원 기한 "
                                                       "2026-07-27[enter]#bank1 #bank2"),
                              d.rig.session.user.number, d.rig.session.user.name, kOffice,
                              QStringLiteral("2026-07-27")}));
        QVERIFY(!d.rig.session.user.number.isEmpty());
        QVERIFY(!d.rig.session.user.name.isEmpty());
        // officesim delivered one message per number, each with its recipient's values.
        QStringList expected;
        // Expected text per recipient: dashless phone, then the message, with the amount grouped
        // by the English locale (2500000 becomes 2,500,000) and the empty bank2 leaving a trailing
        // space after bank1.
        for (int i = 0; i < 3; ++i)
            expected << digits(rows[i].hp) + QLatin1Char('|') + kOffice +
                            QStringLiteral(" 안내\n") + rows[i].com +
                            QStringLiteral(" 님 부가가치세 납부 2026년 1기 확정\n금액 ") +
                            QLocale(QLocale::English).toString(prices[i].toLongLong()) +
                            QStringLiteral("원 기한 2026-07-27\n") + rows[i].bank1 +
                            QLatin1Char(' ');
        QCOMPARE(d.delivered(), expected);
        // With the history box ticked, one history row with c_manual '4' is written per recipient,
        // 3 here.
        QCOMPARE(d.rig.sim.server()
                     .store()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM history WHERE c_manual = '4'"))
                     .toInt(),
                 3);
        // The batch was sent: the list is empty again.
        QCOMPARE(Desk::shownRows(w), QStringList());
        QCOMPARE(Desk::total(w), QStringLiteral("0건"));
        // What was sent shows on officesim's page, as text.
        const HttpReply page = HttpClient(d.rig.sim.hosts())
                                   .get(QUrl(d.rig.sim.httpBase() + QStringLiteral("/sim/")), 5000);
        QVERIFY(page.ok);
        const QString html = QString::fromUtf8(page.body);
        QVERIFY(html.contains(QStringLiteral("AlimTalk dispatches")));
        QVERIFY(html.contains(digits(rows[2].hp)));
        // Company names appear HTML-escaped on the page, so the expected text escapes them the
        // same way.
        QVERIFY(
            html.contains(rows[1].com.toHtmlEscaped() +
                          QStringLiteral(" 님 부가가치세 납부 2026년 1기 확정\n금액 2,500,000원")));
    }

    // Two batches share phone 010-1111-2222, and batch a's second row has neither amount nor
    // account. Send is tried three times: duplicate report, gap report after deleting batch b, and
    // an edit that drops the gap row. Nothing is ever delivered.
    void duplicatesAndGapsAreReportedAndNothingIsSent() {
        Desk d(QDateTime(QDate(2026, 7, 15), QTime(10, 0)));
        const QString period = QStringLiteral("2026년 1기 확정");
        const qint64 a = d.addBatch(1, period,
                                    {{QStringLiteral("가나상사"),
                                      QStringLiteral("1208147521"),
                                      QStringLiteral("010-1111-2222"),
                                      QStringLiteral("150000"),
                                      QStringLiteral("0126"),
                                      {}},
                                     {QStringLiteral("다라상사"),
                                      QStringLiteral("2208112345"),
                                      QStringLiteral("010-3333-4444"),
                                      {},
                                      {},
                                      {}}});
        const qint64 b = d.addBatch(1, period,
                                    {{QStringLiteral("마바상사"),
                                      QStringLiteral("1138612345"),
                                      QStringLiteral("010-1111-2222"),
                                      QStringLiteral("5000"),
                                      QStringLiteral("0127"),
                                      {}}});
        TkakaoFrm *w = d.open();
        // Two batches listed in insert order, with 2 and 1 rows, 3 in total.
        QCOMPARE(Desk::shownRows(w), strs({"1:2", "2:1"}));
        QCOMPARE(Desk::total(w), QStringLiteral("3건"));

        // A number in two batches: the report opens and the completeness check is not run.
        const QString report = d.rig.app.file(QStringLiteral("txt/report.txt"));
        Desk::click(w, "Image3");
        // The duplicate report is written and opened once in the text viewer. The completeness
        // check is skipped and no prompt appears.
        QCOMPARE(d.rig.app.read(QStringLiteral("txt/report.txt")), kDuplicateReport);
        QCOMPARE(d.rig.launcher.callsOf(QStringLiteral("text")).size(), 1);
        QCOMPARE(d.rig.launcher.callsOf(QStringLiteral("text")).last().target, report);
        QCOMPARE(d.count("dup_kakao_list"), 1);
        QCOMPARE(d.count("check_kakao_list"), 0);
        QCOMPARE(d.rig.prompter.prompts(), QList<P::Prompt>());

        // The second batch goes: its row is hidden and the rest renumbered.
        d.rig.prompter.answerOk();
        // Row index 1 is batch b; the delete question is answered with OK.
        Desk::clickRow(w, 1, "deletePicture");
        QCOMPARE(
            d.rig.prompter.last(),
            P::question(QStringLiteral("해당 발송분을 삭제하시겠습니까?"), QStringLiteral("삭제")));
        // The delete request names batch b by its sequence in l_no.
        QCOMPARE(d.rig.sim.journal()
                     .withKind(QStringLiteral("delete_kakao"))
                     .last()
                     .field(QStringLiteral("l_no")),
                 QString::number(b));
        // Only batch a remains, still numbered 1, with 2 recipients.
        QCOMPARE(Desk::shownRows(w), strs({"1:2"}));
        QCOMPARE(Desk::total(w), QStringLiteral("2건"));

        // A row without amount or payment data: the report is written anew.
        Desk::click(w, "Image3");
        QCOMPARE(d.rig.app.read(QStringLiteral("txt/report.txt")), kGapReport);
        QCOMPARE(d.rig.launcher.callsOf(QStringLiteral("text")).size(), 2);
        QCOMPARE(d.count("check_kakao_list"), 1);
        QCOMPARE(d.count("kakao_send_list"), 0);
        // Only the question of the delete was asked: no send question.
        QCOMPARE(d.rig.prompter.prompts().size(), 1);

        // Editing the batch: the notice list opens on it; saving one ticked row updates its count.
        Desk::clickRow(w, 0, "modifyPicture");
        TsendListFrm *list = w->noticeList();
        QVERIFY(list);
        QCOMPARE(d.rig.sim.journal()
                     .withKind(QStringLiteral("select_kakao_list"))
                     .last()
                     .field(QStringLiteral("l_no")),
                 QString::number(a));
        QCOMPARE(list->model().rowCount(), 2);
        QVERIFY(list->model().setData(
            list->model().index(0, notice::NoticeModel::sectionOf(notice::dc1)), Qt::Checked,
            Qt::CheckStateRole));
        d.rig.prompter.answerOk();
        Desk::click(list, "Image5");
        QTRY_VERIFY(!w->noticeList());
        QCOMPARE(Desk::shownRows(w), strs({"1:1"}));
        QCOMPARE(Desk::total(w), QStringLiteral("1건"));
        QVERIFY(d.delivered().isEmpty());
    }

    // On 5 January 2027 the window must offer last year's periods, and a batch stored for December
    // 2026 must still be sent with a January due date.
    void januarySendForLastDecember() {
        Desk d(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
        d.addBatch(4, QStringLiteral("2026년 12월분"),
                   {{QStringLiteral("가나상사"), QStringLiteral("1208147521"),
                     QStringLiteral("010-1111-2222"), QStringLiteral("72000"),
                     QStringLiteral("0126"), QStringLiteral("국민 123")},
                    {QStringLiteral("다라상사"),
                     QStringLiteral("2208112345"),
                     QStringLiteral("010-3333-4444"),
                     QStringLiteral("8000"),
                     QStringLiteral("0127"),
                     {}}});
        TkakaoFrm *w = d.open();
        // In January the VAT list starts at last year's second half.
        QCOMPARE(Desk::child<QComboBox>(w, "s_sigi")->currentText(),
                 QStringLiteral("2026년 2기 확정"));
        // Index 3 is the fourth kind in the list checked in the first test. Choosing it rebuilds
        // the period list with 24 monthly entries, the current month selected.
        Desk::choose(w, "s_gubun", 3);
        auto *periods = Desk::child<QComboBox>(w, "s_sigi");
        QCOMPARE(periods->count(), 24);
        QCOMPARE(periods->currentText(), QStringLiteral("2027년 1월분"));
        QCOMPARE(Desk::child<QLabel>(w, "templateTitle")->text(),
                 QStringLiteral("원천세 납부[템플릿]"));
        QCOMPARE(Desk::total(w), QStringLiteral("0건"));
        QCOMPARE(periods->itemText(11), QStringLiteral("2026년 12월분"));
        // Item 11 is December 2026; choosing it loads its stored batch, 2 rows.
        Desk::choose(w, "s_sigi", 11);
        QCOMPARE(Desk::child<QPlainTextEdit>(w, "templateBox")->toPlainText(),
                 QStringLiteral("[") + kOffice + QStringLiteral("] 원천세 납부 2026년 12월분"));
        QCOMPARE(Desk::total(w), QStringLiteral("2건"));

        // Unticking history makes the dispatch carry history "0".
        Desk::child<QCheckBox>(w, "historyCheck")->setChecked(false);
        d.rig.prompter.answerOk();
        Desk::click(w, "Image3");
        QCOMPARE(d.rig.prompter.last(), P::msg(kSent, QStringLiteral("알림")));
        const auto sent = d.rig.sim.journal().withKind(QStringLiteral("kakao_send_list")).last();
        QCOMPARE(sent.field(QStringLiteral("s_kind")), QStringLiteral("4"));
        QCOMPARE(sent.field(QStringLiteral("s_type")), QStringLiteral("2026년 12월분"));
        // The 10th of January 2027 is a Sunday.
        QCOMPARE(sent.field(QStringLiteral("period")), QStringLiteral("2027-01-11"));
        QCOMPARE(sent.field(QStringLiteral("history")), QStringLiteral("0"));
        // The first row's bank2 "국민 123" follows bank1 after a space. The second row's empty bank2
        // leaves a trailing space.
        QCOMPARE(d.delivered(),
                 (QStringList{QStringLiteral("01011112222|") + kOffice +
                                  QStringLiteral(" 안내\n가나상사 님 원천세 납부 2026년 12월분\n"
                                                 "금액 72,000원 기한 2027-01-11\n0126 국민 123"),
                              QStringLiteral("01033334444|") + kOffice +
                                  QStringLiteral(" 안내\n다라상사 님 원천세 납부 2026년 12월분\n"
                                                 "금액 8,000원 기한 2027-01-11\n0127 ")}));

        // Shown again, the window keeps the kind and lists that kind's periods.
        w->close();
        QVERIFY(!w->isVisible());
        d.open();
        QCOMPARE(Desk::child<QComboBox>(w, "s_gubun")->currentText(),
                 QStringLiteral("원천세 납부"));
        QCOMPARE(periods->count(), 24);
        QCOMPARE(periods->currentText(), QStringLiteral("2027년 1월분"));
    }

    // The service stores and sends the dispatch, but its answer arrives after the client gave up.
    // The client must warn that the result is unknown, reload the list at once, and never dispatch
    // those recipients again for the period.
    void unansweredDispatchIsNotSentTwice() {
        Desk d(QDateTime(QDate(2026, 7, 15), QTime(10, 0)));
        const QString period = QStringLiteral("2026년 1기 확정");
        const QList<Row> rows{{QStringLiteral("가나상사"),
                               QStringLiteral("1208147521"),
                               QStringLiteral("010-1111-2222"),
                               QStringLiteral("1000"),
                               QStringLiteral("0126"),
                               {}},
                              {QStringLiteral("다라상사"),
                               QStringLiteral("2208112345"),
                               QStringLiteral("010-3333-4444"),
                               QStringLiteral("2000"),
                               QStringLiteral("0127"),
                               {}}};
        d.addBatch(1, period, rows);
        // The service stores the dispatch but its answer comes after the client stopped waiting.
        officesim::Server &sim = d.rig.sim.server();
        const QString path = QStringLiteral("/Tandrivox/get_data.php");
        const officesim::Handler real = sim.handler(path);
        sim.route(path, [&sim, real](const officesim::Request &r) {
            officesim::Response out = real(r);
            // The request's kind is looked up in the journal through the sequence officesim gave
            // it; only dispatches are delayed.
            if (sim.journal().find(r.journalSeq)->pKind == QLatin1String("kakao_send_list")) {
                out.pauses = 1;
                out.pauseMs = 1500;
            }
            return out;
        });
        TkakaoFrm *w = d.open();
        // A 400 ms dispatch limit against a 1500 ms pause makes the client stop waiting well
        // before the answer.
        w->core().service().setDispatchTimeout(400);
        QCOMPARE(Desk::total(w), QStringLiteral("2건"));
        const qint64 beforeSend = d.rig.sim.journal().lastSeq();
        d.rig.prompter.answerOk();
        Desk::click(w, "Image3");
        const QString unknown = QStringLiteral(
            "알림톡 발송 결과를 확인하지 못했습니다. 발송 목록을 확인한 뒤 다시 시도하세요.");
        // Neither the success notice nor the send-error message is shown; only the unknown-result
        // warning is.
        QCOMPARE(d.rig.prompter.last(), P::msg(unknown, QStringLiteral("알림"), Icon::Warning));
        QVERIFY(!d.rig.prompter.texts().contains(kSent));
        QVERIFY(!d.rig.prompter.texts().contains(
            QStringLiteral("알림톡 발송중 오류가 발생하였습니다.")));
        // The batches were read again at once: the service had sent them.
        QCOMPARE(d.rig.kindsSince(beforeSend),
                 strs({"dup_kakao_list", "check_kakao_list", "kakao_send_list", "select_kakao"}));
        QCOMPARE(Desk::total(w), QStringLiteral("0건"));
        QCOMPARE(d.delivered().size(), 2);
        // The reload already ran, so none is left pending, and a second send finds nothing listed.
        QVERIFY(!w->core().reloadPending());
        Desk::click(w, "Image3");
        QCOMPARE(d.rig.prompter.last(),
                 P::msg(kNoRecipient, QStringLiteral("오류"), Icon::Warning));

        // The same recipients saved again for the same period: the check names them and nothing
        // goes; the service refuses such a dispatch even when asked directly.
        d.addBatch(1, period, rows);
        d.rig.prompter.clear();
        Desk::choose(w, "s_sigi", 2);
        Desk::choose(w, "s_sigi", 3);
        QCOMPARE(Desk::total(w), QStringLiteral("2건"));
        Desk::click(w, "Image3");
        // The duplicate report now lists both numbers, each already sent this period. The dispatch
        // count stays at 1.
        QCOMPARE(d.rig.app.read(QStringLiteral("txt/report.txt")),
                 kReportHead + kDuplicateLine + "01011112222\r\n\r\n" + kDuplicateLine +
                     "01033334444\r\n\r\n");
        QCOMPARE(d.count("kakao_send_list"), 1);
        sim.route(path, real);
        // Even when asked directly, skipping the window's checks, the service refuses a dispatch
        // for a period already sent, and no further message is delivered.
        kakao::KakaoService direct(d.rig.service);
        QCOMPARE(direct.send({QStringLiteral("demo"), 1, period},
                             {QStringLiteral("0"), QStringLiteral("x"), {}, {}, {}, {}}),
                 kakao::KakaoService::Outcome::Refused);
        QCOMPARE(d.delivered().size(), 2);
    }

    // The service answers the dispatch with result "fail". The client shows the send-error warning
    // and does not reload, so the batch stays listed and the loading panel is hidden again.
    void refusedDispatchLeavesTheBatches() {
        Desk d(QDateTime(QDate(2026, 7, 15), QTime(10, 0)));
        d.addOneRowBatch();
        officesim::Server &sim = d.rig.sim.server();
        const QString path = QStringLiteral("/Tandrivox/get_data.php");
        const officesim::Handler real = sim.handler(path);
        sim.route(path, [&sim, real](const officesim::Request &r) {
            officesim::Response out = real(r);
            if (sim.journal().find(r.journalSeq)->pKind == QLatin1String("kakao_send_list"))
                out = officesim::Response::json("{\"return\":[{\"result\":\"fail\"}]}");
            return out;
        });
        TkakaoFrm *w = d.open();
        const qint64 beforeSend = d.rig.sim.journal().lastSeq();
        d.rig.prompter.answerOk();
        Desk::click(w, "Image3");
        QCOMPARE(d.rig.prompter.last(),
                 P::msg(QStringLiteral("알림톡 발송중 오류가 발생하였습니다."),
                        QStringLiteral("알림"), Icon::Warning));
        QCOMPARE(d.rig.kindsSince(beforeSend),
                 strs({"dup_kakao_list", "check_kakao_list", "kakao_send_list"}));
        QCOMPARE(Desk::shownRows(w), strs({"1:1"}));
        QVERIFY(!Desk::child<QWidget>(w, "loadingPanel")->isVisible());
        // The real handler is restored before the Desk and the captured handler go away.
        sim.route(path, real);
    }

    // A period without saved batches is an answer, not a failure: nothing is reported.
    void periodWithoutBatchesIsNoFailure() {
        Desk d(QDateTime(QDate(2026, 7, 15), QTime(10, 0)));
        const qint64 before = d.rig.sim.journal().lastSeq();
        TkakaoFrm *w = d.open();
        QVERIFY(w->isVisible());
        // Opening still asks for the period's batches, and the empty answer shows no rows.
        QVERIFY(d.rig.kindsSince(before).contains(QStringLiteral("select_kakao")));
        QCOMPARE(Desk::shownRows(w), QStringList{});
        QTest::qWait(50); // a report would be on its way by now
        // No request to any write_exception path was made, and the client's log for today has no
        // get_list_data entry.
        for (const auto &e : d.rig.sim.journal().since(before))
            QVERIFY2(!e.path.contains(QLatin1String("write_exception")), qPrintable(e.path));
        QVERIFY(!d.rig.todaysLogContains(QStringLiteral("get_list_data")));
    }

    // A second click, or another period, while the checks wait for the service does nothing.
    void sendTakesNoOtherCommandWhileChecking() {
        Desk d(QDateTime(QDate(2026, 7, 15), QTime(10, 0)));
        d.addOneRowBatch();
        TkakaoFrm *w = d.open();
        const qint64 before = d.rig.sim.journal().lastSeq();
        bool locked = false;
        // Runs while the first check's request is on its way.
        QTimer::singleShot(0, w, [&] {
            locked = !Desk::child<QWidget>(w, "s_gubun")->isEnabled() &&
                     !Desk::child<QWidget>(w, "s_sigi")->isEnabled();
            w->core().Image3Click();
            w->core().set_sigi(2);
        });
        // Cancelling the send question makes the dispatch stop after the two checks.
        d.rig.prompter.answer(Prompter::Answer::Cancel);
        Desk::click(w, "Image3");
        QVERIFY(locked);
        QCOMPARE(d.rig.kindsSince(before), strs({"dup_kakao_list", "check_kakao_list"}));
        QCOMPARE(d.rig.prompter.last(),
                 P::question(QStringLiteral("1건에 대한 알림톡을 발송하시겠습니까?"),
                             QStringLiteral("발송")));
        // The kind stays 1 and the combos are enabled again once the send ends.
        QCOMPARE(w->core().kind(), 1);
        QVERIFY(Desk::child<QWidget>(w, "s_gubun")->isEnabled());
    }

    void shippedTemplatesReachTheDataFolder() {
        // An installed program writes elsewhere than it was installed: a shipped template is put
        // in the data folder on its first use.
        Desk d(QDateTime(QDate(2026, 7, 15), QTime(10, 0)));
        QTemporaryDir data;
        // The first folder holds the templates the Desk wrote, the second is an empty data folder.
        // Building the window core on these folders shows where a template is copied on first use.
        AppContext ctx = d.rig.ctx;
        ctx.folders = {d.rig.app.path(), data.path()};
        kakao::AlimTalk core(ctx, {});
        core.setInputs({kOffice, {}, {}, {}, {}});
        // Showing the core loads the title template, copying it into the data folder's tmp
        // directory.
        core.shown();
        QFile copied(QDir(data.path()).filePath(QStringLiteral("tmp/template2.txt")));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), kTitleTemplate);
        // The placeholders of the copied title template are filled with the office name and the
        // default kind and period.
        QCOMPARE(core.titleTemplate(), QStringLiteral("[") + kOffice +
                                           QStringLiteral("] 부가가치세 납부 2026년 1기 확정"));
        // The data folder's top level holds no files, and tmp holds only the copied template and
        // no temporary leftovers.
        QVERIFY(QDir(data.path())
                    .entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(data.path() + QStringLiteral("/tmp")).entryList(QDir::Files | QDir::Hidden),
                 strs({"template2.txt"}));
    }

    // A 5000-row dispatch answered after a 2500 ms pause. The window must show its loading panel,
    // disable send, keep its event loop running, and wait past the plain request timeout.
    void largeDispatchKeepsTheWindowAlive() {
        Desk d(QDateTime(QDate(2026, 7, 15), QTime(10, 0)));
        QList<Row> rows;
        // For i below 5000, i / 10000 is 0, so each phone is 010-1000-NNNN and unique; i = 42
        // gives 010-1000-0042 and number 1000000042.
        for (int i = 0; i < 5000; ++i)
            rows << Row{QStringLiteral("상사%1").arg(i),
                        QStringLiteral("1%1").arg(i, 9, 10, QLatin1Char('0')),
                        QStringLiteral("010-%1-%2")
                            .arg(1000 + i / 10000, 4, 10, QLatin1Char('0'))
                            .arg(i % 10000, 4, 10, QLatin1Char('0')),
                        QStringLiteral("10000"),
                        QStringLiteral("0126"),
                        {}};
        d.addBatch(1, QStringLiteral("2026년 1기 확정"), rows);
        // A plain request gives up long before the dispatch is answered.
        ServiceClient::Timeouts t = d.rig.service.timeouts();
        t.primary = 1500;
        d.rig.service.setTimeouts(t);
        officesim::Server &sim = d.rig.sim.server();
        const QString path = QStringLiteral("/Tandrivox/get_data.php");
        const officesim::Handler real = sim.handler(path);
        TkakaoFrm *w = nullptr;
        bool panelDuringSend = false, sendDisabled = false;
        // Everything is captured by reference, including w, which is null until open() returns;
        // the handler reads w only for the dispatch, which comes after open().
        sim.route(path, [&](const officesim::Request &r) {
            officesim::Response out = real(r);
            if (sim.journal().find(r.journalSeq)->pKind == QLatin1String("kakao_send_list")) {
                panelDuringSend = Desk::child<QWidget>(w, "loadingPanel")->isVisible();
                sendDisabled = !Desk::child<QWidget>(w, "Image3")->isEnabled();
                out.pauses = 1;
                out.pauseMs = 2500;
            }
            return out;
        });
        w = d.open();
        QCOMPARE(Desk::total(w), QStringLiteral("5000건"));
        // The window keeps handling events while it waits.
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(50);
        d.rig.prompter.answerOk();
        Desk::click(w, "Image3");
        tick.stop();
        QCOMPARE(d.rig.prompter.last(), P::msg(kSent, QStringLiteral("알림")));
        QVERIFY(panelDuringSend);
        QVERIFY(sendDisabled);
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
        QVERIFY(!Desk::child<QWidget>(w, "loadingPanel")->isVisible());
        QVERIFY(Desk::child<QWidget>(w, "Image3")->isEnabled());
        // Every one of the 5000 rows was delivered, and the list is empty again after the reload.
        QCOMPARE(d.rig.sim.server()
                     .store()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM kakao_messages"))
                     .toInt(),
                 5000);
        QCOMPARE(Desk::total(w), QStringLiteral("0건"));
        sim.route(path, real);
    }
};

// QTEST_MAIN builds the application object the widgets need before running the slots.
QTEST_MAIN(TestKakao)
#include "tst_kakao.moc"
