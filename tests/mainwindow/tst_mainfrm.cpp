/*
 * Drives the client's main window through a ClientRig of fakes, so no real network, telephony or
 * desktop is touched. Each slot builds its own rig, brings the window up through Window, works
 * widgets found by object name, then checks what the fakes recorded: prompts, settings, login key,
 * the simulated service's request journal and named timers. fillLogin, clickLogin and loginAsDemo
 * stand in for a user at the login view. clientOf builds a second Composition on the same fakes
 * but other hosts, for tests that need a broken or unreachable service. The last slots instead run
 * the built program as a separate process to check its command line and the files it writes.
 */
#include "calls/callhistoryfrm.h"
#include "calls/callsfeature.h"
#include "customers/customersfeature.h"
#include "customers/customerstab.h"
#include "mainwindow/loginview.h"
#include "mainwindow/mainfrm.h"
#include "messaging/messagingfeature.h"
#include "messaging/sms1frm.h"
#include "officesim/demodata.h"
#include "officesim/line.h"
#include "platform/apppaths.h"
#include "platform/gui/translations.h"
#include "service/scrambler.h"
#include "support/client/clientrig.h"
#include "support/client/titlepage.h"
#include "support/strings.h"
#include "support/widgets.h"
#include "telephony/settingspanel.h"
#include "telephony/telephonyfeature.h"
#include "widgets/clicklabel.h"
#include "widgets/placeholderedit.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace tdx;
using namespace tdx::test;
using Icon = Prompter::Icon;
using P = FakePrompter;

namespace {

// Types into the three login fields, each found by object name, in the order phone, id, password;
// it does not press the login button.
void fillLogin(TmainFrm &w, const QString &phone, const QString &id, const QString &pw) {
    enter(child<PlaceholderEdit>(w, "phoneEdit"), phone);
    enter(child<PlaceholderEdit>(w, "idEdit"), id);
    enter(child<PlaceholderEdit>(w, "passwordEdit"), pw);
}

// A real mouse click on the button, so the window's own click handling runs rather than a direct
// call into the login flow.
void clickLogin(TmainFrm &w) {
    QTest::mouseClick(child<QPushButton>(w, "loginButton"), Qt::LeftButton);
}

// Logs in with the simulated office's demo account; successfulLogin's checks of the login key show
// this gives phone 0212345678, id demo and password demo1234.
void loginAsDemo(TmainFrm &w) {
    fillLogin(w, QString::fromLatin1(officesim::Demo::kPhone),
              QString::fromLatin1(officesim::Demo::kAccount),
              QString::fromLatin1(officesim::Demo::kPassword));
    clickLogin(w);
}

// A second client on the rig's fakes that talks to other hosts, its window shown.
std::unique_ptr<Composition> clientOf(ClientRig &rig, const Hosts &hosts) {
    // Only the hosts differ from the rig's own client: the same prompter, clock, settings and
    // login key are shared, so prompts and stored values from both clients land in the same fakes.
    auto client = std::make_unique<Composition>(
        Ports{rig.prompter, rig.launcher, rig.clock, rig.files, rig.desktop, rig.drives, rig.lgu,
              rig.fakeIms},
        rig.settings, rig.loginKey, hosts, rig.ctx.folders, rig.ctx.executable);
    // FormCreate runs before show, the same order programAndDataFoldersApart uses; callers keep
    // the returned pointer alive for as long as they use its window.
    client->window().FormCreate();
    client->window().show();
    return client;
}

// Holds references into the rig, so the rig must outlive it; constructing it calls rig.start(),
// which is what brings the window up, so tests set up settings or the login key before making it.
struct Window {
    explicit Window(ClientRig &rig) : rig(rig), w(rig.client.window()) { rig.start(); }
    QTimer &timer(const QString &name) { return rig.timer(name); }
    CustomersTab *customersTab() { return rig.client.customers().tab(); }
    ClientRig &rig;
    TmainFrm &w;
};

} // namespace

class TestMainFrm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A first start with nothing stored: the checks below pin the defaults written at the first
    // show.
    void freshInstallationSettings() {
        ClientRig rig(5);
        Window win(rig);
        Settings &s = rig.settings;
        QCOMPARE(s.read(QStringLiteral("record")), QStringLiteral("1"));
        QCOMPARE(s.read(QStringLiteral("booting")), QStringLiteral("1"));
        QCOMPARE(s.read(QStringLiteral("chk_busy")), QStringLiteral("chk"));
        QCOMPARE(s.read(QStringLiteral("u_sk")), QStringLiteral("0"));
        QCOMPARE(s.read(QStringLiteral("upluspass")), QStringLiteral("zekvorn5!"));
        // read gives the plain password while raw gives the stored form, which is the scrambled
        // text.
        QCOMPARE(s.raw(QStringLiteral("upluspass")),
                 scrambler::scramble(QStringLiteral("zekvorn5!")));
        // The service computed the digest from the scrambled password.
        QCOMPARE(s.read(QStringLiteral("sha512")),
                 QString::fromLatin1(
                     QCryptographicHash::hash("zekvorn5!", QCryptographicHash::Sha512).toHex()));
        // Exactly one digest request is made while starting, so a second request at startup would
        // fail this.
        QCOMPARE(rig.sim.journal().withPath(QStringLiteral("/Tandrivox/get_sha.php")).size(), 1);
        QCOMPARE(win.w.size(), LoginView::kSize);
        QVERIFY(win.w.loginViewShown());
        QCOMPARE(child<ClickLabel>(win.w, "providerPicture")->picture(),
                 rig.app.file(QStringLiteral("img/lgup.gif")));
        QVERIFY(rig.desktop.calls.contains(QStringLiteral("firstShowSetup tandrivox")));
        QVERIFY(!rig.desktop.autostartOn); // no start entry until the settings are saved once
        // The window id is stored as a decimal number in hd.code in the application folder.
        QCOMPARE(rig.app.read(QStringLiteral("hd.code")),
                 QByteArray::number(quint64(win.w.winId())));
    }

    // Rows show the normalisation rule: empty or "0" becomes "0", and any other value, "2" or text
    // included, becomes "1".
    void providerIsNormalisedAtEveryShow_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("0") << "0"
                           << "0";
        QTest::newRow("1") << "1"
                           << "1";
        QTest::newRow("2") << "2"
                           << "1";
        QTest::newRow("text") << "skb"
                              << "1";
    }
    void providerIsNormalisedAtEveryShow() {
        QFETCH(QString, stored);
        QFETCH(QString, after);
        ClientRig rig(5);
        rig.settings.write(QStringLiteral("u_sk"), stored);
        Window win(rig);
        QCOMPARE(rig.settings.read(QStringLiteral("u_sk")), after);
        // The t_event timer runs only when the provider value ends up "1".
        QCOMPARE(win.timer(QStringLiteral("t_event")).isActive(), after == QLatin1String("1"));
        QCOMPARE(child<ClickLabel>(win.w, "providerPicture")->picture(),
                 rig.app.file(after == QLatin1String("1") ? QStringLiteral("img/skb.gif")
                                                          : QStringLiteral("img/lgup.gif")));
        // The LG U+ picture switches back; the SK Broadband one only says it is not ready.
        QTest::mouseClick(child<ClickLabel>(win.w, "img_lgup"), Qt::LeftButton);
        // Clicking img_lgup writes "0" and stops t_event, whatever the row stored.
        QCOMPARE(rig.settings.read(QStringLiteral("u_sk")), QStringLiteral("0"));
        QVERIFY(!win.timer(QStringLiteral("t_event")).isActive());
        QTest::mouseClick(child<ClickLabel>(win.w, "img_skb"), Qt::LeftButton);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("서비스 준비중입니다."), QStringLiteral("알림")));
        // Clicking img_skb only prompts and leaves the value at "0".
        QCOMPARE(rig.settings.read(QStringLiteral("u_sk")), QStringLiteral("0"));
    }

    void emptyFieldsAreRefused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("phone") << "phoneEdit"
                               << "전화번호를 입력하세요.";
        // The id and password messages hold two spaces before the verb; the comparison is exact,
        // so the text must keep them.
        QTest::newRow("id") << "idEdit"
                            << "아이디를  입력하세요.";
        QTest::newRow("password") << "passwordEdit"
                                  << "비밀번호를  입력하세요.";
    }
    // A field holding only blanks counts as empty: a warning names that field and no request
    // reaches the service.
    void emptyFieldsAreRefused() {
        QFETCH(QString, field);
        QFETCH(QString, message);
        ClientRig rig(5);
        Window win(rig);
        auto *edit = win.w.findChild<PlaceholderEdit *>(field);
        edit->setText(QStringLiteral("   ")); // a field the user emptied (blanks only)
        const qint64 before = rig.sim.journal().lastSeq();
        clickLogin(win.w);
        QCOMPARE(rig.prompter.prompts(),
                 QList<P::Prompt>{P::msg(message, QStringLiteral("오류"), Icon::Warning)});
        // kindsSince(before) lists the kinds of requests journalled after the sequence number
        // taken before the click; an empty list proves nothing was sent.
        QVERIFY(rig.kindsSince(before).isEmpty());
    }

    // A failure report sent before any login still carries the office id and phone typed into the
    // login view, not a session's.
    void reportsBeforeLoginSpeakForTheLoginView() {
        ClientRig rig(5);
        Window win(rig);
        enter(child<PlaceholderEdit>(win.w, "phoneEdit"), QStringLiteral("0212345678"));
        enter(child<PlaceholderEdit>(win.w, "idEdit"), QStringLiteral("demo"));
        rig.service.fail(QStringLiteral("mainFrm"), QStringLiteral("FormShow3"),
                         QStringLiteral("x"));
        // The report's query starts with the id field, then the phone field, then the form name
        // passed to fail.
        QVERIFY(rig.sim.journal().last()->rawQuery.startsWith(
            "off_id=demo&telno=0212345678&formname=mainFrm"));
    }

    // Untouched fields still show their placeholders, and clicking login sends those texts as
    // values; unlike blanks, they are not refused locally.
    void placeholdersCountAsText() {
        ClientRig rig(5);
        Window win(rig);
        clickLogin(win.w);
        const auto sent = rig.sim.journal().withKind(QStringLiteral("login"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].field(QStringLiteral("telNo")), QStringLiteral("전화번호를 입력하세요."));
        // The id goes out with a fixed prefix ahead of the placeholder text, so the service
        // rejects it and the client shows its usual error.
        QCOMPARE(sent[0].field(QStringLiteral("off_id")),
                 QStringLiteral("GLIMVERTA 아이디를 입력하세요."));
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("아이디와 비밀번호, 전화번호를 다시 확인하세요."),
                        QStringLiteral("오류"), Icon::Error));
    }

    void successfulLogin() {
        // filterAll below shows the 300 given here, while the customers model holds 100 rows.
        ClientRig rig(300);
        Window win(rig);
        // The spy counts loggedIn emissions; exactly one is expected for one successful login.
        QSignalSpy loggedIn(&win.w.loginFlow(), &LoginFlow::loggedIn);
        child<QCheckBox>(win.w, "saveCheck")->setChecked(true);
        const qint64 before = rig.sim.journal().lastSeq();
        loginAsDemo(win.w);
        QCOMPARE(loggedIn.size(), 1);
        // The requests after login come in exactly this order; adding, dropping or reordering a
        // step fails the comparison.
        QCOMPARE(rig.kindsSince(before),
                 strs({"login", "myname", "select_group", "customer", "upluspw", "get_calendar"}));
        const auto upw = rig.sim.journal().withKind(QStringLiteral("upluspw")).first();
        QCOMPARE(upw.field(QStringLiteral("u_id")), QStringLiteral("demo"));
        // The telephony password is sent in its scrambled form together with the account id.
        QCOMPARE(upw.field(QStringLiteral("pw")), scrambler::scramble(QStringLiteral("zekvorn5!")));
        QVERIFY(rig.prompter.prompts().isEmpty());

        QVERIFY(win.w.mainViewShown());
        QCOMPARE(win.w.size(), MainView::kSize);
        QCOMPARE(rig.session.officeId, QStringLiteral("hangyeol01"));
        QCOMPARE(child<QLabel>(win.w, "userNameLabel")->text(),
                 QStringLiteral("김도윤[대표세무사]"));
        QCOMPARE(child<QPushButton>(win.w, "filterAll")->text(), QStringLiteral("전체(300)"));
        QCOMPARE(child<QPushButton>(win.w, "filterGroup")->text(), QStringLiteral("그룹(3)"));
        QCOMPARE(win.customersTab()->model().customerCount(), 100);
        QVERIFY(child<QCheckBox>(win.w, "recordCheck")->isChecked());
        // These three timers must all run once the main view is up; the timer's name is printed if
        // one is stopped.
        for (const char *t : {"t_alrim", "t_openCentrex", "t_chkCentrex"})
            QVERIFY2(win.timer(QString::fromLatin1(t)).isActive(), t);

        QCOMPARE(rig.loginKey.value(QStringLiteral("tel")), QStringLiteral("0212345678"));
        QCOMPARE(rig.loginKey.value(QStringLiteral("id")), QStringLiteral("demo"));
        QCOMPARE(scrambler::unscramble(rig.loginKey.value(QStringLiteral("pw"))),
                 QStringLiteral("demo1234"));
        // saveCheck was ticked but autoLoginCheck was not, so the credentials are kept while
        // autologin stays "0".
        QCOMPARE(rig.loginKey.value(QStringLiteral("autologin")), QStringLiteral("0"));
        QCOMPARE(rig.settings.read(QStringLiteral("id")), QStringLiteral("demo"));
        QCOMPARE(rig.settings.read(QStringLiteral("tel")), QStringLiteral("0212345678"));
        QCOMPARE(rig.settings.read(QStringLiteral("up")), QStringLiteral("1"));

        // The telephony password goes to the service once per installation.
        rig.prompter.answerOk();
        // The prompter's queued OK answers the logout question.
        QTest::mouseClick(child<QPushButton>(win.w, "logoutButton"), Qt::LeftButton);
        QVERIFY(win.w.loginViewShown());
        const qint64 second = rig.sim.journal().lastSeq();
        // The fields still hold what loginAsDemo typed, so clicking again logs in with the same
        // account.
        clickLogin(win.w);
        QVERIFY(win.w.mainViewShown());
        // The second login sends no upluspw, because that password is sent only once per
        // installation.
        QVERIFY(!rig.kindsSince(second).contains(QStringLiteral("upluspw")));
    }

    void withoutSaveTheLoginKeyIsEmptied() {
        ClientRig rig(5);
        rig.loginKey.setValue(QStringLiteral("tel"), QStringLiteral("0299999999"));
        rig.loginKey.setValue(QStringLiteral("autologin"), QStringLiteral("0"));
        Window win(rig);
        // Only the phone and autologin are stored; a stored phone alone is enough to tick
        // saveCheck and fill the field.
        QVERIFY(child<QCheckBox>(win.w, "saveCheck")->isChecked()); // a remembered phone ticks it
        QCOMPARE(child<PlaceholderEdit>(win.w, "phoneEdit")->text(), QStringLiteral("0299999999"));
        child<QCheckBox>(win.w, "saveCheck")->setChecked(false);
        // Clears the remembered phone so loginAsDemo types the demo phone into an empty field.
        child<PlaceholderEdit>(win.w, "phoneEdit")->setEntered(QString());
        loginAsDemo(win.w);
        QVERIFY(win.w.mainViewShown());
        // With saveCheck unticked, a successful login empties all three stored credentials but
        // leaves autologin as it was.
        for (const char *name : {"tel", "id", "pw"})
            QCOMPARE(rig.loginKey.value(QString::fromLatin1(name)), QString());
        QCOMPARE(rig.loginKey.value(QStringLiteral("autologin")), QStringLiteral("0"));
    }

    // A wrong password gets a single error prompt; the view goes back to the login form with no
    // notice or loading shown, and nothing is stored.
    void loginFailures() {
        ClientRig rig(5);
        Window win(rig);
        fillLogin(win.w, QStringLiteral("0212345678"), QStringLiteral("demo"),
                  QStringLiteral("wrong"));
        clickLogin(win.w);
        QCOMPARE(rig.prompter.prompts(),
                 QList<P::Prompt>{
                     P::msg(QStringLiteral("아이디와 비밀번호, 전화번호를 다시 확인하세요."),
                            QStringLiteral("오류"), Icon::Error)});
        QVERIFY(win.w.loginViewShown());
        QVERIFY(!child<QLabel>(win.w, "loginNotice")->isVisible());
        QVERIFY(!rig.ctx.view.loadingVisible());
        QCOMPARE(rig.settings.read(QStringLiteral("id")), QString());
        QCOMPARE(rig.loginKey.value(QStringLiteral("tel")), QString());

        // An answer of two rows is a failure; the code comes from the first row.
        rig.prompter.clear();
        // Reroutes login_ok.php so each later click gets exactly this JSON back, whatever the
        // request holds.
        const auto loginAnswers = [&rig](QByteArray json) {
            rig.sim.server().route(
                QStringLiteral("/Tandrivox/login_ok.php"),
                [json](const officesim::Request &) { return officesim::Response::text(json); });
        };
        // Two rows, the first with code fail_input: the login fails even though the second row
        // names a real office.
        loginAnswers("{\"return\":[{\"result\":\"1\",\"off_id\":\"fail_input\"},"
                     "{\"result\":\"1\",\"off_id\":\"hangyeol01\"}]}");
        clickLogin(win.w);
        QCOMPARE(rig.prompter.prompts().size(), 1);
        QCOMPARE(rig.prompter.last().text,
                 QStringLiteral("아이디와 비밀번호, 전화번호를 다시 확인하세요."));
        QVERIFY(rig.session.officeId.isEmpty());
        QVERIFY(!rig.session.loggedIn);

        // An office id of bytes that are no UTF-8 is no office id: the answer cannot be read,
        // which is reported, and the login fails as without an answer (the service was reached).
        rig.prompter.clear();
        loginAnswers(
            "{\"return\":[{\"result\":\"1\",\"off_id\":\"%ff%fe%fd%fc\",\"skb_id\":\"\"}]}");
        clickLogin(win.w);
        // This path gives a warning with a different text from the wrong-credentials error, since
        // no office id could be read.
        QCOMPARE(rig.prompter.prompts(),
                 QList<P::Prompt>{P::msg(QStringLiteral("로그인 실패 다시 시도하세요.."),
                                         QStringLiteral("오류"), Icon::Warning)});
        QVERIFY(rig.session.officeId.isEmpty());
        QVERIFY(!rig.session.loggedIn);
        QVERIFY(win.w.loginViewShown());
        // The report is sent without blocking the login, so QTRY_COMPARE polls until one
        // set_jsonData_1 report is counted or it times out.
        QTRY_COMPARE(rig.sim.reports(QStringLiteral("set_jsonData_1")), 1);
    }

    // A login whose request failed says so as always, and beneath it what the service notice
    // says of that kind of failure.
    void failedLoginRequestsSayWhatToDo_data() {
        // Each row pairs a way of breaking the login request with the hint line expected under the
        // standard failure message.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("hint");
        const QString connection =
            QStringLiteral("서버에 연결할 수 없습니다. 네트워크 연결을 확인해주세요.");
        QTest::newRow("certificate nobody trusts")
            << QStringLiteral("tls")
            << QStringLiteral("서버의 인증서를 확인할 수 없습니다. 관리자에게 문의해주세요.");
        QTest::newRow("redirect elsewhere")
            << QStringLiteral("redirect")
            << QStringLiteral("서버의 응답이 올바르지 않습니다. 관리자에게 문의해주세요.");
        QTest::newRow("500") << QStringLiteral("500")
                             << QStringLiteral(
                                    "서버에서 오류가 발생했습니다. 잠시후 다시 시도하세요.");
        // A cut answer and a refused connection both give the same network hint.
        QTest::newRow("cut answer") << QStringLiteral("cut") << connection;
        QTest::newRow("refused") << QStringLiteral("refused") << connection;
    }
    // Every fault ends the same way: one warning made of the fixed message, a newline and the
    // hint, no session, the login view, and the hint held by the service notice.
    void failedLoginRequestsSayWhatToDo() {
        QFETCH(QString, fault);
        QFETCH(QString, hint);
        ClientRig rig(5);
        Hosts hosts = rig.sim.hosts();
        // Promises 100 bytes, sends 10 and hangs up.
        QTcpServer cutting;
        QVERIFY(cutting.listen(QHostAddress::LocalHost));
        // The server answers only after the request arrives, on readyRead, so the client has
        // started reading a reply when the connection drops.
        connect(&cutting, &QTcpServer::newConnection, &cutting, [&] {
            QTcpSocket *s = cutting.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [s] {
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"return\":");
                s->disconnectFromHost();
            });
        });
        // Builds a route handler that returns "{}" with the given status and adds a Location
        // header only when one is given.
        const auto answer = [](int status, QByteArray location) {
            return [status, location](const officesim::Request &) {
                officesim::Response r = officesim::Response::text("{}", status);
                if (!location.isEmpty())
                    r.headers.append({"Location", location});
                return r;
            };
        };
        // Clearing caFile leaves the client unable to check the simulated service's certificate.
        if (fault == QLatin1String("tls"))
            hosts.caFile.clear();
        else if (fault == QLatin1String("redirect"))
            rig.sim.server().route(QStringLiteral("/Tandrivox/login_ok.php"),
                                   answer(302, rig.sim.httpBase().toUtf8() + "/Tandrivox/x"));
        else if (fault == QLatin1String("500"))
            rig.sim.server().route(QStringLiteral("/Tandrivox/login_ok.php"), answer(500, {}));
        else if (fault == QLatin1String("cut"))
            hosts.serviceHttps =
                QUrl(QStringLiteral("http://127.0.0.1:%1").arg(cutting.serverPort()));
        else
            hosts.serviceHttps = QUrl(QStringLiteral("https://127.0.0.1:1"));
        // Hosts are fixed when a Composition is built, so the second client is made only after
        // hosts is changed; owned keeps it alive until the test ends.
        const auto owned = clientOf(rig, hosts);
        Composition &client = *owned;
        TmainFrm &w = client.window();
        // Drops anything prompted while the second window started, so the comparison sees only the
        // login's prompt.
        rig.prompter.clear();
        loginAsDemo(w);
        QCOMPARE(rig.prompter.prompts(),
                 QList<P::Prompt>{P::msg(QStringLiteral("로그인 실패 다시 시도하세요..\n") + hint,
                                         QStringLiteral("오류"), Icon::Warning)});
        QVERIFY(!client.session().loggedIn);
        QVERIFY(w.loginViewShown());
        QCOMPARE(client.context().notices.hint(NoticeBoard::Notice::Service), hint);
    }

    void unexpectedLoginFailure() {
        ClientRig rig(5);
        Window win(rig);
        // A step that fails unexpectedly is reported; the login view is as before the attempt.
        LoginSteps &steps = rig.client.loginFlow().steps;
        // Swapping one step for a throwing lambda reaches the unexpected-error path without
        // changing the service.
        steps.loadUser = []() -> LoginSteps::User { throw std::runtime_error("no user record"); };
        fillLogin(win.w, QStringLiteral("0212345678"), QStringLiteral("demo"),
                  QStringLiteral("demo1234"));
        clickLogin(win.w);
        QVERIFY(!rig.session.loggedIn);
        QVERIFY(win.w.loginViewShown());
        QVERIFY(!child<QLabel>(win.w, "loginNotice")->isVisible());
        QVERIFY(!rig.ctx.view.loadingVisible());
        // Besides hiding the notice and the loading display, the view is enabled again, so the
        // user can retry.
        QVERIFY(rig.ctx.view.enabled());
        // The login failure is reported without blocking, hence the polling compare.
        QTRY_COMPARE(rig.sim.reports(QStringLiteral("login")), 1);
    }

    void serviceDownDuringLogin() {
        ClientRig rig(5);
        rig.prompter.clear();
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        Hosts down = rig.sim.hosts();
        // Nothing listens on port 1, so the second client cannot reach the service.
        down.serviceHttps = QUrl(QStringLiteral("https://127.0.0.1:1"));
        const auto owned = clientOf(rig, down);
        Composition &client = *owned;
        TmainFrm &w = client.window();
        // Ticking saveCheck shows that a failed login stores nothing, even when saving was asked
        // for.
        child<QCheckBox>(w, "saveCheck")->setChecked(true);
        loginAsDemo(w);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("로그인 실패 다시 시도하세요..\n서버에 연결할 수 없습니다. "
                                       "네트워크 연결을 확인해주세요."),
                        QStringLiteral("오류"), Icon::Warning));
        QVERIFY(w.loginViewShown());
        QVERIFY(w.isEnabled());
        QCOMPARE(rig.loginKey.value(QStringLiteral("tel")), QString());
        // The session keeps the typed phone even though the login failed; the login key and
        // settings do not.
        QCOMPARE(client.session().officePhone, QStringLiteral("0212345678"));
        QCOMPARE(rig.settings.read(QStringLiteral("tel")), QString());
        // The user learns once that the service cannot be reached, until a request gets through.
        NoticeBoard &notices = client.context().notices;
        QVERIFY(notices.shown(NoticeBoard::Notice::Service));
        QCOMPARE(notices.caption(NoticeBoard::Notice::Service), QStringLiteral("서버연결 실패"));
        QCOMPARE(notices.hint(NoticeBoard::Notice::Service),
                 QStringLiteral("서버에 연결할 수 없습니다. 네트워크 연결을 확인해주세요."));
        auto *panel = child<QLabel>(w, "serviceNotice");
        QCOMPARE(panel->text(), QStringLiteral("서버연결 실패"));
        // A request that gets through with no failure hides both the notice and its panel.
        notices.serviceReachable(true, HttpReply::Failure::None);
        QVERIFY(!notices.shown(NoticeBoard::Notice::Service));
        QVERIFY(panel->isHidden());
    }

    // A phone with no employee behind it gets two error prompts in this order, then one
    // exitRequested, and no session.
    void deskWithoutEmployeeEndsTheProgram() {
        ClientRig rig(5);
        Window win(rig);
        QSignalSpy exit(&win.w, &TmainFrm::exitRequested);
        fillLogin(win.w, QString::fromLatin1(officesim::Demo::kUnstaffedPhone),
                  QStringLiteral("demo"), QStringLiteral("demo1234"));
        clickLogin(win.w);
        QCOMPARE(
            rig.prompter.prompts(),
            (QList<P::Prompt>{
                P::msg(QStringLiteral(
                           "직원정보(전화번호)가 등록되지 않았습니다. 관리자 화면에서 등록하세요."),
                       QStringLiteral("오류"), Icon::Error),
                P::msg(QStringLiteral("프로그램을 종료됩니다."), QStringLiteral("오류"),
                       Icon::Error)}));
        QCOMPARE(exit.size(), 1);
        QVERIFY(!rig.session.loggedIn);
    }

    void refusedRequestCodeEndsTheProgram() {
        ClientRig rig(5);
        Window win(rig);
        QSignalSpy exit(&win.w, &TmainFrm::exitRequested);
        // Only the rig's clock moves; the login then ends in the time-error prompt and one exit
        // request.
        rig.clock.advanceSecs(20 * 60); // the PC's clock is off by twenty minutes
        loginAsDemo(win.w);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral(
                            "인증 오류입니다. PC 시간을 재설정해주세요. 프로그램을 종료합니다."),
                        QStringLiteral("오류"), Icon::Error));
        QCOMPARE(exit.size(), 1);
    }

    void logoutTwiceDoesNothingTheSecondTime() {
        ClientRig rig(120);
        Window win(rig);
        loginAsDemo(win.w);
        QVERIFY(win.w.mainViewShown());
        QSignalSpy out(&win.w.loginFlow(), &LoginFlow::loggedOut);

        // No queued answer counts as Cancel, so the main view stays and loggedOut is not emitted.
        win.w.askLogout(); // Cancel (no queued answer)
        QCOMPARE(rig.prompter.last(),
                 P::question(QStringLiteral("로그아웃 하시겠습니까?"), QStringLiteral("로그아웃")));
        QVERIFY(win.w.mainViewShown());

        // Queues one OK, used by the next question only.
        rig.prompter.answerOk();
        win.w.askLogout();
        QCOMPARE(out.size(), 1);
        QVERIFY(win.w.loginViewShown());
        QCOMPARE(win.w.size(), LoginView::kSize);
        QVERIFY(rig.session.officeId.isEmpty());
        // Logout resets the session: office id emptied, list mode 0, no customer rows, filter
        // buttons without counts, and every listed timer stopped.
        QCOMPARE(rig.session.listMode, 0);
        QCOMPARE(win.customersTab()->model().rowCount(), 0);
        QCOMPARE(child<QPushButton>(win.w, "filterAll")->text(), QStringLiteral("전체"));
        QCOMPARE(child<QPushButton>(win.w, "filterMine")->text(), QStringLiteral("내거래처"));
        for (const char *t : {"t_alrim", "i_connect", "t_loading", "t_inner", "t_delete"})
            QVERIFY2(!win.timer(QString::fromLatin1(t)).isActive(), t);

        // Calling logout directly while already logged out emits loggedOut no more, so the count
        // stays at one.
        win.w.logout();
        QCOMPARE(out.size(), 1);
    }

    void closingKeepsTheSessionInTheTray() {
        ClientRig rig(5);
        Window win(rig);
        loginAsDemo(win.w);
        // Without a tray the window cannot come back from hiding: it is only minimised.
        win.w.trayAvailable = [] { return false; };
        win.w.close();
        QVERIFY(win.w.isVisible());
        QVERIFY(win.w.isMinimized());
        win.w.showAndRestore();
        win.w.trayAvailable = [] { return true; };
        // With a tray, close only hides: the session stays logged in and t_alrim keeps running.
        win.w.close();
        QVERIFY(!win.w.isVisible());
        QVERIFY(rig.session.loggedIn);
        QVERIFY(win.timer(QStringLiteral("t_alrim")).isActive());
        // The tray menu's first action is the exit action, which exitAsksFirst triggers.
        QCOMPARE(win.w.trayMenu()->actions().first()->text(), QStringLiteral("종료하기"));
        QCOMPARE(win.w.trayIcon()->toolTip(), QStringLiteral("Tandrivox"));
        // Showing it again from the tray (a click or a double click; the menu's own click
        // shows nothing) never logs in again.
        const qint64 before = rig.sim.journal().lastSeq();
        // A Context activation opens the menu and does not show the window.
        Q_EMIT win.w.trayIcon()->activated(QSystemTrayIcon::Context);
        QVERIFY(!win.w.isVisible());
        // For each of these two reasons the window is hidden first, so the activation alone must
        // show it again.
        for (const auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick}) {
            win.w.close();
            QVERIFY(!win.w.isVisible());
            Q_EMIT win.w.trayIcon()->activated(reason);
            QVERIFY(win.w.isVisible());
        }
        // None of the hide and show cycles sent a login request.
        QVERIFY(!rig.kindsSince(before).contains(QStringLiteral("login")));
    }

    void exitAsksFirst() {
        ClientRig rig(5);
        Window win(rig);
        QSignalSpy exit(&win.w, &TmainFrm::exitRequested);
        // With no queued answer the question counts as Cancel, so no exit is requested.
        win.w.askExit();
        QCOMPARE(rig.prompter.last(), P::question(QStringLiteral("프로그램을 종료 하시겠습니까?"),
                                                  QStringLiteral("종료")));
        QCOMPARE(exit.size(), 0);
        rig.prompter.answerOk();
        // The queued OK answers the question asked by this tray action, which then requests the
        // exit and hides the tray icon.
        win.w.trayMenu()->actions().first()->trigger();
        QCOMPARE(exit.size(), 1);
        QVERIFY(!win.w.trayIcon()->isVisible());
        // The login view's exit button ends without asking.
        QTest::mouseClick(child<QPushButton>(win.w, "exitButton"), Qt::LeftButton);
        // The count reaches two without another question being answered.
        QCOMPARE(exit.size(), 2);
    }

    // All three credentials plus autologin "1" are stored before the window starts, so showing it
    // logs in without a click.
    void automaticLogin() {
        ClientRig rig(5);
        rig.loginKey.setValue(QStringLiteral("tel"), QStringLiteral("0212345678"));
        rig.loginKey.setValue(QStringLiteral("id"), QStringLiteral("demo"));
        rig.loginKey.setValue(QStringLiteral("pw"),
                              scrambler::scramble(QStringLiteral("demo1234")));
        rig.loginKey.setValue(QStringLiteral("autologin"), QStringLiteral("1"));
        Window win(rig);
        QVERIFY(child<QCheckBox>(win.w, "autoLoginCheck")->isChecked());
        // The automatic login finishes after the show returns, so the test polls for the session.
        QTRY_VERIFY(rig.session.loggedIn);
        QVERIFY(win.w.mainViewShown());
        QCOMPARE(rig.sim.journal().withKind(QStringLiteral("login")).size(), 1);
        win.w.hide();
        win.w.show();
        // Gives any login queued by showing again a chance to run before the count is checked
        // again.
        QTest::qWait(50);
        QCOMPARE(rig.sim.journal().withKind(QStringLiteral("login")).size(), 1);
    }

    void secondStartNotice() {
        ClientRig rig(5);
        Window win(rig);
        win.w.hide();
        // A notice other than the one expected is ignored: the hidden window stays hidden and
        // nothing is prompted.
        win.w.onNotice("something else");
        QVERIFY(!win.w.isVisible());
        QVERIFY(rig.prompter.prompts().isEmpty());
        // The length 6 takes the terminating zero of "Mutex" along, so the notice matches only
        // with that zero byte included.
        win.w.onNotice(QByteArray("Mutex", 6));
        QVERIFY(win.w.isVisible());
        QCOMPARE(rig.prompter.prompts(),
                 QList<P::Prompt>{P::msg(
                     QStringLiteral(
                         "중복실행을 시도하셨습니다.\r\n재실행을 하실 경우 하단 트레이아이콘에서 "
                         "프로그램을\r\n종료하시고 재실행해 주세요"),
                     QStringLiteral("알림"))});
    }

    void sessionAndPowerEvents() {
        ClientRig rig(5);
        Window win(rig);
        loginAsDemo(win.w);
        QSignalSpy exit(&win.w, &TmainFrm::exitRequested);
        // Both calls pass 2 as the second argument; the log shows 7 named and 42 as unknown, and
        // neither ends the session.
        win.w.onSessionChange(7, 2);
        win.w.onSessionChange(42, 2);
        QCOMPARE(win.w.sessionLog(), strs({"WTS_SESSION_LOCK 2", "WTS_Unknown 2"}));
        QVERIFY(rig.session.loggedIn);

        win.w.hide();
        // A suspend query logs out and brings the window back showing the login view, even from
        // hidden.
        win.w.onSuspendQuery();
        QVERIFY(!rig.session.loggedIn);
        QVERIFY(win.w.isVisible());
        QVERIFY(win.w.loginViewShown());

        // The login fields still hold the demo account, so one click logs in again.
        clickLogin(win.w);
        QVERIFY(rig.session.loggedIn);
        // Unlike 7 and 42, this code ends the session, prompts the user to restart and requests
        // one exit.
        win.w.onSessionChange(3, 2);
        QVERIFY(!rig.session.loggedIn);
        QCOMPARE(
            rig.prompter.last(),
            P::msg(QStringLiteral("Tandrivox의 연결이 종료되었습니다. 프로그램을 재시작해 주세요"),
                   QStringLiteral("알림"), Icon::Error));
        QCOMPARE(exit.size(), 1);
    }

    void firstActivationChecksTheSharedFolder() {
        ClientRig rig(5);
        // serverpath points to a folder that does not exist, so the shared-folder check must fail.
        rig.settings.write(QStringLiteral("serverpath"), rig.app.file(QStringLiteral("gone")));
        Window win(rig);
        win.w.activateWindow();
        // The check runs after the first activation without blocking, so the test polls
        // firstActivationDone before reading prompts.
        QTRY_VERIFY(rig.session.firstActivationDone);
        QCOMPARE(rig.prompter.prompts(),
                 QList<P::Prompt>{
                     P::msg(QStringLiteral("공유폴더와 연결이 종료되었습니다. 다시 연결해주세요."),
                            QStringLiteral("오류"), Icon::Error)});
    }

    void aShareReachedThroughItsDriveIsThere() {
        ClientRig rig(5);
        const QString mounted = rig.app.file(QStringLiteral("k"));
        QVERIFY(QDir().mkpath(mounted));
        rig.drives.mounted.insert(QStringLiteral("\\\\nas\\record"), mounted);
        // The stored path has a trailing blank: "\\nas\record " is looked up as "\\nas\record",
        // the key of the mounted entry, so the share counts as reachable.
        rig.settings.write(QStringLiteral("serverpath"), QStringLiteral("\\\\nas\\record "));
        Window win(rig);
        win.w.activateWindow();
        QTRY_VERIFY(rig.session.firstActivationDone);
        QCOMPARE(rig.drives.asked, QStringList{QStringLiteral("\\\\nas\\record")});
        QVERIFY(rig.prompter.prompts().isEmpty());
    }

    void settingsPanels() {
        ClientRig rig(5);
        Window win(rig);
        // Looked up afresh each time, since the settings page can be replaced when a panel is
        // opened.
        auto panel = [&] { return qobject_cast<SettingsPanel *>(win.w.settingsPage()); };
        // u_sk "1" selects the Skb panel, which has no innernumCheck.
        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("1"));
        QTest::mouseClick(child<ClickLabel>(win.w, "settingsLink"), Qt::LeftButton);
        QCOMPARE(panel()->kind(), SettingsPanel::Kind::Skb);
        QVERIFY(!panel()->findChild<QCheckBox *>(QStringLiteral("innernumCheck")));
        // The fake file dialog answers the folder button with this path and records its caption.
        rig.files.folder = QStringLiteral("/srv/record");
        QTest::mouseClick(panel()->findChild<QPushButton *>(QStringLiteral("folderButton")),
                          Qt::LeftButton);
        QCOMPARE(rig.files.captions, strs({"경로 선택"}));
        QCOMPARE(panel()->folderEdit()->text(), QStringLiteral("/srv/record"));
        panel()->findChild<QCheckBox *>(QStringLiteral("bootingCheck"))->setChecked(false);
        panel()->findChild<QCheckBox *>(QStringLiteral("busyCheck"))->setChecked(false);
        QTest::mouseClick(panel()->findChild<QPushButton *>(QStringLiteral("saveButton")),
                          Qt::LeftButton);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("저장이 완료되었습니다."), QStringLiteral("저장")));
        QVERIFY(!panel()->isVisible());
        QCOMPARE(rig.settings.read(QStringLiteral("serverpath")), QStringLiteral("/srv/record"));
        QCOMPARE(rig.settings.read(QStringLiteral("booting")), QStringLiteral("0"));
        QCOMPARE(rig.settings.read(QStringLiteral("chk_busy")), QStringLiteral("unchk"));
        // Saving with booting off removes the start entry even though none was ever written.
        QVERIFY(rig.desktop.calls.contains(
            QStringLiteral("setAutostart 0"))); // removed though never written

        rig.settings.write(QStringLiteral("u_sk"), QStringLiteral("0"));
        // With u_sk "0" the Lgu panel opens, and its innernumCheck reflects this stored "chk".
        rig.settings.write(QStringLiteral("innernum"), QStringLiteral("chk"));
        win.w.openSettings();
        SettingsPanel *lgu = panel();
        QCOMPARE(lgu->kind(), SettingsPanel::Kind::Lgu);
        QVERIFY(lgu->findChild<QCheckBox *>(QStringLiteral("innernumCheck"))->isChecked());
        QCOMPARE(lgu->findChild<QLineEdit *>(QStringLiteral("uplusPasswordEdit"))->text(),
                 QStringLiteral("zekvorn5!"));
        lgu->findChild<QLineEdit *>(QStringLiteral("uplusPasswordEdit"))
            ->setText(QStringLiteral("new+pw'1"));
        lgu->findChild<QCheckBox *>(QStringLiteral("innernumCheck"))->setChecked(false);
        lgu->findChild<QCheckBox *>(QStringLiteral("recordCheck"))->setChecked(false);
        lgu->findChild<QCheckBox *>(QStringLiteral("bootingCheck"))->setChecked(true);
        // Makes the autostart change fail with this text, which the panel shows as its error.
        rig.desktop.failAutostart = QStringLiteral("레지스트리에 쓸 수 없습니다.");
        QTest::mouseClick(lgu->findChild<QPushButton *>(QStringLiteral("saveButton")),
                          Qt::LeftButton);
        // The system's message; the panel stays open; what came before is written.
        QCOMPARE(rig.prompter.last(), P::msg(QStringLiteral("레지스트리에 쓸 수 없습니다."),
                                             QStringLiteral("오류"), Icon::Error));
        QVERIFY(lgu->isVisible());
        // The values saved before the autostart step are written anyway, and the session takes the
        // new telephony password at once.
        QCOMPARE(rig.settings.read(QStringLiteral("upluspass")), QStringLiteral("new+pw'1"));
        QCOMPARE(rig.session.telephonyPassword, QStringLiteral("new+pw'1"));
        // An unticked innernum is stored as an empty string, unlike busy, which is stored as
        // "unchk".
        QCOMPARE(rig.settings.read(QStringLiteral("innernum")), QString());
        QCOMPARE(rig.settings.read(QStringLiteral("record")), QStringLiteral("0"));
        // The digest is renewed for the new password during the same save.
        QCOMPARE(rig.settings.read(QStringLiteral("sha512")),
                 QString::fromLatin1(
                     QCryptographicHash::hash("new+pw'1", QCryptographicHash::Sha512).toHex()));
        // The main window's record check box follows the panel's.
        QVERIFY(!child<QCheckBox>(win.w, "recordCheck")->isChecked());
        rig.desktop.failAutostart.clear();
        QTest::mouseClick(lgu->findChild<QPushButton *>(QStringLiteral("saveButton")),
                          Qt::LeftButton);
        QVERIFY(rig.desktop.autostartOn);
        // Once the failure is cleared, saving again turns autostart on with the program's
        // executable as its command.
        QCOMPARE(rig.desktop.autostartCommand, rig.ctx.executable);
        QCOMPARE(rig.settings.read(QStringLiteral("booting")), QStringLiteral("1"));
        // The digest request failing leaves no digest of the previous password: the Centrex
        // services ask for the new one before they use it.
        const auto asked = [&] {
            return rig.sim.journal().withPath(QStringLiteral("/Tandrivox/get_sha.php")).size();
        };
        const auto before = asked();
        rig.sim.server().route(
            QStringLiteral("/Tandrivox/get_sha.php"),
            [](const officesim::Request &) { return officesim::Response::text("error", 500); });
        lgu->findChild<QLineEdit *>(QStringLiteral("uplusPasswordEdit"))
            ->setText(QStringLiteral("other"));
        QTest::mouseClick(lgu->findChild<QPushButton *>(QStringLiteral("saveButton")),
                          Qt::LeftButton);
        QCOMPARE(rig.settings.read(QStringLiteral("upluspass")), QStringLiteral("other"));
        // The failing save asked for a digest once and stored none, rather than keeping the old
        // password's.
        QCOMPARE(asked(), before + 1);
        QCOMPARE(rig.settings.read(QStringLiteral("sha512")), QString());
        rig.sim.server().route(
            QStringLiteral("/Tandrivox/get_sha.php"),
            [](const officesim::Request &) { return officesim::Response::text("d1g3st"); });
        // Using a Centrex service without a stored digest asks for it again first, so the count
        // reaches before + 2 and the request carries the new digest.
        rig.client.telephony().centrex().recordlist(1, QStringLiteral("0212345678"));
        QCOMPARE(asked(), before + 2);
        const auto lists = rig.sim.journal().withPath(QStringLiteral("/RestApi/recordlist"));
        QVERIFY(!lists.isEmpty());
        QVERIFY(lists.last().body.contains("&pass=d1g3st"));
        QCOMPARE(rig.settings.read(QStringLiteral("sha512")), QStringLiteral("d1g3st"));
    }

    void testPanelOnlyForTestOffices() {
        ClientRig rig(5);
        Window win(rig);
        loginAsDemo(win.w);
        // The demo office gets no test panel from a logo click.
        QTest::mouseClick(child<ClickLabel>(win.w, "logoPicture"), Qt::LeftButton);
        QVERIFY(!child<QWidget>(win.w, "testPanel")->isVisible());
        rig.prompter.answerOk();
        win.w.askLogout();
        // The test office has no customers, so the import dialog that opens would otherwise hold
        // up the login.
        rig.closeImportWhenShown(); // the test office has no customers
        fillLogin(win.w, QString::fromLatin1(officesim::Demo::kTestPhone),
                  QString::fromLatin1(officesim::Demo::kTestAccount),
                  QString::fromLatin1(officesim::Demo::kTestPassword));
        clickLogin(win.w);
        // On failure, prints every prompt text joined with '|'.
        QVERIFY2(rig.session.loggedIn, qPrintable(rig.prompter.texts().join(QLatin1Char('|'))));
        QTest::mouseClick(child<ClickLabel>(win.w, "logoPicture"), Qt::LeftButton);
        QVERIFY(child<QWidget>(win.w, "testPanel")->isVisible());
        QTest::keyClicks(child<QLineEdit>(win.w, "testNumberEdit"), QStringLiteral("0212345678"));
        // The call pop-up opens a tab for the number.
        rig.client.calls().setBrowserFactory(TitlePage::factory());
        QTest::mouseClick(child<QPushButton>(win.w, "testCallButton"), Qt::LeftButton);
        QVERIFY(!child<QWidget>(win.w, "testPanel")->isVisible());
        QVERIFY(rig.client.calls().callPopup());
        // The tab is named after the number dialled, 0212345678 shown as 02-1234-5678.
        QCOMPARE(rig.client.calls().callPopup()->tabs()->tabText(0),
                 QStringLiteral("02-1234-5678"));
    }

    void dialField() {
        ClientRig rig(5);
        Window win(rig);
        loginAsDemo(win.w);
        // Both the simulated line and the telephony fake must report a connection before dialling
        // means anything.
        QVERIFY(QTest::qWaitFor([&] {
            return rig.sim.server().line().loggedIn(QStringLiteral("0212345678")) &&
                   rig.lgu.IsConnected();
        }));
        auto *dial = child<PlaceholderEdit>(win.w, "dialEdit");
        // With the field empty, the call and SMS buttons show different messages.
        QTest::mouseClick(child<QPushButton>(win.w, "dialCallButton"), Qt::LeftButton);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("전화번호를 입력하세요."), QStringLiteral("알림")));
        QTest::mouseClick(child<QPushButton>(win.w, "dialSmsButton"), Qt::LeftButton);
        QCOMPARE(rig.prompter.last(),
                 P::msg(QStringLiteral("발신번호를 먼저 입력해주세요."), QStringLiteral("알림")));

        // Dashes and blanks between the digits: the digits alone are dialled, after asking.
        enter(dial, QStringLiteral(" 010-1234 5678 "));
        // No queued answer, so the call question is cancelled and nothing is dialled.
        QTest::mouseClick(child<QPushButton>(win.w, "dialCallButton"), Qt::LeftButton); // Cancel
        QCOMPARE(rig.prompter.last(),
                 P::question(QStringLiteral("통화를 하시겠습니까?"), QStringLiteral("전화걸기")));
        rig.prompter.answerOk();
        QTest::mouseClick(child<QPushButton>(win.w, "dialCallButton"), Qt::LeftButton);
        // Each command's first element is dropped before comparing; " 010-1234 5678 " is dialled
        // as 01012345678.
        QTRY_VERIFY(std::any_of(rig.sim.server().line().commands().cbegin(),
                                rig.sim.server().line().commands().cend(),
                                [](const QStringList &c) {
                                    return c.mid(1) == strs({"MAKECALL", "01012345678"});
                                }));
        // The SMS button opens the quick SMS dialog for the number.
        QTest::mouseClick(child<QPushButton>(win.w, "dialSmsButton"), Qt::LeftButton);
        Tsms1Frm *sms = rig.client.messaging().quickDialog();
        QVERIFY(sms->isVisible());
        // The quick SMS dialog gets the same digits-only number.
        QCOMPARE(sms->numbers(), strs({"01012345678"}));
        sms->reject();
    }

    void programAndDataFoldersApart() {
        // An installed program folder the user cannot write: what shipped is read from there,
        // everything the program writes goes to the application directory, and both agree.
        ClientRig rig(5);
        TempAppDir program(true, true), data(false, false);
        // The program folder and the data folder are separate, and the checks below show which
        // files go where.
        const AppFolders folders{program.path(), data.path()};
        Settings settings(AppPaths::settingsFile(folders.data, QStringLiteral("tandrivox")));
        Composition client({rig.prompter, rig.launcher, rig.clock, rig.files, rig.desktop,
                            rig.drives, rig.lgu, rig.fakeIms},
                           settings, rig.loginKey, rig.sim.hosts(), folders, rig.ctx.executable);
        TmainFrm &w = client.window();
        w.FormCreate();
        w.show();
        // hd.code is written to the data folder only.
        QVERIFY(QFile::exists(data.file(QStringLiteral("hd.code"))));
        QVERIFY(!QFile::exists(program.file(QStringLiteral("hd.code"))));
        QCOMPARE(child<ClickLabel>(w, "providerPicture")->picture(),
                 program.file(QStringLiteral("img/lgup.gif")));
        // Pictures come from the program folder and must actually load.
        QVERIFY(!child<ClickLabel>(w, "providerPicture")->pixmap().isNull());
        QVERIFY(QFile::exists(settings.path()));
        QVERIFY(settings.path().startsWith(data.path()));
        // The certificate path is resolved against the program folder, where the shipped certs
        // live.
        QCOMPARE(settings.hosts(folders.program).caFile,
                 program.file(QStringLiteral("certs/ca.pem")));
        client.service().report(QStringLiteral("mainFrm"), QStringLiteral("test"),
                                QStringLiteral("plain"));
        // The report writes exactly one file into the data folder's log directory and none under
        // the program folder.
        QVERIFY(QDir(data.file(QStringLiteral("log"))).entryList(QDir::Files).size() == 1);
        QVERIFY(!QFileInfo::exists(program.file(
            QStringLiteral("log/log_") + rig.clock.today().toString(QStringLiteral("yyyyMMdd")) +
            QStringLiteral(".txt"))));
    }

    void standardButtonsSpeakKorean() {
        // After the translations are installed, the standard dialog buttons show Korean texts.
        QVERIFY(installKoreanTranslations(*qApp));
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("확인"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("취소"));
    }

    // Without any display variables or a forced platform, --help must still finish within ten
    // seconds, exit 0 and print the usage line.
    void helpNeedsNoDisplay() {
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        client.setProcessEnvironment(env);
        client.start(QStringLiteral(TDX_BIN_DIR "/tandrivox"), {QStringLiteral("--help")});
        QVERIFY(client.waitForFinished(10000));
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
        QVERIFY(client.readAllStandardOutput().startsWith("usage: tandrivox"));
    }

    // A setting the program never reads (a typing error) is refused with the names it knows,
    // and nothing of the command is stored.
    void unknownSettingIsRefused() {
        QProcess client;
        client.start(QStringLiteral(TDX_BIN_DIR "/tandrivox"),
                     {QStringLiteral("--setting"), QStringLiteral("u_sk=1"),
                      QStringLiteral("--setting"), QStringLiteral("service_htps=http://x")});
        QVERIFY(client.waitForFinished(10000));
        // The first known setting is valid but nothing is printed on stdout, and the exit code is
        // 2.
        QCOMPARE(client.exitCode(), 2);
        const QString err = QString::fromUtf8(client.readAllStandardError());
        // The error names the unknown setting first and then lists every name from
        // Settings::knownNames.
        QVERIFY2(err.startsWith(QStringLiteral("unknown setting service_htps;")), qPrintable(err));
        for (const QString &name : Settings::knownNames())
            QVERIFY2(err.contains(name), qPrintable(name));
        QVERIFY(client.readAllStandardOutput().isEmpty()); // not even the known one was set
    }

    void filesWrittenAreTheUsersOnly() {
        // A portable install: the program writes beside itself.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A copy of the binary in a temporary folder, so the ini it writes lands beside it.
        const QString exe = dir.filePath(QStringLiteral("tandrivox"));
        QVERIFY(QFile::copy(QStringLiteral(TDX_BIN_DIR "/tandrivox"), exe));
        QProcess client;
        client.start(exe, {QStringLiteral("--setting"), QStringLiteral("u_sk=0")});
        QVERIFY(client.waitForFinished(10000));
        QCOMPARE(client.exitCode(), 0);
        const QFileInfo ini(dir.filePath(QStringLiteral("tandrivox.ini")));
        QVERIFY(ini.exists());
        // Masks off owner read and write; any other bit left, for group, others or execute, makes
        // the comparison fail.
        QCOMPARE(ini.permissions() &
                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                 QFile::Permissions());
    }

    void webLinksOpenInTheBrowser() {
        ClientRig rig(5);
        Window win(rig);
        QTest::mouseClick(child<ClickLabel>(win.w, "findLink"), Qt::LeftButton);
        // Before login the link opens the plain http base with a fixed query.
        QCOMPARE(rig.launcher.calls().last().target,
                 rig.sim.httpBase() + QStringLiteral("/?Tandrivox=1"));
        loginAsDemo(win.w);
        QTest::mouseClick(child<ClickLabel>(win.w, "workHistoryLink"), Qt::LeftButton);
        // After login the link carries the account id and its scrambled password in the query.
        QCOMPARE(
            rig.launcher.calls().last().target,
            rig.sim.httpsBase() +
                QStringLiteral("/hp_admin/login_app.php?mode=LOGIN_ACTION&user_id=demo&user_pwd=") +
                scrambler::scramble(QStringLiteral("demo1234")) +
                QStringLiteral("&return_url=/hp_admin/main.php?class=wemblorx@tab=work_history"));
    }
};

// Runs every private slot; each _data slot feeds its namesake one row at a time.
QTEST_MAIN(TestMainFrm)
#include "tst_mainfrm.moc"
