#pragma once

#include "officesim/httpfront.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace officesim {

class Server;
class Store;

// The service's pages: the web console ("/hp_admin/…", entered through login_app.php with the
// fixed-scrambled password, a cookie session after that) and the pages the client embeds
// ("/brisdel/call/…"). Every embedded page is titled "Brisdel" and talks back by setting its
// document title to a command of the window that shows it:
//   init.php       "msg,<mobile>,<caller>,<contact>", "callhistory,<word>",
//                  "kakao_open,<number>,<company>", "transfer,<extension>", "igwan,<extension>"
//   toLocation.php "kakao_close"
//   sms_group.php  "msg|||" (with the form elements "smsList" and "smsContent"), "close"
//   toGroupList.php "group_close"
//   calendar.php   "save" (after an entry was added or removed, and from its button)
class Pages {
public:
    explicit Pages(Server &server);

private:
    struct ConsoleSession {
        QString account;
        QString office;
    };

    Response consoleLogin(const Request &r);
    Response consoleMain(const Request &r);
    Response callPage(const Request &r);
    Response handOver(const Request &r);
    Response directions(const Request &r);
    Response groupSms(const Request &r);
    Response groupEditor(const Request &r);
    Response calendar(const Request &r);

    bool isStaff(const QString &office, const QString &uNum) const;
    QString officeName(const QString &office) const;
    QString stamp() const;

    Server &m_server;
    Store &m_store;
    QHash<QByteArray, ConsoleSession> m_console;
};

} // namespace officesim
