/*
 * Runs the notifications feature. Two timers drive it: one polls the unread count and the other
 * checks reminders. Call-state and view signals start and stop the count poll, and the feed tab's
 * signals lead back into feed reloads, entry opening, dialing and SMS. A reload clears the model,
 * fetches the answer into m_feedAnswer, builds the model with bounded retries, then marks the
 * shown entries read. The pop-up windows are made on first use and held in QPointer fields, which
 * go null when a window is deleted elsewhere. Most steps run inside guard calls, and a true result
 * is treated as success.
 */
#include "notifications/notificationsfeature.h"

#include "notifications/calendarfrm.h"
#include "notifications/core/reminders.h"
#include "notifications/feedtab.h"
#include "notifications/toasts.h"
#include "platform/web/webenginebrowser.h"
#include "service/catalogue.h"
#include "service/request.h"
#include "session/appcontext.h"
#include "session/pending.h"

#include <QListView>
#include <QWidget>

namespace tdx {

NotificationsFeature::NotificationsFeature(AppContext &ctx, Uses uses, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_uses(uses),
      m_browsers([&ctx](QWidget *parent) -> EmbeddedBrowser * {
          // The service's pages are trusted as its requests are: the hosts' CA besides the
          // system's.
          return WebEngineBrowser::create(parent, ctx.hosts().trustedCertificates());
      }),
      m_count(ctx.service, ctx.view.notificationCount()),
      m_reminders(ctx.launcher, ctx.file(QStringLiteral("calendar.txt")),
                  ctx.file(QStringLiteral("alrim.exe"))),
      m_alrim(new QTimer(this)), m_calendar(new QTimer(this)) {
    m_alrim->setObjectName(QStringLiteral("t_alrim"));
    m_alrim->setInterval(300000);
    m_calendar->setObjectName(QStringLiteral("t_calendar"));
    m_calendar->setInterval(10000);
    connect(m_alrim, &QTimer::timeout, this, &NotificationsFeature::refreshCount);
    connect(m_calendar, &QTimer::timeout, this, &NotificationsFeature::checkReminders);
    // Only the reminder timer starts here; the count timer waits for sessionStarted or for the
    // view being enabled in a session.
    m_calendar->start();
    connect(&uses.call, &CallState::ringing, this, [this](const QString &, int direction) {
        // Outgoing rings leave the count running; only an incoming one pauses it.
        if (direction == CallState::Incoming)
            pauseCount(true);
    });
    connect(&uses.call, &CallState::ended, this, [this] {
        // The alert is closed before the count resumes, and pauseCount(false) restarts the timer
        // only when a user is logged in.
        closeAlrim();
        pauseCount(false);
    });
    // The count runs while the main view takes input in a session (set_state).
    connect(&ctx.view, &ViewState::enabledChanged, this, [this](bool on) {
        if (!on)
            m_alrim->stop();
        else if (m_ctx.session.loggedIn)
            m_alrim->start();
    });
}

NotificationsFeature::~NotificationsFeature() {
    // shutdown may run twice; the QPointers are null after the first deletes, and deleting null
    // does nothing.
    shutdown();
}

QList<TabContribution> NotificationsFeature::tabs() {
    // The tab's reload callback calls reloadFeed() with its default markRead of true, unlike the
    // tab's own refresh button.
    return {{2, QStringLiteral("alrimTabButton"), QStringLiteral("알림관리"), 3,
             [this](QWidget *parent) { return createTab(parent); }, [this] { reloadFeed(); },
             &m_ctx.view.notificationCount()}};
}

QList<LinkContribution> NotificationsFeature::links() {
    return {{LinkContribution::Place::Strip, 4, QStringLiteral("calendarLink"),
             QStringLiteral("일정관리"), [this](const LinkClick &) { openCalendar(); }}};
}

void NotificationsFeature::shutdown() {
    // The timers stop before the pop-ups are deleted, so no timeout handler reaches a deleted
    // window.
    m_alrim->stop();
    m_calendar->stop();
    // The pop-ups are top-level widgets without a parent: they go with the feature.
    delete m_toast;
    delete m_ringing;
    delete m_sms;
    delete m_calendarFrm;
}

TnalrimFrm *NotificationsFeature::toast() const {
    return m_toast;
}
AlertFrm *NotificationsFeature::ringingAlert() const {
    return m_ringing;
}
AlertFrm *NotificationsFeature::smsAlert() const {
    return m_sms;
}
TcalendarFrm *NotificationsFeature::calendar() const {
    return m_calendarFrm;
}

FeedTab *NotificationsFeature::feedTab() const {
    return m_tab;
}

QWidget *NotificationsFeature::createTab(QWidget *parent) {
    // The tab shows m_feed itself, so setFeed and clear show in the view at once; m_tab is a
    // QPointer, so the null checks elsewhere cover a tab that was destroyed.
    m_tab = new FeedTab(m_ctx, m_feed, parent);
    // The refresh button reloads without marking anything read.
    connect(m_tab, &FeedTab::refreshRequested, this, [this] { reloadFeed(false); });
    connect(m_tab, &FeedTab::entryClicked, this, &NotificationsFeature::openEntry);
    connect(m_tab, &FeedTab::dialRequested, this,
            [this](const QString &number) { m_uses.line.dial(number); });
    connect(m_tab, &FeedTab::smsRequested, this,
            [this](const QString &number) { m_uses.messaging.quickSms(number); });
    return m_tab;
}

// ---------------------------------------------------------------- the feed

void NotificationsFeature::fetchFeed() {
    // A failed fetch leaves an empty answer: the feed shows empty and nothing is marked read.
    m_feedAnswer = m_ctx.service.send(operation(QStringLiteral("alrim")),
                                      {{QStringLiteral("u_num"), m_ctx.session.user.number}});
}

void NotificationsFeature::display_alrim_data() {
    // A feed that cannot be built is fetched and built again, twice at most; then it stays
    // empty.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Attempt 0 uses the answer the caller just fetched; attempts 1 and 2 fetch again, so
        // there are three builds at most.
        if (attempt > 0)
            fetchFeed();
        if (m_ctx.mainFrm().guard(QStringLiteral("display_alrim_data"), [&] {
                // Repaints are off while the model is rebuilt, so the view never draws a
                // half-built feed.
                if (m_tab)
                    m_tab->view()->setUpdatesEnabled(false);
                m_feed.setFeed(m_feedAnswer, m_count.unread());
                if (m_tab) {
                    m_tab->view()->setUpdatesEnabled(true);
                    m_tab->set_alrim_rs();
                }
            }))
            return;
        // The lambda may have failed before turning updates back on, so they are turned on here as
        // well.
        if (m_tab)
            m_tab->view()->setUpdatesEnabled(true);
        // The model is emptied after each failed build; after the third it stays that way.
        m_feed.clear();
    }
}

void NotificationsFeature::reloadFeed(bool markRead) {
    // With no session there is no user number to fetch for, so nothing happens.
    if (!m_ctx.session.loggedIn)
        return;
    {
        // The busy state lasts for the braced block, including the fetch, the rebuild and the
        // marking.
        BusyScope busy(m_ctx.view, BusyScope::Loading::Shown);
        // A failure while clearing is reported to the user, but the fetch and rebuild still go on.
        if (!m_ctx.mainFrm().guard(QStringLiteral("remove_alrim_control"), [&] {
                m_feed.clear();
                if (m_tab)
                    m_tab->taskPanel()->hide();
            }))
            m_ctx.prompter.message(
                QStringLiteral("화면갱신중 오류가 발생하였습니다. 관리자에게 문의하세요."),
                QStringLiteral("오류"), Prompter::Icon::Error);
        fetchFeed();
        display_alrim_data();
        // Only what the user was shown is marked read: a failed fetch marks nothing.
        if (markRead)
            m_ctx.mainFrm().guard(QStringLiteral("update_alrim"),
                                  [&] { m_count.update_alrim(m_feed.shownUnread()); });
    }
}

void NotificationsFeature::openEntry(int row) {
    using O = notifications::FeedKind::Opens;
    const QModelIndex index = m_feed.index(row);
    // Date-marker rows and rows outside the model are ignored; only entries open anything.
    if (!index.isValid() || m_feed.kind(row) != notifications::FeedModel::Kind::Entry)
        return;
    // The stored integer is cast straight to the Opens enum, and each of its three values has a
    // case.
    switch (O(index.data(notifications::FeedModel::OpensRole).toInt())) {
    case O::ConsolePage:
        // The feed's links trim the account id and the password.
        m_ctx.launcher.openUrl(m_ctx.consoleLink(
            index.data(notifications::FeedModel::PageClassRole).toString(), true));
        break;
    case O::TaskPanel:
        // show_manage asks the service for the task's card by the entry's number; a failure inside
        // guard leaves the panel as it was.
        m_ctx.mainFrm().guard(QStringLiteral("show_manage"), [&] {
            const notifications::TaskCard card = notifications::show_manage(
                m_ctx.service, index.data(notifications::FeedModel::NumberRole).toString());
            if (m_tab)
                m_tab->showTask(card);
        });
        break;
    case O::Nothing:
        break;
    }
}

void NotificationsFeature::refreshCount() {
    if (!m_ctx.session.loggedIn)
        return;
    // When the poll fails, the view's state is set to true; the timer keeps running.
    if (!m_ctx.mainFrm().guard(QStringLiteral("get_alrim_cnt"), [&] {
            // Whether the timer is running is passed along with the user number; announce chooses
            // whether a toast is shown.
            const auto out = m_count.get_alrim_cnt(m_ctx.session.user.number, m_alrim->isActive());
            if (out.announce) {
                // Hiding first makes show_form slide the toast in again rather than change the
                // text of one already shown.
                if (m_toast)
                    m_toast->hide();
                showNotification(out.first.kind, out.first.text);
            }
        }))
        m_ctx.view.set_state(true);
}

void NotificationsFeature::checkReminders() {
    // The check ignores every failure; the next one tries again.
    try {
        // The reminder check compares against the context's clock rather than the system time.
        m_reminders.check(m_ctx.clock.now());
    } catch (...) {
    }
}

// ---------------------------------------------------------------- calendar and reminders

void NotificationsFeature::openCalendar() {
    const bool shown =
        m_ctx.service.guard(QStringLiteral("calendarFrm"), QStringLiteral("FormShow"), [&] {
            // The window is built once and reused; after a save and after closing, the reminders
            // are fetched again.
            if (!m_calendarFrm) {
                m_calendarFrm = new TcalendarFrm(m_browsers);
                connect(m_calendarFrm, &TcalendarFrm::saved, this,
                        &NotificationsFeature::loadReminders);
                connect(m_calendarFrm, &PageWindow::closed, this,
                        &NotificationsFeature::loadReminders);
            }
            // The page carries the request code: HTTPS, as the service serves it.
            const QString path = notifications::calendarPath(
                m_ctx.session.officeId, m_ctx.session.user.number, make_cercode(m_ctx.clock));
            // An empty path gives an empty QUrl instead of a service address.
            m_calendarFrm->showPage(
                path.isEmpty() ? QUrl() : m_ctx.hosts().service(Hosts::Scheme::Https, path));
        });
    // A window that could not open still leaves the reminders fetched, as a closed one does.
    if (!shown)
        loadReminders();
}

void NotificationsFeature::loadReminders() {
    m_ctx.mainFrm().guard(QStringLiteral("get_calendar"), [&] {
        // A false result becomes an exception, so guard treats a calendar.txt that was not
        // replaced as a failure.
        if (!notifications::get_calendar(m_ctx.service, m_ctx.session.user.number,
                                         m_ctx.file(QStringLiteral("calendar.txt")),
                                         m_ctx.clock.today()))
            throw std::runtime_error("calendar.txt not replaced");
    });
}

// ---------------------------------------------------------------- pop-ups

void NotificationsFeature::showNotification(const QString &kind, const QString &name) {
    m_ctx.service.guard(QStringLiteral("nalrimFrm"), QStringLiteral("show_form"), [&] {
        // The toast is made once; its click handler opens the console page, or the notification
        // page when a handler for it is set.
        if (!m_toast) {
            m_toast = new TnalrimFrm;
            connect(m_toast, &TnalrimFrm::clicked, this,
                    [this](const notifications::ToastContent &c) {
                        using T = notifications::ToastContent::Target;
                        if (c.target == T::ConsolePage)
                            m_uses.console.openConsolePage(c.pageClass);
                        else if (c.target == T::NotificationPage && showNotificationPage)
                            showNotificationPage();
                    });
        }
        m_toast->show_form(kind, name);
    });
}

AlertLines NotificationsFeature::located(AlertLines lines) const {
    // An empty picture stays empty, and AlertFrm::setLines then keeps the picture it already
    // shows.
    if (!lines.picture.isEmpty())
        lines.picture = m_ctx.file(lines.picture);
    return lines;
}

void NotificationsFeature::showRingingAlert(const AlertLines &lines) {
    m_ctx.mainFrm().guard(QStringLiteral("alrim_pgm"), [&] {
        // A live window is reused; with WA_DeleteOnClose, closing it deletes it, and the QPointer
        // going null makes the next ring build a new one.
        if (!m_ringing) {
            m_ringing = new AlertFrm(QStringLiteral("수신중"), QStringLiteral("최근통화내역 : "));
            m_ringing->setObjectName(QStringLiteral("alrimFrm"));
            // Its close button, like closeAlrim, ends it.
            m_ringing->setAttribute(Qt::WA_DeleteOnClose);
            // (It is no longer an alert while it goes: only the flag is touched.)
            connect(m_ringing, &QObject::destroyed, this,
                    [this] { m_ctx.view.setRingingAlertShown(false); });
        }
        m_ringing->setLines(located(lines));
        // A visible alert is only raised, so its slide is not restarted while it is on screen.
        if (m_ringing->isVisible())
            m_ringing->raise();
        else
            m_ringing->popUp();
        m_ctx.view.setRingingAlertShown(true);
    });
}

bool NotificationsFeature::ringingAlertShown() const {
    return m_ringing && m_ringing->isVisible();
}

void NotificationsFeature::closeAlrim() {
    m_ctx.mainFrm().guard(QStringLiteral("closeAlrim"), [&] {
        if (AlertFrm *alert = m_ringing) {
            // A ring right after this gets a window of its own.
            m_ringing = nullptr;
            alert->close();
        }
        // The flag is cleared even when no alert existed, and the destroyed handler clears it
        // again once the window goes.
        m_ctx.view.setRingingAlertShown(false);
    });
}

void NotificationsFeature::showSmsAlert(const AlertLines &lines) {
    m_ctx.mainFrm().guard(QStringLiteral("received_sms"), [&] {
        // The SMS window has no WA_DeleteOnClose: its close button hides it, and the same window
        // is reused and slid in again for each message.
        if (!m_sms) {
            m_sms = new AlertFrm(QStringLiteral("문자수신 알림"), QStringLiteral("내용"));
            m_sms->setObjectName(QStringLiteral("smsalrimFrm"));
        }
        m_sms->setLines(located(lines));
        m_sms->popUp();
    });
}

// ---------------------------------------------------------------- session

void NotificationsFeature::pauseCount(bool paused) {
    // Resuming needs a session, so a call ending after logout does not restart the poll.
    if (paused)
        m_alrim->stop();
    else if (m_ctx.session.loggedIn)
        m_alrim->start();
}

void NotificationsFeature::sessionStarted() {
    // The count timer starts here without checking whether the view is enabled.
    m_alrim->start();
}

void NotificationsFeature::sessionEnded() {
    m_alrim->stop();
    // The next user's feed and count start empty.
    m_feed.clear();
    m_feedAnswer.clear();
    // The shared counter is set to zero along with the model, so the tab shows no unread entries.
    m_ctx.view.notificationCount().set(0);
    if (m_tab)
        m_tab->taskPanel()->hide();
    // The calendar page is the previous user's.
    if (m_calendarFrm)
        m_calendarFrm->deleteLater();
}

} // namespace tdx
