#pragma once

// Secrets handed to clients. Only their SHA-256 is stored, so a copy of the
// database does not let anyone sign in as a player.

#include <string>
#include <string_view>

namespace morvessa::server {

// 32 random bytes as 64 lowercase hex digits.
std::string NewToken();
// 8 random bytes as 16 hex digits: the public id of an account.
std::string NewAccountId();
// Eight characters a player can read out and type on a phone: capitals and
// digits without the look-alikes 0/O and 1/I.
std::string NewTransferCode();
// Upper-cases and drops spaces and dashes, as players type codes loosely.
std::string NormalizeTransferCode(std::string_view code);

std::string Sha256Hex(std::string_view text);

}  // namespace morvessa::server
