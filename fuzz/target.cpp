#include "entries.h"

// One libFuzzer target: TDX_FUZZ_ENTRY names its entry function.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    return tdx::fuzz::TDX_FUZZ_ENTRY(data, size);
}
