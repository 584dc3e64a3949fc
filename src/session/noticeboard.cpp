/*
 * Keeps one slot per notice, holding whether it is shown, its caption and its hint, and emits
 * changed with that notice whenever its slot changes. serviceHint() turns a request failure into
 * the advice line of the service notice.
 */
#include "session/noticeboard.h"

namespace tdx {

// Always emits, even when the same text is already shown.
void NoticeBoard::show(Notice notice, const QString &caption, const QString &hint) {
    Slot &s = m_slots[int(notice)];
    s = {true, caption, hint};
    Q_EMIT changed(notice);
}

void NoticeBoard::hide(Notice notice) {
    Slot &s = m_slots[int(notice)];
    // Hiding a notice that is not shown emits nothing.
    if (!s.shown)
        return;
    s.shown = false;
    Q_EMIT changed(notice);
}

QString NoticeBoard::serviceHint(HttpReply::Failure why) {
    switch (why) {
    case HttpReply::Failure::Timeout:
        return QStringLiteral("서버가 응답하지 않습니다. 네트워크 연결을 확인해주세요.");
    case HttpReply::Failure::Tls:
        return QStringLiteral("서버의 인증서를 확인할 수 없습니다. 관리자에게 문의해주세요.");
    case HttpReply::Failure::Redirect:
    case HttpReply::Failure::TooLarge:
        return QStringLiteral("서버의 응답이 올바르지 않습니다. 관리자에게 문의해주세요.");
    case HttpReply::Failure::Status:
        return QStringLiteral("서버에서 오류가 발생했습니다. 잠시후 다시 시도하세요.");
    case HttpReply::Failure::Address:
    case HttpReply::Failure::Connection:
    case HttpReply::Failure::Storage:
    // Failures without a text of their own leave the switch and get the general can't-connect
    // advice.
    case HttpReply::Failure::None:
        break;
    }
    return QStringLiteral("서버에 연결할 수 없습니다. 네트워크 연결을 확인해주세요.");
}

void NoticeBoard::serviceReachable(bool reachable, HttpReply::Failure why) {
    if (reachable) {
        hide(Notice::Service);
        return;
    }
    show(Notice::Service, QStringLiteral("서버연결 실패"), serviceHint(why));
}

} // namespace tdx
