#pragma once

#include "officesim/httpfront.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace officesim {

class Line;
class Server;

// LG U+'s Centrex web host as the client uses it. A cookie session ("PHPSESSID") goes from the
// login page ("/premium/", marker "btn_login.gif", fields "id" and "pass", script "on_login()")
// through an SMS-code step to the logged-in back office ("녹음/메모 내역 관리"); its record list
// ("/premium/backoffice/record_list.html", "녹음파일 리스트" with the hidden "prefix" and
// "proxyip"), downloads ("/premium/PHP/recorddownload.html") and deletes
// ("/premium/PHP/deleteRecordFile.php") need that session. The REST services ("/RestApi/…")
// take the office phone and the SHA-512 digest of its Centrex password instead and answer JSON
// whose "RESULT" is "SUCCESS", "FAIL" or "NO_DATA".
class Centrex {
public:
    Centrex(Server &server, Line &line);

    // The hidden values of a desk's record list.
    static QString prefixOf(const QString &desk) { return QStringLiteral("R") + desk; }
    static constexpr const char *kProxyIp = "10.21.4.7";

    // Sessions, SMS codes waiting to be typed and the switches, for "/sim/".
    QJsonObject status() const;

private:
    struct Session {
        QString account;
        bool loggedIn = false;
        QString code; // the SMS code sent for a login waiting for it
        QDateTime seen;
    };

    Session *session(const Request &r);
    Session &sessionFor(const Request &r, Response &response);
    Response loginPage(const QString &message = {});
    Response codePage(const QString &message = {});
    Response backOffice(const QString &title, const QString &body);
    bool digestOk(const QString &id, const QString &pass) const;

    Response home(const Request &r);
    Response webLogin(const Request &r);
    Response smsAuth(const Request &r);
    Response recordList(const Request &r);
    Response download(const Request &r);
    Response remove(const Request &r);
    Response restRecordList(const Request &r);
    Response restStartRecord(const Request &r);
    Response restSmsSend(const Request &r);
    Response switched(const Request &r) const;

    Server &m_server;
    Line &m_line;
    QHash<QByteArray, Session> m_sessions;
    // What the next record-list requests answer instead of the list ("FAIL", "NO_DATA").
    QStringList m_listAnswers;
    int m_brokenDownloads = 0;
    bool m_smsStep = true;
};

} // namespace officesim
