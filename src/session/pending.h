#pragma once

namespace tdx {

// The one place that knows which windows are not built yet: a request for one of them is noted
// in the program's debug output and otherwise does nothing.
void notBuiltYet(const char *what);

} // namespace tdx
