/*
 * Runs the login against the office web service and the logout that undoes it, driving the login
 * window and the view state as it goes. login() refuses re-entry and turns any exception from
 * run() into a Failed outcome. run() checks the fields, sends the login request and reads its
 * answer, stores what the answer and the user's choices ask for, and then runs the features'
 * LoginSteps in a fixed order. Only at its very end does it tell each participant that the session
 * started. logout() clears the session and tells the participants, in the order they joined.
 */
#include "session/loginflow.h"

#include "service/catalogue.h"
#include "service/scrambler.h"
#include "session/appcontext.h"
#include "session/feature.h"
#include "session/noticeboard.h"
#include "session/viewstate.h"

namespace tdx {

LoginFlow::LoginFlow(AppContext &ctx, ViewState &view, LoginWindow &window, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_view(view), m_window(window) {}

// Busy covers both a login still running and one that already opened the session, so a second
// click does nothing.
LoginFlow::Outcome LoginFlow::login(const Input &input) {
    if (m_running || m_ctx.session.loggedIn)
        return Outcome::Busy;
    m_running = true;
    Outcome outcome = Outcome::Failed;
    // An exception from anywhere in run() lands here. The notice and the loading indicator are
    // cleared and the window comes back. If run() had already set loggedIn, the half-open session
    // is closed before the failure is reported.
    try {
        outcome = run(input);
    } catch (const std::exception &e) {
        endAttempt();
        m_window.showAndRestore();
        m_running = false;
        logout();
        m_ctx.mainFrm().fail(QStringLiteral("login"), QString::fromUtf8(e.what()));
        outcome = Outcome::Failed;
    }
    // Cleared before loggedIn is emitted, so a handler of that signal sees running() as false.
    m_running = false;
    if (outcome == Outcome::LoggedIn)
        Q_EMIT loggedIn();
    return outcome;
}

// Takes back the three visible steps run() takes before it sends the request.
void LoginFlow::endAttempt() {
    m_window.showLoginNotice(false);
    m_view.hideLoading();
    m_view.set_state(true);
}

LoginFlow::Outcome LoginFlow::run(const Input &in) {
    Settings &settings = m_ctx.settings;
    Prompter &prompter = m_ctx.prompter;
    const QString error = QStringLiteral("오류");
    m_view.setAllIncomingCalls(settings.allIncomingCalls());

    const std::pair<const QString *, LoginWindow::Field> required[] = {
        {&in.phone, LoginWindow::Field::Phone},
        {&in.id, LoginWindow::Field::Id},
        {&in.password, LoginWindow::Field::Password}};
    const QString messages[] = {QStringLiteral("전화번호를 입력하세요."),
                                QStringLiteral("아이디를  입력하세요."),
                                QStringLiteral("비밀번호를  입력하세요.")};
    // The fields are checked in the order phone, id, password. Only the first empty one is
    // reported and focused, and a field of spaces counts as empty.
    for (int i = 0; i < 3; ++i) {
        if (required[i].first->trimmed().isEmpty()) {
            prompter.message(messages[i], error, Prompter::Icon::Warning);
            m_window.focusField(required[i].second);
            return Outcome::FieldMissing;
        }
    }
    Session &session = m_ctx.session;
    // The phone and the id are kept trimmed; the password is kept exactly as typed.
    session.officePhone = in.phone.trimmed();
    session.accountId = in.id.trimmed();
    session.password = in.password;

    m_view.set_state(false);
    m_view.showLoading();
    m_window.showLoginNotice(true);
    const ResponseTable answer = m_ctx.service.send(operation(QStringLiteral("login")),
                                                    {{QStringLiteral("passwd"), session.password}});
    // A success needs its office id: a row that says "1" and carries nothing is no login.
    const bool success = answer.rowCount() == 1 && answer.value(0, 0) == QLatin1String("1") &&
                         !answer.value(0, 1).trimmed().isEmpty();
    // Zero rows, or a single "1" row without an office id, counts as no answer. Any other first
    // value falls through to the refusal below, with the second column as its code.
    if (answer.rowCount() == 0 ||
        (answer.rowCount() == 1 && answer.value(0, 0) == QLatin1String("1") && !success)) {
        endAttempt();
        // When the request itself failed, the user also learns what to do about it, in the
        // words of the service notice.
        QString text = QStringLiteral("로그인 실패 다시 시도하세요..");
        const HttpReply::Failure why = m_ctx.service.lastFailure();
        // The service's hint is added only when nothing came back and the request itself recorded
        // a failure.
        if (answer.rowCount() == 0 && why != HttpReply::Failure::None)
            text += QLatin1Char('\n') + NoticeBoard::serviceHint(why);
        prompter.message(text, error, Prompter::Icon::Warning);
        return Outcome::NoAnswer;
    }
    // Only the code "fail_input" tells the user anything. For example, a row ("0", "fail_input")
    // gets the check-your-fields message, and ("0", "other") returns Refused silently.
    if (!success) {
        const QString code = answer.value(0, 1);
        endAttempt();
        if (code == QLatin1String("fail_input"))
            prompter.message(QStringLiteral("아이디와 비밀번호, 전화번호를 다시 확인하세요."),
                             error, Prompter::Icon::Error);
        return Outcome::Refused;
    }
    session.officeId = answer.value(0, 1);
    settings.write(QStringLiteral("skb_id"), answer.value(0, 2));

    LoginKey &key = m_ctx.loginKey;
    // The phone, the id and the scrambled password are remembered only with "save" checked;
    // otherwise the three are blanked.
    if (in.save) {
        key.setValue(QStringLiteral("tel"), session.officePhone);
        key.setValue(QStringLiteral("id"), session.accountId);
        key.setValue(QStringLiteral("pw"), scrambler::scramble(session.password));
    } else {
        for (const char *name : {"tel", "id", "pw"})
            key.setValue(QString::fromLatin1(name), QString());
        key.setValue(QStringLiteral("autologin"), QStringLiteral("0"));
    }
    // Written after the branch, so the checkbox alone decides the stored value in both cases.
    key.setValue(QStringLiteral("autologin"),
                 in.autoLogin ? QStringLiteral("1") : QStringLiteral("0"));

    // A step that is not given counts as Ok.
    const LoginSteps::User user = steps.loadUser ? steps.loadUser() : LoginSteps::User::Ok;
    if (user == LoginSteps::User::NoEmployee) {
        m_view.hideLoading();
        prompter.message(QStringLiteral("직원정보(전화번호)가 등록되지 않았습니다. 관리자 "
                                        "화면에서 등록하세요."),
                         error, Prompter::Icon::Error);
        prompter.message(QStringLiteral("프로그램을 종료됩니다."), error, Prompter::Icon::Error);
        session.loggedIn = true; // the logout below acts on this half-open session
        logout();
        return Outcome::Exit;
    }
    if (user == LoginSteps::User::CertificateDenied) {
        m_view.hideLoading();
        prompter.message(QString::fromUtf16(kCertificateDenied), error, Prompter::Icon::Error);
        return Outcome::Exit;
    }

    // An empty first page does not stop the login. The user is told, the import runs when it is
    // given, and the sequence goes on.
    if (steps.loadFirstPage && !steps.loadFirstPage()) {
        m_view.hideLoading();
        prompter.message(
            QStringLiteral("거래처가 등록되지 않았습니다. 거래처 등록 화면에서 등록하세요."), error,
            Prompter::Icon::Error);
        if (steps.importCustomers)
            steps.importCustomers();
    }

    // From here on, a failure finds the session open, so logout() acts on it.
    session.loggedIn = true;
    settings.write(QStringLiteral("id"), session.accountId);
    // The service password is not kept at rest: nothing reads it back.
    settings.write(QStringLiteral("pw"), QString());
    settings.write(QStringLiteral("tel"), session.officePhone);

    // The "up" marker written afterwards keeps later logins from sending this again. It is written
    // without looking at the answer.
    if (settings.read(QStringLiteral("up")).isEmpty()) {
        m_ctx.service.send(
            operation(QStringLiteral("upluspw")),
            {{QStringLiteral("u_id"), session.accountId.trimmed()},
             {QStringLiteral("pw"), scrambler::scramble(session.telephonyPassword)}});
        settings.write(QStringLiteral("up"), QStringLiteral("1"));
    }

    if (steps.loadReminders)
        steps.loadReminders();

    // A telephony failure is caught here rather than in login(). It closes the session through
    // logout(), which shows the login view, and returns its own outcome.
    try {
        if (steps.telephonyLogin)
            steps.telephonyLogin();
    } catch (const std::exception &e) {
        m_ctx.mainFrm().fail(QStringLiteral("uplus_login"), QString::fromUtf8(e.what()));
        m_view.hideLoading();
        prompter.message(QStringLiteral("uplus api 접속에 실패하였습니다. 다시 시도하세요."), error,
                         Prompter::Icon::Error);
        logout();
        m_window.showLoginNotice(false);
        m_view.set_state(true);
        return Outcome::TelephonyFailed;
    }

    m_ctx.service.delete_logs(90);

    m_window.showLoginNotice(false);
    m_window.showMainView();
    m_view.setAutoRecord(settings.autoRecord());
    m_view.set_state(true);
    m_view.hideLoading();
    // Renewal is asked only with auto-record off, and only when both the check and the window step
    // are given.
    if (!m_view.autoRecord() && steps.passwordRenewalDue && steps.passwordRenewalDue() &&
        steps.openPasswordWindow)
        steps.openPasswordWindow();
    // Participants start last, after the main view shows, in the order they joined.
    for (Feature &p : m_participants)
        p.sessionStarted();
    return Outcome::LoggedIn;
}

// On a failure it returns false without emitting loggedOut. loggedIn is already false by then, so
// a later call returns true at once.
bool LoginFlow::logout() {
    Session &session = m_ctx.session;
    if (!session.loggedIn)
        return true;
    try {
        // The flags are cleared before the participants are told, so any of them that looks sees
        // the session closed; the list mode goes back to all customers.
        session.listMode = 0;
        session.loggedIn = false;
        session.officeId.clear();
        for (Feature &p : m_participants)
            p.sessionEnded();
        m_view.hideLoading();
        m_window.showLoginView();
    } catch (const std::exception &e) {
        m_ctx.mainFrm().fail(QStringLiteral("logout"), QString::fromUtf8(e.what()));
        return false;
    }
    Q_EMIT loggedOut();
    return true;
}

} // namespace tdx
