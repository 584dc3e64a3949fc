#pragma once

#include <QByteArray>

namespace officesim {

class Line;
class Server;

// The control API of the simulated line ("/sim/line/…") and the recordings it announces
// ("/sim/rec/…").
void registerLineControl(Server &server, Line &line);

// The "/sim/" page's part for the line and the Centrex host: every desk's state, the calls, the
// ring groups, the codes sent by SMS, and a form for each action.
QByteArray simLinePanel(Server &server);

} // namespace officesim
