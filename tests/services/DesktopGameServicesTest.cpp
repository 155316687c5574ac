// The desktop's game services against a real morvessa-server on a free
// loopback port: signing in, the cloud save's round trip, two devices on one
// account, the leaderboard, and a server that is away or silent.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "meta/LivesTestSupport.h"
#include "server/ServerHarness.h"
#include "services/DesktopGameServicePlatform.h"
#include "services/HttpClient.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;
using server::testing::LiveServer;

// One device: its settings file and its platform.
struct Device {
    // `settings` is built before the body runs, so the platform can be given its address. Two
    // devices on the same folder read the same settings file, which is how the tests imitate a
    // restart.
    Device(const std::string& url, const fs::path& folder)
        : settings(folder / "settings.json") {
        DesktopGameServicePlatform::Config config;
        config.serverUrl = url;
        config.settings = &settings;
        config.http = std::make_shared<CurlWebRequest>();
        config.timeoutSeconds = 5;
        platform = std::make_unique<DesktopGameServicePlatform>(config);
    }

    // Turns a callback operation into a plain return value: `start` launches it with a callback
    // that fills `got`, and the platform is polled until that has happened. Answers are delivered
    // by Poll, so merely sleeping here would never end the wait.
    template <class T>
    T Await(const std::function<void(std::function<void(T)>)>& start) {
        std::optional<T> got;
        start([&got](T value) { got = std::move(value); });
        EXPECT_TRUE(livestest::PollUntil([&] { platform->Poll(); }, [&] { return got.has_value(); }));
        // Without an answer the expectation above has already failed and a default T is returned.
        // For SignIn that default is nullopt, which reads as signed in, so the failed expectation
        // is the only sign of the time-out.
        return got.value_or(T{});
    }
    // The error, or nullopt when signed in.
    std::optional<GameServiceErrors> SignIn() {
        // Init's two callbacks are folded into one value. Await wraps this optional in another, so
        // a success, which is an empty inner optional, still counts as an answer.
        return Await<std::optional<GameServiceErrors>>([&](auto done) {
            platform->Init([done] { done(std::nullopt); }, [done](GameServiceErrors e) { done(e); });
        });
    }
    CloudData Load() {
        return Await<CloudData>([&](auto done) { platform->Load(done); });
    }
    GameServiceSaveStatus Save(std::int64_t played, const std::string& text) {
        return Await<GameServiceSaveStatus>(
            [&](auto done) { platform->Save(CloudData(std::chrono::seconds(played), text), done); });
    }

    // Declared before `platform`, so it is destroyed after it; the platform holds a pointer to
    // these settings for its whole life.
    engine::SettingsStore settings;
    std::unique_ptr<DesktopGameServicePlatform> platform;
};

class DesktopGameServicesTest : public ::testing::Test {
protected:
    // The path carries the process id, the test's name and `name`, so parallel runs and the
    // several devices of one test keep separate settings.
    fs::path Folder(const std::string& name) {
        const fs::path dir = fs::path(::testing::TempDir()) /
                             ("desktop-services-" + std::to_string(::getpid()) + "-" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name);
        // Emptied first, since a settings file left from an earlier run would bring an old account
        // along and the device would not start as new.
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir;
    }
    std::string url() const { return server.server->url(); }

    // GoogleTest builds a new fixture for each test, so each has its own server, and accounts,
    // saves and ranks from one test do not show up in another.
    LiveServer server;
};

TEST_F(DesktopGameServicesTest, TheFirstSignInMakesAnAccountWhoseTokenOnlyThePlayerCanRead) {
    const fs::path folder = Folder("a");
    Device device(url(), folder);
    // Building a platform does not make an account; that happens in the sign-in.
    EXPECT_FALSE(device.platform->HasAccount());
    ASSERT_EQ(device.SignIn(), std::nullopt);
    EXPECT_TRUE(device.platform->HasAccount());
    EXPECT_EQ(device.platform->AccountId().size(), 16u);

    struct stat st {};
    ASSERT_EQ(::stat((folder / "settings.json").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
    // owner and nothing for group or others. The account's token is kept in this file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The kept token signs in again: the same account, no new one.
    Device again(url(), folder);
    // Read before signing in, so this id can only come from the settings file the first device
    // wrote. An equal id afterwards shows that the stored account was used.
    const std::string id = again.platform->AccountId();
    ASSERT_EQ(again.SignIn(), std::nullopt);
    EXPECT_EQ(again.platform->AccountId(), id);
}

TEST_F(DesktopGameServicesTest, TheCloudSaveRoundTripsAndDeletes) {
    Device device(url(), Folder("a"));
    ASSERT_EQ(device.SignIn(), std::nullopt);
    EXPECT_FALSE(device.Load().HasData()) << "a new account has no saved game";
    EXPECT_EQ(device.Save(812, "cloud text"), GameServiceSaveStatus::SUCCESS);
    EXPECT_EQ(device.Save(900, "newer text"), GameServiceSaveStatus::SUCCESS) << "the version moves on with each save";
    // Loading must give the second save in both parts, text and played time; a refused or merged
    // write would show up in one of them.
    CloudData back = device.Load();
    EXPECT_EQ(back.data, "newer text");
    EXPECT_EQ(back.playedTime.count(), 900);

    EXPECT_TRUE(device.Await<bool>([&](auto done) { device.platform->Delete(done); }));
    EXPECT_FALSE(device.Load().HasData());
    // A deletion must leave the device able to write again: the version it holds by now has to be
    // one the server accepts for a save that no longer exists.
    EXPECT_EQ(device.Save(10, "after the delete"), GameServiceSaveStatus::SUCCESS);
    EXPECT_EQ(device.Load().data, "after the delete");
}

TEST_F(DesktopGameServicesTest, ATransferCodeSignsASecondDeviceInToTheSameAccountOnce) {
    Device first(url(), Folder("first"));
    ASSERT_EQ(first.SignIn(), std::nullopt);
    // Saved before the code is requested, so the second device has something to find that only
    // this account holds.
    ASSERT_EQ(first.Save(120, "record of the first device"), GameServiceSaveStatus::SUCCESS);
    TransferCode code = first.Await<TransferCode>([&](auto done) { first.platform->RequestTransferCode(done); });
    ASSERT_EQ(code.code.size(), 8u) << code.error;
    // In seconds, so a code lasts ten minutes.
    EXPECT_EQ(code.expiresInSeconds, 600);

    Device second(url(), Folder("second"));
    // Folds the two-part answer into one string, "ok" or the reason for the refusal, so one
    // comparison checks both.
    auto claim = [&](Device& device) {
        return device.Await<std::string>([&](auto done) {
            device.platform->Claim(code.code, [done](bool ok, std::string why) { done(ok ? "ok" : why); });
        });
    };
    // The claim comes before this device has ever signed in. It already puts the first device's
    // account in place, and the sign-in that follows uses it instead of making a new one.
    EXPECT_EQ(claim(second), "ok");
    EXPECT_EQ(second.platform->AccountId(), first.platform->AccountId());
    ASSERT_EQ(second.SignIn(), std::nullopt);
    EXPECT_EQ(second.Load().data, "record of the first device");

    Device third(url(), Folder("third"));
    // The code has not run out, so this refusal comes from its having been used once. The failed
    // claim must also leave the third device without an account.
    EXPECT_EQ(claim(third), "the code is unknown, already used or expired");
    EXPECT_FALSE(third.platform->HasAccount());
}

TEST_F(DesktopGameServicesTest, OfTwoDevicesWritingOneSaveTheLongerPlayedCopyStays) {
    Device first(url(), Folder("first"));
    ASSERT_EQ(first.SignIn(), std::nullopt);
    TransferCode code = first.Await<TransferCode>([&](auto done) { first.platform->RequestTransferCode(done); });
    Device second(url(), Folder("second"));
    // Puts both devices on one account, without which their saves would never meet.
    second.Await<bool>([&](auto done) { second.platform->Claim(code.code, [done](bool ok, std::string) { done(ok); }); });
    ASSERT_EQ(second.SignIn(), std::nullopt);

    // Both read "nothing"; the second writes first.
    ASSERT_EQ(second.Save(500, "second, 500 s"), GameServiceSaveStatus::SUCCESS);
    // The first's version is stale: with less played time it does not overwrite.
    EXPECT_EQ(first.Save(100, "first, 100 s"), GameServiceSaveStatus::FAILED);
    // The refused write left the cloud's copy alone.
    EXPECT_EQ(first.Load().data, "second, 500 s");
    // Played longer than the cloud's copy, it does.
    ASSERT_EQ(second.Save(600, "second, 600 s"), GameServiceSaveStatus::SUCCESS);
    // The second device's save at 600 s has moved the version on, so the first is behind once
    // more. This time 700 s is more than 600 s and the write goes through, where 100 s against 500
    // s did not.
    EXPECT_EQ(first.Save(700, "first, 700 s"), GameServiceSaveStatus::SUCCESS);
    EXPECT_EQ(second.Load().data, "first, 700 s");
}

TEST_F(DesktopGameServicesTest, TheLeaderboardKeepsTheBestLevelFinished) {
    Device device(url(), Folder("a"));
    ASSERT_EQ(device.SignIn(), std::nullopt);
    using Board = DesktopGameServicePlatform::Leaderboard;
    // The order matters: 5 after 3 must raise the entry, and 4 after 5 must not lower it.
    for (int level : {3, 5, 4}) {
        device.platform->UpdateLeaderboard("levels_finished", level);
        // UpdateLeaderboard takes no callback, so an empty request queue is the sign that it is
        // done. Waiting inside the loop keeps the three updates in order.
        livestest::PollUntil([&] { device.platform->Poll(); }, [&] { return device.platform->pending() == 0; });
    }
    Board board = device.Await<Board>([&](auto done) { device.platform->FetchLeaderboard(10, done); });
    ASSERT_TRUE(board.ok) << board.error;
    EXPECT_EQ(board.myLevel, 5);
    // This is the only account on the test's own server, hence rank 1 and a single row.
    EXPECT_EQ(board.myRank, 1);
    ASSERT_EQ(board.top.size(), 1u);
    EXPECT_EQ(board.top[0].id, device.platform->AccountId());
}

// The board screen opens at the request; the board reaches it only
// through Poll (the frame), never from the thread that fetched it.
TEST_F(DesktopGameServicesTest, ShowLeaderboardOpensTheScreenAtOnceAndFillsItInAFrame) {
    Device device(url(), Folder("a"));
    ASSERT_EQ(device.SignIn(), std::nullopt);
    // Sent and finished before the board is asked for, so the row with level 7 is there to be
    // fetched.
    device.platform->UpdateLeaderboard("levels_finished", 7);
    livestest::PollUntil([&] { device.platform->Poll(); }, [&] { return device.platform->pending() == 0; });

    using Board = DesktopGameServicePlatform::Leaderboard;
    int opened = 0;
    std::vector<Board> shown;
    std::thread::id shownOn;
    device.platform->boardScreen.open = [&] { ++opened; };
    device.platform->boardScreen.show = [&](const Board& board) {
        shown.push_back(board);
        // Remembers which thread delivered the board, to be compared with the test's own thread
        // below.
        shownOn = std::this_thread::get_id();
    };
    device.platform->ShowLeaderboard();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(shown.empty());
    // Leaves the request time to finish without any Poll. A board delivered straight from the
    // fetching thread would appear during this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(shown.empty()) << "answers wait for the frame's poll";
    ASSERT_TRUE(livestest::PollUntil([&] { device.platform->Poll(); }, [&] { return !shown.empty(); }));
    EXPECT_EQ(shownOn, std::this_thread::get_id());
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(shown[0].ok) << shown[0].error;
    EXPECT_EQ(shown[0].myId, device.platform->AccountId());
    ASSERT_EQ(shown[0].top.size(), 1u);
    EXPECT_EQ(shown[0].top[0].level, 7);

    // With the server gone the screen still opens and hears of the failure.
    server.server->Stop();
    // The failure takes the same path as a board: the screen opens at once, and a later Poll
    // delivers a result with `ok` false and an error text.
    device.platform->ShowLeaderboard();
    EXPECT_EQ(opened, 2);
    ASSERT_TRUE(livestest::PollUntil([&] { device.platform->Poll(); }, [&] { return shown.size() == 2; }));
    EXPECT_FALSE(shown[1].ok);
    EXPECT_FALSE(shown[1].error.empty());
}

TEST_F(DesktopGameServicesTest, AnAccountTheServerForgotIsMadeAnew) {
    const fs::path folder = Folder("a");
    Device device(url(), folder);
    // An id and token this server never issued, written straight into the settings as if left from
    // an earlier account. The sign-in must replace them rather than fail, and the save at the end
    // shows that the new account works.
    device.settings.SetString(DesktopGameServicePlatform::kAccountIdKey, "0000000000000000");
    device.settings.SetString(DesktopGameServicePlatform::kAccountTokenKey, std::string(64, 'a'));
    ASSERT_EQ(device.SignIn(), std::nullopt);
    EXPECT_NE(device.platform->AccountId(), "0000000000000000");
    EXPECT_EQ(device.Save(1, "x"), GameServiceSaveStatus::SUCCESS);
}

TEST(DesktopGameServicesAwayTest, NoServerOrAnUnreachableOneFailsTheSignIn) {
    const fs::path folder = fs::path(::testing::TempDir()) / ("desktop-away-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    struct Case {
        std::string url;
        GameServiceErrors error;
    };
    // The cases share one folder, which works because a failed sign-in leaves no account behind.
    // No address at all, a loopback port that refuses the connection, and a plain http address
    // beyond the loopback each give their own error.
    for (const Case& c : {Case{"", GameServiceErrors::NO_GAME_SERVICE_APP},
                          Case{"http://127.0.0.1:1", GameServiceErrors::NO_INTERNET},
                          Case{"http://game.example.org", GameServiceErrors::UNKNOWN}}) {
        SCOPED_TRACE(c.url);
        Device device(c.url, folder);
        EXPECT_EQ(device.SignIn(), c.error);
        EXPECT_FALSE(device.platform->HasAccount());
        EXPECT_FALSE(device.platform->lastError().empty());
    }
}

TEST(DesktopGameServicesAwayTest, ASilentServerHoldsTheSignInNoLongerThanItsTimeOut) {
    // Accepts connections and never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one at bind; getsockname then reads
    // back which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The system completes connections for the backlog by itself, so a client gets connected
    // although accept is never called, and then waits for an answer that does not come.
    ASSERT_EQ(::listen(listener, 8), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

    const fs::path folder = fs::path(::testing::TempDir()) / ("desktop-silent-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    Device device(url, folder);
    // Device sets a time-out of 5 s, so its platform is replaced by one with 2 s on the same
    // settings.
    DesktopGameServicePlatform::Config config;
    config.serverUrl = url;
    config.settings = &device.settings;
    config.http = std::make_shared<CurlWebRequest>();
    config.timeoutSeconds = 2;
    device.platform = std::make_unique<DesktopGameServicePlatform>(config);

    // A steady clock, so a change of the system time cannot distort the measurement.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device.SignIn(), GameServiceErrors::NO_INTERNET);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Leaves 1.5 s of slack over the 2 s limit, yet stays below 4 s, so a sign-in that waited out
    // a second full time-out would fail here.
    EXPECT_LT(took, 3.5);
    ::close(listener);
}

}  // namespace
}  // namespace morvessa
