#pragma once

#include <QtGlobal>
#include <ctime>

namespace tdx::test {

// The processor time this process has spent so far, in ms, over all its threads. A bound on work
// ("refused quickly, not read whole") measured this way does not stretch when other programs keep
// the machine busy, as a clock on the wall does.
inline qint64 processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace tdx::test
