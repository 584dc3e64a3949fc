/*
 * Maps a notification kind and a name to the toast's second line and its click target, and
 * computes the toast's slide from below the work area's bottom edge into its bottom-right corner.
 */
#include "notifications/core/popuprules.h"

#include "session/actions.h"

namespace tdx::notifications {

// The name, in parentheses, is added only to the request-type kinds; "ooo_a" and "velmo_a" drop
// it. An unknown kind gives empty text and Target::Nothing.
ToastContent toastFor(const QString &kind, const QString &name) {
    using T = ToastContent::Target;
    const QString named = QLatin1Char('(') + name + QLatin1Char(')');
    const struct {
        const char *kind;
        QString text;
        T target;
        QString pageClass;
    } kinds[] = {
        {"ooo_q", QStringLiteral("1:1상담요청") + named, T::ConsolePage, pageclass::OneOnOne},
        {"ooo_a", QStringLiteral("1:1상담 답변완료"), T::ConsolePage, pageclass::OneOnOne},
        {"velmo_q", QStringLiteral("세무상담요청") + named, T::ConsolePage, pageclass::TaxBoard},
        {"velmo_a", QStringLiteral("세무상담 답변완료"), T::ConsolePage, pageclass::TaxBoard},
        {"quotation_k", QStringLiteral("기장서비스 신청") + named, T::ConsolePage,
         pageclass::Quotations},
        {"quotation_s", QStringLiteral("신고대행서비스 신청") + named, T::ConsolePage,
         pageclass::Quotations},
        {"trans_s", QStringLiteral("업무이관신청") + named, T::NotificationPage, {}},
        {"trans_e", QStringLiteral("이관된 업무 완료") + named, T::NotificationPage, {}},
    };
    for (const auto &k : kinds)
        if (kind == QLatin1String(k.kind))
            return {k.text, k.target, k.pageClass};
    return {};
}

// Example: a work area of (0,0,1920,1040) and a 300x100 window give bottom 1040 and left
// 1920-300-5=1615, so the toast slides from (1615,1040) to (1615,940).
Slide toastSlide(const QRect &workArea, QSize window) {
    const int bottom = workArea.y() + workArea.height(); // the first row below the work area
    const int left = workArea.x() + workArea.width() - window.width() - 5;
    return {{left, bottom}, {left, bottom - window.height()}};
}

} // namespace tdx::notifications
