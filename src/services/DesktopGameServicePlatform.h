#pragma once

// The desktop's game-services account: an anonymous account on the game's
// own server (morvessa-server). The first sign-in creates it; its id and token
// are kept in the device settings (a file only the player can read). A second
// device joins the same account with a one-time transfer code.
//
// The one saved game is the account's save on the server, written with the
// version last read: when another device wrote in between (409), the copy
// with the longer played time is kept, as the phone's service does.
//
// Requests run off the main thread; answers arrive through Poll. A sign-in
// (creating the account and fetching the saved game) takes at most
// `timeoutSeconds` altogether, however slow the server is.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/HttpClient.h"
#include "services/IGameServicePlatform.h"

namespace engine {
class SettingsStore;
}

namespace morvessa {

class DesktopGameServicePlatform : public IGameServicePlatform {
public:
    // The name of the single saved game (the server keeps one per account).
    static constexpr const char* filename = "GameData";
    static constexpr const char* kAccountIdKey = "cloudAccountId";
    static constexpr const char* kAccountTokenKey = "cloudAccountToken";
    // A saved game may be up to 96 KiB of text, plus its JSON frame.
    static constexpr std::size_t kMaxReply = 160 * 1024;

    struct Config {
        std::string serverUrl;  // no trailing slash; empty: no server
        engine::SettingsStore* settings = nullptr;  // keeps the account; outlives the platform
        std::shared_ptr<HttpTransport> http;
        int timeoutSeconds = 15;
    };

    struct LeaderboardEntry {
        std::string id;
        std::int64_t level = 0;
    };
    struct Leaderboard {
        bool ok = false;
        std::string error;
        std::vector<LeaderboardEntry> top;
        std::optional<std::int64_t> myRank, myLevel;
        std::string myId;  // the account that asked, to find it among the top
    };
    // What the server holds for this account right now.
    struct CloudSlot {
        bool ok = false;  // the server answered (with a save or with none)
        std::string error;
        std::optional<CloudData> data;
        std::int64_t version = 0;
    };

    explicit DesktopGameServicePlatform(Config config);
    ~DesktopGameServicePlatform() override;

    void Init(std::function<void()> success, std::function<void(GameServiceErrors)> failure) override;
    void UpdateLeaderboard(const std::string& code, std::int64_t value) override;
    void ShowLeaderboard() override;
    void Save(const CloudData& data, std::function<void(GameServiceSaveStatus)> cb) override;
    void Load(std::function<void(CloudData)> cb) override;
    void Delete(std::function<void(bool)> cb) override;
    void RequestTransferCode(std::function<void(TransferCode)> cb) override;
    std::size_t pending() const override { return inFlight_; }
    void Poll() override;

    // Signs in to the account of a transfer code, replacing the one kept here.
    void Claim(const std::string& code, std::function<void(bool ok, std::string error)> cb);
    void FetchLeaderboard(int top, std::function<void(Leaderboard)> cb);
    void FetchSlot(std::function<void(CloudSlot)> cb);
    // Forgets the account kept in the settings (the account stays on the server).
    void SignOut();

    bool HasAccount() const;
    std::string AccountId() const;
    const std::string& serverUrl() const { return config_.serverUrl; }
    // Why the last sign-in failed, in words.
    const std::string& lastError() const { return lastError_; }
    // Called with the board each time ShowLeaderboard's answer arrives.
    std::function<void(const Leaderboard&)> onLeaderboard;
    // The screen ShowLeaderboard opens at once, while the board is fetched;
    // it gets the board when it arrives. Unset: the board goes to the log.
    struct BoardScreen {
        std::function<void()> open;
        std::function<void(const Leaderboard&)> show;
    };
    BoardScreen boardScreen;

    // Why a failed answer failed, in the player's words.
    static std::string Describe(const HttpResponse& response);

private:
    using Reply = std::function<void(const HttpResponse&)>;
    void Request(std::string method, std::string path, std::string jsonBody, bool withToken, Reply done,
                 std::optional<int> timeout = std::nullopt);
    void CreateAccount(std::function<void()> success, std::function<void(GameServiceErrors)> failure);
    void VerifyAccount(bool mayRecreate, std::function<void()> success,
                       std::function<void(GameServiceErrors)> failure);
    void StoreAccount(const std::string& id, const std::string& token);
    void Put(const CloudData& data, bool retryOnConflict, std::function<void(GameServiceSaveStatus)> cb);
    int SignInSecondsLeft() const;
    std::string Token() const;
    static GameServiceErrors ErrorOf(const HttpResponse& response);
    static std::optional<CloudSlot> ReadSlot(const HttpResponse& response);

    Config config_;
    std::int64_t version_ = 0;  // of the save last read or written
    bool signingIn_ = false;
    std::chrono::steady_clock::time_point signInDeadline_{};
    // What the sign-in fetched, handed to the first Load that follows.
    std::optional<CloudData> signInData_;
    std::size_t inFlight_ = 0;
    std::string lastError_;
    // Answers arriving after destruction are dropped.
    std::shared_ptr<DesktopGameServicePlatform*> alive_;
};

}  // namespace morvessa
