#pragma once

// The client's wire format written out by hand, for testing officesim on its own terms: a POST
// body "param=" + {"param":[{...}]} with values already form-encoded, and an answer reader that
// keeps the order of the fields.

#include "support/officesimfixture.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class QNetworkAccessManager;
class QTcpSocket;

namespace wiretest {

// 2026-12-11 10:00:00 scrambled with R1=12, R2=34, R3=56.
inline constexpr const char *kCercode = "123456050048050055048048051051050051052052052053";
inline QDateTime serviceNow() {
    return QDateTime(QDate(2026, 12, 11), QTime(10, 0, 0));
}

using Row = QList<QPair<QString, QString>>;

struct Answer {
    int status = 0;
    QByteArray raw;
    QList<Row> rows;
    QString at(int row, const QString &name) const;
    QString first() const {
        return rows.isEmpty() || rows[0].isEmpty() ? QString() : rows[0][0].second;
    }
    QStringList names(int row = 0) const;
};

// fields: the operation's own fields as JSON members, e.g. "\"pKind\":\"myname\"".
struct Sender {
    tdx::test::OfficesimFixture &sim;
    QString scheme = QStringLiteral("https");
    QByteArray offId = "hangyeol01";
    QByteArray telNo = "0212345678";
    QByteArray cercode = kCercode;

    Answer data(const QByteArray &fields,
                const QString &path = QStringLiteral("/Tandrivox/get_data.php")) const;
    Answer raw(const QByteArray &body,
               const QString &path = QStringLiteral("/Tandrivox/get_data.php")) const;
    Answer get(const QString &pathAndQuery) const;
};

Answer parse(int status, const QByteArray &body);

// officesim in the process with a demo office of `customers` and its clock standing at
// serviceNow().
std::unique_ptr<tdx::test::OfficesimFixture> startSim(int customers);

// A desk on officesim's telephone line, speaking the line's records itself: what the simulated
// LG U+ control ("lgu") or our IMS library ("ims") would send, and every record the line sends
// back, in order. Events read as "name payload" (LG U+) or "service/type/result dn1 dn2 ext"
// (IMS).
class LineDesk {
public:
    LineDesk(tdx::test::OfficesimFixture &sim, const QString &kind);
    ~LineDesk();

    // Connects, logs in and waits for the outcome; the desk's Centrex password for LG U+, an
    // SK Broadband user registered for the phone on the spot for IMS.
    bool login(const QString &phone);
    void send(const QStringList &fields);
    // The next n events (waiting up to 5 s for them); fewer when they do not come.
    QStringList take(int n = 1);
    // The events that arrived by now, after giving the line a moment.
    QStringList drain();
    void close();

private:
    QString format(const QStringList &record) const;
    QTcpSocket *m_socket;
    QString m_kind;
    tdx::test::OfficesimFixture &m_sim;
    QByteArray m_buffer;
    QStringList m_events;
};

} // namespace wiretest

namespace wiretest {

// A browser's view of officesim over HTTPS: cookies kept, redirects followed.
class WebClient {
public:
    struct Page {
        int status = 0;
        QByteArray body;
        QUrl url;              // where the redirects ended
        bool complete = false; // the whole body as announced arrived
        bool length = false;   // a length was announced
    };
    explicit WebClient(tdx::test::OfficesimFixture &sim);
    ~WebClient();
    Page get(const QString &pathAndQuery);
    Page post(const QString &path, const QByteArray &form);

private:
    Page send(const QString &pathAndQuery, const QByteArray *form);
    tdx::test::OfficesimFixture &m_sim;
    QNetworkAccessManager *m_net;
};

} // namespace wiretest
