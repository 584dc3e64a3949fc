#pragma once

#include "messaging/core/noticelist.h"
#include "service/reporter.h"
#include "service/responsetable.h"

#include <QString>
#include <QStringList>
#include <array>

namespace tdx {
class ServiceClient;
}

namespace tdx::notice {

// Sends one operation of the catalogue over HTTPS: notice batches and AlimTalk dispatches carry
// customers' numbers and amounts, and travel encrypted like every other request.
ResponseTable sendEncrypted(ServiceClient &service, const QString &name,
                            const QList<QPair<QString, QString>> &fields);

// The notice list's requests to the office web service, every one over HTTPS. Handled failures
// are reported under the form "sendListFrm" with the caller's label.
class NoticeService {
public:
    static QString form() { return QStringLiteral("sendListFrm"); }
    explicit NoticeService(ServiceClient &service);

    // The whole directory ("customer" with "total_mod" = "total"; with a user number only the
    // user's customers). The answer is kept by the caller: the picker reads its own copy, never
    // whatever the shared table holds by then.
    ResponseTable directory(const QString &userNumber = {});
    // "select_customer" for one preset customer.
    ResponseTable customer(const QString &customerNumber);
    // "select_kakao_list": a saved batch's rows.
    ResponseTable batch(int batchNo);
    // "insert_kakao"; true only for exactly one record whose first field is "complete".
    bool save(const QList<QPair<QString, QString>> &fields);

    // The six stored numbers of a customer.
    struct Numbers {
        enum class State { Found, NothingStored, Failed };
        State state = State::Failed;
        std::array<QString, 6> values; // m_hp, m_hp_ceo, m_tel, add_tel, add_tel_1, add_tel_2
    };
    Numbers selectTel(const QString &businessNumber);
    // "update_tel" with the numbers without dashes; true when the service answered "complete".
    bool updateTel(const QString &businessNumber, const std::array<QString, 6> &numbers);

    // Posts an attached file to "/Tandrivox/upload_ok.php": "filename" = the upload name + the
    // file's extension, "off_id", and the file as "uploadfile". True only when the service answered
    // exactly "success".
    bool upload(const QString &uploadName, const QString &path, const QString &offId);
    // The multipart body of that post.
    static QByteArray uploadBody(const QByteArray &boundary, const QString &filename,
                                 const QString &offId, const QByteArray &data);
    // Larger files are not sent: a payment notice or a tax return is a few pages.
    static constexpr qint64 kMaxUpload = 10LL * 1024 * 1024;

    Reporter &reporter() { return m_reporter; }

private:
    ResponseTable send(const QString &name, const QList<QPair<QString, QString>> &fields);
    ServiceClient &m_service;
    Reporter m_reporter;
};

} // namespace tdx::notice
