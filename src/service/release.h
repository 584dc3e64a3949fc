#pragma once

#include "platform/hosts.h"

#include <QString>
#include <optional>

namespace tdx {

// Where the service publishes the client's current version (plain HTTP, as it always has).
inline const QString kPublishedVersionPath = QStringLiteral("/Tandrivox/version.txt");
// How long asking for it may take: it is asked at every show of the main window and when the
// line logs in, and a slow service must not hold either.
inline constexpr int kPublishedVersionTimeoutMs = 3000;

// The version the service publishes, trimmed; nothing when it did not answer.
std::optional<QString> publishedVersion(const Hosts &hosts,
                                        int timeoutMs = kPublishedVersionTimeoutMs);

} // namespace tdx
