/*
 * Wraps each named request of the AlimTalk window in one call to notice::sendEncrypted over a
 * borrowed ServiceClient, adding the key's account, kind and period where a request needs them.
 * Because the client is shared, answered reads whatever failure the last request on it left. send
 * is the one call that changes the client's settings, and only while its own request runs.
 */
#include "messaging/core/kakaoservice.h"

#include "messaging/core/noticeservice.h"
#include "service/catalogue.h"
#include "service/serviceclient.h"

namespace tdx::kakao {

KakaoService::KakaoService(ServiceClient &service)
    : m_service(service), m_reporter(service, form()) {}

ResponseTable KakaoService::request(const QString &name,
                                    const QList<QPair<QString, QString>> &fields) {
    return notice::sendEncrypted(m_service, name, fields);
}

QList<QPair<QString, QString>> KakaoService::keyFields(const Key &key) {
    return {{QStringLiteral("user_id"), key.userId},
            {QStringLiteral("s_kind"), QString::number(key.kind)},
            {QStringLiteral("s_type"), key.period}};
}

bool KakaoService::answered() const {
    return m_service.lastFailure() == HttpReply::Failure::None;
}

ResponseTable KakaoService::batches(const Key &key) {
    return request(QStringLiteral("select_kakao"), keyFields(key));
}

bool KakaoService::remove(const QString &seq) {
    const ResponseTable t =
        request(QStringLiteral("delete_kakao"), {{QStringLiteral("l_no"), seq}});
    // A removal counts only when the answer is exactly one record reading "complete"; any other
    // answer returns false.
    return t.rowCount() == 1 && t.first() == QLatin1String("complete");
}

ResponseTable KakaoService::preview(const QString &seq) {
    return request(QStringLiteral("kakao_preView"), {{QStringLiteral("seq"), seq}});
}

ResponseTable KakaoService::duplicates(const Key &key) {
    return request(QStringLiteral("dup_kakao_list"), keyFields(key));
}

ResponseTable KakaoService::completeness(const Key &key) {
    return request(QStringLiteral("check_kakao_list"), keyFields(key));
}

KakaoService::Outcome KakaoService::send(const Key &key, const Dispatch &d) {
    QList<QPair<QString, QString>> fields = keyFields(key);
    fields.append({{QStringLiteral("history"), d.history},
                   {QStringLiteral("template"), d.text},
                   {QStringLiteral("u_num"), d.userNumber},
                   {QStringLiteral("u_name"), d.userName},
                   {QStringLiteral("mycompany"), d.office},
                   {QStringLiteral("period"), d.due}});
    // The longer wait holds for this request only; the channel's own comes back however it ends.
    const ServiceClient::Timeouts before = m_service.timeouts();
    ServiceClient::Timeouts longer = before;
    longer.primary = m_dispatchTimeoutMs;
    m_service.setTimeouts(longer);
    ResponseTable t;
    HttpReply::Failure failure = HttpReply::Failure::None;
    try {
        t = request(QStringLiteral("kakao_send_list"), fields);
        // Read straight after the request, while the failure still belongs to this dispatch.
        failure = m_service.lastFailure();
    } catch (...) {
        // Restored before rethrowing, so an exception does not leave the longer wait on every
        // later request.
        m_service.setTimeouts(before);
        throw;
    }
    m_service.setTimeouts(before);
    // Only a failure with nothing received is Unknown; a failed request that still yielded records
    // is judged by them like any answer.
    if (failure != HttpReply::Failure::None && t.isEmpty())
        return Outcome::Unknown;
    if (t.rowCount() != 1)
        return Outcome::Other;
    return t.first() == QLatin1String("complete") ? Outcome::Sent : Outcome::Refused;
}

} // namespace tdx::kakao
