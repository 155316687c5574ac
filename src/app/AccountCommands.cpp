// `morvessa account ...`: the player's cloud account on the game's server,
// kept in the data folder's settings.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/Commands.h"
#include "content/GameIdentity.h"
#include "core/GlobalState.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"
#include "meta/ServerTimer.h"
#include "persistence/LocalStorage.h"
#include "persistence/SaveData.h"
#include "services/DesktopGameServicePlatform.h"
#include "services/HttpClient.h"

namespace morvessa {

namespace fs = std::filesystem;

namespace {

// Carries out one account action per call and answers with an exit code, 0 on success and 1 on
// failure. RunAccount makes sure the data folder exists, then builds a Session, which opens the
// settings there, settles the server address and creates the platform that talks to it. The
// platform answers through callbacks, so Await turns each request into a plain blocking call.
// Sign-in and claim call Session::Keep only after the server has accepted them, while sign-out
// calls it without needing a server at all.
std::string Trimmed(std::string url) {
    while (!url.empty() && (url.back() == '/' || url.back() == ' ')) url.pop_back();
    return url;
}

// Runs `start` and polls the platform until it has answered (each request
// ends by its own time-out).
template <class Result>
Result Await(DesktopGameServicePlatform& platform, const std::function<void(std::function<void(Result)>)>& start) {
    // Empty means "no answer yet", which stays distinct from any Result: a sign-in that succeeds
    // delivers an empty optional, and that still fills this outer one and ends the wait.
    std::optional<Result> result;
    // The callback writes to a local by reference, so this function must not return before the
    // callback has run. An answer given inside start itself is fine: the loop is then skipped.
    start([&result](Result r) { result = std::move(r); });
    while (!result) {
        platform.Poll();
        if (!result) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::move(*result);
}

struct Session {
    explicit Session(const AccountOptions& options)
        : dataDir(options.dataDir.empty() ? engine::DesktopPlatform::DefaultDataDir(kAppName)
                                          : fs::path(options.dataDir)),
          settings(dataDir / std::string(engine::SettingsStore::kFileName)) {
        // A server given on the command line wins over the stored one. Trailing slashes and spaces
        // go in either case, so "host// " becomes "host"; the result is empty when neither source
        // names a server.
        server = Trimmed(options.serverUrl.empty() ? settings.GetString(ServerTimer::kSettingKey) : options.serverUrl);
        DesktopGameServicePlatform::Config config;
        config.serverUrl = server;
        config.settings = &settings;
        config.http = std::make_shared<CurlWebRequest>();
        config.timeoutSeconds = GlobalState::timeOut;
        platform = std::make_unique<DesktopGameServicePlatform>(config);
    }

    // The server is kept for the game (and the next commands), and the cloud
    // service switched as asked.
    void Keep(bool cloudOn) {
        // Set before the switch below, whose save then writes both. An empty server leaves the
        // stored one as it was.
        if (!server.empty()) settings.SetString(ServerTimer::kSettingKey, server);
        LocalStorage::Init(settings);
        LocalStorage::SetSetting(SettingType::CLOUD_SERVICE, cloudOn);  // saves the settings
    }

    fs::path dataDir;
    // The platform holds a pointer to these settings, so they are declared before it: members are
    // destroyed in reverse order, and the platform goes first.
    engine::SettingsStore settings;
    std::string server;
    std::unique_ptr<DesktopGameServicePlatform> platform;
};

int Fail(std::ostream& err, const std::string& line) {
    err << "account: " << line << "\n";
    return 1;
}

const char* kNoServer = "no server: give --server URL (it is then kept for the game)";

}  // namespace

int RunAccount(const AccountOptions& options, std::ostream& out, std::ostream& err) {
    // The command's own lines say what happened; the log only when asked for.
    engine::LogOptions log;
    log.level = "off";
    log.name = kAppName;
    log.levelVariable = kLogLevelVariable;
    engine::Log::Setup(log);
    std::error_code ec;
    const fs::path folder =
        options.dataDir.empty() ? engine::DesktopPlatform::DefaultDataDir(kAppName) : fs::path(options.dataDir);
    // The error code is not looked at here, because the check below decides: it accepts a folder
    // that already existed and refuses a path that is missing or is a plain file.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return Fail(err, "the data folder " + folder.string() + " cannot be made");
    Session session(options);
    DesktopGameServicePlatform& platform = *session.platform;
    const std::string& action = options.action;

    // Handled ahead of the server checks, so signing out works with no server set or with one that
    // would be refused.
    if (action == "sign-out") {
        // Read before SignOut, since the message reports the state the command found.
        const bool had = platform.HasAccount();
        platform.SignOut();
        session.Keep(false);
        out << "account: " << (had ? "signed out" : "was not signed in") << "; the cloud save is off\n";
        return 0;
    }
    if (session.server.empty()) return Fail(err, kNoServer);
    std::string why;
    if (!CurlWebRequest::IsAllowedUrl(session.server, why)) return Fail(err, session.server + ": " + why);

    if (action == "sign-in") {
        std::optional<GameServiceErrors> error = Await<std::optional<GameServiceErrors>>(
            platform, [&](std::function<void(std::optional<GameServiceErrors>)> done) {
                // Both outcomes of Init end in the same callback: no value for success, the error
                // otherwise.
                platform.Init([done] { done(std::nullopt); }, [done](GameServiceErrors e) { done(e); });
            });
        if (error)
            return Fail(err, "cannot sign in to " + session.server + ": " + platform.lastError() + " (" +
                                 ToString(*error) + ")");
        session.Keep(true);
        out << "account: signed in to " << session.server << " as " << platform.AccountId()
            << "; the cloud save is on\n";
        return 0;
    }
    if (action == "claim") {
        std::string error;
        // The bool is the awaited result and the reason travels beside it in error, which outlives
        // the callback because Await does not return before it has run.
        const bool ok = Await<bool>(platform, [&](std::function<void(bool)> done) {
            platform.Claim(options.code, [done, &error](bool claimed, std::string why) {
                error = why;
                done(claimed);
            });
        });
        if (!ok) return Fail(err, "cannot claim the code: " + error);
        session.Keep(true);
        out << "account: signed in to " << session.server << " as " << platform.AccountId()
            << "; the cloud save is on\n";
        return 0;
    }
    // The actions below act on an existing account; sign-in and claim come earlier because they
    // are how one is obtained.
    if (!platform.HasAccount()) return Fail(err, "not signed in (morvessa account sign-in)");

    if (action == "transfer-code") {
        TransferCode code = Await<TransferCode>(
            platform, [&](std::function<void(TransferCode)> done) { platform.RequestTransferCode(done); });
        // An empty code is the sign of failure; the reason is then in code.error.
        if (code.code.empty()) return Fail(err, "no transfer code: " + code.error);
        // Whole minutes, rounded down: 600 seconds print as 10, and so do 659.
        out << "account: transfer code " << code.code << " (valid once, for " << code.expiresInSeconds / 60
            << " minutes): on the other device run \"morvessa account claim " << code.code << "\"\n";
        return 0;
    }
    if (action == "show") {
        using Slot = DesktopGameServicePlatform::CloudSlot;
        using Board = DesktopGameServicePlatform::Leaderboard;
        // Both requests finish before the first line is printed, so a failure of either leaves no
        // partial report on out.
        Slot slot = Await<Slot>(platform, [&](std::function<void(Slot)> done) { platform.FetchSlot(done); });
        if (!slot.ok) return Fail(err, "cannot read the cloud save: " + slot.error);
        Board board = Await<Board>(platform, [&](std::function<void(Board)> done) { platform.FetchLeaderboard(1, done); });
        if (!board.ok) return Fail(err, "cannot read the leaderboard: " + board.error);
        // This action never calls Keep, so the settings are attached here for GetSetting below.
        LocalStorage::Init(session.settings);
        out << "server: " << session.server << "\n";
        out << "account: " << platform.AccountId() << "\n";
        out << "cloud service: " << (LocalStorage::GetSetting(SettingType::CLOUD_SERVICE) ? "on" : "off") << "\n";
        if (slot.data && slot.data->HasData()) {
            // Version and played time come from the slot itself, so they are printed even when the
            // record inside cannot be decoded.
            const std::optional<SaveData> record = SaveData::TryDecode(slot.data->data);
            out << "cloud save: version " << slot.version << ", played " << slot.data->playedTime.count() << " s, ";
            if (record) out << "last level " << record->GetLastLevel() << "\n";
            else out << "not a record this game can read\n";
        } else {
            out << "cloud save: none\n";
        }
        if (board.myRank) out << "leaderboard: level " << board.myLevel.value_or(0) << ", rank " << *board.myRank << "\n";
        else out << "leaderboard: no level finished yet\n";
        return 0;
    }
    return Fail(err, "unknown action \"" + action + "\"");
}

}  // namespace morvessa
