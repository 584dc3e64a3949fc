#pragma once

#include "shell/core/actions.h"
#include "shell/core/loginflow.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace tdx {

struct AppContext;

// The notifications feature: the feed and its counter (`t_alrim`), the reminders
// (`t_calendar`), the toasts and alerts, the calendar, each as its window lands.
class NotificationsFeature : public QObject, public NotificationActions, public SessionParticipant {
    Q_OBJECT
public:
    struct Uses {
        ConsoleActions &console;
    };
    NotificationsFeature(AppContext &ctx, Uses uses, QObject *parent = nullptr);

    // The notifications tab of the main view.
    QWidget *createTab(QWidget *parent);

    // The notifications button: the feed loads again and its tab shows.
    void reloadFeed();
    // The calendar window ("일정관리").
    void openCalendar();

    // NotificationActions
    void refreshCount() override;
    void pauseCount(bool paused) override;
    void showRingingAlert(const AlertLines &lines) override;
    bool ringingAlertShown() const override;
    void closeAlrim() override;
    void showSmsAlert(const AlertLines &lines) override;

    // SessionParticipant
    void sessionStarted() override;
    void sessionEnded() override;

private:
    AppContext &m_ctx;
    Uses m_uses;
    QPointer<QWidget> m_tab;
    QTimer *m_alrim;    // 300000 ms: the notification count
    QTimer *m_calendar; // 10000 ms, from the start: the reminder check
};

} // namespace tdx
