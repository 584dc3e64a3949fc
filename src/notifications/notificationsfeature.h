#pragma once

#include "notifications/core/feed.h"
#include "notifications/core/reminders.h"
#include "platform/gui/embeddedbrowser.h"
#include "session/actions.h"
#include "session/callstate.h"
#include "session/feature.h"
#include "session/loginflow.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

namespace tdx {

struct AppContext;
class AlertFrm;
class FeedTab;
class TcalendarFrm;
class TnalrimFrm;

// The notifications feature: the feed and its counter (`t_alrim`), the reminders
// (`t_calendar`), the notification toast, the ringing and SMS alerts, the calendar.
class NotificationsFeature : public QObject, public Feature {
    Q_OBJECT
public:
    struct Uses {
        ConsoleActions &console;
        // The task panel's call and SMS buttons.
        LineActions &line;
        MessagingActions &messaging;
        // The ringing alert goes and the count runs again when the call ends; the count waits
        // while an incoming call rings.
        CallState &call;
    };
    NotificationsFeature(AppContext &ctx, Uses uses, QObject *parent = nullptr);
    ~NotificationsFeature() override;

    // Where the calendar gets its browser (the web engine unless a test gives another).
    void setBrowserFactory(BrowserFactory browsers) { m_browsers = std::move(browsers); }
    // Shows the main window with its notifications tab (a toast of a handed-over task leads
    // there).
    std::function<void()> showNotificationPage;

    // The notifications button: the feed loads again and the unread entries it shows are marked
    // read. markRead false: the tab's refresh button (nothing is marked).
    void reloadFeed(bool markRead = true);
    // A click on an entry's box or text: its console page, or the handed-over task's panel.
    void openEntry(int row);
    // The calendar window ("일정관리") with the office id and the user number.
    void openCalendar();
    // get_calendar: the day's reminders into "calendar.txt".
    void loadReminders();
    // The toast for a new notification of a kind, about a customer or colleague.
    void showNotification(const QString &kind, const QString &name);

    // What the line asks of the notifications (see NotificationActions).
    void refreshCount();
    void pauseCount(bool paused);
    void showRingingAlert(const AlertLines &lines);
    bool ringingAlertShown() const;
    void closeAlrim();
    void showSmsAlert(const AlertLines &lines);

    // Feature
    QList<TabContribution> tabs() override;
    QList<LinkContribution> links() override;
    void sessionStarted() override;
    void sessionEnded() override;
    void shutdown() override;

    // The windows, once they exist.
    TnalrimFrm *toast() const;
    AlertFrm *ringingAlert() const;
    AlertFrm *smsAlert() const;
    TcalendarFrm *calendar() const;
    FeedTab *feedTab() const;
    notifications::FeedModel &feed() { return m_feed; }
    notifications::NotificationCount &count() { return m_count; }

private:
    // The notifications tab of the main view.
    QWidget *createTab(QWidget *parent);
    // The lines with the picture as a file of the installation.
    AlertLines located(AlertLines lines) const;

    // display_alrim_data with its bounded retries.
    void display_alrim_data();
    void fetchFeed();
    void checkReminders();

    AppContext &m_ctx;
    Uses m_uses;
    BrowserFactory m_browsers;
    notifications::NotificationCount m_count;
    notifications::FeedModel m_feed;
    ResponseTable m_feedAnswer;
    notifications::ReminderWatch m_reminders;
    QPointer<FeedTab> m_tab;
    QTimer *m_alrim;    // 300000 ms: the notification count
    QTimer *m_calendar; // 10000 ms, from the start: the reminder check
    QPointer<TnalrimFrm> m_toast;
    QPointer<AlertFrm> m_ringing;
    QPointer<AlertFrm> m_sms;
    QPointer<TcalendarFrm> m_calendarFrm;
};

} // namespace tdx
