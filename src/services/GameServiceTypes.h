#pragma once

// What the game-services account answers: why signing in failed, and how one
// cloud save went.

#include <cstdint>
#include <string>

#include "persistence/ICloudSave.h"

namespace morvessa {

enum class GameServiceErrors : std::int32_t {
    UNKNOWN = 0,
    NO_INTERNET = 1,
    FAILED = 2,
    IN_PROGRESS = 3,
    NO_GAME_SERVICE_APP = 4,
    CANCELED = 5,
    INACTIVE = 6,
};

const char* ToString(GameServiceErrors error);

// One status for both sides of a cloud save: the save manager logs it by the
// same names (SUCCESS, CANCELED, FAILED).
using GameServiceSaveStatus = CloudSaveStatus;

// A one-time code with which a second device signs in to this account.
struct TransferCode {
    std::string code;  // empty when the request failed
    int expiresInSeconds = 0;
    std::string error;  // why it failed, for the player and the log
};

}  // namespace morvessa
