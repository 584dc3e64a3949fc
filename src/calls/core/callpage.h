#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The rules of the call pop-up without its window: the page address, the title commands the page
// gives, and the tab geometry.
namespace tdx::callpage {

// Titles count only from the service's call pages.
inline const QString kCommandPath = QStringLiteral("/brisdel/call/");

// E(x): the text's UTF-8 bytes form-encoded (A–Z a–z 0–9 ! $ ' ( ) * - . @ _ stay, a blank is
// "+", every other byte "%hh").
QString E(const QString &x);

// What one call tab's page is opened with.
struct PageQuery {
    QString offId;
    QString uId;
    QString uPwd;
    QString cTel;
    QString uNum;
    int cFlag = 0; // 1 incoming, 0 outgoing
};

// "/brisdel/call/init.php?c_tel=…&off_id=…&u_id=…&u_pwd=…&c_flag=…&u_num=…". Every value is
// encoded: a number typed with blanks or a Hangul password must not break the query.
QString initPath(const PageQuery &q);

// The page's own title and anything naming the product's web host carry no command.
bool ignoredTitle(const QString &title);

enum class Command { Msg, CallHistory, KakaoOpen, Transfer, Igwan, Other };

// A title split at every "," (empty fields count, no quoting).
struct TitleCommand {
    Command command = Command::Other;
    QStringList fields;

    int count() const { return int(fields.size()); }
    // Field i; a command that reads a field it was not given fails (std::out_of_range), as a
    // command with too few fields is reported.
    QString field(int i) const;
};
TitleCommand parseTitle(const QString &title);

// "msg": the text the quick SMS window is opened with (needs the name in field 2).
QString msgText(const TitleCommand &c);

// "callhistory": the console page of the call history searched for the word. The word is
// encoded, "@" included: the console reads "@" as the separator of its own query.
QString callHistoryClass(const QString &word);

// Tab width: 100 when the pop-up holds more than six tabs, else 150.
int tabWidth(int tabs);
inline constexpr int kTabHeight = 35;

// The close button sits inside the active tab's right edge, 8 pixels in, centred on its height.
QPoint closeButtonPos(const QRect &activeTab, const QSize &button);

} // namespace tdx::callpage
