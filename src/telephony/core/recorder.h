#pragma once

#include "service/httpclient.h"

#include <QDate>
#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace tdx {

struct AppContext;
class CallState;
class CentrexClient;

// The Centrex web session as the recording fetch needs it (the Centrex web window).
class CentrexWeb {
public:
    virtual ~CentrexWeb() = default;
    virtual bool loggedIn() const = 0;
    // Loads the record-list page and reads its hidden values; false when they did not come.
    virtual bool loadRecordList(int timeoutMs) = 0;
    virtual QString prefix() const = 0;
    virtual QString proxyip() const = 0;
    // The session's cookie for an address of the site (downloads keep the session).
    virtual QByteArray cookieHeader(const QUrl &url) const = 0;
    // Opens an address of the site and waits for its page; false when it did not come.
    virtual bool open(const QUrl &url, int timeoutMs) = 0;
    // The keep-alive navigation (`t_centrex`).
    virtual void keepAlive(bool on) = 0;
    virtual void showTiny() = 0;
    virtual void hideWindow() = 0;
};

// The call recordings: LG U+ asks the line to record a connected call and fetches the finished
// recordings from the Centrex site; SK Broadband's library announces an address to fetch. Every
// recording lands in the dated local tree and the office's shared tree, and the service is told
// its name. Nothing the office cannot get back is lost: files are written under a temporary name
// and put in place whole, a recording is deleted on the site only once its copy is here, and a
// copy to a shared folder that is away, or a download that failed, waits in a queue (kept on
// disk) and is done later.
class Recorder : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageWaitMs = 30000;
    static constexpr int kDownloadTimeoutMs = 60000;
    // The SK Broadband save runs between two polls of the line's events: it may not hold the next
    // caller's alert for long.
    static constexpr int kSkbTimeoutMs = 10000;
    static constexpr int kRetryMs = 60000;
    static constexpr qint64 kMaxRecording = 256LL * 1024 * 1024;

    Recorder(AppContext &ctx, CallState &call, CentrexClient &centrex, QObject *parent = nullptr);

    void setWeb(CentrexWeb *web) { m_web = web; }

    // `t_startrecord`, a second after an LG U+ call connected.
    void t_startrecordTimer();
    // `t_stoprecord`, five seconds after an LG U+ call ended: the listed recordings fetched, the
    // service told their names.
    void t_stoprecordTimer();
    // download_record: the names stored from the site (and deleted there).
    QStringList download_record(const QString &phone);
    // The SK Broadband save: the call's other party, the office-side number, the recording's
    // address and the call's direction.
    void saveSkb(const QString &other, const QString &own, const QString &address, int direction);
    void update_recordFile(const QString &name, int direction);

    // The queue of copies and downloads still to do, tried again now.
    void retryPending();
    int pendingCount() const { return int(m_pending.size()); }
    QTimer &retryTimer() { return m_retry; }

private:
    QString sharedRoot() const;
    bool copyToShare(const QString &local, const QString &phone, const QDate &date,
                     const QString &name);
    bool copyFile(const QString &from, const QString &to) const;
    void queueCopy(const QString &local, const QString &phone, const QDate &date,
                   const QString &name);
    QString sharedFile(const QString &phone, const QDate &date, const QString &name) const;
    bool storeSkb(const QString &address, const QString &own, const QDate &date,
                  const QString &name);
    bool fetch(const QUrl &url, const QString &file, const HttpClient::Headers &headers);
    // Whether an SK Broadband download is a recording; what is not is removed and reported.
    bool skbRecording(const QString &file);
    void storageFailed();
    void loadPending();
    void savePending();
    QString pendingFile() const;

    AppContext &m_ctx;
    CallState &m_call;
    CentrexClient &m_centrex;
    CentrexWeb *m_web = nullptr;
    QJsonArray m_pending;
    QTimer m_retry;
    bool m_storageTold = false;
    bool m_retrying = false;
};

} // namespace tdx
