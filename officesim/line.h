#pragma once

#include "officesim/recordings.h"

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class QTcpServer;

namespace protocol::linerecord {
class Reader;
}
class QTcpSocket;

namespace officesim {

class Server;

// The office's telephone line, a small PBX as the two telephony components see it. Desks connect
// over loopback, one connection per desk: the client's simulated LG U+ control ("lgu") or our
// own IMS library ("ims"). Records are lines of tab-separated fields (tab, newline, CR and
// backslash escaped with a backslash), UTF-8.
//
// From a desk, both kinds:
//   HELLO kind                       "lgu" or "ims"; the first record of a connection
// From an LG U+ desk:
//   SETTING id value                 the control's settings before a login (kept, repeatable)
//   LOGIN phone password             → loginresult, or cmderror LOGIN when refused
//   LOGOUT                           ends the desk's call; a later drop is only a closed link
//   MAKECALL number                  number: an outside number, a desk number, a 4-digit
//                                    extension of the office or a ring group's number
//   SENDSMS kind x numbers text      numbers split by "|" and ","; a desk among them receives it
//   PEERMSG target text              target "ALLDOMAIN" (every desk of the office, the sender
//                                    included), an extension or a desk number
//   TRANSFER target [attended]       target: an extension or a desk number (or an outside number
//                                    when the other party is outside); blind unless "attended"
// From an IMS desk:
//   INIT key | LOGIN id password | CLICKCALL number rec a b | SENDSMS destinations text |
//   TERMREC_START | TERMREC_STOP | TRANSFER target mode (mode 1: attended) | AUTHSMS phone |
//   CREATEUSER id password phone code (answered by RESULT) | CLOSE
//   A command other than INIT, LOGIN, AUTHSMS and CREATEUSER before a login: 30/0 with
//   API_FC_USER_NOT_LOGIN.
//
// To an LG U+ desk:  EVENT name payload [value], payloads "KEY:value|KEY:value":
//   ring         ISDIAL:0|CALLERID:caller            a call rings here (also a picked-up call)
//                ISDIAL:1|CALLERID:number            this desk dialled
//   channellist  INEXTEN:ext|CHANNEL1:5060-n|CALLER1ID:caller|CALLER2ID:desk
//                                                    incoming call connected here
//                INEXTEN:ext|CHANNEL1:SIP/xxxx-n|…   incoming call taken by desk xxxx
//                INEXTEN:|CHANNEL1:SIP/ext-n|CALLER1ID:desk|CALLER2ID:number
//                                                    outgoing call ringing out
//                INEXTEN:|CHANNEL1:5060-n|CALLER1ID:desk|CALLER2ID:number
//                                                    outgoing call answered
//   channelout   CHANNEL1:n                          the call ended for this desk (also a
//                                                    refused call: ring ISDIAL:1, channelout)
//   loginresult  RESULT:0|EXTEN:phone|ID:phone
//   cmderror     command, RESULT:FAIL|REASON:…       a refused login, a command while logged out
//   commandresult CMD:OK|… or CMD:FAIL|REASON:…      SENDSMS, PEERMSG, TRANSFER, MAKECALL outcomes
//   peermsg      MSG:text|FROM:sender's extension
//   sms          FROM:number|MESSAGE:text
// To an IMS desk:  IMSEVT service evttype result dn1 dn2 extinfo  (numbers as in imscodes.h)
//   incoming:  7/1 caller id → 13/1 answered → [8/770, 8/775 recording] → [8/776 address,
//              8/771] → 14/1 ended (Result: 0, or why it never connected) [→ 9/1 missed]
//   pickup:    21/1 → 13/1
//   click-call: 1/770 → 1/773 → 1/769 → 11/1 answered [→ 1/775] → [1/776] → 1/771 (ExtInfo
//              "stop", followed by the recording's "http://….wav" address) → 12/1
//   transfer:  15/772 → (attended: the target answers) 15/773 → 15/770 → 15/771 → 14/1 or 12/1;
//              refused: 15/770 with the cause; an attended transfer not answered: 15/771 cause
//   SMS:       3/1 received; 2/1 one per destination sent (Result ≠ 0 when refused)
//   session:   30/257 on INIT, 30/260 login, 30/512 code sent, 30/528 user created
//   RESULT code  the answer to CREATEUSER
class Line : public QObject {
    Q_OBJECT
public:
    explicit Line(Server &server);
    ~Line() override;

    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const;

    // ---- what a person or a test does on the line
    // A call from `from` to `to`. From an outside number it rings every logged-in, idle desk of
    // the ring group `to` belongs to (or whose number `to` is), or only desk `to` when `direct`;
    // false when no desk can ring. From a logged-in desk it is that desk dialling `to`.
    bool call(const QString &from, const QString &to, bool direct = false);
    // The person at a ringing desk picks up; for a number the desk dialled (an outside number),
    // that party answers.
    bool answer(const QString &party);
    // The person at a desk hangs up (a ringing desk declines the call); an outside number hangs
    // up its end.
    bool hangup(const QString &party);
    // Desk takes over a call ringing at another desk of its office (that desk, when given).
    bool pickup(const QString &desk, const QString &ringing = {});
    // The person at a desk in a call transfers it (a 4-digit extension or a number).
    bool transfer(const QString &desk, const QString &target, bool attended);
    // An SMS from an outside number to a desk.
    bool sms(const QString &from, const QString &desk, const QString &text);
    // A colleague's message to a logged-in LG U+ desk (as the "PEERMSG" command delivers it);
    // false when the desk is not logged in or is an SK Broadband desk.
    bool peerMessage(const QString &desk, const QString &text, const QString &fromExtension);
    // Closes the desk's connection as a broken network would.
    bool drop(const QString &desk);
    // An outside number that answers busy (or stops doing so).
    void setBusy(const QString &number, bool busy);

    // ---- the Centrex side
    // Starts the LG U+ recording of the desk's connected call; false when it has none.
    bool startRecording(const QString &desk);
    // Sends an SMS from `from` to every number of `destinations` ("|" and "," separate them);
    // a desk of the line among them receives it. Returns the numbers it went to (empty when none
    // was a telephone number).
    QStringList sendSms(const QString &via, const QString &from, const QString &destinations,
                        const QString &text);
    static QStringList splitDestinations(const QString &destinations);

    Recordings &recordings() { return m_recordings; }
    // The address the recording is served at.
    QString recordingAddress(int id) const;

    // Desks, calls and ring groups, the last SMS codes.
    QJsonObject status() const;
    bool loggedIn(const QString &desk) const;
    // The commands desks sent, oldest first: the desk's phone (or "?"), then the fields.
    const QList<QStringList> &commands() const { return m_commands; }
    QString lastAuthCode(const QString &phone) const { return m_authCodes.value(phone); }

    // The Centrex side of a desk: its password and how old that password is (days).
    bool knowsDesk(const QString &phone) const { return !officeOf(phone).isEmpty(); }
    QString centrexPassword(const QString &) const;
    int passwordAge(const QString &phone) const { return m_passwordAges.value(phone, 30); }
    void setPasswordAge(const QString &phone, int days) { m_passwordAges.insert(phone, days); }

    static QByteArray record(const QStringList &fields);
    static QStringList parse(const QByteArray &line);

Q_SIGNALS:
    void commandReceived(const QString &desk, const QStringList &fields);

private:
    enum class Leg { Idle, RingingIn, RingingOut, Connected };
    // Why a desk's part in a call ended.
    enum class End { Normal, Abandoned, Elsewhere, Declined, Busy, Unreachable, Transferred };

    struct Desk {
        QPointer<QTcpSocket> socket; // null once the link is gone: nothing more is sent
        std::shared_ptr<protocol::linerecord::Reader> buffer; // what came of a record not ended yet
        bool oversizeTold = false;
        QString kind;  // "lgu" or "ims"
        QString phone; // after login
        QString imsId; // IMS login id
        bool loggedIn = false;
        QHash<QString, QString> settings; // the LG U+ control's settings
        // Its part in a call.
        int call = 0;
        Leg leg = Leg::Idle;
        bool incoming = false;
        QString other; // the other party's number as this desk sees it
        QDateTime started;
        QDateTime connectedAt;
        bool clickCall = false;
        bool recordFlag = false; // click-call with recording
        int imsRecording = 0;    // recording in progress (IMS)
        bool centrexRecording = false;
    };

    // A call: side A placed it (a desk or an outside number), side B is the desk that answered
    // or the outside number a desk dialled; while B rings, `ringing` holds the desks.
    struct Call {
        int id = 0;
        QString caller; // what ringing desks are shown
        QString a;
        bool aDesk = false;
        QString b;
        bool bDesk = false;
        QStringList ringing;
        QString holder; // attended transfer: the desk waiting for the target to answer
        QString target; // … and that target
    };

    void onConnection();
    void onData(QTcpSocket *socket);
    void onDisconnected(QTcpSocket *socket);
    void handle(Desk &desk, const QStringList &f);
    void handleLgu(Desk &desk, const QStringList &f);
    void handleIms(Desk &desk, const QStringList &f);
    void send(Desk &desk, const QStringList &fields);
    void lguEvent(Desk &desk, const QString &name, const QString &payload,
                  const QString &value = {});
    void imsEvent(Desk &desk, int service, int type, int result, const QString &dn1,
                  const QString &dn2, const QString &ext = {});
    bool isIms(const Desk &desk) const { return desk.kind == QLatin1String("ims"); }

    Desk *deskOf(const QString &phone);
    const Desk *deskOf(const QString &phone) const;
    Call *callOf(const Desk &desk);
    QString extensionOf(const QString &phone) const;
    QString officeOf(const QString &phone) const;
    // A number dialled from a desk of `office`: a desk's number for an extension.
    QString resolve(const QString &office, const QString &dialled) const;
    // The desks an outside call to `number` rings.
    QStringList ringTargets(const QString &number, bool direct) const;
    QString stamp() const;

    void login(Desk &desk, const QString &phone);
    void logOut(Desk &desk);
    void place(Desk &desk, const QString &dialled, bool clickCall, bool record);
    void ringIn(Desk &desk, Call &call);
    void connectIn(Desk &desk, Call &call);
    void connectOut(Desk &desk);
    void answerAt(Desk &desk, Call &call);
    void completeTransfer(Call &call);
    void transferFailed(Desk &desk, const QString &target, End why);
    void endLeg(Desk &desk, End why);
    void endCall(int callId, End ringingWhy);
    void leave(Desk &desk); // hang up, decline or go away
    void finishRecordings(Desk &desk);
    void writeHistory(const Desk &desk, End why);
    void deliverSms(Desk &desk, const QString &from, const QString &text);
    void logSms(const QString &via, const QString &from, const QString &to, const QString &text,
                bool delivered);
    void termRecStart(Desk &desk);
    void termRecStop(Desk &desk);

    Server &m_server;
    QTcpServer *m_tcp = nullptr;
    std::map<QTcpSocket *, std::unique_ptr<Desk>> m_desks;
    std::map<int, Call> m_calls;
    QList<QStringList> m_commands;
    QHash<QString, QString> m_authCodes;
    QHash<QString, int> m_passwordAges;
    QSet<QString> m_busy;
    Recordings m_recordings;
    int m_lastCall = 0;
};

} // namespace officesim
