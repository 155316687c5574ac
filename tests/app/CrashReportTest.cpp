// An error nothing handles: the report it leaves, and the run that ends with it.

#include "app/CrashReport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app/GameApp.h"
#include "app/RunMorvessa.h"
#include "engine/Engine.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;

// Checks crash reports in two ways: by calling CrashReport::Write and Summary directly with a
// fixed time, and by letting a whole game die of an exception. The second needs a process of its
// own, so CrashReportRun starts this same test binary again with a filter that selects the
// disabled CrashReportChild test. This variable carries the folder to that child, which installs
// the handler there and runs the game until FailingSystem throws. The parent then reads the
// child's exit code, its error output, the report and the saved record.
constexpr const char* kChildFolderVar = "MORVESSA_CRASH_CHILD_FOLDER";

// The folder is emptied first, since a process id can come round again and an earlier run that
// stopped half way may have left files under the same name.
fs::path FreshFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("morvessa-crash-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Looks at the folder itself and not below it. The order of the result is whatever the directory
// iteration gives, so callers should not rely on it.
std::vector<fs::path> Reports(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("crash-") && name.ends_with(".txt")) out.push_back(entry.path());
    }
    return out;
}

// 2026-12-24T11:22:51.250Z
std::chrono::system_clock::time_point SomeMoment() {
    // The extra 250 milliseconds are there to be dropped: reports and file names must show second
    // 51.
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1798111371250LL));
}

// The second case covers the gaps: a line break in the error becomes a space so that the summary
// stays on one line, and an empty scene or a frame of -1 is written as none.
TEST(CrashReport, NamesTheErrorTheSceneAndTheFrame) {
    struct Case {
        CrashInfo info;
        const char* report;
        const char* summary;
    };
    const Case cases[] = {
        {{"no horn left to shoot", "player1", 512},
         "Morvessa stopped on an error nothing handled.\ntime: 2026-12-24T11:22:51Z\n"
         "error: no horn left to shoot\nscene: \"player1\"\nframe: 512\n",
         "morvessa: stopped on an unhandled error: no horn left to shoot (scene \"player1\", frame 512); report in "},
        {{"line one\nline two", "", -1},
         "Morvessa stopped on an error nothing handled.\ntime: 2026-12-24T11:22:51Z\n"
         "error: line one line two\nscene: none\nframe: none\n",
         "morvessa: stopped on an unhandled error: line one line two (scene none, frame none); report in "},
    };
    for (const Case& c : cases) {
        const fs::path dir = FreshFolder("write");
        // The data folder does not exist yet, so this also shows that Write creates it.
        const auto path = CrashReport::Write(dir / "data", c.info, SomeMoment());
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, dir / "data" / "crash-20261224T112251.txt");
        EXPECT_EQ(testing::ReadText(*path), c.report);
        // The expected summary stops before the path, which differs from run to run and is
        // appended here.
        EXPECT_EQ(CrashReport::Summary(c.info, path), c.summary + path->string());
        fs::remove_all(dir);
    }
}

// Both reports get the same moment and so the same base name, as two crashes within one second
// would. The second must move to the -2 name and leave the first readable.
TEST(CrashReport, NeverWritesOverAnEarlierReport) {
    const fs::path dir = FreshFolder("twice");
    const auto first = CrashReport::Write(dir, {"first", "start", 3}, SomeMoment());
    const auto second = CrashReport::Write(dir, {"second", "start", 4}, SomeMoment());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->filename(), "crash-20261224T112251-2.txt");
    EXPECT_NE(testing::ReadText(*first).find("error: first\n"), std::string::npos);
    EXPECT_NE(testing::ReadText(*second).find("error: second\n"), std::string::npos);
    fs::remove_all(dir);
}

TEST(CrashReport, AFolderThatCannotHoldItIsSaidSo) {
    const fs::path dir = FreshFolder("blocked");
    // A plain file occupies the path where the report's folder would have to be.
    std::ofstream(dir / "not-a-folder") << "x";
    const CrashInfo info{"boom", "start", 1};
    const auto path = CrashReport::Write(dir / "not-a-folder", info);
    EXPECT_FALSE(path.has_value());
    EXPECT_EQ(CrashReport::Summary(info, path),
              "morvessa: stopped on an unhandled error: boom (scene \"start\", frame 1); no report could be written");
    fs::remove_all(dir);
}

// Throws out of the frame loop at a chosen frame, past every guard.
struct FailingSystem : engine::EngineSystem {
    std::int64_t atFrame;
    explicit FailingSystem(std::int64_t frame) : atFrame(frame) {}
    void EndFrame(engine::Engine& engine) override {
        // Tests for equality, so it fires at one exact frame. The system has to be added before
        // that frame is reached, or the run goes on without an error.
        if (engine.time().frameCount() == atFrame) throw std::runtime_error("the level lost its board");
    }
};

// The game in a child process, started by the test below with exceptions
// left uncaught by the test framework.
TEST(CrashReportChild, DISABLED_GameStopsOnAnUnhandledError) {
    const char* folder = std::getenv(kChildFolderVar);
    // In an ordinary run the DISABLED_ prefix keeps this test out. If someone asks for disabled
    // tests by hand, the unset variable makes it skip instead of crashing that process.
    if (!folder) GTEST_SKIP() << "run by CrashReportRun only";
    CrashReport::InstallHandler(folder);
    AppOptions options;
    options.headless = true;
    options.dataDir = folder;
    options.logLevel = "off";
    GameApp app(options);
    app.engine().AddSystem(std::make_unique<FailingSystem>(40));
    app.LoadScene("start");
    // Stops short of frame 40, so the game is up and its record can be changed before the error
    // comes. The 100 frames further down then run past it.
    app.RunFrames(20);
    // A change the error interrupts half way: it must not reach the disk.
    if (SaveManager::saveData()) SaveManager::saveData()->gold = 99;
    app.RunFrames(100);
    ADD_FAILURE() << "the error did not end the run";
}

// The record on disk starts with 10 gold and the child raises it to 99 in memory just before the
// error, so the final value tells whether a half-finished change was saved.
TEST(CrashReportRun, UnhandledErrorEndsTheRunWithAReportAndOneLine) {
    const fs::path dir = FreshFolder("run");
    SaveData saved;
    saved.gold = 10;
    const auto bytes = SaveData::ToBytes(saved);
    std::ofstream(dir / "savedGames.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    // On Linux this link leads to the running executable. Exception catching is switched off for
    // the child because the test framework would otherwise catch the throw itself, and the handler
    // would never see an unhandled error.
    const auto run = testing::RunProgram(fs::read_symlink("/proc/self/exe").string(),
                                         {"--gtest_filter=CrashReportChild.*", "--gtest_also_run_disabled_tests",
                                          "--gtest_catch_exceptions=0"},
                                         dir / "run", {std::string(kChildFolderVar) + "=" + dir.string(), "MORVESSA_LOG=off"});
    // An uncaught exception normally aborts the process with a signal. A regular exit shows that
    // the handler took over.
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err;
    EXPECT_EQ(run.exitCode, CrashReport::kExitCode) << run.out << run.err;

    const auto reports = Reports(dir);
    ASSERT_EQ(reports.size(), 1u) << run.err;
    const std::string report = testing::ReadText(reports[0]);
    EXPECT_NE(report.find("error: the level lost its board\n"), std::string::npos) << report;
    EXPECT_NE(report.find("scene: \"start\"\n"), std::string::npos) << report;
    EXPECT_NE(report.find("frame: 40\n"), std::string::npos) << report;
    // The whole error output is compared, so a stray log line would fail too; this is why the
    // child runs with logging off.
    EXPECT_EQ(run.err, "morvessa: stopped on an unhandled error: the level lost its board (scene \"start\", frame 40); "
                       "report in " + reports[0].string() + "\n");

    const std::string onDisk = testing::ReadText(dir / "savedGames.dat");
    const auto record = SaveData::FromBytes(std::vector<std::uint8_t>(onDisk.begin(), onDisk.end()));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->gold, 10);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace morvessa
