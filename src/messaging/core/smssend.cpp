/*
 * Runs one send through an owned SmsQueue. When the queue finishes, it logs the numbers the line
 * took with the service and emits done with an Outcome. The queue's progress is forwarded as is.
 * The message goes to the line with CR LF breaks and to the log with <br> breaks.
 */
#include "messaging/core/smssend.h"

#include "messaging/core/smsrules.h"
#include "service/catalogue.h"
#include "service/serviceclient.h"

#include <QRegularExpression>
#include <QSet>

namespace tdx {

SmsSend::SmsSend(ServiceClient &service, SmsQueue::Sender sender, QObject *parent)
    : QObject(parent), m_service(service), m_queue(std::move(sender), SmsQueue::kParallel, this) {
    connect(&m_queue, &SmsQueue::progress, this, &SmsSend::progress);
    connect(&m_queue, &SmsQueue::finished, this, &SmsSend::sent);
}

void SmsSend::start(const Job &job) {
    m_job = job;
    m_logAnswer.clear();
    m_queue.start(job.groups, sms::withCrLf(job.message));
}

QStringList SmsSend::sentNumbers() const {
    // Groups may join numbers with "," or "|"; both are split here, and empty pieces are skipped.
    static const QRegularExpression separators(QStringLiteral("[,|]"));
    // In the order the groups were given, whichever answered first.
    const QSet<QString> sent(m_queue.result().sent.cbegin(), m_queue.result().sent.cend());
    QStringList out;
    for (const QString &group : m_job.groups)
        if (sent.contains(group))
            for (const QString &n : group.split(separators, Qt::SkipEmptyParts))
                out << n.trimmed();
    return out;
}

QList<QPair<QString, QString>> SmsSend::logFields(const Job &job, const QStringList &numbers) {
    const bool quick = job.log == Log::Quick;
    return {{quick ? QStringLiteral("c_tel") : QStringLiteral("smsList"),
             numbers.join(quick ? QLatin1Char(',') : QLatin1Char('|'))},
            {QStringLiteral("u_num"), job.userNumber},
            {QStringLiteral("c_name"), job.userName},
            {QStringLiteral("c_content"), sms::forLog(job.message)},
            {QStringLiteral("c_history"), job.history ? QStringLiteral("1") : QStringLiteral("0")}};
}

void SmsSend::sent() {
    const QStringList numbers = sentNumbers();
    // When no number was taken, as when every group failed or was skipped, the outcome is Failed
    // and no log request is made.
    if (numbers.isEmpty()) {
        Q_EMIT done(Outcome::Failed);
        return;
    }
    // Only what went out is logged: a group the line refused is not in the history.
    const QString op =
        m_job.log == Log::Quick ? QStringLiteral("insert_sms1") : QStringLiteral("insert_sms");
    const ResponseTable answer = m_service.send(operation(op), logFields(m_job, numbers));
    // Only an answer of exactly one record is read; any other count leaves logAnswer empty and the
    // outcome NotLogged.
    m_logAnswer = answer.rowCount() == 1 ? answer.value(0, QStringLiteral("rvalue")) : QString();
    Q_EMIT done(m_logAnswer == QLatin1String("complete") ? Outcome::Logged : Outcome::NotLogged);
}

} // namespace tdx
