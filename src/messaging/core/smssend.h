#pragma once

#include "messaging/core/smsqueue.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tdx {

class ServiceClient;

// One send as the dialogs make it: the groups go through the queue, then the numbers the line
// actually took are logged with the service. The dialogs turn the outcome into their messages.
class SmsSend : public QObject {
    Q_OBJECT
public:
    enum class Log {
        Batch, // "insert_sms": smsList, numbers joined by "|"
        Quick, // "insert_sms1": c_tel, numbers joined by ","
    };
    enum class Outcome {
        Logged,    // sent and logged ("complete")
        NotLogged, // sent, but the service did not log it
        Failed,    // the line took none of it
    };
    struct Job {
        QStringList groups; // as the provider takes them
        QString message;    // as typed
        Log log = Log::Batch;
        QString userNumber; // "u_num"
        QString userName;   // "c_name"
        bool history = false;
    };

    SmsSend(ServiceClient &service, SmsQueue::Sender sender, QObject *parent = nullptr);

    void start(const Job &job);
    void cancel() { m_queue.cancel(); }
    bool running() const { return m_queue.running(); }
    SmsQueue &queue() { return m_queue; }
    // The numbers the line took, in the order of their groups.
    QStringList sentNumbers() const;
    // What the log answered ("rvalue" of its one record; empty when it was not one record).
    QString logAnswer() const { return m_logAnswer; }

    // The log request's fields for the numbers sent.
    static QList<QPair<QString, QString>> logFields(const Job &job, const QStringList &numbers);

Q_SIGNALS:
    void progress(int handled, int total);
    void done(tdx::SmsSend::Outcome outcome);

private:
    void sent();

    ServiceClient &m_service;
    SmsQueue m_queue;
    Job m_job;
    QString m_logAnswer;
};

} // namespace tdx
