/*
 * Records each request for an unbuilt window as an info line, and does nothing else.
 */
#include "session/pending.h"

#include <QtGlobal>

namespace tdx {

void notBuiltYet(const char *what) {
    qInfo("not built yet: %s", what);
}

} // namespace tdx
