/*
 * Turns bytes into padded Base64 and back with plain bit arithmetic. Both directions work in
 * groups, three bytes against four letters, joined in one 24-bit number, and share one alphabet,
 * from which the decoding table is built at compile time. TryFromBase64 does the strict decoding;
 * FromBase64 wraps it for callers that accept an empty text on failure.
 */
#include "persistence/JsonHelper.h"

#include <array>
#include <cstdint>

#include <spdlog/spdlog.h>

namespace morvessa {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    // -1 marks each byte outside the alphabet, '=' included, which is why the decoder handles
    // padding before it looks here.
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr auto kDecode = MakeDecodeTable();

}  // namespace

std::string JsonHelper::ToBase64(std::string_view text) {
    // Written into its final size: a record's text is tens of kilobytes.
    std::string out((text.size() + 2) / 3 * 4, '=');
    char* at = out.data();
    // Without the step through unsigned char, a byte from 0x80 up could be sign-extended and spoil
    // the neighbouring bits of the group.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])); };
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap for texts shorter than two bytes. "Man"
    // is 0x4D616E, split into 19, 22, 5, 46: "TWFu".
    for (; i + 2 < text.size(); i += 3) {
        const std::uint32_t n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        *at++ = kAlphabet[(n >> 18) & 63];
        *at++ = kAlphabet[(n >> 12) & 63];
        *at++ = kAlphabet[(n >> 6) & 63];
        *at++ = kAlphabet[n & 63];
    }
    // One or two bytes left: two or three letters, the rest stays '='.
    const std::size_t rest = text.size() - i;
    if (rest > 0) {
        const std::uint32_t n = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0u);
        *at++ = kAlphabet[(n >> 18) & 63];
        *at++ = kAlphabet[(n >> 12) & 63];
        // A single leftover "M" gives 19 and 16, so "TQ==".
        if (rest == 2) *at++ = kAlphabet[(n >> 6) & 63];
    }
    return out;
}

std::optional<std::string> JsonHelper::TryFromBase64(std::string_view text) {
    // An empty text passes and decodes to an empty result, not to nullopt.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            if (c == '=') {
                // Padding only at the end of the last group, at most two.
                if (!last || k < 2) return std::nullopt;
                ++pad;
                // Padding still shifts, so the letters before it keep their place in the 24 bits.
                n <<= 6;
                continue;
            }
            if (pad > 0) return std::nullopt;
            int v = kDecode[static_cast<unsigned char>(c)];
            if (v < 0) return std::nullopt;
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        out += static_cast<char>((n >> 16) & 0xFF);
        // Each '=' drops one byte: "TQ==" has pad 2 and yields just "M".
        if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(n & 0xFF);
    }
    return out;
}

std::string JsonHelper::FromBase64(std::string_view text) {
    auto decoded = TryFromBase64(text);
    if (!decoded) {
        spdlog::warn("JsonHelper: text of {} characters is not valid Base64", text.size());
        return {};
    }
    return *decoded;
}

}  // namespace morvessa
