/*
 * Fetches the digest of the telephony password from the office service and stores it under
 * "sha512"; current returns the stored digest and fetches only when it is empty.
 */
#include "telephony/core/telephonydigest.h"

#include "platform/hosts.h"
#include "service/httpclient.h"
#include "service/scrambler.h"
#include "service/serviceclient.h"
#include "session/settings.h"

#include <QCryptographicHash>

namespace tdx::digest {

namespace {
const QString kName = QStringLiteral("sha512");
} // namespace

bool refresh(const Hosts &hosts, Settings &settings, const QString &password) {
    // The scrambled password is in the address: over HTTPS, as every operation.
    const HttpReply reply = HttpClient(hosts).get(
        hosts.service(Hosts::Scheme::Https, QStringLiteral("/Tandrivox/get_sha.php?str=") +
                                                scrambler::scramble(password)),
        ServiceClient::kPrimaryTimeoutMs);
    // A failed request leaves the answer empty, so an empty digest is stored and false is
    // returned.
    QString answer = reply.ok ? QString::fromLatin1(reply.body).trimmed() : QString();
    // Only a successful, empty answer for the default password gets that password's SHA-512 in
    // hex, computed here.
    if (reply.ok && answer.isEmpty() && password == QLatin1String(kDefaultPassword))
        answer = QString::fromLatin1(
            QCryptographicHash::hash(kDefaultPassword, QCryptographicHash::Sha512).toHex());
    settings.write(kName, answer);
    return !answer.isEmpty();
}

QString current(const Hosts &hosts, Settings &settings) {
    QString stored = settings.telephonyDigest();
    if (stored.isEmpty() && refresh(hosts, settings, settings.telephonyPassword()))
        stored = settings.telephonyDigest();
    return stored;
}

} // namespace tdx::digest
