/*
 * Drives the messaging windows end to end against an officesim office started by ClientRig: the
 * quick single-message dialog, the recipient picker, the bulk composer and the web-hosted group
 * page. Each test logs in, sets u_sk to choose between the centrex line path and the IMS path,
 * then types and clicks as a user would. Results are checked in three places: the prompts
 * FakePrompter recorded, the line_sms table in officesim's store, and the journal of service
 * requests such as insert_sms1 and insert_sms. FormPage replaces the embedded browser so tests can
 * feed form values and titles, and LateIms forwards IMS calls to a library attached later.
 */
#include "messaging/core/pickmodel.h"
#include "messaging/core/smsrules.h"
#include "messaging/groupsmsfrm.h"
#include "messaging/kakaofrm.h"
#include "messaging/messagingfeature.h"
#include "messaging/selectsmsfrm.h"
#include "messaging/sms1frm.h"
#include "messaging/smsfrm.h"
#include "officesim/demodata.h"
#include "officesim/line.h"
#include "officesim/store.h"
#include "service/httpclient.h"
#include "service/textutil.h"
#include "support/client/clientrig.h"
#include "support/widgets.h"
#include "telephony/core/imslibrary.h"
#include "telephony/core/providerconfig.h"
#include "widgets/placeholderedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QUrlQuery>

using namespace tdx;
using namespace tdx::test;
using Prompt = FakePrompter::Prompt;
using Icon = Prompter::Icon;

namespace {

// Builds officesim options for a demo office with the given customer count; every other option
// keeps its default. Tests that need many distinct mobiles ask for a larger office, such as 60
// customers for the 25-number group sends.
officesim::Options office(int customers = 40) {
    officesim::Options o;
    o.customers = customers;
    return o;
}

// What the line sent as text messages: "via to message", oldest first.
QStringList lineSms(ClientRig &rig) {
    QStringList out;
    // Rows sent via 'sim' are left out, so only the centrex and ims paths count; ordering by seq
    // keeps the send order.
    QSqlQuery q = rig.sim.server().store().exec(QStringLiteral(
        "SELECT via, to_tel, message FROM line_sms WHERE via <> 'sim' ORDER BY seq"));
    // Fields are joined with single spaces, and the message may hold spaces of its own, so callers
    // that need only the number take section 1 of the row.
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(' ') +
                   q.value(2).toString();
    return out;
}

// Returns one field from every journal entry of the kind, in journal order; an empty list means
// the service never got that request.
QStringList logged(ClientRig &rig, const QString &kind, const QString &field) {
    QStringList out;
    for (const auto &e : rig.sim.journal().withKind(kind))
        out << e.field(field);
    return out;
}

// The size of the text in CP949 as the system's iconv writes it.
int iconvBytes(const QString &text) {
    // The expected count comes from the external iconv tool rather than from the code under test.
    // If iconv cannot start, the output is empty and the result is 0.
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                      QStringLiteral("-t"), QStringLiteral("CP949")});
    p.waitForStarted();
    p.write(text.toUtf8());
    // Closing the write channel gives iconv end of input so it exits; without it waitForFinished
    // would block until its timeout.
    p.closeWriteChannel();
    p.waitForFinished();
    return int(p.readAllStandardOutput().size());
}

// The group page without a web engine: it remembers where it was sent, answers the form values a
// test gives it and says the titles a test makes it say.
class FormPage final : public EmbeddedBrowser {
public:
    // The widget is an empty QWidget parented to the window, so nothing is rendered and no network
    // is touched.
    explicit FormPage(QWidget *parent) : EmbeddedBrowser(parent), m_widget(new QWidget(parent)) {}
    QWidget *widget() override { return m_widget; }
    // navigate and post only record the URL that url() returns, so a test can see where the window
    // sent the page and can overwrite address to make the page seem to have moved.
    void navigate(const QUrl &url) override { address = url; }
    void post(const QUrl &url, const Headers &, const QByteArray &) override { address = url; }
    QUrl url() const override { return address; }
    QString title() const override { return {}; }
    void runScript(const QString &, std::function<void(const QString &)>) override {}
    // The value is looked up when the request is made, not when the answer runs, and is handed
    // back through a queued call so the window gets it asynchronously as from a real page; a name
    // absent from values answers an empty string.
    void elementValue(const QString &name, std::function<void(const QString &)> done) override {
        QMetaObject::invokeMethod(
            this,
            [this, done, name, v = values.value(name)] {
                done(v);
                if (afterValue)
                    afterValue(name);
            },
            Qt::QueuedConnection);
    }
    void innerHtml(std::function<void(const QString &)>) override {}
    QByteArray cookieHeader(const QUrl &) const override { return {}; }
    // Emits titleChanged as a page would; the group window reacts to titles containing markers
    // such as msg||| or close.
    void say(const QString &t) { Q_EMIT titleChanged(t); }
    QUrl address;
    // Form values keyed by element name, read only by elementValue.
    QHash<QString, QString> values;
    // Runs right after the window took a value (what the window did with it has run).
    std::function<void(const QString &name)> afterValue;

private:
    QWidget *m_widget;
};

// Mobile numbers of the demo office's customers.
QStringList customerMobiles(ClientRig &rig, int count) {
    QStringList out;
    QSqlQuery q = rig.sim.server().store().exec(
        QStringLiteral("SELECT DISTINCT m_hp FROM customers WHERE m_hp LIKE '010%' ORDER BY m_hp "
                       "LIMIT ?"),
        {count});
    while (q.next())
        out << q.value(0).toString().remove(QLatin1Char('-'));
    return out;
}

// An IMS library that is there from the start and reaches officesim's line once the line is up
// (the library finds the line through a file officesim writes when it starts).
class LateIms final : public ImsLibrary {
public:
    // The library calls are forwarded to. While it is null every call is dropped, IMS_GetEvent
    // reports no event and IMS_CreateUser returns -1.
    ImsLibrary *to = nullptr;
    // Reports available even before a target is attached, so the client accepts this library when
    // the rig starts.
    bool available() const override { return true; }
    void IMS_Init(const QString &k) override {
        if (to)
            to->IMS_Init(k);
    }
    void IMS_Login(const QString &i, const QString &p) override {
        if (to)
            to->IMS_Login(i, p);
    }
    bool IMS_GetEvent(ImsEvent &e) override { return to && to->IMS_GetEvent(e); }
    void IMS_ClickCall_Start(const QString &n, int r, int a, int b) override {
        if (to)
            to->IMS_ClickCall_Start(n, r, a, b);
    }
    void IMS_SendSms(const QString &d, const QString &m) override {
        if (to)
            to->IMS_SendSms(d, m);
    }
    void IMS_TermRec_Start() override {
        if (to)
            to->IMS_TermRec_Start();
    }
    void IMS_TermRec_Stop() override {
        if (to)
            to->IMS_TermRec_Stop();
    }
    void IMS_CallTransfer_Start(const QString &t, int x) override {
        if (to)
            to->IMS_CallTransfer_Start(t, x);
    }
    void IMS_AuthSms(const QString &p) override {
        if (to)
            to->IMS_AuthSms(p);
    }
    int IMS_CreateUser(const QString &i, const QString &p, const QString &ph,
                       const QString &c) override {
        return to ? to->IMS_CreateUser(i, p, ph, c) : -1;
    }
    void IMS_Close() override {
        if (to)
            to->IMS_Close();
    }
};

// Types into a text box key by key as a user does (Hangul included), a line break with Enter.
void typeInto(QWidget *box, const QString &text) {
    // Focus first so the box handles the events as typed input.
    box->setFocus();
    for (const QChar c : text) {
        // A newline is sent as Return so the box inserts its own line break, as when a user
        // presses Enter.
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(box, Qt::Key_Return);
            continue;
        }
        // Key_unknown with the character as event text makes the box insert that text, which
        // covers characters with no key code such as Hangul syllables.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
        QCoreApplication::sendEvent(box, &release);
    }
}

struct SmsDesk {
    // Starts the office and logs in, recording the outcome instead of failing, so each test checks
    // loggedIn itself.
    explicit SmsDesk(int customers = 40) : rig(office(customers)) {
        rig.start();
        loggedIn = rig.login() == LoginFlow::Outcome::LoggedIn;
    }
    MessagingFeature &messaging() { return rig.client.messaging(); }
    // Dereferences the quick dialog pointer, so it is only valid after quickSms or the picker has
    // opened the dialog.
    Tsms1Frm &quick() { return *messaging().quickDialog(); }
    void type(const QString &text) {
        typeInto(child<QPlainTextEdit>(quick(), "messageEdit"), text);
    }
    // With ok true, an OK answer is queued before the click so the confirmation question accepts;
    // with false nothing is queued and the question is answered Cancel.
    void send(bool ok = true) {
        if (ok)
            rig.prompter.answerOk();
        QTest::mouseClick(child<QPushButton>(quick(), "sendButton"), Qt::LeftButton);
    }
    ClientRig rig;
    bool loggedIn = false;
};

} // namespace

class TestSms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sends one message with u_sk as the office starts it, so it goes out as centrex, then checks
    // the labels, the byte count, the line, officesim's /sim/ page and the insert_sms1 entry.
    void quickDialogSendsThroughLguAndLogs() {
        SmsDesk d;
        QVERIFY(d.loggedIn);
        d.messaging().quickSms(QStringLiteral("010-2345-6789"));
        Tsms1Frm &q = d.quick();
        QVERIFY(q.isVisible());
        QCOMPARE(q.windowTitle(), QStringLiteral("SMS발송"));
        QCOMPARE(child<QLabel>(q, "recipientsLabel")->text(), QStringLiteral("(010-2345-6789)"));
        QCOMPARE(child<QLabel>(q, "noteLabel")->text(),
                 QStringLiteral("80바이트 이상은 LMS로 발송됩니다."));
        QCOMPARE(child<QLabel>(q, "senderLabel")->text(), QStringLiteral("대표번호로 발송됩니다."));
        QVERIFY(!child<QCheckBox>(q, "historyCheck")->isChecked());
        // A double quote and a line break travel to the line as typed.
        const QString text = QStringLiteral("김 \"세무\" 님\n내일 뵙겠습니다 +1");
        d.type(text);
        // The line receives CR LF where Enter was typed, and the byte label must equal the CP949
        // size of this CR LF form.
        const QString onLine = QStringLiteral("김 \"세무\" 님\r\n내일 뵙겠습니다 +1");
        QCOMPARE(child<QLabel>(q, "bytesLabel")->text(), QString::number(iconvBytes(onLine)));
        QCOMPARE(child<QLabel>(q, "kindLabel")->text(), QStringLiteral("SMS"));
        d.send();
        // QTRY because the send finishes asynchronously; the sent notice is the last prompt, and
        // the confirmation question must be the first.
        QTRY_COMPARE(d.rig.prompter.last(), FakePrompter::msg(sms::kSent, QStringLiteral("알림")));
        QCOMPARE(d.rig.prompter.prompts().first(),
                 FakePrompter::question(QStringLiteral("문자발송을 하시겠습니까?"),
                                        QStringLiteral("문자발송")));
        QVERIFY(!q.isVisible());
        // One row only: via centrex, the number without dashes, the message with CR LF.
        QCOMPARE(lineSms(d.rig), QStringList{QStringLiteral("centrex 01023456789 ") + onLine});
        // officesim's page shows what went out with its size in code-page bytes.
        const HttpReply sim = HttpClient(d.rig.sim.hosts())
                                  .get(QUrl(d.rig.sim.httpBase() + QStringLiteral("/sim/")), 5000);
        QVERIFY(sim.ok);
        QVERIFY(QString::fromUtf8(sim.body).contains(
            QStringLiteral("<td>centrex</td><td>0212345678</td><td>01023456789</td><td>%1</td>")
                .arg(iconvBytes(onLine))));
        QCOMPARE(logged(d.rig, QStringLiteral("insert_sms1"), QStringLiteral("c_tel")),
                 QStringList{QStringLiteral("01023456789")});
        const auto log = d.rig.sim.journal().withKind(QStringLiteral("insert_sms1")).first();
        // As the service's values carry them: quotes and plus signs escaped, breaks as "<br>".
        QCOMPARE(log.field(QStringLiteral("c_content")),
                 QStringLiteral("김 &double세무&double 님<br>내일 뵙겠습니다 %2B1"));
        // The history box was left unchecked, so c_history is 0.
        QCOMPARE(log.field(QStringLiteral("c_history")), QStringLiteral("0"));
        QCOMPARE(log.field(QStringLiteral("u_num")), d.rig.session.user.number);
        QCOMPARE(log.field(QStringLiteral("c_name")), d.rig.session.user.name);

        // The next customer starts with an empty box, not the last message.
        d.messaging().quickSms(QStringLiteral("01099998888"));
        QCOMPARE(d.quick().message(), QString());
        // A prefilled text (the call page's) is shown as given.
        d.quick().reject();
        d.messaging().quickSms(QStringLiteral("01099998888"),
                               QStringLiteral("[사무실]홍길동 에서 전화가 왔습니다."));
        QCOMPARE(d.quick().message(), QStringLiteral("[사무실]홍길동 에서 전화가 왔습니다."));
    }

    // Each row is a send that must stop: sk sets u_sk, and asked, shown, caption and icon describe
    // the one prompt the test expects.
    void quickDialogRefusals_data() {
        QTest::addColumn<bool>("sk");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        // 40 Hangul syllables at 2 CP949 bytes each plus one Latin letter: 40 × 2 + 1 = 81 bytes,
        // one over the 80-byte limit that applies when u_sk is 1.
        const QString k81 = QString(40, QChar(u'한')) + QLatin1Char('a');
        // Spaces only count as no text.
        QTest::newRow("empty") << false << "01011112222"
                               << "   " << false << sms::kNoText << "오류" << int(Icon::Warning);
        QTest::newRow("sk over 80") << true << "01011112222" << k81 << false << sms::kTooLong
                                    << "오류" << int(Icon::Warning);
        // 361 syllables are 722 bytes, just over 720.
        QTest::newRow("lgu over 720") << false << "01011112222" << QString(361, QChar(u'한'))
                                      << false << sms::kTooLong << "오류" << int(Icon::Warning);
        // A number starting 02 is not a mobile number.
        QTest::newRow("landline") << false << "0212345000"
                                  << "안녕" << false << sms::kNotMobile << "알림"
                                  << int(Icon::Error);
        // A valid message whose confirmation question is cancelled, so the question itself is the
        // only prompt.
        QTest::newRow("cancelled")
            << false << "01011112222"
            << "안녕" << true << sms::kAsk << "문자발송" << int(Icon::Question);
    }
    void quickDialogRefusals() {
        QFETCH(bool, sk);
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(bool, asked);
        QFETCH(QString, shown);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        SmsDesk d;
        QVERIFY(d.loggedIn);
        d.rig.settings.write(QStringLiteral("u_sk"),
                             sk ? QStringLiteral("1") : QStringLiteral("0"));
        d.messaging().quickSms(number);
        d.type(text);
        d.send(false); // a question is answered Cancel
        // The list must hold exactly this prompt, so each refusal must come before any
        // confirmation question.
        const Prompt expected{asked, shown, caption, Icon(icon)};
        QCOMPARE(d.rig.prompter.prompts(), QList<Prompt>{expected});
        QVERIFY(d.quick().isVisible());
        // Waits briefly so a stray asynchronous send would have time to show before the checks
        // that the line, the IMS library and the journal saw nothing.
        QTest::qWait(50);
        QVERIFY(lineSms(d.rig).isEmpty());
        QVERIFY(d.rig.fakeIms.calls.filter(QStringLiteral("SendSms")).isEmpty());
        QVERIFY(d.rig.sim.journal().withKind(QStringLiteral("insert_sms1")).isEmpty());
    }

    // A send the line refuses must leave the dialog open with its text and an enabled button for a
    // retry, and log nothing.
    void refusedByLguIsAFailureAndNothingIsLogged() {
        SmsDesk d;
        QVERIFY(d.loggedIn);
        // The Centrex service refuses the credentials: LG U+ answers FAIL.
        d.rig.settings.write(QStringLiteral("sha512"), QStringLiteral("0000"));
        d.messaging().quickSms(QStringLiteral("01011112222"));
        d.type(QStringLiteral("안녕하세요"));
        d.send();
        QTRY_COMPARE(d.rig.prompter.last(),
                     FakePrompter::msg(QStringLiteral("SMS발송이 실패하였습니다."),
                                       QStringLiteral("알림"), Icon::Error));
        QVERIFY(d.quick().isVisible());
        QVERIFY(child<QPushButton>(d.quick(), "sendButton")->isEnabled());
        QCOMPARE(d.quick().message(), QStringLiteral("안녕하세요"));
        QVERIFY(lineSms(d.rig).isEmpty());
        QVERIFY(d.rig.sim.journal().withKind(QStringLiteral("insert_sms1")).isEmpty());
    }

    // The message reaches the line but logging fails: the dialog still closes, and the last prompt
    // is the DB error warning.
    void sentButNotLoggedClosesAndSaysSo() {
        SmsDesk d;
        QVERIFY(d.loggedIn);
        const QString path = QStringLiteral("/Tandrivox/get_data.php");
        // Keeps the original handler so the wrapper can pass every other request through; only a
        // body containing insert_sms1 gets a 503.
        const officesim::Handler service = d.rig.sim.server().handler(path);
        d.rig.sim.server().route(path, [&](const officesim::Request &r) {
            if (r.body.contains("insert_sms1"))
                return officesim::Response::text("busy", 503);
            return service(r);
        });
        d.messaging().quickSms(QStringLiteral("01011112222"));
        d.type(QStringLiteral("안녕하세요"));
        d.send();
        QTRY_COMPARE(d.rig.prompter.last(),
                     FakePrompter::msg(QStringLiteral("문자 DB저장오류."), QStringLiteral("오류"),
                                       Icon::Warning));
        QVERIFY(!d.quick().isVisible());
        QCOMPARE(lineSms(d.rig), QStringList{QStringLiteral("centrex 01011112222 안녕하세요")});
    }

    void quickDialogThroughSkBroadbandReachesTheLine() {
        // LateIms goes to the rig from the start; the real library from officesim can only be
        // loaded once the office runs, so it is attached after login.
        LateIms late;
        ClientRig rig(office(), &late);
        rig.start();
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        LoadedImsLibrary lib(rig.sim.imsLibrary());
        QVERIFY2(lib.available(), qPrintable(lib.errorString()));
        late.to = &lib;
        // Another desk of the office on SK Broadband's side of the line.
        const QString phone = QStringLiteral("0212345679");
        // The id and password are built the same way from the phone and inserted into ims_users so
        // this desk can log in to the line.
        const QString id = QStringLiteral("tandrivox") + phone + QStringLiteral("sk");
        const QString pw = phone + QString::fromLatin1(provider::kSkbPasswordSuffix);
        rig.sim.server().store().exec(QStringLiteral("INSERT INTO ims_users VALUES (?, ?, ?)"),
                                      {id, pw, phone});
        lib.IMS_Init(QString::fromLatin1(provider::kImsApplicationKey));
        lib.IMS_Login(id, pw);
        // Login on the line is asynchronous, hence QTRY.
        QTRY_VERIFY(rig.sim.server().line().loggedIn(phone));
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));

        // Two recipients, one written with dashes, separated by a comma.
        rig.client.messaging().quickSms(QStringLiteral("010-2222-3333,01044445555"));
        Tsms1Frm &q = *rig.client.messaging().quickDialog();
        typeInto(child<QPlainTextEdit>(q, "messageEdit"), QStringLiteral("SK 안내\n둘째"));
        // 13 bytes: "SK" 2, space 1, two syllables 4, CR LF 2, two syllables 4.
        QCOMPARE(child<QLabel>(q, "bytesLabel")->text(), QStringLiteral("13"));
        rig.prompter.answerOk();
        QTest::mouseClick(child<QPushButton>(q, "sendButton"), Qt::LeftButton);
        QTRY_COMPARE(rig.prompter.last(), FakePrompter::msg(sms::kSent, QStringLiteral("알림")));
        // Both numbers reached the line with the message as typed, CR LF between its lines.
        QTRY_COMPARE(lineSms(rig),
                     QStringList({QStringLiteral("ims 01022223333 SK 안내\r\n둘째"),
                                  QStringLiteral("ims 01044445555 SK 안내\r\n둘째")}));
        // The log holds one entry for the batch, its numbers joined by a comma.
        QCOMPARE(logged(rig, QStringLiteral("insert_sms1"), QStringLiteral("c_tel")),
                 QStringList{QStringLiteral("01022223333,01044445555")});
        // Locals are destroyed in reverse order, lib before rig and late, so the target is cleared
        // first; any call through late during rig's teardown then goes nowhere instead of to a
        // destroyed library.
        late.to = nullptr;
    }

    // Opened for KakaoTalk, the picker hands its ticks to the AlimTalk window with the customer.
    void pickerHandsTickedNumbersToAlimTalk() {
        SmsDesk d;
        QVERIFY(d.loggedIn);
        // The string alternates label and number. RecipientTarget{true, "77"} sends the ticks to
        // TkakaoFrm for customer 77 rather than to the quick dialog.
        d.messaging().recipientPicker(QStringLiteral("사업장,01011112222,대표자,01033334444"),
                                      QRect(100, 100, 20, 20),
                                      RecipientTarget{true, QStringLiteral("77")});
        TselectsmsFrm &p = *d.messaging().picker();
        QVERIFY(p.isVisible());
        // Entries follow the pairs in order, so 0 and 1 are the first two numbers.
        p.entry(0)->setChecked(true);
        p.entry(1)->setChecked(true);
        QTest::mouseClick(child<QPushButton>(p, "confirmButton"), Qt::LeftButton);
        QVERIFY(!p.isVisible());
        QVERIFY(!d.quick().isVisible());
        TkakaoFrm *kakao = d.messaging().kakaoWindow();
        QTRY_VERIFY(kakao->isVisible());
        QCOMPARE(kakao->core().inputs().customerNumber, QStringLiteral("77"));
        QCOMPARE(kakao->core().inputs().presetNumbers, QStringLiteral("01011112222,01033334444"));
        QCOMPARE(kakao->core().inputs().userNumber, d.rig.session.user.number);
        // The main view's link keeps what the picker preset.
        kakao->hide();
        d.messaging().alimTalk();
        QCOMPARE(kakao->core().inputs().customerNumber, QStringLiteral("77"));
    }

    void pickerHandsTickedNumbersToSkBroadband() {
        SmsDesk d;
        QVERIFY(d.loggedIn);
        d.rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));
        // A contact's name with its own parentheses keeps its number.
        d.messaging().recipientPicker(
            QStringLiteral("사업장,01011112222,김철수(휴가중),01033334444,"
                           "담당자,010-5555-6666,추가번호,01077778888"),
            QRect(100, 100, 20, 20), RecipientTarget{});
        TselectsmsFrm &p = *d.messaging().picker();
        QVERIFY(p.isVisible());
        // Four label-number pairs give four entries; each shows its number with dashes after the
        // label.
        QCOMPARE(p.shownEntries(), 4);
        QCOMPARE(p.entry(1)->text(), QStringLiteral("김철수(휴가중)(010-3333-4444)"));
        // Confirming with nothing ticked is refused with an error prompt, and the picker stays
        // open.
        QTest::mouseClick(child<QPushButton>(p, "confirmButton"), Qt::LeftButton);
        QCOMPARE(d.rig.prompter.last(),
                 FakePrompter::msg(QStringLiteral("체크박스에 체크하고 선택버튼을 눌러주세요."),
                                   QStringLiteral("알림"), Icon::Error));
        QVERIFY(p.isVisible());
        p.entry(1)->setChecked(true);
        p.entry(2)->setChecked(true);
        QTest::mouseClick(child<QPushButton>(p, "confirmButton"), Qt::LeftButton);
        QVERIFY(!p.isVisible());
        QVERIFY(d.quick().isVisible());
        // Dashes are stripped, so 010-5555-6666 becomes 01055556666, and the ticked numbers are
        // joined by commas in entry order.
        QCOMPARE(child<QLabel>(d.quick(), "recipientsLabel")->text(),
                 QStringLiteral("(01033334444,01055556666)"));
        QCOMPARE(child<QLabel>(d.quick(), "noteLabel")->text(),
                 QStringLiteral("80byte내 단문만 발송됩니다."));
        d.type(QStringLiteral("짧은 안내"));
        QCOMPARE(child<QLabel>(d.quick(), "kindLabel")->text(), QStringLiteral("SMS"));
        // Ticking history makes the logged c_history 1.
        child<QCheckBox>(d.quick(), "historyCheck")->setChecked(true);
        d.send();
        QTRY_COMPARE(d.rig.prompter.last(), FakePrompter::msg(sms::kSent, QStringLiteral("알림")));
        // With u_sk 1 there is one IMS call carrying all numbers comma-joined, not one line send
        // per number.
        QCOMPARE(d.rig.fakeIms.calls.filter(QStringLiteral("SendSms")),
                 QStringList{QStringLiteral("SendSms 01033334444,01055556666 짧은 안내")});
        QCOMPARE(logged(d.rig, QStringLiteral("insert_sms1"), QStringLiteral("c_tel")),
                 QStringList{QStringLiteral("01033334444,01055556666")});
        QCOMPARE(logged(d.rig, QStringLiteral("insert_sms1"), QStringLiteral("c_history")),
                 QStringList{QStringLiteral("1")});
    }

    // Runs the composer test once per send path, u_sk 0 and u_sk 1.
    void composerSendsOnceToEachNumberAndLogsTheBatch_data() {
        QTest::addColumn<bool>("sk");
        QTest::newRow("LG U+") << false;
        QTest::newRow("SK Broadband") << true;
    }
    void composerSendsOnceToEachNumberAndLogsTheBatch() {
        QFETCH(bool, sk);
        // 30 customers are enough to find two rows with mobiles.
        SmsDesk d(30);
        QVERIFY(d.loggedIn);
        d.rig.settings.write(QStringLiteral("u_sk"),
                             sk ? QStringLiteral("1") : QStringLiteral("0"));
        d.messaging().smsToAll();
        TsmsFrm *c = d.messaging().composer();
        QVERIFY(c && c->isVisible());
        QCOMPARE(c->windowTitle(), QStringLiteral("문자발송"));
        QCOMPARE(child<QLabel>(*c, "noteLabel")->text(),
                 sk ? QStringLiteral("80byte 까지 발송됩니다.")
                    : QStringLiteral("80byte 이상은  LMS로 발송됩니다."));
        PickModel &m = c->customers();
        QVERIFY(m.rowCount() > 2);
        QList<int> withNumbers;
        int landlineOnly = -1;
        // Keeps the last row with no mobile numbers, if any, and the first two rows that have
        // some.
        for (int r = 0; r < m.rowCount(); ++r) {
            if (m.numbers(r).isEmpty())
                landlineOnly = r;
            else if (withNumbers.size() < 2)
                withNumbers << r;
        }
        QCOMPARE(withNumbers.size(), 2);
        // Done with nothing picked stays on page 1.
        QTest::mouseClick(child<QPushButton>(*c, "doneButton"), Qt::LeftButton);
        QCOMPARE(d.rig.prompter.last(),
                 FakePrompter::msg(QStringLiteral("거래처를 한군데 이상 선택하세요."),
                                   QStringLiteral("오류"), Icon::Warning));
        QCOMPARE(c->page(), 0);
        // A customer with landlines only adds nothing.
        if (landlineOnly >= 0) {
            // Ticks it, checks that Add adds nothing, then unticks it so it takes no part in the
            // rest.
            m.toggle(landlineOnly);
            QTest::mouseClick(child<QPushButton>(*c, "addButton"), Qt::LeftButton);
            QCOMPARE(c->picks().size(), 0);
            m.toggle(landlineOnly);
        }
        m.toggle(withNumbers[0]);
        m.toggle(withNumbers[1]);
        QTest::mouseClick(child<QPushButton>(*c, "addButton"), Qt::LeftButton);
        // The second Add with the same ticks must not add the numbers again.
        QTest::mouseClick(child<QPushButton>(*c, "addButton"), Qt::LeftButton); // no doubles
        // Every mobile of both rows, so the expected count is the sum of their numbers.
        QStringList picked = m.numbers(withNumbers[0]) + m.numbers(withNumbers[1]);
        QCOMPARE(c->picks().size(), picked.size());
        QCOMPARE(child<QListWidget>(*c, "pickList")->count(), picked.size());
        QTest::mouseClick(child<QPushButton>(*c, "doneButton"), Qt::LeftButton);
        QCOMPARE(c->page(), 1);
        auto *grid = child<QTableWidget>(*c, "recipientsGrid");
        QCOMPARE(grid->rowCount(), picked.size());
        QCOMPARE(grid->item(0, 0)->text(), m.label(withNumbers[0]));
        QCOMPARE(child<QLabel>(*c, "countLabel")->text(), QString::number(picked.size()));
        // The same number typed again, with dashes, goes out once.
        QTest::mouseClick(child<QPushButton>(*c, "addRowButton"), Qt::LeftButton);
        const QString again = text::phoneWithDashes(picked.first());
        // Column 1 of the new last row takes the number.
        grid->item(grid->rowCount() - 1, 1)->setText(again);
        // The count shows the typed duplicate as a row, so it is one more than picked.
        QCOMPARE(child<QLabel>(*c, "countLabel")->text(), QString::number(picked.size() + 1));
        auto *edit = child<QPlainTextEdit>(*c, "messageEdit");
        typeInto(edit, QStringLiteral("세무 안내\n둘째 줄"));
        QCOMPARE(child<QLabel>(*c, "kindLabel")->text(), QStringLiteral("SMS"));
        d.rig.prompter.answerOk();
        QTest::mouseClick(child<QPushButton>(*c, "sendButton"), Qt::LeftButton);
        QTRY_COMPARE(d.rig.prompter.last(), FakePrompter::msg(sms::kSent, QStringLiteral("알림")));
        // The duplicate is dropped before sending, so the expected numbers are picked with doubles
        // removed.
        const QStringList expected = sms::uniqueNumbers(picked);
        // One insert_sms entry for the whole batch, its numbers joined by '|'.
        QCOMPARE(logged(d.rig, QStringLiteral("insert_sms"), QStringLiteral("smsList")),
                 QStringList{expected.join(QLatin1Char('|'))});
        QCOMPARE(logged(d.rig, QStringLiteral("insert_sms"), QStringLiteral("c_history")),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(logged(d.rig, QStringLiteral("insert_sms"), QStringLiteral("c_content")),
                 QStringList{QStringLiteral("세무 안내<br>둘째 줄")});
        // The IMS path gets one call for all numbers; the centrex path writes one line row per
        // number, compared after sorting so send order does not matter.
        if (sk) {
            QCOMPARE(d.rig.fakeIms.calls.filter(QStringLiteral("SendSms")),
                     QStringList{QStringLiteral("SendSms ") + expected.join(QLatin1Char('|')) +
                                 QStringLiteral(" 세무 안내\r\n둘째 줄")});
        } else {
            QStringList sent;
            for (const QString &row : lineSms(d.rig))
                sent << row.section(QLatin1Char(' '), 1, 1);
            sent.sort();
            QCOMPARE(sent, expected);
        }
        // The composer is deleted after a successful send, hence the wait for the pointer to go
        // null.
        QTRY_VERIFY(!d.messaging().composer());
    }

    void composerSearchesByWord() {
        SmsDesk d(30);
        QVERIFY(d.loggedIn);
        d.messaging().smsToAll();
        TsmsFrm *c = d.messaging().composer();
        QVERIFY(c);
        auto *search = child<PlaceholderEdit>(*c, "searchEdit");
        // The placeholder text is read back as the edit's text.
        QCOMPARE(search->text(), QStringLiteral("거래처명, 담당직원명 검색"));
        const int all = c->customers().rowCount();
        // The first three characters of the first label are sure to match at least one row.
        const QString word = c->customers().label(0).left(3);
        // The word is typed with spaces around it, and the journal must record it without them.
        enter(search, QStringLiteral(" ") + word + QStringLiteral(" "));
        QTest::keyClick(search, Qt::Key_Return);
        const auto asked = d.rig.sim.journal().withKind(QStringLiteral("customer"));
        QVERIFY(!asked.isEmpty());
        QCOMPARE(asked.last().field(QStringLiteral("searchWord")), word);
        // The search must narrow the list to at least one row but fewer than before.
        QVERIFY(c->customers().rowCount() >= 1 && c->customers().rowCount() < all);
        for (int r = 0; r < c->customers().rowCount(); ++r)
            QVERIFY2(c->customers().label(r).contains(word), qPrintable(c->customers().label(r)));
        QTest::mouseClick(child<QPushButton>(*c, "cancelButton"), Qt::LeftButton);
        QTRY_VERIFY(!d.messaging().composer());
        // Cancel closes the composer without logging a send.
        QVERIFY(d.rig.sim.journal().withKind(QStringLiteral("insert_sms")).isEmpty());
    }

    void groupPageHandsOverAndIsSentInTens() {
        SmsDesk d(60);
        QVERIFY(d.loggedIn);
        FormPage *page = nullptr;
        // The factory hands the window a FormPage and keeps a pointer to it; the window takes
        // ownership.
        d.messaging().setBrowserFactory([&](QWidget *parent) -> EmbeddedBrowser * {
            page = new FormPage(parent);
            return page;
        });
        d.messaging().groupSms(QStringLiteral("7"));
        QVERIFY(page && d.messaging().groupWindow());
        const QUrl opened = page->url();
        QCOMPARE(opened.scheme(), QStringLiteral("https"));
        QCOMPARE(opened.path(), QStringLiteral("/brisdel/call/sms_group.php"));
        const QUrlQuery query(opened);
        QCOMPARE(query.queryItemValue(QStringLiteral("off_id")), d.rig.session.officeId);
        QCOMPARE(query.queryItemValue(QStringLiteral("m_group")), QStringLiteral("7"));
        QCOMPARE(query.queryItemValue(QStringLiteral("u_num")), d.rig.session.user.number);

        // 25 distinct mobiles make the group send split into batches.
        const QStringList numbers = customerMobiles(d.rig, 25);
        QCOMPARE(numbers.size(), 25);
        page->values = {{QStringLiteral("smsList"), numbers.join(QLatin1Char(','))},
                        {QStringLiteral("smsContent"), QStringLiteral("그룹 안내\r\n둘째")}};
        // A page that left for plain HTTP hands nothing over.
        QUrl plain = opened;
        plain.setScheme(QStringLiteral("http"));
        // Same path on officesim's plain HTTP port.
        plain.setPort(d.rig.sim.server().httpPort());
        page->address = plain;
        page->say(QStringLiteral("msg|||"));
        // Waits so a wrong hand-over would have time to close the window before the check.
        QTest::qWait(50);
        QVERIFY(d.messaging().groupWindow()->isVisible());
        page->address = opened;
        // No list: the page is told off and the window stays.
        page->values[QStringLiteral("smsList")] = QString();
        page->say(QStringLiteral("msg|||"));
        QTRY_COMPARE(d.rig.prompter.last(),
                     FakePrompter::msg(QStringLiteral("SMS발송이 실패하였습니다."),
                                       QStringLiteral("알림"), Icon::Error));
        QVERIFY(d.messaging().groupWindow()->isVisible());
        page->values[QStringLiteral("smsList")] = numbers.join(QLatin1Char(','));
        // The title need only contain msg|||; text around it is ignored.
        page->say(QStringLiteral("보내기 msg||| 끝"));
        QTRY_COMPARE(d.rig.prompter.last(), FakePrompter::msg(sms::kSent, QStringLiteral("알림")));
        QTRY_VERIFY(!d.messaging().groupWindow());
        QCOMPARE(logged(d.rig, QStringLiteral("insert_sms"), QStringLiteral("smsList")),
                 QStringList{numbers.join(QLatin1Char('|'))});
        QCOMPARE(logged(d.rig, QStringLiteral("insert_sms"), QStringLiteral("c_content")),
                 QStringList{QStringLiteral("그룹 안내<br>둘째")});
        QCOMPARE(logged(d.rig, QStringLiteral("insert_sms"), QStringLiteral("c_history")),
                 QStringList{QStringLiteral("1")});
        QList<int> groupSizes;
        // Counts the numbers in each smssend request's destnumber list.
        for (const auto &e : d.rig.sim.journal().withPath(QStringLiteral("/RestApi/smssend")))
            groupSizes << QUrlQuery(QString::fromUtf8(e.body))
                              .queryItemValue(QStringLiteral("destnumber"))
                              .split(QLatin1Char(','))
                              .size();
        std::sort(groupSizes.begin(), groupSizes.end());
        // 25 numbers in tens give 10, 10 and 5; sorted because the order of the requests is not
        // relied on.
        QCOMPARE(groupSizes, QList<int>({5, 10, 10}));
        QCOMPARE(lineSms(d.rig).size(), 25);

        // "close" closes without sending.
        d.messaging().groupSms(QStringLiteral("7"));
        page->say(QStringLiteral("close"));
        QTRY_VERIFY(!d.messaging().groupWindow());
        // Still the single insert_sms from the earlier send.
        QCOMPARE(d.rig.sim.journal().withKind(QStringLiteral("insert_sms")).size(), 1);
    }

    void cancelledSendLogsOnlyWhatWentOut() {
        SmsDesk d(60);
        QVERIFY(d.loggedIn);
        FormPage *page = nullptr;
        d.messaging().setBrowserFactory([&](QWidget *parent) -> EmbeddedBrowser * {
            page = new FormPage(parent);
            return page;
        });
        d.messaging().groupSms(QStringLiteral("7"));
        QVERIFY(page);
        const QStringList numbers = customerMobiles(d.rig, 25);
        page->values = {{QStringLiteral("smsList"), numbers.join(QLatin1Char(','))},
                        {QStringLiteral("smsContent"), QStringLiteral("취소 시험")}};
        // Cancel while the first two groups are under way: the third never goes.
        bool cancelled = false;
        // Runs after each value the window takes; it acts only on the smsContent answer, and only
        // once a bulk send exists.
        page->afterValue = [&](const QString &name) {
            if (name != QLatin1String("smsContent") || !d.messaging().bulkSend())
                return;
            // The progress dialog is found among top-level windows by the object name smsProgress.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *progress = qobject_cast<QProgressDialog *>(w);
                    progress && w->objectName() == QLatin1String("smsProgress")) {
                    // The user's Cancel button.
                    if (auto *button = progress->findChild<QPushButton *>()) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        cancelled = true;
                    }
                }
        };
        page->say(QStringLiteral("msg|||"));
        QTRY_VERIFY(cancelled);
        // A cancelled send still ends with the sent notice for what went out.
        QTRY_COMPARE(d.rig.prompter.last(), FakePrompter::msg(sms::kSent, QStringLiteral("알림")));
        // Two smssend requests carry 20 numbers; the log lists only those first 20.
        QCOMPARE(d.rig.sim.journal().withPath(QStringLiteral("/RestApi/smssend")).size(), 2);
        QCOMPARE(lineSms(d.rig).size(), 20);
        QCOMPARE(logged(d.rig, QStringLiteral("insert_sms"), QStringLiteral("smsList")),
                 QStringList{numbers.mid(0, 20).join(QLatin1Char('|'))});
    }
};

// QTEST_MAIN creates the application object and runs every private slot of TestSms as a test.
QTEST_MAIN(TestSms)
#include "tst_sms.moc"
