/*
 * Simulates a telephone line as a TCP server where each connection is a Desk. Depending on isIms,
 * a desk speaks either "EVENT" records or "IMSEVT" records, and HELLO sets its kind before
 * anything else. Calls live in m_calls by id; a desk points at its call through desk.call and
 * tracks its part through leg. The path runs place or call to ringIn, then answerAt to connectIn
 * and connectOut, then leave or endCall to endLeg, which writes history and recordings and resets
 * the desk. Offices, ring groups, IMS users, call history and SMS logs come from the server's
 * store. Public methods such as answer, hangup, pickup and sms let the simulator act as the far
 * end.
 */
#include "officesim/line.h"

#include "officesim/imscodes.h"
#include "officesim/records.h"
#include "officesim/server.h"
#include "officesim/store.h"
#include "protocol/linerecord.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>

namespace officesim {

namespace {

// The Centrex password of a line until the office changes it.
const QString kDefaultCentrexPassword = QStringLiteral("zekvorn5!");

// What the IMS library reports as the cause when a desk's part in a call ends.
int causeOf(int why) {
    using namespace ims::res;
    // int(why) indexes both this table and reasons below, so the two must keep the same order and
    // the same seven entries. A why past index 6 reads outside the array.
    static const int causes[] = {kSuccess,    kCallerAbandon,      kCalleeSvcCancel, kUserStop,
                                 kCalleeBusy, kCalleeNotReachable, kSuccess};
    return causes[why];
}

QString reasonOf(int why) {
    static const char *reasons[] = {"",     "abandoned",     "answered elsewhere", "declined",
                                    "busy", "not reachable", "transferred"};
    return QString::fromLatin1(reasons[why]);
}

// A number an SMS can go to.
bool smsNumber(const QString &n) {
    // Only the length is checked, after normalisation. An 11-digit mobile number passes; a 4-digit
    // extension does not.
    return n.size() >= 8 && n.size() <= 12;
}

} // namespace

// With the server as QObject parent, the line is deleted together with the server.
Line::Line(Server &server) : QObject(&server), m_server(server) {}

Line::~Line() = default;

// The error text names only the port. On failure m_tcp stays allocated but not listening.
bool Line::listen(const QHostAddress &address, quint16 port, QString *error) {
    m_tcp = new QTcpServer(this);
    if (!m_tcp->listen(address, port)) {
        if (error)
            *error =
                QStringLiteral("line: cannot listen on %1: %2").arg(port).arg(m_tcp->errorString());
        return false;
    }
    connect(m_tcp, &QTcpServer::newConnection, this, &Line::onConnection);
    return true;
}

// Before listen this is 0.
quint16 Line::port() const {
    return m_tcp ? m_tcp->serverPort() : 0;
}

QByteArray Line::record(const QStringList &fields) {
    return protocol::linerecord::encode(fields);
}

QStringList Line::parse(const QByteArray &line) {
    return protocol::linerecord::decode(line);
}

// Splits on '|' or ',', trims each piece and drops empty ones. Example: "010-1 , |02" becomes
// ["010-1", "02"].
QStringList Line::splitDestinations(const QString &destinations) {
    QStringList out;
    for (const QString &piece : destinations.split(QRegularExpression(QStringLiteral("[|,]"))))
        if (!piece.trimmed().isEmpty())
            out << piece.trimmed();
    return out;
}

// The address points at the simulator's own HTTP port on loopback.
QString Line::recordingAddress(int id) const {
    return QStringLiteral("http://127.0.0.1:%1/sim/rec/%2.wav").arg(m_server.httpPort()).arg(id);
}

// 14 digits, e.g. 20240101093000 for 09:30:00.
QString Line::stamp() const {
    return m_server.now().toString(QStringLiteral("yyyyMMddHHmmss"));
}

// ---- connections

void Line::onConnection() {
    // Drains every pending connection. Each desk gets its own record reader and is keyed by its
    // socket pointer.
    while (QTcpSocket *s = m_tcp->nextPendingConnection()) {
        auto desk = std::make_unique<Desk>();
        desk->socket = s;
        desk->buffer = std::make_shared<protocol::linerecord::Reader>();
        m_desks.emplace(s, std::move(desk));
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { onDisconnected(s); });
    }
}

// Data is fed to the reader in 64 KiB reads. Each complete record is logged in m_commands,
// prefixed with the desk's phone or "?" before login, then emitted and handled in arrival order.
void Line::onData(QTcpSocket *socket) {
    auto it = m_desks.find(socket);
    if (it == m_desks.end())
        return;
    Desk *desk = it->second.get();
    while (socket->bytesAvailable() > 0)
        desk->buffer->feed(socket->read(64 * 1024));
    // A record longer than any a client sends is dropped, not held; said once per connection.
    if (desk->buffer->takeDropped() > 0 && !std::exchange(desk->oversizeTold, true))
        qWarning("line: a record over %lld bytes from %s was dropped",
                 static_cast<long long>(protocol::linerecord::kMaxRecord),
                 qPrintable(desk->phone.isEmpty() ? QStringLiteral("?") : desk->phone));
    while (desk->buffer->hasNext()) {
        const QStringList fields = parse(desk->buffer->next());
        m_commands << (QStringList{desk->phone.isEmpty() ? QStringLiteral("?") : desk->phone} +
                       fields);
        Q_EMIT commandReceived(desk->phone, fields);
        handle(*desk, fields);
        it = m_desks.find(socket); // a handler may have dropped the connection
        if (it == m_desks.end())
            return;
    }
}

// socket is cleared before leave, so the end-of-call records are not written to a closing
// connection. deleteLater is used because this runs inside the socket's own signal.
void Line::onDisconnected(QTcpSocket *socket) {
    const auto it = m_desks.find(socket);
    if (it == m_desks.end())
        return;
    Desk &desk = *it->second;
    desk.socket = nullptr;
    // A desk that goes away ends its call; a desk that logged out had nothing left.
    if (desk.loggedIn)
        leave(desk);
    m_desks.erase(it);
    socket->deleteLater();
}

// A desk without a socket silently gets nothing; logOut relies on this.
void Line::send(Desk &desk, const QStringList &fields) {
    if (desk.socket)
        desk.socket->write(record(fields));
}

// A null value omits the fourth field, while an empty non-null value sends an empty field.
void Line::lguEvent(Desk &desk, const QString &name, const QString &payload, const QString &value) {
    QStringList f{QStringLiteral("EVENT"), name, payload};
    if (!value.isNull())
        f << value;
    send(desk, f);
}

// Fields go out in the order the library's handle reads them: service, type, result, dn1, dn2,
// ext.
void Line::imsEvent(Desk &desk, int service, int type, int result, const QString &dn1,
                    const QString &dn2, const QString &ext) {
    send(desk, {QStringLiteral("IMSEVT"), QString::number(service), QString::number(type),
                QString::number(result), dn1, dn2, ext});
}

// ---- lookups

Line::Desk *Line::deskOf(const QString &phone) {
    // Only logged-in desks are found. Because login logs out any earlier desk with the same phone,
    // at most one matches.
    for (auto &[socket, d] : m_desks)
        if (d->loggedIn && d->phone == phone)
            return d.get();
    return nullptr;
}

const Line::Desk *Line::deskOf(const QString &phone) const {
    return const_cast<Line *>(this)->deskOf(phone);
}

// Null when the desk has no call (id 0) or its call was already erased.
Line::Call *Line::callOf(const Desk &desk) {
    const auto it = m_calls.find(desk.call);
    return it == m_calls.end() ? nullptr : &it->second;
}

bool Line::loggedIn(const QString &desk) const {
    return deskOf(desk) != nullptr;
}

// Every line has the same password; the phone is not consulted.
QString Line::centrexPassword(const QString &) const {
    return kDefaultCentrexPassword;
}

// The extension is the phone's last four characters.
QString Line::extensionOf(const QString &phone) const {
    return phone.right(4);
}

// An empty result marks a number that belongs to no office; callers use this as their "not of the
// line" test.
QString Line::officeOf(const QString &phone) const {
    return m_server.store()
        .scalar(QStringLiteral("SELECT off_id FROM lines WHERE tel = ?"), {phone})
        .toString();
}

// Only a dial of exactly four digits, nothing else after trimming, is tried as an extension within
// the office; the lowest matching tel wins. Anything else, including "12-34", is normalised as a
// full number, and that result can be empty.
QString Line::resolve(const QString &office, const QString &dialled) const {
    const QString digits = digitsOnly(dialled);
    if (digits.size() == 4 && dialled.trimmed() == digits) {
        const QString tel = m_server.store()
                                .scalar(QStringLiteral("SELECT tel FROM lines WHERE off_id = ? "
                                                       "AND substr(tel, -4) = ? ORDER BY tel"),
                                        {office, digits})
                                .toString();
        if (!tel.isEmpty())
            return tel;
    }
    return normalisePhone(dialled);
}

// A pilot number rings its whole group. When direct is false, a member's own number also rings the
// group. A group with no members yields an empty list, and a number in no group rings only itself.
QStringList Line::ringTargets(const QString &number, bool direct) const {
    Store &store = m_server.store();
    QVariant group =
        store.scalar(QStringLiteral("SELECT grp FROM ring_groups WHERE pilot = ?"), {number});
    if (!group.isValid() && !direct)
        group = store.scalar(QStringLiteral("SELECT grp FROM ring_group_members WHERE tel = ?"),
                             {number});
    if (!group.isValid())
        return {number};
    QStringList members;
    QSqlQuery q = store.exec(
        QStringLiteral("SELECT tel FROM ring_group_members WHERE grp = ? ORDER BY tel"), {group});
    while (q.next())
        members << q.value(0).toString();
    return members;
}

// ---- commands

void Line::handle(Desk &desk, const QStringList &f) {
    // HELLO is handled the same way for both kinds and sets the kind that routes every later
    // command.
    const QString cmd = f.value(0);
    if (cmd == QLatin1String("HELLO")) {
        desk.kind = f.value(1);
        return;
    }
    if (isIms(desk))
        handleIms(desk, f);
    else
        handleLgu(desk, f);
}

// Logging the earlier desk out first keeps deskOf unique per phone.
void Line::login(Desk &desk, const QString &phone) {
    // A second login of the same phone takes the line over from the first connection.
    if (Desk *before = deskOf(phone); before && before != &desk)
        logOut(*before);
    desk.phone = phone;
    desk.loggedIn = true;
}

// QPointer keeps the saved socket from dangling if it is destroyed meanwhile. Restoring it leaves
// the connection usable for a later LOGIN.
void Line::logOut(Desk &desk) {
    // The component no longer listens: its call ends without telling it.
    const QPointer<QTcpSocket> socket = desk.socket;
    desk.socket = nullptr;
    leave(desk);
    desk.socket = socket;
    desk.loggedIn = false;
}

void Line::handleLgu(Desk &desk, const QStringList &f) {
    const QString cmd = f.value(0);
    // Settings are stored whether or not the desk is logged in.
    if (cmd == QLatin1String("SETTING")) {
        desk.settings.insert(f.value(1), f.value(2));
        return;
    }
    if (cmd == QLatin1String("LOGIN")) {
        const QString phone = f.value(1);
        // A phone with no office, or a wrong password, is refused without changing the desk.
        if (officeOf(phone).isEmpty() || f.value(2) != centrexPassword(phone)) {
            lguEvent(desk, QStringLiteral("cmderror"), QStringLiteral("LOGIN"),
                     QStringLiteral("RESULT:FAIL|REASON:login refused"));
            return;
        }
        login(desk, phone);
        lguEvent(desk, QStringLiteral("loginresult"),
                 QStringLiteral("RESULT:0|EXTEN:%1|ID:%2").arg(phone, phone));
        return;
    }
    if (!desk.loggedIn) {
        // Refused as the exchange refuses a command it cannot carry out (like a busy line):
        // a result, not a command error, which the control keeps for a refused login.
        if (cmd != QLatin1String("LOGOUT"))
            lguEvent(desk, QStringLiteral("commandresult"),
                     cmd + QStringLiteral(":FAIL|REASON:not logged in"));
        return;
    }
    if (cmd == QLatin1String("LOGOUT")) {
        logOut(desk);
    } else if (cmd == QLatin1String("MAKECALL")) {
        place(desk, f.value(1), false, false);
    } else if (cmd == QLatin1String("PEERMSG")) {
        // Receivers are logged-in LGU desks of the sender's office, including the sender if it
        // matches. A target matches by extension, by full phone, or ALLDOMAIN for all. Only a
        // named target with no receiver reports a failure.
        const QString target = f.value(1), text = f.value(2);
        const QString office = officeOf(desk.phone);
        const bool all = target == QLatin1String("ALLDOMAIN");
        QList<Desk *> receivers;
        for (auto &[socket, d] : m_desks)
            if (d->loggedIn && !isIms(*d) && officeOf(d->phone) == office &&
                (all || target == extensionOf(d->phone) || target == d->phone))
                receivers << d.get();
        if (receivers.isEmpty() && !all)
            lguEvent(desk, QStringLiteral("commandresult"),
                     QStringLiteral("PEERMSG:FAIL|TARGET:%1").arg(target));
        for (Desk *d : receivers)
            lguEvent(*d, QStringLiteral("peermsg"),
                     QStringLiteral("MSG:%1|FROM:%2").arg(text, extensionOf(desk.phone)));
    } else if (cmd == QLatin1String("TRANSFER")) {
        transfer(desk.phone, f.value(1), f.value(2) == QLatin1String("attended"));
    } else if (cmd == QLatin1String("SENDSMS")) {
        // Destinations and text are taken from fields 3 and 4; fields 1 and 2 are not read.
        const QStringList sent = sendSms(QStringLiteral("lgu"), desk.phone, f.value(3), f.value(4));
        lguEvent(desk, QStringLiteral("commandresult"),
                 sent.isEmpty() ? QStringLiteral("SENDSMS:FAIL|REASON:no number")
                                : QStringLiteral("SENDSMS:OK|TO:") + sent.join(QLatin1Char(',')));
    } else {
        lguEvent(desk, QStringLiteral("commandresult"),
                 cmd + QStringLiteral(":FAIL|REASON:unknown command"));
    }
}

void Line::handleIms(Desk &desk, const QStringList &f) {
    using namespace ims;
    const QString cmd = f.value(0);
    Store &store = m_server.store();
    // INIT is answered at any time, logged in or not.
    if (cmd == QLatin1String("INIT")) {
        imsEvent(desk, svc::kNormal, evt::kConnected, res::kSuccess, {}, {});
    } else if (cmd == QLatin1String("LOGIN")) {
        QSqlQuery q = store.exec(
            QStringLiteral("SELECT password, phone FROM ims_users WHERE id = ?"), {f.value(1)});
        // After a failed next the query is not valid, so an unknown id gives kInvalidUserId and a
        // wrong password gives kInvalidPassword.
        if (!q.next() || q.value(0).toString() != f.value(2)) {
            imsEvent(desk, svc::kNormal, evt::kLogin,
                     q.isValid() ? res::kInvalidPassword : res::kInvalidUserId, {}, {});
            return;
        }
        desk.imsId = f.value(1);
        login(desk, q.value(1).toString());
        imsEvent(desk, svc::kNormal, evt::kLogin, res::kSuccess, desk.phone, {});
    } else if (cmd == QLatin1String("AUTHSMS")) {
        // Six digits from 100000 to 999999; a newer request for the same phone replaces the older
        // code.
        const QString code = QString::number(100000 + QRandomGenerator::global()->bounded(900000));
        m_authCodes.insert(f.value(1), code);
        imsEvent(desk, svc::kNormal, evt::kAuthSms, res::kSuccess, f.value(1), {});
    } else if (cmd == QLatin1String("CREATEUSER")) {
        const QString id = f.value(1), pw = f.value(2), phone = f.value(3), code = f.value(4);
        int result = res::kSuccess;
        // Checks run in order: duplicate id, then a phone of no office, then the code. The first
        // failure decides the result.
        if (store.any(QStringLiteral("SELECT COUNT(*) FROM ims_users WHERE id = ?"), {id}))
            result = res::kUserAlreadyAdded;
        else if (officeOf(phone).isEmpty())
            result = res::kInvalidDn;
        else if (m_authCodes.value(phone) != code)
            result = res::kInvalidAuthNo;
        else
            store.exec(QStringLiteral("INSERT INTO ims_users VALUES (?, ?, ?)"), {id, pw, phone});
        // The library's IMS_CreateUser blocks until this RESULT record arrives or five seconds
        // pass. The event follows it.
        send(desk, {QStringLiteral("RESULT"), QString::number(result)});
        imsEvent(desk, svc::kNormal, evt::kCreateUser, result, phone, {});
    } else if (!desk.loggedIn) {
        // Every remaining command needs a login; before that it is answered with a timeout event
        // carrying kUserNotLogin.
        imsEvent(desk, svc::kNormal, evt::kTimeout, res::kUserNotLogin, {}, {});
    } else if (cmd == QLatin1String("CLICKCALL")) {
        place(desk, f.value(1), true, f.value(2) == QLatin1String("1"));
    } else if (cmd == QLatin1String("TERMREC_START")) {
        termRecStart(desk);
    } else if (cmd == QLatin1String("TERMREC_STOP")) {
        termRecStop(desk);
    } else if (cmd == QLatin1String("TRANSFER")) {
        transfer(desk.phone, f.value(1), f.value(2) == QLatin1String("1"));
    } else if (cmd == QLatin1String("SENDSMS")) {
        const QString text = f.value(2);
        // Each destination gets its own event. A good number is echoed normalised, a bad one as it
        // was given; an empty text makes every destination fail with kInvalidMsg.
        for (const QString &raw : splitDestinations(f.value(1))) {
            const QString n = normalisePhone(raw);
            const bool ok = smsNumber(n) && !text.isEmpty();
            if (ok)
                sendSms(QStringLiteral("ims"), desk.phone, n, text);
            imsEvent(desk, svc::kSendSms, evt::kNormal,
                     ok               ? res::kSuccess
                     : text.isEmpty() ? res::kInvalidMsg
                                      : res::kApiInvalidDn,
                     desk.phone, ok ? n : raw);
        }
    } else if (cmd == QLatin1String("CLOSE")) {
        // Logs out but keeps the connection open.
        logOut(desk);
    }
}

// ---- calls

void Line::place(Desk &desk, const QString &dialled, bool clickCall, bool record) {
    using namespace ims;
    // Only an idle desk can dial; otherwise nothing is created.
    if (desk.leg != Leg::Idle) {
        if (isIms(desk))
            imsEvent(desk, svc::kClickCall, evt::kStartService, res::kInvalidCallStatus, desk.phone,
                     dialled);
        else
            lguEvent(desk, QStringLiteral("commandresult"),
                     QStringLiteral("MAKECALL:FAIL|REASON:busy"));
        return;
    }
    const QString office = officeOf(desk.phone);
    const QString number = resolve(office, dialled);
    if (number.isEmpty()) {
        if (isIms(desk))
            imsEvent(desk, svc::kClickCall, evt::kStartService, res::kApiInvalidDn, desk.phone,
                     dialled);
        else
            lguEvent(desk, QStringLiteral("commandresult"),
                     QStringLiteral("MAKECALL:FAIL|REASON:no number"));
        return;
    }
    // The call and the RingingOut leg are set up before the targets are checked, so a refused call
    // can be ended through endLeg like any other.
    Call call;
    call.id = ++m_lastCall;
    call.caller = call.a = desk.phone;
    call.aDesk = true;
    desk.call = call.id;
    desk.leg = Leg::RingingOut;
    desk.incoming = false;
    desk.other = number;
    desk.started = m_server.now();
    desk.connectedAt = {};
    desk.clickCall = clickCall;
    desk.recordFlag = record;
    Call &c = m_calls.emplace(call.id, call).first->second;

    // An IMS click-call is acknowledged with start and answer events before anything rings.
    if (isIms(desk)) {
        imsEvent(desk, svc::kClickCall, evt::kStartService, res::kSuccess, desk.phone, number);
        imsEvent(desk, svc::kClickCall, evt::kAnswer, res::kSuccess, desk.phone, number);
    } else {
        lguEvent(desk, QStringLiteral("ring"), QStringLiteral("ISDIAL:1|CALLERID:") + number);
    }

    // A number of the line (a desk, an extension, a ring group) rings there; anything else is an
    // outside number.
    QStringList available;
    const QStringList targets = ringTargets(number, true);
    // direct is true, so a member's own number rings only itself. A number counts as the line's if
    // it has an office or is a pilot whose targets differ from itself.
    const bool ofTheLine = !officeOf(number).isEmpty() || targets != QStringList{number};
    bool anyLoggedIn = false;
    for (const QString &t : targets)
        if (const Desk *d = deskOf(t); d && d != &desk) {
            anyLoggedIn = true;
            if (d->leg == Leg::Idle)
                available << t;
        }
    // Example: a line number whose two desks are both on calls gives Busy; one with no desk logged
    // in gives Unreachable. An outside number fails only when setBusy marked it.
    if (ofTheLine ? available.isEmpty() : m_busy.contains(number)) {
        // Refused as the provider refuses it: the dialling desk's call just ends.
        const int id = c.id;
        endLeg(desk, ofTheLine && !anyLoggedIn ? End::Unreachable : End::Busy);
        m_calls.erase(id);
        return;
    }
    // b stays not a desk, so answer() can later find this call by the outside number.
    if (!ofTheLine)
        c.b = number;
    if (isIms(desk))
        imsEvent(desk, svc::kClickCall, evt::kCallStatus, res::kSuccess, desk.phone, number,
                 QStringLiteral("RINGBACK"));
    else
        lguEvent(desk, QStringLiteral("channellist"),
                 QStringLiteral("INEXTEN:|CHANNEL1:SIP/%1-%2|CALLER1ID:%3|CALLER2ID:%4")
                     .arg(extensionOf(desk.phone))
                     .arg(c.id)
                     .arg(desk.phone, number));
    // Every idle target rings at once; the first to answer takes the call in answerAt.
    for (const QString &t : available) {
        c.ringing << t;
        ringIn(*deskOf(t), c);
    }
}

// From a logged-in desk this dials as that desk, as a click-call for IMS, without recording.
// Otherwise the caller is outside: it rings the idle desks of the number's targets, and false
// means none was idle.
bool Line::call(const QString &from, const QString &to, bool direct) {
    if (Desk *d = deskOf(from)) {
        if (d->leg != Leg::Idle)
            return false;
        place(*d, to, isIms(*d), false);
        return true;
    }
    QStringList desks;
    for (const QString &t : ringTargets(normalisePhone(to), direct))
        if (const Desk *d = deskOf(t); d && d->leg == Leg::Idle)
            desks << t;
    if (desks.isEmpty())
        return false;
    Call call;
    call.id = ++m_lastCall;
    call.caller = call.a = normalisePhone(from);
    Call &c = m_calls.emplace(call.id, call).first->second;
    for (const QString &t : desks) {
        c.ringing << t;
        ringIn(*deskOf(t), c);
    }
    return true;
}

void Line::ringIn(Desk &desk, Call &call) {
    desk.call = call.id;
    desk.leg = Leg::RingingIn;
    desk.incoming = true;
    desk.other = call.caller;
    desk.started = m_server.now();
    desk.connectedAt = {};
    desk.clickCall = desk.recordFlag = false;
    if (isIms(desk))
        imsEvent(desk, ims::svc::kCallerId, ims::evt::kNormal, ims::res::kSuccess, call.caller,
                 desk.phone);
    else
        lguEvent(desk, QStringLiteral("ring"), QStringLiteral("ISDIAL:0|CALLERID:") + call.caller);
}

// desk.other is the caller, set by ringIn or pickup.
void Line::connectIn(Desk &desk, Call &call) {
    desk.leg = Leg::Connected;
    desk.connectedAt = m_server.now();
    if (isIms(desk))
        imsEvent(desk, ims::svc::kTermCallStart, ims::evt::kNormal, ims::res::kSuccess, desk.other,
                 desk.phone, stamp());
    else
        lguEvent(desk, QStringLiteral("channellist"),
                 QStringLiteral("INEXTEN:%1|CHANNEL1:5060-%2|CALLER1ID:%3|CALLER2ID:%4")
                     .arg(extensionOf(desk.phone))
                     .arg(call.id)
                     .arg(desk.other, desk.phone));
}

// A click-call placed with the record flag starts recording the moment it connects.
void Line::connectOut(Desk &desk) {
    using namespace ims;
    desk.leg = Leg::Connected;
    desk.connectedAt = m_server.now();
    if (isIms(desk)) {
        imsEvent(desk, svc::kOrigCallStart, evt::kNormal, res::kSuccess, desk.phone, desk.other,
                 stamp());
        if (desk.clickCall && desk.recordFlag) {
            desk.imsRecording = 1;
            imsEvent(desk, svc::kClickCall, evt::kStartRecord, res::kSuccess, desk.phone,
                     desk.other);
        }
    } else {
        lguEvent(desk, QStringLiteral("channellist"),
                 QStringLiteral("INEXTEN:|CHANNEL1:5060-%1|CALLER1ID:%2|CALLER2ID:%3")
                     .arg(desk.call)
                     .arg(desk.phone, desk.other));
    }
}

// Three cases: a ringing desk answers, an outside number a desk dialled answers by desk phone, or
// it answers by its own number.
bool Line::answer(const QString &party) {
    if (Desk *d = deskOf(party)) {
        Call *c = callOf(*d);
        if (c && d->leg == Leg::RingingIn) {
            answerAt(*d, *c);
            return true;
        }
        // At a desk that dialled an outside number: the person called picks up.
        if (!c || d->leg != Leg::RingingOut || c->bDesk || c->b.isEmpty())
            return false;
        connectOut(*d);
        return true;
    }
    const QString number = normalisePhone(party);
    // Matches the first call whose outside b is the number and whose desk a is still dialling.
    for (auto &[id, c] : m_calls) {
        if (c.bDesk || c.b != number || !c.aDesk)
            continue;
        if (Desk *a = deskOf(c.a); a && a->leg == Leg::RingingOut) {
            connectOut(*a);
            return true;
        }
    }
    return false;
}

// When holder is set, the answering desk is a transfer target. completeTransfer first moves the
// remaining party to a and clears b, which is then filled with this desk. The other ringing desks
// end as answered elsewhere.
void Line::answerAt(Desk &desk, Call &call) {
    call.ringing.removeAll(desk.phone);
    if (!call.holder.isEmpty())
        completeTransfer(call);
    call.b = desk.phone;
    call.bDesk = true;
    const QStringList others = call.ringing;
    call.ringing.clear();
    for (const QString &o : others)
        if (Desk *d = deskOf(o))
            endLeg(*d, End::Elsewhere);
    connectIn(desk, call);
    if (call.aDesk)
        if (Desk *a = deskOf(call.a); a && a->leg == Leg::RingingOut)
            connectOut(*a);
}

// The picking desk must be idle. The call taken is the first found whose first ringing desk is in
// the picker's office and, when ringing is given, whose ringing list includes it.
bool Line::pickup(const QString &deskPhone, const QString &ringing) {
    Desk *desk = deskOf(deskPhone);
    if (!desk || desk->leg != Leg::Idle)
        return false;
    const QString office = officeOf(deskPhone);
    for (auto &[id, c] : m_calls) {
        if (c.ringing.isEmpty() || (!ringing.isEmpty() && !c.ringing.contains(ringing)) ||
            officeOf(c.ringing.first()) != office)
            continue;
        // The picking desk is told of the call, then connected to it.
        desk->call = c.id;
        desk->leg = Leg::RingingIn;
        desk->incoming = true;
        desk->other = c.caller;
        desk->started = m_server.now();
        desk->clickCall = desk->recordFlag = false;
        if (isIms(*desk))
            imsEvent(*desk, ims::svc::kPickupNotice, ims::evt::kNormal, ims::res::kSuccess,
                     c.caller, desk->phone);
        else
            lguEvent(*desk, QStringLiteral("ring"),
                     QStringLiteral("ISDIAL:0|CALLERID:") + c.caller);
        answerAt(*desk, c);
        return true;
    }
    return false;
}

// Only a connected desk with no transfer pending can transfer. p is the other party; an outside
// target is allowed only when p is outside too.
bool Line::transfer(const QString &deskPhone, const QString &target, bool attended) {
    using namespace ims;
    Desk *x = deskOf(deskPhone);
    if (!x)
        return false;
    Call *c = callOf(*x);
    if (!c || x->leg != Leg::Connected || !c->holder.isEmpty()) {
        transferFailed(*x, target, End::Busy);
        return false;
    }
    const bool xIsA = c->a == x->phone;
    const QString p = xIsA ? c->b : c->a;
    const bool pDesk = xIsA ? c->bDesk : c->aDesk;
    const QString t = resolve(officeOf(x->phone), target);
    const bool tOfTheLine = !officeOf(t).isEmpty();
    Desk *td = deskOf(t);
    if (t.isEmpty() || (tOfTheLine && !td) || (!tOfTheLine && pDesk)) {
        transferFailed(*x, target, End::Unreachable);
        return false;
    }
    // Transferring to oneself, to the other party, or to a desk not idle counts as busy.
    if (t == x->phone || t == p || (td && td->leg != Leg::Idle)) {
        transferFailed(*x, target, End::Busy);
        return false;
    }
    if (isIms(*x))
        imsEvent(*x, svc::kCallTransfer, evt::kReadyService, res::kSuccess, x->phone, t);
    // The transferring desk ends its leg as transferred and the call is erased; no desk is told
    // anything further.
    if (!tOfTheLine) {
        // Both parties are outside now: the call leaves the line.
        if (isIms(*x)) {
            imsEvent(*x, svc::kCallTransfer, evt::kStartService, res::kSuccess, x->phone, t);
            imsEvent(*x, svc::kCallTransfer, evt::kStopService, res::kSuccess, x->phone, t);
        }
        const int id = c->id;
        endLeg(*x, End::Transferred);
        m_calls.erase(id);
        return true;
    }
    // caller becomes the remaining party, so the target's ring shows who it will talk to. A blind
    // transfer completes before the ring. An attended one waits for answerAt, or for leave when
    // the holder hangs up, and is undone by leave when the target declines.
    c->holder = x->phone;
    c->target = t;
    c->caller = p;
    c->ringing = {t};
    if (!attended)
        completeTransfer(*c);
    ringIn(*td, *c);
    return true;
}

// If the holder was a, the remaining party moves into a, and b is cleared for the target to fill
// when it answers.
void Line::completeTransfer(Call &call) {
    using namespace ims;
    Desk *x = deskOf(call.holder);
    const QString t = call.target;
    if (call.a == call.holder) {
        call.a = call.b;
        call.aDesk = call.bDesk;
    }
    call.b.clear();
    call.bDesk = false;
    call.holder.clear();
    call.target.clear();
    // A holder no longer logged in only has the call state updated.
    if (!x)
        return;
    if (isIms(*x)) {
        imsEvent(*x, svc::kCallTransfer, evt::kAnswer, res::kSuccess, t, {});
        imsEvent(*x, svc::kCallTransfer, evt::kStartService, res::kSuccess, x->phone, t);
        imsEvent(*x, svc::kCallTransfer, evt::kStopService, res::kSuccess, x->phone, t);
    }
    endLeg(*x, End::Transferred);
}

void Line::transferFailed(Desk &desk, const QString &target, End why) {
    if (isIms(desk))
        imsEvent(desk, ims::svc::kCallTransfer, ims::evt::kStartService, causeOf(int(why)),
                 desk.phone, target);
    else
        lguEvent(
            desk, QStringLiteral("commandresult"),
            QStringLiteral("TRANSFER:FAIL|TARGET:%1|REASON:%2").arg(target, reasonOf(int(why))));
}

// For a desk, any call it has ends or is left through leave. For an outside number, the first call
// with that number on an outside side ends as busy for a dialling desk and abandoned for ringing
// ones.
bool Line::hangup(const QString &party) {
    if (Desk *d = deskOf(party)) {
        if (d->call == 0)
            return false;
        leave(*d);
        return true;
    }
    const QString number = normalisePhone(party);
    for (auto &[id, c] : m_calls)
        if ((!c.aDesk && c.a == number) || (!c.bDesk && c.b == number)) {
            // The outside party gives up, or the number a desk dialled refuses the call.
            endCall(id, End::Busy);
            return true;
        }
    return false;
}

// A ringing desk only declines, and the call ends only when nobody is left ringing. A holder
// hanging up hands the call over; any other leg ends the whole call.
void Line::leave(Desk &desk) {
    Call *c = callOf(desk);
    if (!c)
        return;
    const int id = c->id;
    if (desk.leg == Leg::RingingIn) {
        c->ringing.removeAll(desk.phone);
        endLeg(desk, End::Declined);
        if (!c->ringing.isEmpty())
            return;
        // A declined transfer target returns the call to its connected parties unchanged.
        if (!c->holder.isEmpty()) {
            // The transfer target did not take the call: it stays where it was.
            if (Desk *x = deskOf(c->holder)) {
                if (isIms(*x))
                    imsEvent(*x, ims::svc::kCallTransfer, ims::evt::kStopService, ims::res::kFail,
                             x->phone, c->target, QStringLiteral("no answer"));
                else
                    lguEvent(
                        *x, QStringLiteral("commandresult"),
                        QStringLiteral("TRANSFER:FAIL|TARGET:%1|REASON:declined").arg(c->target));
            }
            c->holder.clear();
            c->target.clear();
            return;
        }
        endCall(id, End::Busy); // nobody left to ring: the caller hears busy
        return;
    }
    if (desk.leg == Leg::Connected && c->holder == desk.phone) {
        // Hanging up while the target rings hands the call over.
        completeTransfer(*c);
        return;
    }
    endCall(id, End::Normal);
}

// Desks are collected first because endLeg resets desk.call. Ringing legs end as abandoned,
// dialling legs with the given cause, and the rest as normal.
void Line::endCall(int callId, End dialling) {
    QList<Desk *> desks;
    for (auto &[socket, d] : m_desks)
        if (d->call == callId)
            desks << d.get();
    for (Desk *d : desks)
        endLeg(*d, d->leg == Leg::RingingIn    ? End::Abandoned
                   : d->leg == Leg::RingingOut ? dialling
                                               : End::Normal);
    m_calls.erase(callId);
}

// The call pointer and id are read before the reset below clears them. Recordings and history are
// written before the end events, so the event can carry the recording's address.
void Line::endLeg(Desk &desk, End why) {
    using namespace ims;
    const Call *call = callOf(desk);
    const int id = desk.call;
    const bool connected = desk.connectedAt.isValid();
    QString address;
    // A recording lasts as long as the call was talked.
    const qint64 talked = connected ? desk.connectedAt.msecsTo(m_server.now()) : 0;
    // Only an IMS recording yields an address that the library is told about; a Centrex recording
    // is stored silently.
    if (desk.imsRecording)
        address = recordingAddress(
            m_recordings.add(desk.phone, desk.other, desk.incoming, desk.connectedAt, talked));
    if (desk.centrexRecording)
        m_recordings.addCentrex(desk.phone, desk.other, desk.incoming, desk.connectedAt, talked);
    writeHistory(desk, why);

    if (!isIms(desk)) {
        // Only a desk that lost the ring to a colleague gets this channellist, naming the
        // answering extension through call->b.
        if (why == End::Elsewhere && call)
            lguEvent(desk, QStringLiteral("channellist"),
                     QStringLiteral("INEXTEN:%1|CHANNEL1:SIP/%2-%3|CALLER1ID:%4|CALLER2ID:%5")
                         .arg(extensionOf(desk.phone), extensionOf(call->b))
                         .arg(id)
                         .arg(desk.other, desk.phone));
        lguEvent(desk, QStringLiteral("channelout"), QStringLiteral("CHANNEL1:%1").arg(id));
    } else if (desk.incoming) {
        if (!address.isEmpty()) {
            imsEvent(desk, svc::kTermRec, evt::kStopRecord, res::kSuccess, desk.other, desk.phone,
                     address);
            imsEvent(desk, svc::kTermRec, evt::kStopService, res::kSuccess, desk.other, desk.phone);
        }
        imsEvent(desk, svc::kTermCallEnd, evt::kNormal, causeOf(int(why)), desk.other, desk.phone,
                 stamp());
        // An unanswered incoming call that the caller abandoned also raises an absent-call notice.
        if (why == End::Abandoned)
            imsEvent(desk, svc::kAbsentNotice, evt::kNormal, res::kSuccess, desk.other, desk.phone,
                     stamp());
    } else {
        if (desk.clickCall) {
            if (!address.isEmpty())
                imsEvent(desk, svc::kClickCall, evt::kStopRecord, res::kSuccess, desk.phone,
                         desk.other);
            imsEvent(
                desk, svc::kClickCall, evt::kStopService, causeOf(int(why)), desk.phone, desk.other,
                address.isEmpty() ? QStringLiteral("stop") : QStringLiteral("stop ") + address);
        }
        // A dialled call that never connected sends no end-of-call event.
        if (connected)
            imsEvent(desk, svc::kOrigCallEnd, evt::kNormal, res::kSuccess, desk.phone, desk.other,
                     stamp());
    }
    // The desk is idle again, with no call and no recording flags.
    desk.call = 0;
    desk.leg = Leg::Idle;
    desk.other.clear();
    desk.started = desk.connectedAt = {};
    desk.clickCall = desk.recordFlag = desk.centrexRecording = false;
    desk.imsRecording = 0;
}

// The calls tab of the staff member at the desk: what the line carried.
void Line::writeHistory(const Desk &desk, End why) {
    // Rows go only to an office's staff member at this phone, the lowest u_num. Flags: incoming
    // answered 1, missed 2, outgoing answered 0, outgoing unanswered 10.
    const bool connected = desk.connectedAt.isValid();
    if (desk.incoming && !connected && why == End::Elsewhere)
        return; // a colleague took it
    const QString office = officeOf(desk.phone);
    Store &store = m_server.store();
    const QVariant uNum = store.scalar(QStringLiteral("SELECT u_num FROM staff WHERE off_id = ? "
                                                      "AND u_tel = ? ORDER BY u_num LIMIT 1"),
                                       {office, desk.phone});
    if (!uNum.isValid())
        return;
    const QString flag = desk.incoming ? (connected ? QStringLiteral("1") : QStringLiteral("2"))
                                       : (connected ? QStringLiteral("0") : QStringLiteral("10"));
    store.exec(QStringLiteral("INSERT INTO calls (off_id, u_num, c_tel, c_flag, c_date, "
                              "line_call) VALUES (?, ?, ?, ?, ?, ?)"),
               {office, uNum, normalisePhone(desk.other), flag,
                desk.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), desk.call});
}

// ---- recording

void Line::termRecStart(Desk &desk) {
    using namespace ims;
    // Recording on demand works only on a connected incoming call, and only once at a time.
    if (desk.leg != Leg::Connected || !desk.incoming) {
        imsEvent(desk, svc::kTermRec, evt::kStartRecord, res::kInvalidCallStatus, desk.other,
                 desk.phone);
        return;
    }
    if (desk.imsRecording) {
        imsEvent(desk, svc::kTermRec, evt::kStartRecord, res::kAlreadyRecording, desk.other,
                 desk.phone);
        return;
    }
    desk.imsRecording = 1;
    imsEvent(desk, svc::kTermRec, evt::kStartService, res::kSuccess, desk.other, desk.phone);
    // The file name is the extension, an underscore, the stamp and ".wav".
    imsEvent(desk, svc::kTermRec, evt::kStartRecord, res::kSuccess, desk.other, desk.phone,
             desk.phone.right(4) + QLatin1Char('_') + stamp() + QStringLiteral(".wav"));
}

// Clearing the flag before adding the recording keeps endLeg from saving it a second time.
void Line::termRecStop(Desk &desk) {
    using namespace ims;
    if (!desk.imsRecording) {
        imsEvent(desk, svc::kTermRec, evt::kStopRecord, res::kNotRecording, desk.other, desk.phone);
        return;
    }
    desk.imsRecording = 0;
    const int id = m_recordings.add(desk.phone, desk.other, desk.incoming, desk.connectedAt,
                                    desk.connectedAt.msecsTo(m_server.now()));
    imsEvent(desk, svc::kTermRec, evt::kStopRecord, res::kSuccess, desk.other, desk.phone,
             recordingAddress(id));
}

// The flag only marks the leg; endLeg stores the recording when the call ends.
bool Line::startRecording(const QString &deskPhone) {
    Desk *desk = deskOf(deskPhone);
    if (!desk || desk->leg != Leg::Connected)
        return false;
    desk->centrexRecording = true;
    return true;
}

// ---- messages

void Line::deliverSms(Desk &desk, const QString &from, const QString &text) {
    if (isIms(desk))
        imsEvent(desk, ims::svc::kRecvSms, ims::evt::kNormal, ims::res::kSuccess, from, desk.phone,
                 text);
    else
        lguEvent(desk, QStringLiteral("sms"), QStringLiteral("FROM:%1|MESSAGE:%2").arg(from, text));
}

void Line::logSms(const QString &via, const QString &from, const QString &to, const QString &text,
                  bool delivered) {
    m_server.store().exec(QStringLiteral("INSERT INTO line_sms (via, from_tel, to_tel, message, "
                                         "delivered, created) VALUES (?, ?, ?, ?, ?, ?)"),
                          {via, from, to, text, delivered ? 1 : 0,
                           m_server.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

// Returns the normalised numbers accepted. Numbers that fail smsNumber are skipped silently, and
// each accepted one is logged as delivered when a desk with that phone is logged in.
QStringList Line::sendSms(const QString &via, const QString &from, const QString &destinations,
                          const QString &text) {
    QStringList sent;
    for (const QString &raw : splitDestinations(destinations)) {
        const QString n = normalisePhone(raw);
        if (!smsNumber(n))
            continue;
        sent << n;
        Desk *d = deskOf(n);
        if (d)
            deliverSms(*d, from, text);
        logSms(via, from, n, text, d != nullptr);
    }
    return sent;
}

// Messages injected by the simulator are logged under "sim" and always count as delivered.
bool Line::sms(const QString &from, const QString &deskPhone, const QString &text) {
    Desk *desk = deskOf(deskPhone);
    if (!desk)
        return false;
    deliverSms(*desk, from, text);
    logSms(QStringLiteral("sim"), from, deskPhone, text, true);
    return true;
}

bool Line::peerMessage(const QString &deskPhone, const QString &text,
                       const QString &fromExtension) {
    Desk *desk = deskOf(deskPhone);
    if (!desk || !desk->loggedIn || isIms(*desk))
        return false;
    lguEvent(*desk, QStringLiteral("peermsg"),
             QStringLiteral("MSG:%1|FROM:%2").arg(text, fromExtension));
    return true;
}

// abort closes the socket immediately, discarding anything still unwritten.
bool Line::drop(const QString &deskPhone) {
    Desk *desk = deskOf(deskPhone);
    if (!desk || !desk->socket)
        return false;
    desk->socket->abort();
    return true;
}

// Numbers are normalised here, matching the normalised number place checks.
void Line::setBusy(const QString &number, bool busy) {
    if (busy)
        m_busy.insert(normalisePhone(number));
    else
        m_busy.remove(normalisePhone(number));
}

// ---- inspection

QJsonObject Line::status() const {
    // Indexed by int(d->leg), so this order must follow the Leg enumerators.
    static const char *states[] = {"idle", "ringing", "dialling", "connected"};
    QJsonArray desks;
    for (const auto &[socket, d] : m_desks) {
        QJsonObject o;
        o.insert(QStringLiteral("kind"), d->kind);
        o.insert(QStringLiteral("phone"), d->phone);
        o.insert(QStringLiteral("extension"), d->phone.right(4));
        o.insert(QStringLiteral("loggedIn"), d->loggedIn);
        o.insert(QStringLiteral("state"), QString::fromLatin1(states[int(d->leg)]));
        o.insert(QStringLiteral("callId"), d->call);
        o.insert(QStringLiteral("call"), d->other);
        o.insert(QStringLiteral("incoming"), d->incoming);
        o.insert(QStringLiteral("connected"), d->leg == Leg::Connected);
        o.insert(QStringLiteral("recording"), d->imsRecording != 0 || d->centrexRecording);
        desks.append(o);
    }
    QJsonArray calls;
    for (const auto &[id, c] : m_calls)
        calls.append(QJsonObject{{QStringLiteral("id"), id},
                                 {QStringLiteral("caller"), c.caller},
                                 {QStringLiteral("a"), c.a},
                                 {QStringLiteral("b"), c.b},
                                 {QStringLiteral("ringing"), QJsonArray::fromStringList(c.ringing)},
                                 {QStringLiteral("transferring"), c.holder},
                                 {QStringLiteral("target"), c.target}});
    QJsonArray groups;
    QSqlQuery g = m_server.store().exec(
        QStringLiteral("SELECT g.grp, g.off_id, g.name, g.pilot, group_concat(m.tel, ',') FROM "
                       "ring_groups g LEFT JOIN ring_group_members m ON m.grp = g.grp "
                       "GROUP BY g.grp ORDER BY g.grp"));
    // A group without members comes out with a one-element member list holding an empty string.
    while (g.next())
        groups.append(QJsonObject{
            {QStringLiteral("group"), g.value(0).toInt()},
            {QStringLiteral("office"), g.value(1).toString()},
            {QStringLiteral("name"), g.value(2).toString()},
            {QStringLiteral("pilot"), g.value(3).toString()},
            {QStringLiteral("members"),
             QJsonArray::fromStringList(g.value(4).toString().split(QLatin1Char(',')))}});
    // Pending authentication codes are exposed so that a test can complete CREATEUSER.
    QJsonObject codes;
    for (auto it = m_authCodes.constBegin(); it != m_authCodes.constEnd(); ++it)
        codes.insert(it.key(), it.value());
    QStringList busy(m_busy.begin(), m_busy.end());
    busy.sort();
    return {{QStringLiteral("port"), port()},
            {QStringLiteral("desks"), desks},
            {QStringLiteral("calls"), calls},
            {QStringLiteral("ringGroups"), groups},
            {QStringLiteral("busyNumbers"), QJsonArray::fromStringList(busy)},
            {QStringLiteral("authCodes"), codes}};
}

} // namespace officesim
