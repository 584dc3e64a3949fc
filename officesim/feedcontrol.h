#pragma once

#include <QByteArray>

namespace officesim {

class Server;

// Notifications on demand ("/sim/notify") and the published release: the version, its notes and
// the package an updater downloads ("/Tandrivox/update/…"), with "/sim/update" to change them.
void registerFeedControl(Server &server);

// The "/sim/" page's part for them: a form to add a notification, and the published version.
QByteArray simFeedPanel(Server &server);

// The package of a version as officesim publishes it, and its manifest line
// "<sha-256 in hex> <size>".
QByteArray packageOf(const QString &version);
QByteArray manifestOf(const QByteArray &package);

} // namespace officesim
