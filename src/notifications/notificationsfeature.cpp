#include "notifications/notificationsfeature.h"

#include "shell/core/appcontext.h"
#include "shell/core/pending.h"

#include <QWidget>

namespace tdx {

NotificationsFeature::NotificationsFeature(AppContext &ctx, Uses uses, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_uses(uses), m_alrim(new QTimer(this)),
      m_calendar(new QTimer(this)) {
    m_alrim->setObjectName(QStringLiteral("t_alrim"));
    m_alrim->setInterval(300000);
    m_calendar->setObjectName(QStringLiteral("t_calendar"));
    m_calendar->setInterval(10000);
    connect(m_alrim, &QTimer::timeout, this, &NotificationsFeature::refreshCount);
    connect(m_calendar, &QTimer::timeout, this, [] { notBuiltYet("reminder check"); });
    m_calendar->start();
    // The count runs while the main view takes input in a session (set_state).
    connect(&ctx.view, &ViewState::enabledChanged, this, [this](bool on) {
        if (!on)
            m_alrim->stop();
        else if (m_ctx.session.loggedIn)
            m_alrim->start();
    });
}

QWidget *NotificationsFeature::createTab(QWidget *parent) {
    m_tab = new QWidget(parent);
    m_tab->setObjectName(QStringLiteral("notificationsTab"));
    return m_tab;
}

void NotificationsFeature::reloadFeed() {
    notBuiltYet("notification feed");
}

void NotificationsFeature::openCalendar() {
    notBuiltYet("calendar window");
}

void NotificationsFeature::refreshCount() {
    notBuiltYet("notification count");
}

void NotificationsFeature::showRingingAlert(const AlertLines &) {
    notBuiltYet("ringing alert");
}

bool NotificationsFeature::ringingAlertShown() const {
    return false;
}

void NotificationsFeature::closeAlrim() {}

void NotificationsFeature::showSmsAlert(const AlertLines &) {
    notBuiltYet("SMS alert");
}

void NotificationsFeature::pauseCount(bool paused) {
    if (paused)
        m_alrim->stop();
    else if (m_ctx.session.loggedIn)
        m_alrim->start();
}

void NotificationsFeature::sessionStarted() {
    m_alrim->start();
}

void NotificationsFeature::sessionEnded() {
    m_alrim->stop();
}

} // namespace tdx
