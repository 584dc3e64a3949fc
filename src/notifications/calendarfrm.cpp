/*
 * Opens the service's schedule page as an application-modal window and re-emits its "save" command
 * as saved, meaning the reminders changed.
 */
#include "notifications/calendarfrm.h"

namespace tdx {

TcalendarFrm::TcalendarFrm(const BrowserFactory &browsers, QWidget *parent)
    : PageWindow(QStringLiteral("일정관리"), QSize(720, 560), browsers, parent) {
    setObjectName(QStringLiteral("calendarFrm"));
    setWindowModality(Qt::ApplicationModal);
    connect(this, &PageWindow::command, this, [this](const QString &title) {
        if (title == QLatin1String("save"))
            Q_EMIT saved();
    });
}

} // namespace tdx
