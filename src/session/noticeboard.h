#pragma once

#include "service/httpclient.h"

#include <QObject>
#include <QString>

namespace tdx {

// The red notices of the main view. Features raise and clear them; the window shows them.
class NoticeBoard : public QObject {
    Q_OBJECT
public:
    enum class Notice {
        Telephony, // the line: "전화서버연결 실패", "U+서버연결 실패", "업데이트 필요"
        Centrex, // the Centrex web session: "u+로그인 실패"
        Service, // the office web service cannot be reached
    };
    Q_ENUM(Notice)

    using QObject::QObject;

    void show(Notice notice, const QString &caption, const QString &hint = {});
    void hide(Notice notice);
    bool shown(Notice notice) const { return slot(notice).shown; }

    // The office web service became unreachable (and why) or reachable again: the notice tells
    // the user once and stays until a request gets through.
    void serviceReachable(bool reachable, HttpReply::Failure why);
    // What the service notice tells the user to do about a failure of that kind.
    static QString serviceHint(HttpReply::Failure why);
    QString caption(Notice notice) const { return slot(notice).caption; }
    QString hint(Notice notice) const { return slot(notice).hint; }

Q_SIGNALS:
    void changed(tdx::NoticeBoard::Notice notice);

private:
    struct Slot {
        bool shown = false;
        QString caption;
        QString hint;
    };
    const Slot &slot(Notice n) const { return m_slots[int(n)]; }
    Slot m_slots[3];
};

} // namespace tdx
