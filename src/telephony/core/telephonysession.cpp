#include "telephony/core/telephonysession.h"

#include "service/httpclient.h"
#include "service/release.h"
#include "service/textutil.h"
#include "session/appcontext.h"
#include "session/version.h"
#include "telephony/core/imsnames.h"
#include "telephony/core/providerconfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QTcpSocket>

namespace tdx {

using Notice = NoticeBoard::Notice;

TelephonySession::TelephonySession(AppContext &ctx, LguControl &lgu, ImsLibrary &ims, Timers timers,
                                   Register reg, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_lgu(lgu), m_ims(ims), m_timers(timers),
      m_register(std::move(reg)) {
    // A message box that a handler raises (an unreadable answer of the service) waits until the
    // queue is empty: the user reading it holds no event of the line.
    m_events.setRunScope([this] { m_ctx.prompter.hold(); }, [this] { m_ctx.prompter.release(); });
    // The control's events are handled one at a time, in the order they came.
    connect(&m_lgu, &LguControl::OnSendLoginResultEvent, this,
            [this](const QString &p) { m_events.post([this, p] { onLoginResult(p); }); });
    connect(&m_lgu, &LguControl::OnSendCmdErrorEvent, this,
            [this](const QString &n, const QString &v) {
                m_events.post([this, n, v] { onCommandError(n, v); });
            });
    connect(&m_lgu, &LguControl::OnSendNetworkErrorEvent, this,
            [this] { m_events.post([this] { onNetworkError(); }); });
    connect(&m_timers.uplusConnect, &QTimer::timeout, this, &TelephonySession::onReconnectTick);
    connect(&m_timers.tEvent, &QTimer::timeout, this, &TelephonySession::onImsPoll);
    connect(&m_timers.iConnect, &QTimer::timeout, this, &TelephonySession::probe);
    m_loginWatch.setSingleShot(true);
    m_loginWatch.setInterval(10000);
    connect(&m_loginWatch, &QTimer::timeout, this, [this] {
        // Shown only while the line has not answered, whichever provider serves it; its login
        // result hides it.
        m_ctx.notices.show(Notice::Telephony, QStringLiteral("전화서버연결 실패"),
                           QStringLiteral("전화서버에 연결하는 중입니다."));
    });
}

bool TelephonySession::skBroadband() const {
    return m_ctx.settings.skBroadband();
}

bool TelephonySession::initImsLibrary() {
    if (!m_ims.available()) {
        m_ctx.mainFrm().fail(QStringLiteral("IMS_Init"),
                             QStringLiteral("library: ") + m_ims.errorString());
        m_ctx.notices.show(Notice::Telephony, QStringLiteral("전화서버연결 실패"),
                           QStringLiteral("SK브로드밴드 연결 프로그램을 불러올 수 없습니다."));
        return false;
    }
    m_ims.IMS_Init(QString::fromLatin1(provider::kImsApplicationKey));
    return true;
}

void TelephonySession::login() {
    const QString sk = m_ctx.settings.read(QStringLiteral("u_sk"));
    const Session &s = m_ctx.session;
    if (sk == QLatin1String("0")) {
        m_lgu.preLoginSetting(40, 15);
        m_lgu.preLoginSetting(26, 15);
        m_failures = 0;
        m_lgu.Login(s.officePhone, s.telephonyPassword, QString());
        m_timers.iConnect.start();
        m_loginWatch.start();
        return;
    }
    if (sk != QLatin1String("1"))
        return;
    const QString suffix = QString::fromLatin1(provider::kSkbPasswordSuffix);
    const QString id = m_ctx.settings.read(QStringLiteral("skb_id"));
    if (!id.isEmpty() && id != QLatin1String("null")) {
        m_ims.IMS_Login(id, s.officePhone + suffix);
        m_loginWatch.start();
        return;
    }
    const std::optional<Registration> reg = m_register(s.officePhone);
    if (!reg) {
        m_ctx.notices.show(Notice::Telephony, QStringLiteral("전화서버연결 실패"));
        return;
    }
    const QString password = reg->phone + suffix;
    m_ims.IMS_Login(reg->id, password);
    m_loginWatch.start();
    m_ctx.service.send(operation(QStringLiteral("update_skb_id")),
                       {{QStringLiteral("u_id"), s.accountId},
                        {QStringLiteral("off_id"), s.officeId},
                        {QStringLiteral("skb_id"), reg->id},
                        {QStringLiteral("skb_pass"), password}});
}

void TelephonySession::logout() {
    m_loginWatch.stop();
    // A reconnect still due would log the closed session back in on the line.
    m_timers.uplusConnect.stop();
    m_lgu.Logout();
    // The next session's first command error is shown again.
    m_commandErrorShown = false;
}

void TelephonySession::close() {
    m_ims.IMS_Close();
    text::writeFile(QDir::current().filePath(QStringLiteral("memo3.txt")),
                    m_imsLog.join(QStringLiteral("\r\n")));
}

void TelephonySession::dial(const QString &number) {
    if (!skBroadband()) {
        m_lgu.MakeCall(number, QString(), QString());
        return;
    }
    const bool record = m_ctx.view.autoRecord();
    m_ims.IMS_ClickCall_Start(number, record ? 1 : 0, 1, 0);
}

QString TelephonySession::chk_pass_1year() {
    const Session &s = m_ctx.session;
    // The plain concatenation the Centrex page has always been sent (no "&" before the last two).
    const QByteArray body = "id=" + s.officePhone.toUtf8() +
                            "&pass=" + s.telephonyPassword.toUtf8() + "&page=1" +
                            "prefix=" + "proxyip=";
    const HttpReply reply =
        HttpClient(m_ctx.hosts())
            .post(m_ctx.hosts().centrexUrl(QStringLiteral("/premium/PHP/web_login.php")), body,
                  10000, {{"Content-Type", "application/x-www-form-urlencoded"}});
    if (!reply.ok) {
        m_ctx.mainFrm().fail(QStringLiteral("chk_pass_1year"), reply.error);
        return {};
    }
    return QString::fromUtf8(reply.body);
}

void TelephonySession::onLoginResult(const QString &payload) {
    m_loginWatch.stop();
    QString published;
    try {
        // The same question the update check asks.
        published = publishedVersion(m_ctx.hosts()).value_or(QString());
        const QString exten = text::keyValue(payload, QStringLiteral("EXTEN"));
        m_extension = exten.size() > 4 ? exten.right(4) : exten;
        m_failures = 0;
        m_ctx.mainFrm().report(QStringLiteral("LGUBaseOpenApi1SendLoginResultEvent"),
                               QStringLiteral("로그인 완료"));
    } catch (...) {
    }
    // A failed fetch counts as a difference, as it always did: the user is told to restart.
    if (published != QLatin1String(kVersionText))
        m_ctx.notices.show(Notice::Telephony, QStringLiteral("업데이트 필요"),
                           QStringLiteral("프로그램을 재시작 해주세요."));
    else
        m_ctx.notices.hide(Notice::Telephony);
}

void TelephonySession::onCommandError(const QString &, const QString &) {
    // The line answered: what it said is shown, not that it is still being reached.
    m_loginWatch.stop();
    m_ctx.mainFrm().guard(QStringLiteral("LGUBaseOpenApi1SendCmdErrorEvent"), [&] {
        if (m_commandErrorShown)
            return;
        m_commandErrorShown = true;
        m_ctx.notices.show(
            Notice::Telephony, QStringLiteral("U+서버연결 실패"),
            QStringLiteral("프로그램을 재시작하시거나 U+비밀번호를 다시 설정해주세요."));
    });
}

void TelephonySession::onNetworkError() {
    m_ctx.mainFrm().report(QStringLiteral("LGUBaseOpenApi1SendNetworkErrorEvent"),
                           QStringLiteral("except=|disconnect|"));
    // The user sees the line as down until it is back (the login result hides the notice).
    m_ctx.notices.show(Notice::Telephony, QStringLiteral("전화서버연결 실패"),
                       QStringLiteral("전화서버에 다시 연결하는 중입니다."));
    m_timers.uplusConnect.start();
}

void TelephonySession::onReconnectTick() {
    if (m_lgu.IsConnected())
        return;
    // One login per tick at most: the timer stops, and only another network error restarts it.
    m_timers.uplusConnect.stop();
    const Session &s = m_ctx.session;
    m_lgu.Login(s.officePhone, s.telephonyPassword, QString());
    m_ctx.mainFrm().report(QStringLiteral("uplus_connectTimer"),
                           QStringLiteral("except=|re_connect|"));
}

void TelephonySession::onImsPoll() {
    m_timers.tEvent.stop();
    // A handler waiting for the service keeps the window running, and the timer may be started
    // again meanwhile (the window restored from the tray): that tick waits for this cycle, which
    // starts the timer again when it ends.
    if (m_polling)
        return;
    m_polling = true;
    // Each tick takes what the library holds, a bounded batch at a time: a storm of events is
    // drained in a few ticks without holding the window longer than a moment.
    QElapsedTimer tick;
    tick.start();
    for (int n = 0; n < kPollBatch && tick.elapsed() < kPollBudgetMs; ++n) {
        bool got = false;
        m_ctx.mainFrm().guard(QStringLiteral("t_eventTimer"), [&] {
            ImsEvent e;
            if (!m_ims.IMS_GetEvent(e))
                return;
            got = true;
            logImsEvent(e);
            // Handled in turn with every other event of the line.
            m_events.post([this, e] {
                m_ctx.mainFrm().guard(QStringLiteral("t_eventTimer"), [&] {
                    if (e.service == 30 && e.evtType == 260) {
                        // The line answered: its own word replaces the time-out's.
                        m_loginWatch.stop();
                        if (e.result != 0)
                            m_ctx.notices.show(Notice::Telephony,
                                               QStringLiteral("전화서버연결 실패"));
                        else
                            m_ctx.notices.hide(Notice::Telephony);
                    }
                    Q_EMIT imsEvent(e);
                });
            });
        });
        if (!got)
            break;
    }
    m_polling = false;
    m_timers.tEvent.start();
}

void TelephonySession::logImsEvent(const ImsEvent &e) {
    const QDateTime now = m_ctx.clock.now();
    const QLocale locale = QLocale::system();
    m_imsLog << QStringLiteral("<API> IMS_GetEvent(pstEvt);");
    m_imsLog
        << QLatin1Char('[') + locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               locale.toString(now.time(), QLocale::LongFormat) + QStringLiteral("] [이벤트] ") +
               QStringLiteral("Service[%1-%2] ").arg(e.service).arg(ims::serviceName(e.service)) +
               QStringLiteral("EvtType[%1-%2] ").arg(e.evtType).arg(ims::eventName(e.evtType)) +
               QStringLiteral("Result[%1-%2] ").arg(e.result).arg(ims::resultName(e.result)) +
               QStringLiteral("Dn1[%1] Dn2[%2] ExtInfo[%3]").arg(e.dn1, e.dn2, e.extInfo);
}

void TelephonySession::probe() {
    // Whether the network reaches the office web service at all (the host the client needs
    // anyway): five misses in a row tell the user, the next success takes it back. The probe
    // never blocks the window: its outcome arrives later.
    auto *socket = new QTcpSocket(this);
    const QUrl service = m_ctx.hosts().serviceHttps;
    auto done = [this, socket](bool reached) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        // The notice goes with the first success after it, whatever reset the count meanwhile
        // (a restored window, a new login).
        if (reached) {
            if (m_probeNoticeShown)
                m_ctx.notices.serviceReachable(true, HttpReply::Failure::None);
            m_probeNoticeShown = false;
            m_failures = 0;
        } else if (++m_failures == 5) {
            m_ctx.notices.serviceReachable(false, HttpReply::Failure::Connection);
            m_probeNoticeShown = true;
        }
    };
    connect(socket, &QTcpSocket::connected, this, [done] { done(true); });
    connect(socket, &QTcpSocket::errorOccurred, this, [done] { done(false); });
    QTimer::singleShot(3000, socket, [socket, done] {
        if (socket->state() != QAbstractSocket::ConnectedState)
            done(false);
    });
    socket->connectToHost(service.host(), quint16(service.port(443)));
}

} // namespace tdx
