/*
 * Makes the random tokens, ids and transfer codes from OpenSSL's generator, and the SHA-256 hashes
 * under which secrets are stored and looked up.
 */
#include "Credentials.h"

#include <array>
#include <cctype>
#include <stdexcept>

#include <openssl/rand.h>
#include <openssl/sha.h>

namespace morvessa::server {
namespace {

template <std::size_t N>
std::array<unsigned char, N> RandomBytes() {
    std::array<unsigned char, N> bytes{};
    // RAND_bytes returns 1 on success. Throwing on anything else keeps the zero-filled array from
    // becoming a predictable secret.
    if (RAND_bytes(bytes.data(), static_cast<int>(N)) != 1)
        throw std::runtime_error("the system's random source failed");
    return bytes;
}

std::string Hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // High half first, two digits per byte, so 7 gives "07" and the length is fixed.
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

}  // namespace

std::string NewToken() {
    const auto bytes = RandomBytes<32>();
    return Hex(bytes.data(), bytes.size());
}

std::string NewAccountId() {
    const auto bytes = RandomBytes<8>();
    return Hex(bytes.data(), bytes.size());
}

std::string NewTransferCode() {
    static_assert(kCodeAlphabet.size() == 32, "each random byte must map evenly");
    const auto bytes = RandomBytes<8>();
    std::string code;
    // 256 is a multiple of 32, so each character comes from exactly 8 byte values; 37 gives index
    // 5, "F".
    for (unsigned char b : bytes) code += kCodeAlphabet[b % kCodeAlphabet.size()];
    return code;
}

// Must run before hashing, since the stored hash is of the bare capitals: "abcd-ef23" becomes
// "ABCDEF23".
std::string NormalizeTransferCode(std::string_view code) {
    std::string out;
    for (char c : code) {
        if (c == ' ' || c == '-') continue;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return Hex(digest, sizeof digest);
}

}  // namespace morvessa::server
