/*
 * Reads one CBOR item and everything nested in it head by head, building no values, and returns
 * the first problem as a phrase. Arrays, maps, tags and indefinite strings go on a stack of Open
 * entries. Each new head is charged to the entry on top, which leaves when its count reaches zero
 * or its end marker comes. The position only moves forward, and it is compared with the size
 * before bytes are read or skipped.
 */
#include "persistence/CborGuard.h"

#include <vector>

#include <fmt/format.h>

namespace morvessa {

namespace {

// CBOR major types (RFC 8949, section 3.1).
enum Major : int { kUnsigned, kNegative, kBytes, kText, kArray, kMap, kTag, kSimple };

// The same byte is major type 7 with info 31, so it must be tested before the head is split; the
// kSimple case would otherwise take it for a value.
constexpr std::uint8_t kBreak = 0xFF;
constexpr int kIndefinite = 31;

// A container whose items are still being read.
struct Open {
    std::uint64_t itemsLeft = 0;  // unused while indefinite
    bool indefinite = false;
    int chunkMajor = -1;  // an indefinite string: the major type its chunks must have
};

}  // namespace

std::optional<std::string> CborGuard::Check(std::span<const std::uint8_t> bytes, std::size_t maxBytes, int maxDepth) {
    const std::size_t size = bytes.size();
    if (size == 0) return std::string("is empty");
    if (size > maxBytes) return fmt::format("is {} bytes, more than the {} a record may have", size, maxBytes);

    std::vector<Open> open;
    std::size_t pos = 0;
    bool topRead = false;
    auto openOne = [&](Open container) -> std::optional<std::string> {
        // Tested before the push, so exactly maxDepth containers may be open at once and the next
        // one is refused.
        if (static_cast<int>(open.size()) >= maxDepth)
            return fmt::format("nests deeper than {} levels at byte {}", maxDepth, pos);
        open.push_back(container);
        return std::nullopt;
    };

    // Finished containers are closed in a loop because one item can complete several: in 81 81 01
    // the final 01 brings both one-item arrays to zero.
    for (;;) {
        while (!open.empty() && !open.back().indefinite && open.back().itemsLeft == 0) open.pop_back();
        if (open.empty() && topRead) break;
        if (pos >= size) return fmt::format("ends in the middle of an item (after {} bytes)", size);

        const std::size_t at = pos;
        const std::uint8_t head = bytes[pos++];
        if (head == kBreak) {
            if (open.empty() || !open.back().indefinite) return fmt::format("has a stray end marker at byte {}", at);
            open.pop_back();
            continue;
        }
        const int major = head >> 5;
        const int info = head & 0x1F;

        if (open.empty()) {
            topRead = true;
        } else {
            Open& parent = open.back();
            // A piece of an indefinite string must be a definite string of the same major type;
            // pieces cannot nest.
            if (parent.chunkMajor >= 0 && (major != parent.chunkMajor || info == kIndefinite))
                return fmt::format("has a broken string piece at byte {}", at);
            // Charged when the child's head is read, before the child is pushed: a nested
            // container counts as one item of its parent, and the push may move the entry that
            // parent refers to.
            if (!parent.indefinite) --parent.itemsLeft;
        }

        std::uint64_t argument = 0;
        if (info < 24) {
            argument = static_cast<std::uint64_t>(info);
        } else if (info <= 27) {
            // Info 24 to 27 means 1, 2, 4 or 8 big-endian bytes follow: 19 01 00 has info 25,
            // width 2 and argument 256.
            const std::size_t width = std::size_t{1} << (info - 24);
            if (size - pos < width) return fmt::format("ends in the middle of an item (after {} bytes)", size);
            for (std::size_t i = 0; i < width; ++i) argument = (argument << 8) | bytes[pos++];
        } else if (info != kIndefinite) {
            return fmt::format("has a reserved header 0x{:02x} at byte {}", head, at);
        }
        const bool indefinite = info == kIndefinite;
        const std::size_t left = size - pos;

        switch (major) {
            case kUnsigned:
            case kNegative:
                if (indefinite) return fmt::format("has a malformed number at byte {}", at);
                break;
            case kBytes:
            case kText:
                if (indefinite) {
                    if (auto problem = openOne({0, true, major})) return problem;
                } else {
                    // Compared before the addition, so pos never passes size and the narrowing
                    // cast loses nothing.
                    if (argument > left)
                        return fmt::format("declares a string of {} bytes at byte {} with only {} left", argument,
                                           at, left);
                    pos += static_cast<std::size_t>(argument);
                }
                break;
            case kArray:
            case kMap: {
                if (indefinite) {
                    if (auto problem = openOne({0, true, -1})) return problem;
                    break;
                }
                // Every item takes at least one byte.
                const std::uint64_t perEntry = major == kMap ? 2 : 1;
                // The room is divided instead of the count multiplied: 2^63 pairs times two would
                // wrap to 0 and pass.
                if (argument > left / perEntry)
                    return fmt::format("declares {} {} at byte {} with only {} bytes left", argument,
                                       major == kMap ? "pairs" : "items", at, left);
                // An empty array or map ends with its own head, so it takes no nesting level.
                if (argument > 0) {
                    if (auto problem = openOne({argument * perEntry, false, -1})) return problem;
                }
                break;
            }
            case kTag:
                if (indefinite) return fmt::format("has a malformed tag at byte {}", at);
                // A tag is a container of exactly one item, so a chain of tags counts against
                // maxDepth as well.
                if (auto problem = openOne({1, false, -1})) return problem;
                break;
            case kSimple:
                break;  // simple values and floats: their bytes are already skipped
        }
    }
    if (pos < size) return fmt::format("has bytes after the record's end ({} of them)", size - pos);
    return std::nullopt;
}

}  // namespace morvessa
