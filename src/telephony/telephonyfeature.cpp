#include "telephony/telephonyfeature.h"

#include "platform/web/webenginebrowser.h"
#include "service/request.h"
#include "session/appcontext.h"
#include "telephony/adduserfrm.h"
#include "telephony/centrexfrm.h"
#include "telephony/core/telephonydigest.h"
#include "telephony/pwfrm.h"
#include "telephony/settingspanel.h"

#include <QDialog>
#include <QFileInfo>

namespace tdx {

TelephonyFeature::TelephonyFeature(AppContext &ctx, LguControl &lgu, ImsLibrary &ims, Uses uses,
                                   QObject *parent)
    : QObject(parent), m_ctx(ctx), m_uses(uses), m_uplusConnect(makeTimer("uplus_connect", 3000)),
      m_iConnect(makeTimer("i_connect", 30000)), m_event(makeTimer("t_event", 100)),
      m_inner(makeTimer("t_inner", 5000)), m_startRecord(makeTimer("t_startrecord", 1000)),
      m_stopRecord(makeTimer("t_stoprecord", 5000)), m_chkCentrex(makeTimer("t_chkCentrex", 3000)),
      m_openCentrex(makeTimer("t_openCentrex", 1000)),
      m_retryCentrex(makeTimer("t_retryCentrex", kCentrexRetryMs)),
      m_session(
          ctx, lgu, ims, {*m_uplusConnect, *m_iConnect, *m_event},
          [this, &ims](const QString &phone) -> std::optional<TelephonySession::Registration> {
              TadduserFrm window(m_ctx, ims, m_dialogParent);
              window.setPhone(phone);
              window.exec();
              // A user registered in the window is registered, whichever button closed it.
              if (!window.registered())
                  return std::nullopt;
              return TelephonySession::Registration{window.newId(), window.registeredPhone()};
          },
          this),
      m_call(uses.call),
      m_handler(ctx, m_session, m_call, {uses.callers, uses.notifications}, *m_inner),
      m_ims(ctx, m_session, m_call, m_handler), m_centrex(ctx), m_recorder(ctx, m_call, m_centrex),
      m_recordingTrigger(m_call, ctx.settings, *m_startRecord, *m_stopRecord),
      m_browsers([&ctx](QWidget *parent) -> EmbeddedBrowser * {
          return WebEngineBrowser::create(parent, ctx.hosts().trustedCertificates());
      }) {
    m_openCentrex->setSingleShot(true);
    connect(m_openCentrex, &QTimer::timeout, this, [this] {
        // The Centrex site records LG U+ lines only: an SK Broadband office has no login there.
        if (m_ctx.view.autoRecord() && !m_ctx.settings.skBroadband())
            openCentrexSession();
    });
    m_retryCentrex->setSingleShot(true);
    connect(m_retryCentrex, &QTimer::timeout, this, [this] {
        if (m_ctx.view.autoRecord() && !m_ctx.settings.skBroadband())
            openCentrexSession();
    });
    connect(m_chkCentrex, &QTimer::timeout, this, [this] {
        // Told while the web session waits for a login the recordings need. While the site cannot
        // be reached, the notice says that instead until it answers.
        if (m_centrexUnreachable)
            return;
        if (m_centrexFrm && m_centrexFrm->loginState() == QLatin1String("logout") &&
            m_ctx.view.autoRecord())
            m_ctx.notices.show(NoticeBoard::Notice::Centrex, QStringLiteral("u+로그인 실패"),
                               QStringLiteral("좌측 u+로그인을 눌러서 로그인해주세요."));
        else
            m_ctx.notices.hide(NoticeBoard::Notice::Centrex);
    });
    connect(m_startRecord, &QTimer::timeout, this, [this] {
        m_startRecord->stop();
        m_recorder.t_startrecordTimer();
    });
    connect(m_stopRecord, &QTimer::timeout, this, [this] {
        m_stopRecord->stop();
        m_recorder.t_stoprecordTimer();
    });
    m_ims.setSaveRecording(
        [this](const QString &other, const QString &own, const QString &address, int direction) {
            m_recorder.saveSkb(other, own, address, direction);
        });
    passwordWindow = [this](const QString &phone) {
        TpwFrm window(m_ctx, phone, m_dialogParent);
        window.exec();
    };
    // The connectivity probe runs from the start.
    m_iConnect->start();
    // The login view's LG U+ picture: LG U+ serves the line from the next login on.
    connect(&ctx.view, &ViewState::lguChosen, this, &TelephonyFeature::chooseLgu);
}

TelephonyFeature::~TelephonyFeature() {
    delete m_centrexFrm;
    delete m_settingsPanel;
}

QList<LinkContribution> TelephonyFeature::links() {
    // The Centrex web login by hand (Label30Click).
    return {{LinkContribution::Place::Strip, 5, QStringLiteral("centrexLoginLink"),
             QStringLiteral("u+\r\n로그인"), [this](const LinkClick &) { manualCentrexLogin(); }}};
}

QList<SettingsContribution> TelephonyFeature::settingsPages() {
    return {{[this](QWidget *parent) -> QWidget * {
        // The panel of the provider the installation uses, built anew when that changed.
        const auto kind =
            m_ctx.settings.skBroadband() ? SettingsPanel::Kind::Skb : SettingsPanel::Kind::Lgu;
        if (!m_settingsPanel || m_settingsPanel->kind() != kind) {
            delete m_settingsPanel;
            m_settingsPanel = new SettingsPanel(m_ctx, kind, parent);
        }
        m_settingsPanel->load();
        return m_settingsPanel;
    }}};
}

void TelephonyFeature::windowCreated(QWidget &window) {
    // Modal windows (registration, password) open over the main window.
    m_dialogParent = &window;
    Settings &s = m_ctx.settings;
    QString password = s.telephonyPassword();
    if (password.isEmpty()) {
        password = QString::fromLatin1(digest::kDefaultPassword);
        s.write(QStringLiteral("upluspass"), password);
    }
    m_ctx.session.telephonyPassword = password;
    // A failed request leaves it for the Centrex services to ask again.
    if (s.telephonyDigest().isEmpty())
        digest::refresh(m_ctx.hosts(), s, password);
}

void TelephonyFeature::windowShown() {
    Settings &s = m_ctx.settings;
    m_ctx.view.setProvider(selectProvider());
    if (s.read(QStringLiteral("chk_busy")).isEmpty())
        s.write(QStringLiteral("chk_busy"), QStringLiteral("chk"));
    if (s.telephonyPassword().isEmpty())
        s.write(QStringLiteral("upluspass"), m_ctx.session.telephonyPassword);
    if (std::exchange(m_shown, true))
        return;
    // The first show: recording and starting with the desktop are on until the user says no.
    for (const char *name : {"record", "booting"})
        if (s.read(QString::fromLatin1(name)).isEmpty())
            s.write(QString::fromLatin1(name), QStringLiteral("1"));
}

void TelephonyFeature::firstActivation() {
    // The shared folder as the recordings reach it (a share through its drive).
    const QString shared = recordShareRoot(m_ctx.settings, m_ctx.drives);
    if (!shared.isEmpty() && !QFileInfo(shared).isDir())
        m_ctx.prompter.message(
            QStringLiteral("공유폴더와 연결이 종료되었습니다. 다시 연결해주세요."),
            QStringLiteral("오류"), Prompter::Icon::Error);
}

void TelephonyFeature::windowRestored() {
    m_session.resetConnectivityFailures();
}

void TelephonyFeature::windowHidden() {
    hideCentrexWindow();
}

void TelephonyFeature::exiting(bool byUser) {
    // The tray menu's exit closes the SK Broadband library and keeps its log; every exit logs
    // the LG U+ control out.
    if (byUser && m_ctx.settings.skBroadband())
        m_session.close();
    m_session.logout();
}

void TelephonyFeature::shutdown() {
    m_shutDown = true;
    for (QTimer *t : findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        t->stop();
    // A fetch or a page wait may be running below this call: they end, and see why.
    m_recorder.shutdown();
    retireCentrexWindow();
    delete m_settingsPanel;
    m_session.logout();
}

QTimer *TelephonyFeature::makeTimer(const char *name, int interval) {
    auto *t = new QTimer(this);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    return t;
}

bool TelephonyFeature::selectProvider() {
    if (!m_ctx.settings.normaliseProvider())
        return false;
    m_event->start();
    // The library is given its key once: it refuses a second initialisation anyway.
    if (!m_libraryReady)
        m_libraryReady = m_session.initImsLibrary();
    return true;
}

void TelephonyFeature::chooseLgu() {
    m_ctx.settings.setSkBroadband(false);
    m_event->stop();
}

void TelephonyFeature::login() {
    m_session.login();
}

bool TelephonyFeature::passwordRenewalDue() {
    return m_session.chk_pass_1year().contains(QStringLiteral("비밀번호는 12개월 주기"));
}

void TelephonyFeature::openPasswordWindow() {
    if (passwordWindow)
        passwordWindow(m_ctx.session.officePhone);
}

void TelephonyFeature::dial(const QString &number) {
    m_session.dial(number);
}

void TelephonyFeature::transferCall(const QString &target) {
    if (m_ctx.settings.skBroadband())
        m_session.library().IMS_CallTransfer_Start(target, 0);
    else
        m_session.control().TransferCall(target);
}

void TelephonyFeature::stopCallRecording() {
    if (m_ctx.settings.skBroadband())
        m_session.library().IMS_TermRec_Stop();
}

void TelephonyFeature::sendPeerMessage(const QString &target, const QString &text) {
    if (!m_ctx.settings.skBroadband())
        m_session.control().SendPeerMsg(QStringLiteral("0"), QString(), target, text);
}

void TelephonyFeature::sendSms(const QString &numbers, const QString &message,
                               const LineActions::SmsDone &done) {
    if (m_ctx.settings.skBroadband()) {
        m_session.library().IMS_SendSms(numbers, message);
        if (done)
            done(true);
        return;
    }
    // TThreadSms: sent with the office phone as its sender, the text as the request values
    // encode it.
    m_centrex.sendSms(m_ctx.session.officePhone.trimmed(), numbers, encode_value(message),
                      [done](bool ok, const QString &) {
                          if (done)
                              done(ok);
                      });
}

void TelephonyFeature::sessionStarted() {
    m_openCentrex->start();
    m_chkCentrex->start();
    m_recorder.retryPending();
}

void TelephonyFeature::sessionEnded() {
    m_session.logout();
    for (QTimer *t : {m_startRecord, m_stopRecord, m_inner, m_iConnect, m_openCentrex, m_chkCentrex,
                      m_retryCentrex})
        t->stop();
    m_centrexUnreachable = false;
    m_centrexDelay = kCentrexRetryMs;
    m_ctx.notices.hide(NoticeBoard::Notice::Centrex);
}

TcentrexFrm *TelephonyFeature::centrexWindow() const {
    return m_centrexFrm;
}

void TelephonyFeature::retireCentrexWindow() {
    m_recorder.setWeb(nullptr);
    if (TcentrexFrm *old = m_centrexFrm)
        old->retire();
    m_centrexFrm = nullptr;
}

void TelephonyFeature::openCentrexSession() {
    if (m_shutDown)
        return;
    // A new window for every session: it replaces the one before for all later steps. The one
    // before may be waiting below this call (its page, a fetch through it): it is retired.
    retireCentrexWindow();
    const QPointer<TcentrexFrm> window = new TcentrexFrm(m_ctx, m_browsers, m_dialogParent);
    m_centrexFrm = window;
    m_recorder.setWeb(window);
    m_centrex.resetRetries();
    const QPointer<TelephonyFeature> alive(this);
    const bool reached = window->openSession();
    // Whatever ran during the wait (a new session, the exit) may have replaced the window or
    // ended the program: only the window still current has a say.
    if (!alive || m_shutDown || !window || m_centrexFrm != window)
        return;
    centrexReached(reached);
}

void TelephonyFeature::centrexReached(bool reached) {
    if (reached) {
        m_centrexDelay = kCentrexRetryMs;
        if (std::exchange(m_centrexUnreachable, false))
            m_ctx.notices.hide(NoticeBoard::Notice::Centrex);
        return;
    }
    // Told once; tried again later and later until the site answers or the session ends.
    if (!std::exchange(m_centrexUnreachable, true))
        m_ctx.notices.show(NoticeBoard::Notice::Centrex, QStringLiteral("u+로그인 실패"),
                           QStringLiteral("U+ 녹취 사이트에 연결할 수 없어 다시 연결하는 "
                                          "중입니다."));
    m_retryCentrex->start(m_centrexDelay);
    m_centrexDelay = qMin(m_centrexDelay * 2, kCentrexRetryMaxMs);
}

void TelephonyFeature::manualCentrexLogin() {
    if (m_shutDown)
        return;
    if (!m_centrexFrm) {
        m_centrexFrm = new TcentrexFrm(m_ctx, m_browsers, m_dialogParent);
        m_recorder.setWeb(m_centrexFrm);
    }
    m_centrexFrm->manualLogin();
}

void TelephonyFeature::hideCentrexWindow() {
    if (m_centrexFrm)
        m_centrexFrm->hide();
}

} // namespace tdx
