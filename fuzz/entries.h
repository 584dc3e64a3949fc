#pragma once

#include <cstddef>
#include <cstdint>

// The fuzzed entry points, one per parser of bytes that come from the network or a file. Each
// takes one input, checks what must hold for it and aborts when it does not. libFuzzer drives
// them in the fuzz build; the replay runs each corpus file through them in every build.
namespace tdx::fuzz {

using Entry = int (*)(const std::uint8_t *data, std::size_t size);

struct Target {
    const char *name; // also the folder of its corpus: fuzz/corpus/<name>/
    Entry entry;
};

int flatten(const std::uint8_t *data, std::size_t size);
int decoders(const std::uint8_t *data, std::size_t size);
int settings(const std::uint8_t *data, std::size_t size);
int linerecord(const std::uint8_t *data, std::size_t size);
int imsevent(const std::uint8_t *data, std::size_t size);
int titlecommand(const std::uint8_t *data, std::size_t size);
int centrexanswers(const std::uint8_t *data, std::size_t size);
int labeltext(const std::uint8_t *data, std::size_t size);
int recordnames(const std::uint8_t *data, std::size_t size);
int reminders(const std::uint8_t *data, std::size_t size);
int package(const std::uint8_t *data, std::size_t size);
int taxforms(const std::uint8_t *data, std::size_t size);

inline constexpr Target kTargets[] = {
    {"flatten", flatten},
    {"decoders", decoders},
    {"settings", settings},
    {"linerecord", linerecord},
    {"imsevent", imsevent},
    {"titlecommand", titlecommand},
    {"centrexanswers", centrexanswers},
    {"labeltext", labeltext},
    {"recordnames", recordnames},
    {"reminders", reminders},
    {"package", package},
    {"taxforms", taxforms},
};

} // namespace tdx::fuzz
