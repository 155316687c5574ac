#pragma once

// A look at CBOR bytes before they reach nlohmann's decoder, which is not safe
// on damaged input: a header declaring a huge length throws out_of_range even
// when exceptions are turned off, and the reader recurses once per nesting
// level, so deeply nested arrays overflow the stack.
//
// The check walks the item heads one after the other with an explicit stack
// (it never recurses), bounds the size and the nesting, and requires every
// declared length to fit in the bytes that are left. Passing the check does
// not make the bytes a record; it only makes decoding them safe.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace morvessa {

class CborGuard {
public:
    // A saved record is a few kilobytes; anything near this is not one.
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
    // The record nests three or four levels deep.
    static constexpr int kMaxDepth = 64;

    // Why the bytes must not be decoded, or nullopt when they may be.
    static std::optional<std::string> Check(std::span<const std::uint8_t> bytes, std::size_t maxBytes = kMaxBytes,
                                            int maxDepth = kMaxDepth);
};

}  // namespace morvessa
