/*
 * Answers each request inside the call itself, so the caller's callback has already run when the
 * method returns. It also names the sign-in errors for the log, whichever platform reports them.
 */
#include "core/LogUtil.h"
#include "services/IGameServicePlatform.h"

namespace morvessa {

const char* ToString(GameServiceErrors error) {
    switch (error) {
        case GameServiceErrors::UNKNOWN: return "UNKNOWN";
        case GameServiceErrors::NO_INTERNET: return "NO_INTERNET";
        case GameServiceErrors::FAILED: return "FAILED";
        case GameServiceErrors::IN_PROGRESS: return "IN_PROGRESS";
        case GameServiceErrors::NO_GAME_SERVICE_APP: return "NO_GAME_SERVICE_APP";
        case GameServiceErrors::CANCELED: return "CANCELED";
        case GameServiceErrors::INACTIVE: return "INACTIVE";
    }
    // Reached only by a value outside the cases above, such as a cast integer. With no default
    // label, compilers can warn when a new enumerator has no case.
    return "UNKNOWN";
}

void MockGameServicePlatform::Init(std::function<void()> success, std::function<void(GameServiceErrors)>) {
    if (success) success();
}

void MockGameServicePlatform::UpdateLeaderboard(const std::string& code, std::int64_t value) {
    LogUtil::Log("UpdateLeaderboard: " + code + " -> " + std::to_string(value));
}

void MockGameServicePlatform::ShowLeaderboard() { LogUtil::Log("Phones should show Leaderboard now"); }

// Reports success but drops the data, so a later Load still answers with an empty record.
void MockGameServicePlatform::Save(const CloudData&, std::function<void(GameServiceSaveStatus)> cb) {
    if (cb) cb(GameServiceSaveStatus::SUCCESS);
}

void MockGameServicePlatform::Load(std::function<void(CloudData)> cb) {
    if (cb) cb(CloudData{});
}

void MockGameServicePlatform::Delete(std::function<void(bool)> cb) {
    if (cb) cb(true);
}

}  // namespace morvessa
