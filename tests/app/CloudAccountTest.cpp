// The player's cloud account from the command line, against a real
// morvessa-server on a free loopback port: a record played in one data folder
// follows the player to a second folder signed in to the same account.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/RunMorvessa.h"
#include "server/ServerHarness.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;
using morvessa::testing::ProcessResult;
using morvessa::testing::RunMorvessa;

class CloudAccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) /
               ("cloud-account-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Folder(const std::string& name) const { return (root / name).string(); }
    ProcessResult Run(std::vector<std::string> args) {
        return RunMorvessa(args, root / ("run-" + std::to_string(runs++)), {"MORVESSA_LOG=off"});
    }
    // A failing command says why in exactly one line.
    static void ExpectOneLineFailure(const ProcessResult& r, const std::string& words) {
        EXPECT_TRUE(r.exited);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(words), std::string::npos) << r.err;
    }

    server::testing::LiveServer server;
    fs::path root;
    int runs = 0;
};

TEST_F(CloudAccountTest, TheRecordFollowsThePlayerToASecondFolderOfTheSameAccount) {
    const std::string url = server.server->url();
    const std::string first = Folder("first"), second = Folder("second");

    ProcessResult signIn = Run({"account", "sign-in", "--server", url, "--data-dir", first});
    ASSERT_EQ(signIn.exitCode, 0) << signIn.err;
    EXPECT_NE(signIn.out.find("the cloud save is on"), std::string::npos) << signIn.out;

    // The game's saves at the start and the end of the level reach the cloud.
    ProcessResult played = Run({"sim", "--level", "1", "--seed", "1", "--data-dir", first, "--server", url});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    ASSERT_NE(played.out.find("\"result\":\"won\""), std::string::npos) << played.out;
    ProcessResult shown = Run({"account", "show", "--data-dir", first});  // the server is remembered
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("last level 2"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("leaderboard: level 1, rank 1"), std::string::npos) << shown.out;

    ProcessResult code = Run({"account", "transfer-code", "--data-dir", first});
    ASSERT_EQ(code.exitCode, 0) << code.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(code.out, m, std::regex("transfer code ([A-Z2-9]{8})"))) << code.out;
    const std::string transfer = m[1];

    // Before: a fresh folder has not unlocked level 2.
    ExpectOneLineFailure(Run({"sim", "--level", "2", "--seed", "1", "--data-dir", second}), "not unlocked");
    ProcessResult claim = Run({"account", "claim", transfer, "--server", url, "--data-dir", second});
    ASSERT_EQ(claim.exitCode, 0) << claim.err;
    ProcessResult there = Run({"sim", "--level", "2", "--seed", "1", "--data-dir", second, "--server", url});
    EXPECT_EQ(there.exitCode, 0) << there.err;
    EXPECT_NE(there.out.find("\"level\":2"), std::string::npos) << there.out;

    // The game's own start-up in that folder, on its virtual clock, waits for
    // the server's replies and finds level 1 done: straight to the main screen.
    ProcessResult game = Run({"--headless", "--data-dir", second});
    EXPECT_EQ(game.exitCode, 0) << game.err;
    EXPECT_NE(game.out.find("ended in scene \"main\""), std::string::npos) << game.out;

    // The code worked once.
    ExpectOneLineFailure(Run({"account", "claim", transfer, "--server", url, "--data-dir", Folder("third")}),
                         "unknown, already used or expired");
}

TEST_F(CloudAccountTest, SigningOutForgetsTheAccountAndEveryFailureSaysWhyInOneLine) {
    const std::string url = server.server->url();
    const std::string folder = Folder("a");
    ExpectOneLineFailure(Run({"account", "show", "--server", url, "--data-dir", folder}), "not signed in");
    ExpectOneLineFailure(Run({"account", "sign-in", "--data-dir", folder}), "no server");
    ExpectOneLineFailure(Run({"account", "sign-in", "--server", "http://127.0.0.1:1", "--data-dir", folder}),
                         "cannot be reached");
    ExpectOneLineFailure(Run({"account", "sign-in", "--server", "http://game.example.org", "--data-dir", folder}),
                         "use https");
    ExpectOneLineFailure(Run({"sim", "--level", "1", "--server", url}), "--server needs --data-dir");

    ASSERT_EQ(Run({"account", "sign-in", "--server", url, "--data-dir", folder}).exitCode, 0);
    ProcessResult out = Run({"account", "sign-out", "--data-dir", folder});
    EXPECT_EQ(out.exitCode, 0) << out.err;
    EXPECT_NE(out.out.find("signed out; the cloud save is off"), std::string::npos) << out.out;
    ExpectOneLineFailure(Run({"account", "transfer-code", "--data-dir", folder}), "not signed in");
    const std::string settings = morvessa::testing::ReadText(fs::path(folder) / "settings.json");
    EXPECT_EQ(settings.find("cloudAccountToken"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"cloudServiceActive\": 0"), std::string::npos) << settings;
}

}  // namespace
}  // namespace morvessa
