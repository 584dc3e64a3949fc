#pragma once

#include <QString>

namespace tdx {

struct Hosts;
class Settings;

// The digest of the LG U+ Centrex password that the Centrex services take instead of the
// password (settings value "sha512"), as the office service computes it ("get_sha.php").
namespace digest {

// The password every installation starts with, until the user sets the office's own.
inline constexpr const char *kDefaultPassword = "zekvorn5!";

// Asks the service for the password's digest and stores it. An empty answer stands for the
// default password's digest (built in); any other password gets none from it. A request that
// fails stores an empty digest, never the previous password's: the next use asks again.
// False when no digest could be stored.
bool refresh(const Hosts &hosts, Settings &settings, const QString &password);

// The stored digest, asked for again first when none is stored.
QString current(const Hosts &hosts, Settings &settings);

} // namespace digest
} // namespace tdx
