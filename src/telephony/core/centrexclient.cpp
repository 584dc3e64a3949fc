/*
 * Talks to LG U+'s REST services on the Centrex host and authenticates each request with the
 * office phone id and the digest that auth builds. recordlist waits on an HttpClient post, then
 * sorts the answer with records::classify and asks again on "FAIL" while the shared m_retries
 * count is below kListRetries. startRecord and sendSms go through postInBackground instead. It
 * posts on the client's own network manager and reports through a callback when the reply
 * finishes, so neither caller waits for LG U+.
 */
#include "telephony/core/centrexclient.h"

#include "service/httpclient.h"
#include "session/appcontext.h"
#include "telephony/core/recordrules.h"
#include "telephony/core/telephonydigest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

namespace tdx {

namespace {
// As LG U+ has always been sent it, with its trailing blank.
const QByteArray kFormType = "application/x-www-form-urlencoded ";
} // namespace

CentrexClient::CentrexClient(AppContext &ctx, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_network(new QNetworkAccessManager(this)) {
    // Cookies are kept for the client's life (the manager's own jar); redirects are followed
    // within the host only.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

QByteArray CentrexClient::auth(const QString &id) const {
    // digest::current is asked on every request and nothing is cached here. The id and the digest
    // are appended as they are, with no form encoding.
    return "id=" + id.toUtf8() + "&pass=" + digest::current(m_ctx.hosts(), m_ctx.settings).toUtf8();
}

QString CentrexClient::recordlist(int page, const QString &id) {
    const HttpReply reply =
        HttpClient(m_ctx.hosts())
            .post(m_ctx.hosts().centrexUrl(QStringLiteral("/RestApi/recordlist")),
                  auth(id) + "&page=" + QByteArray::number(page), kListTimeoutMs,
                  {{"Content-Type", kFormType}});
    // A transport failure becomes an empty answer, and that empty answer still goes through
    // classify below, so the same retry rule decides what happens to it.
    const QString answer = reply.ok ? QString::fromUtf8(reply.body) : QString();
    if (!reply.ok)
        m_ctx.service.fail(QStringLiteral("centrex"), QStringLiteral("recordlist"), reply.error);
    switch (records::classify(answer)) {
    case records::ListAnswer::Fail:
        // A successful answer never clears m_retries; only resetRetries does. The retries are
        // therefore shared by every recordlist call until a new web session begins. Example: with
        // m_retries at 3, one more FAIL asks again and leaves the count at 4, and the next FAIL
        // returns empty.
        if (m_retries < kListRetries) {
            ++m_retries;
            // Each retry is a new blocking request with the same page and id and its own
            // kListTimeoutMs.
            return recordlist(page, id);
        }
        return {};
    case records::ListAnswer::NoData:
    case records::ListAnswer::Empty:
        return {};
    case records::ListAnswer::Data:
        break;
    }
    return answer;
}

void CentrexClient::postInBackground(const QString &path, const QByteArray &body, int timeoutMs,
                                     std::function<void(bool, const QByteArray &)> done) {
    const QUrl url = m_ctx.hosts().centrexUrl(path);
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", kFormType);
    request.setTransferTimeout(timeoutMs);
    // For https, the default CA set is extended with the hosts' trusted certificates. A plain http
    // request gets no SSL configuration at all.
    if (url.scheme() == QLatin1String("https")) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        const auto extra = m_ctx.hosts().trustedCertificates();
        if (!extra.isEmpty())
            ssl.addCaCertificates(extra);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply *reply = m_network->post(request, body);
    // The whole request has its time, not only the silence between two bytes.
    QTimer::singleShot(timeoutMs, reply, [reply] {
        if (reply->isRunning())
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        // deleteLater only deletes once control returns to the event loop, so reading the body and
        // the error below is still valid.
        reply->deleteLater();
        const QByteArray answer = reply->readAll();
        // An empty done, as startRecord passes, simply drops the answer.
        if (done)
            done(reply->error() == QNetworkReply::NoError, answer);
    });
}

void CentrexClient::startRecord(const QString &id) {
    m_ctx.service.recording_log(QStringLiteral("녹취시작함수 진입"), QString());
    const QString address =
        m_ctx.hosts().centrexUrl(QStringLiteral("/RestApi/startrecord")).toString();
    // The request runs in the background. The log lines after it are written as soon as it is
    // queued, not when LG U+ answers. The address is built for those log lines only.
    postInBackground(QStringLiteral("/RestApi/startrecord"), auth(id), kStartTimeoutMs, {});
    m_ctx.service.recording_log(QStringLiteral("녹취시작url호출"), address);
    m_ctx.service.recording_log(QStringLiteral("id"), QStringLiteral("id=") + id);
    // The digest opens the Centrex account: it never goes into a log.
    m_ctx.service.recording_log(QStringLiteral("pw"), QStringLiteral("&pass=****"));
}

void CentrexClient::sendSms(const QString &id, const QString &numbers,
                            const QString &encodedMessage,
                            std::function<void(bool, const QString &)> done) {
    // The numbers are sent as the caller joined them. The message is passed through
    // records::smsMessage before it goes into the body.
    const QByteArray body = auth(id) + "&destnumber=" + numbers.toUtf8() +
                            "&smsmsg=" + records::smsMessage(encodedMessage).toUtf8();
    postInBackground(QStringLiteral("/RestApi/smssend"), body, kSmsTimeoutMs,
                     [done](bool ok, const QByteArray &answer) {
                         // LG U+ says whether it took the message.
                         const QJsonObject o = QJsonDocument::fromJson(answer).object();
                         // A failed reply counts as not taken, and so does a body that is not a
                         // JSON object whose RESULT is "SUCCESS", since fromJson then gives an
                         // empty object. The raw body is passed on either way.
                         const bool taken = ok && o.value(QStringLiteral("RESULT")).toString() ==
                                                      QLatin1String("SUCCESS");
                         if (done)
                             done(taken, QString::fromUtf8(answer));
                     });
}

} // namespace tdx
