#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tdx {

// Sends a message to many recipients a few groups at a time: however long the list, no more than
// `parallel` sends are under way, each group waits its turn, and the user can stop the rest.
class SmsQueue : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok)>;
    // Hands one group of numbers and the message to the line; done(ok) tells whether the line
    // took it. It may be called at once or later, but once.
    using Sender = std::function<void(const QString &group, const QString &message, Done done)>;
    static constexpr int kParallel = 2;

    explicit SmsQueue(Sender sender, int parallel = kParallel, QObject *parent = nullptr);

    struct Result {
        QStringList sent;    // groups the line took
        QStringList failed;  // groups it refused
        QStringList skipped; // groups never handed over (cancelled)
    };

    void start(const QStringList &groups, const QString &message);
    // Hands over nothing more; the groups under way finish.
    void cancel();
    bool running() const { return m_running; }
    int total() const { return int(m_groups.size()); }
    int handled() const { return int(m_result.sent.size() + m_result.failed.size()); }
    const Result &result() const { return m_result; }

Q_SIGNALS:
    void progress(int handled, int total);
    void finished();

private:
    void pump();
    void settle(const QString &group, bool ok);

    Sender m_sender;
    int m_parallel;
    QStringList m_groups;
    QString m_message;
    qsizetype m_next = 0;
    int m_underWay = 0;
    bool m_running = false;
    bool m_pumping = false;
    bool m_cancelled = false;
    Result m_result;
    quint64 m_run = 0;
};

} // namespace tdx
