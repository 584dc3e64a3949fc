#pragma once

#include "service/httpclient.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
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
    // Opens an address of the site and waits for its page; false when it did not come. `page`
    // receives the page's text.
    virtual bool open(const QUrl &url, int timeoutMs, QString *page = nullptr) = 0;
    // The keep-alive navigation (`t_centrex`).
    virtual void keepAlive(bool on) = 0;
    virtual void showTiny() = 0;
    virtual void hideWindow() = 0;
};

// The call recordings: LG U+ asks the line to record a connected call and fetches the finished
// recordings from the Centrex site; SK Broadband's library announces an address to fetch. Every
// recording lands in the dated local tree and the office's shared tree, and the service is told
// its name. Nothing the office cannot get back is lost: a download is whole only when its reply
// ended normally and the file's own sizes agree with its length; it is written under a temporary
// name and put in place whole; a recording is deleted on the site only once its copy is here;
// every step still to do (a copy to a share that is away, a download, a delete the site did not
// confirm, a report the service has not taken) waits in a queue kept on disk and is done later.
// One fetch runs at a time: what asks meanwhile is done when it ends.
class Recorder : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageWaitMs = 30000;
    // The longest silence of a download: a long call's recording over a slow link takes its time.
    static constexpr int kSilenceMs = 10000;
    static constexpr int kRetryMs = 60000;
    // A step that cannot succeed however often it is tried (an answer that is no recording) is
    // given up after this many tries, with one report.
    static constexpr int kMaxTries = 5;
    static constexpr qint64 kMaxRecording = 256LL * 1024 * 1024;

    Recorder(AppContext &ctx, CallState &call, CentrexClient &centrex, QObject *parent = nullptr);

    // The web session from now on. A fetch that waited in the one before stops where it is:
    // what it stored stays queued, nothing more is asked of the old session.
    void setWeb(CentrexWeb *web);
    // The program is leaving: a running download is cut (its file not put in place), the fetch
    // and the queue stop after their current step and nothing more is sent; the queue stays on
    // disk for the next start.
    void shutdown();
    // Tests shorten the silence a download may keep.
    void setSilenceMs(int ms) { m_silenceMs = ms; }

    // `t_startrecord`, a second after an LG U+ call connected.
    void t_startrecordTimer();
    // `t_stoprecord`, five seconds after an LG U+ call ended: the listed recordings fetched, the
    // service told their names. While a fetch runs, it is done once that one ends.
    void t_stoprecordTimer();
    // The SK Broadband save: the call's other party, the office-side number, the recording's
    // address and the call's direction. Queued and done beside the line's event poll.
    void saveSkb(const QString &other, const QString &own, const QString &address, int direction);

    // The queue of steps still to do, tried again now.
    void retryPending();
    int pendingCount() const { return int(m_pending.size()); }
    QTimer &retryTimer() { return m_retry; }
    bool busy() const { return m_busy; }

private:
    enum class Step { Done, Keep, Replace };
    struct Outcome {
        Step step = Step::Keep;
        QList<QJsonObject> with; // Replace: what follows from it, in order
    };
    struct EndedCall {
        QString number;
        int direction = -1;
        QDateTime at;
    };

    void work();
    void fetchLgu();
    // download_record: the names fetched from the site, each queued for its report.
    QStringList download_record(const QString &phone);
    void deleteOnSite(const QString &phone, const QStringList &names, quint64 generation);
    // Whether a wait that began with the session of `generation` may go on.
    bool current(quint64 generation) const { return !m_stopped && m_webGeneration == generation; }
    int directionOf(const QString &name) const;
    bool told(const QString &name) const;

    void runQueue();
    Outcome runStep(QJsonObject &o);
    Outcome runCopy(const QJsonObject &o);
    Outcome runFetch(QJsonObject &o);
    Outcome runDelete(QJsonObject &o);
    Outcome runReport(const QJsonObject &o);
    Outcome giveUp(QJsonObject &o, const QString &why, bool now);
    QJsonObject reportEntry(const QString &name, int direction) const;

    QString sharedRoot() const;
    QString sharedFile(const QString &phone, const QDate &date, const QString &name) const;
    bool copyToShare(const QString &local, const QString &phone, const QDate &date,
                     const QString &name);
    bool copyFile(const QString &from, const QString &to) const;
    QJsonObject copyEntry(const QString &local, const QString &phone, const QDate &date,
                          const QString &name) const;
    // Downloads into `file` through a temporary name, put in place only when whole.
    HttpReply fetch(const QUrl &url, const QString &file, const HttpClient::Headers &headers);
    // The local folders: made with all their parents, the user's own.
    bool makeFolder(const QString &folder) const;
    bool local(const QString &path) const;
    void storageFailed();

    bool validEntry(const QJsonObject &o) const;
    void loadPending();
    void savePending();
    void keepAside(const QString &why);
    QString pendingFile() const;

    AppContext &m_ctx;
    CallState &m_call;
    CentrexClient &m_centrex;
    CentrexWeb *m_web = nullptr;
    quint64 m_webGeneration = 0; // counts the sessions set, to tell a wait's session from a new one
    HttpCancel m_cancel;
    bool m_stopped = false;
    QJsonArray m_pending;
    QStringList m_reported; // the names the service took, the latest last
    QList<EndedCall> m_ended;
    QTimer m_retry;
    int m_silenceMs = kSilenceMs;
    bool m_storageTold = false;
    bool m_busy = false;
    bool m_fetchAsked = false;
    bool m_queueAsked = false;
};

} // namespace tdx
