#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QNetworkAccessManager;

namespace tdx {

struct AppContext;

// LG U+'s REST services on the Centrex host, authenticated by the office phone and the SHA-512
// digest of the Centrex password (settings value "sha512"): the record list (waited for, as the
// recording fetch needs it), and the record start and SMS sending, which run in the background and
// never hold the window.
class CentrexClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kListTimeoutMs = 10000;
    static constexpr int kStartTimeoutMs = 10000;
    static constexpr int kSmsTimeoutMs = 5000;
    // "FAIL" is asked again this many times in the life of a web session.
    static constexpr int kListRetries = 4;

    explicit CentrexClient(AppContext &ctx, QObject *parent = nullptr);

    // recordlist: the answer text, or empty for "NO_DATA", an answer without "DATAS", a failure
    // or a "FAIL" once the retries are spent.
    QString recordlist(int page, const QString &id);
    // A new web session starts counting its retries again.
    void resetRetries() { m_retries = 0; }
    int retries() const { return m_retries; }

    // TThreadRSTART: asks the line to record the call in progress (its answer is not used).
    void startRecord(const QString &id);
    // TThreadSms: sends a message (as the composer encoded it) to numbers joined by "|" or ",";
    // done(ok, answer) tells whether LG U+ took it.
    void sendSms(const QString &id, const QString &numbers, const QString &encodedMessage,
                 std::function<void(bool ok, const QString &answer)> done = {});

private:
    QByteArray auth(const QString &id) const;
    void postInBackground(const QString &path, const QByteArray &body, int timeoutMs,
                          std::function<void(bool ok, const QByteArray &answer)> done);

    AppContext &m_ctx;
    QNetworkAccessManager *m_network;
    int m_retries = 0;
};

} // namespace tdx
