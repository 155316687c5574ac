#pragma once

// Damaged "savedGames.dat" contents that once brought the game down, each with
// a piece of the reason it must be refused for. Shared by the unit tests of
// the record and the tests of the real start-up.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "persistence/CborGuard.h"
#include "persistence/SaveData.h"

namespace morvessa::testing {

struct DamagedRecord {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string reason;  // part of the refusal's wording; empty: any reason
};

inline std::vector<std::uint8_t> Repeated(std::uint8_t head, std::size_t count, std::uint8_t last) {
    std::vector<std::uint8_t> bytes(count, head);
    bytes.push_back(last);
    return bytes;
}

inline std::vector<DamagedRecord> DamagedRecords() {
    SaveData sample;
    sample.gold = 1234;
    sample.levels = {LevelSaveData{1, true, 1, true, 1}, LevelSaveData{2, true, 1, false, 0}};
    const std::vector<std::uint8_t> whole = SaveData::ToBytes(sample);

    std::mt19937 noise(20261224);
    std::vector<std::uint8_t> random(64);
    for (auto& b : random) b = static_cast<std::uint8_t>(noise());

    const std::vector<std::uint8_t> ff8(8, 0xFF);
    auto headThen = [&](std::uint8_t head, std::vector<std::uint8_t> rest) {
        rest.insert(rest.begin(), head);
        return rest;
    };
    auto halfLength = [](std::uint8_t head) {
        return std::vector<std::uint8_t>{head, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    };
    // A byte string just over the size a record may have.
    std::vector<std::uint8_t> oversized = {0x5A};
    const std::uint32_t n = CborGuard::kMaxBytes;
    for (int shift = 24; shift >= 0; shift -= 8) oversized.push_back(static_cast<std::uint8_t>(n >> shift));
    oversized.resize(oversized.size() + n, 0x20);

    return {
        {"huge_array_length", halfLength(0x9B), "declares 9223372036854775807 items"},
        {"huge_map_length", headThen(0xBB, ff8), "declares 18446744073709551615 pairs"},
        {"huge_string_length", headThen(0x7B, ff8), "declares a string of 18446744073709551615 bytes"},
        {"deep_nesting", Repeated(0x81, 100000, 0x00), "nests deeper than 64 levels"},
        // The write stopped one byte short: the last member's value is missing.
        {"truncated", std::vector<std::uint8_t>(whole.begin(), whole.end() - 1), "ends in the middle of an item"},
        {"random_bytes", random, ""},
        {"oversized", oversized, "more than the 4194304 a record may have"},
    };
}

}  // namespace morvessa::testing
