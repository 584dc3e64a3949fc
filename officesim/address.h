#pragma once

namespace officesim {

class Server;

// The address search host the customer card asks for road-name addresses: a small table of
// Korean addresses, searched by road name, building name or lot address, answered in XML pages
// of ten.
void installAddressSearch(Server &server);

} // namespace officesim
