#pragma once

// The game-services account behind MyGameServices: sign-in, one saved game
// with its played time, and leaderboards. Every callback runs on the main
// thread, later or at once.

#include <cstdint>
#include <functional>
#include <string>

#include "persistence/CloudData.h"
#include "services/GameServiceTypes.h"

namespace morvessa {

class IGameServicePlatform {
public:
    virtual ~IGameServicePlatform() = default;

    virtual void Init(std::function<void()> success, std::function<void(GameServiceErrors)> failure) = 0;
    virtual void UpdateLeaderboard(const std::string& code, std::int64_t value) = 0;
    virtual void ShowLeaderboard() = 0;
    virtual void Save(const CloudData& data, std::function<void(GameServiceSaveStatus)> cb) = 0;
    // An empty CloudData when there is none or on any failure.
    virtual void Load(std::function<void(CloudData)> cb) = 0;
    virtual void Delete(std::function<void(bool)> cb) = 0;

    // A code for signing in a second device to this account. Platforms whose
    // account follows the player by itself have none.
    virtual void RequestTransferCode(std::function<void(TransferCode)> cb) {
        if (cb) cb(TransferCode{"", 0, "this account cannot be moved with a code"});
    }
    // Requests still waiting for their answer (the headless runner waits for
    // them before it moves its virtual clock on).
    virtual std::size_t pending() const { return 0; }
    // Delivers finished requests; the game calls it every frame.
    virtual void Poll() {}
};

// For running without the service: answers at once and holds nothing.
class MockGameServicePlatform : public IGameServicePlatform {
public:
    void Init(std::function<void()> success, std::function<void(GameServiceErrors)> failure) override;
    void UpdateLeaderboard(const std::string& code, std::int64_t value) override;
    void ShowLeaderboard() override;
    void Save(const CloudData& data, std::function<void(GameServiceSaveStatus)> cb) override;
    void Load(std::function<void(CloudData)> cb) override;
    void Delete(std::function<void(bool)> cb) override;
};

}  // namespace morvessa
