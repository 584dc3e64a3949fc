/*
 * Asks the service for its published version over plain HTTP. A failed request, of any kind,
 * yields no value.
 */
#include "service/release.h"

#include "service/httpclient.h"

namespace tdx {

std::optional<QString> publishedVersion(const Hosts &hosts, int timeoutMs) {
    const HttpReply reply =
        HttpClient(hosts).get(hosts.service(Hosts::Scheme::Http, kPublishedVersionPath), timeoutMs);
    if (!reply.ok)
        return std::nullopt;
    // Trimmed so that a trailing line break does not spoil comparisons.
    return QString::fromUtf8(reply.body).trimmed();
}

} // namespace tdx
