#pragma once

namespace officesim {

class Line;
class Server;

// The control API of the simulated line ("/sim/line/…") and the recordings it announces
// ("/sim/rec/…").
void registerLineControl(Server &server, Line &line);

} // namespace officesim
