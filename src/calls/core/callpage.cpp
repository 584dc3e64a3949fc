/*
 * Builds a call tab's page address, with every text value passed through E(). It also splits a
 * page title into a TitleCommand whose fields msgText() reads, and computes the tab geometry.
 */
#include "calls/core/callpage.h"

#include "service/textutil.h"

#include <stdexcept>

namespace tdx::callpage {

// E() works on UTF-8 bytes, so one Hangul character becomes several "%hh" groups; fromLatin1 turns
// each encoded byte back into one character.
QString E(const QString &x) {
    return QString::fromLatin1(text::formEncode(x.toUtf8()));
}

QString initPath(const PageQuery &q) {
    // cFlag is written as its number; every text value goes through E().
    return QStringLiteral("/brisdel/call/init.php?c_tel=") + E(q.cTel) +
           QStringLiteral("&off_id=") + E(q.offId) + QStringLiteral("&u_id=") + E(q.uId) +
           QStringLiteral("&u_pwd=") + E(q.uPwd) + QStringLiteral("&c_flag=") +
           QString::number(q.cFlag) + QStringLiteral("&u_num=") + E(q.uNum);
}

bool ignoredTitle(const QString &title) {
    return title == QLatin1String("Brisdel") || title.contains(QLatin1String("glimverta"));
}

QString TitleCommand::field(int i) const {
    if (i < 0 || i >= count())
        throw std::out_of_range("title command field " + std::to_string(i) + " missing");
    return fields[i];
}

TitleCommand parseTitle(const QString &title) {
    TitleCommand c;
    c.fields = title.split(QLatin1Char(','));
    // split never returns an empty list, so first() always has a field; an empty title gives one
    // empty field and Command::Other.
    const QString &f0 = c.fields.first();
    if (f0 == QLatin1String("msg"))
        c.command = Command::Msg;
    else if (f0 == QLatin1String("callhistory"))
        c.command = Command::CallHistory;
    else if (f0 == QLatin1String("kakao_open"))
        c.command = Command::KakaoOpen;
    else if (f0 == QLatin1String("transfer"))
        c.command = Command::Transfer;
    else if (f0 == QLatin1String("igwan"))
        c.command = Command::Igwan;
    return c;
}

QString msgText(const TitleCommand &c) {
    // field(2) throws std::out_of_range for fewer than three fields; the bracketed part appears
    // only with exactly four fields and a non-empty fourth, e.g. "msg,x,A,02" gives "[사무실]A(02) 에서
    // 전화가 왔습니다.".
    const QString name = c.field(2);
    if (c.count() == 4 && !c.fields[3].isEmpty())
        return QStringLiteral("[사무실]") + name + QLatin1Char('(') + c.fields[3] +
               QStringLiteral(") 에서 전화가 왔습니다.");
    return QStringLiteral("[사무실]") + name + QStringLiteral(" 에서 전화가 왔습니다.");
}

QString callHistoryClass(const QString &word) {
    // The replace runs on E()'s output, where "@" is left as it is, so it becomes "%40" only here.
    return QStringLiteral("wemblorx@tab=call_history@sechword=") +
           E(word).replace(QLatin1Char('@'), QStringLiteral("%40"));
}

int tabWidth(int tabs) {
    return tabs > 6 ? 100 : 150;
}

QPoint closeButtonPos(const QRect &activeTab, const QSize &button) {
    // Example: a tab at x 0, width 150, height 35 and a 16×16 button give (126, 9), since (35 −
    // 16) / 2 rounds down to 9.
    return {activeTab.x() + activeTab.width() - button.width() - 8,
            activeTab.y() + (activeTab.height() - button.height()) / 2};
}

} // namespace tdx::callpage
