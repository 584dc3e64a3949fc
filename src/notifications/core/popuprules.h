#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// What the notification toast says and where the toasts go, without widgets.
namespace tdx::notifications {

// The toast's first line, whatever arrived.
inline const QString kToastHeadline = QStringLiteral("새로운 알림이 도착하였습니다.");
// Its second line before anything was shown.
inline const QString kToastNoContent = QStringLiteral("내용없음");

// The toast's second line for a notification kind and where a click on it leads.
struct ToastContent {
    enum class Target {
        Nothing,          // an unknown kind
        ConsolePage,      // the web console at pageClass
        NotificationPage, // the main window's notifications tab
    };
    QString text;
    Target target = Target::Nothing;
    QString pageClass;
};
ToastContent toastFor(const QString &kind, const QString &name);

// How long a toast takes to slide in.
inline constexpr int kSlideMs = 700;
// A toast slides up from the work area's bottom edge into its bottom-right corner, 5 pixels from
// the right edge.
struct Slide {
    QPoint from;
    QPoint to;
};
Slide toastSlide(const QRect &workArea, QSize window);

} // namespace tdx::notifications
