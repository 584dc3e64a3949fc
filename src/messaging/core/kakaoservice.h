#pragma once

#include "service/reporter.h"
#include "service/responsetable.h"

#include <QList>
#include <QPair>
#include <QString>

namespace tdx {
class ServiceClient;
}

namespace tdx::kakao {

// The AlimTalk window's requests to the office web service, every one over HTTPS. Handled
// failures are reported under the form "kakaoFrm".
class KakaoService {
public:
    static QString form() { return QStringLiteral("kakaoFrm"); }
    // A dispatch of thousands of recipients is answered only once the service has queued them
    // all: it waits this long, where a plain request gives up after a few seconds.
    static constexpr int kDispatchTimeoutMs = 180000;

    explicit KakaoService(ServiceClient &service);

    // Who and what: the account, the tax kind code and the period label.
    struct Key {
        QString userId;
        int kind = 1;
        QString period;
    };

    // The office's saved batches of the key; no records is a valid answer (none saved).
    ResponseTable batches(const Key &key);      // "select_kakao"
    bool remove(const QString &seq);            // "delete_kakao"
    ResponseTable preview(const QString &seq);  // "kakao_preView"
    ResponseTable duplicates(const Key &key);   // "dup_kakao_list"
    ResponseTable completeness(const Key &key); // "check_kakao_list"

    // What became of a dispatch.
    enum class Outcome {
        Sent,    // one record, "complete"
        Refused, // one record, anything else
        Other,   // an answer of no record or several
        Unknown, // no answer (time-out, connection lost): the service may have sent it or not
    };
    struct Dispatch {
        QString history; // "1" or "0"
        QString text;    // the message in its sending form
        QString userNumber;
        QString userName;
        QString office;
        QString due;
    };
    Outcome send(const Key &key, const Dispatch &d);

    void setDispatchTimeout(int ms) { m_dispatchTimeoutMs = ms; }
    int dispatchTimeout() const { return m_dispatchTimeoutMs; }

    Reporter &reporter() { return m_reporter; }
    // The last request got the service's answer (whatever it held).
    bool answered() const;

private:
    ResponseTable request(const QString &name, const QList<QPair<QString, QString>> &fields);
    static QList<QPair<QString, QString>> keyFields(const Key &key);

    ServiceClient &m_service;
    Reporter m_reporter;
    int m_dispatchTimeoutMs = kDispatchTimeoutMs;
};

} // namespace tdx::kakao
