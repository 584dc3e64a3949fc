#pragma once

#include "session/feature.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace tdx {

struct AppContext;
class ViewState;

// What the login sequence asks of the window that shows it.
class LoginWindow {
public:
    enum class Field { Phone, Id, Password };
    virtual ~LoginWindow() = default;
    virtual void focusField(Field field) = 0;
    // "로그인 중입니다. 잠시만 기다려주세요." while the sequence runs.
    virtual void showLoginNotice(bool shown) = 0;
    virtual void showMainView() = 0;
    virtual void showLoginView() = 0;
    // The window comes back from the tray or from being minimised.
    virtual void showAndRestore() = 0;
};

// The steps of the login that belong to the features, filled in by the composition. A step that
// is not given is skipped.
struct LoginSteps {
    enum class User { Ok, NoEmployee, CertificateDenied };
    // "myname": the user record, the counters, the groups.
    std::function<User()> loadUser;
    // The customer list's first page (and its rows); false when it loaded nothing.
    std::function<bool()> loadFirstPage;
    // After an empty first page: the Excel import of the customer register.
    std::function<void()> importCustomers;
    // The reminders of the day.
    std::function<void()> loadReminders;
    // The telephony provider's login; throws when it cannot even be started.
    std::function<void()> telephonyLogin;
    // Whether the Centrex password is due for renewal (asked only with the auto-record box clear).
    std::function<bool()> passwordRenewalDue;
    std::function<void()> openPasswordWindow;
};

// The login sequence (Button2Click) and the logout, without any widget: the window gives the
// fields and shows what the outcome asks for.
class LoginFlow : public QObject {
    Q_OBJECT
public:
    struct Input {
        QString phone; // the fields as they stand: a shown placeholder counts as text
        QString id;
        QString password;
        bool save = false;      // "저장"
        bool autoLogin = false; // "자동로그인"
    };
    enum class Outcome {
        Busy,         // a login is already running, or the session is open
        FieldMissing, // a field was empty: the user was told
        NoAnswer,     // zero rows: "로그인 실패 다시 시도하세요.."
        Refused,      // the service refused (a failure code)
        TelephonyFailed,
        Failed, // an unexpected failure, reported with label "login"
        Exit,   // the service knows no employee or refused the request code
        LoggedIn,
    };

    // The service refused the request code: the program cannot go on (the login and the
    // customer list's refresh show it, then the program ends).
    static constexpr const char16_t *kCertificateDenied =
        u"인증 오류입니다. PC 시간을 재설정해주세요. 프로그램을 종료합니다.";

    LoginFlow(AppContext &ctx, ViewState &view, LoginWindow &window, QObject *parent = nullptr);

    LoginSteps steps;
    // The features start and stop their own timers and windows with the session, in the order
    // they joined.
    void addParticipant(Feature &feature) { m_participants.emplace_back(feature); }

    Outcome login(const Input &input);
    bool running() const { return m_running; }
    // Acts only while a session is open, so a second logout does nothing. False when a step
    // failed (reported with label "logout"); the caller then ends the program.
    bool logout();

Q_SIGNALS:
    void loggedIn();
    void loggedOut();

private:
    Outcome run(const Input &input);
    void endAttempt();

    AppContext &m_ctx;
    ViewState &m_view;
    LoginWindow &m_window;
    Features m_participants;
    bool m_running = false;
};

} // namespace tdx
