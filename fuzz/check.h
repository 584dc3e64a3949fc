#pragma once

#include <cstdio>
#include <cstdlib>

// A property of a fuzzed input that must hold: when it does not, say which and stop, so that
// libFuzzer keeps the input and the replay fails.
#define TDX_FUZZ_CHECK(cond)                                                                       \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
