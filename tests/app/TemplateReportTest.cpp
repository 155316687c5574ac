// A level template with a mistake is told about once, naming the file and
// the field, whichever way the level is reached: check-levels, the command
// line, or a level chosen in the running game.

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "app/RunProgram.h"
#include "engine/Engine.h"
#include "core/GlobalState.h"
#include "core/GlobalStateScope.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"

namespace fs = std::filesystem;
using namespace morvessa;
using namespace morvessa::testing;

namespace {

// Relative to the asset folder. It both locates the file to break and is the name the report has
// to use.
constexpr const char* kBrokenFile = "Prefabs/Levels/Level_002.json";
// The report gives the component's index, its type in parentheses and then the field.
constexpr const char* kBrokenField = "components[0] (Level).maxHorns";

// The game's assets with one mistake in level 2: its horn count is a word.
// Everything else links to the real files.
struct BrokenAssets {
    ScratchFolder folder{"broken-assets"};
    // Every folder on the way down to Level_002.json has to be a real one with its other entries
    // linked. Were Prefabs or Levels a link itself, writing the broken file would change the
    // game's real asset.
    BrokenAssets() {
        const fs::path real = fs::canonical(fs::path(MORVESSA_TEST_DIR) / "../assets");
        LinkAllBut(real, folder.path, "Prefabs");
        LinkAllBut(real / "Prefabs", folder.path / "Prefabs", "Levels");
        LinkAllBut(real / "Prefabs/Levels", folder.path / "Prefabs/Levels", "Level_002.json");
        const std::string text = ReadWhole(real / kBrokenFile);
        const std::string broken = std::regex_replace(text, std::regex("\"maxHorns\": *[0-9]+"), "\"maxHorns\": \"ten\"");
        // Fails here if the pattern no longer matches, instead of later as a puzzling missing
        // report. It is an EXPECT because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_NE(broken, text);
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a test uses the folder.
        std::ofstream(folder.path / kBrokenFile) << broken;
    }
    std::string path() const { return folder.path.string(); }

    // The source has to be an absolute path, since its entries become the link targets as they
    // are. The excepted name is left out for the caller to fill in.
    static void LinkAllBut(const fs::path& from, const fs::path& to, const std::string& except) {
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from))
            if (entry.path().filename() != except) fs::create_symlink(entry.path(), to / entry.path().filename());
    }
};

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(TemplateReportTest, EachCommandTellsTheMistakeOnce) {
    BrokenAssets assets;
    const std::map<std::string, std::string> env = {{"MORVESSA_ASSETS", assets.path()}};
    const std::vector<std::vector<std::string>> commands = {
        {"check-levels"},
        {"sim", "--level", "2"},
        {"--level", "2", "--headless", "--frames", "5"},
        {"screenshot", "--out", (assets.folder.path / "shot.png").string(), "--level", "2"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front());
        ProgramRun run = RunMorvessa(args, env);
        EXPECT_NE(run.exitCode, 0);
        // Both streams are joined, so a mistake told once on each counts as two and fails.
        const std::string all = run.out + run.err;
        // The bare field name catches a second report in other words; the next check demands the
        // exact file and field.
        EXPECT_EQ(Count(all, "maxHorns"), 1) << all;
        EXPECT_EQ(Count(all, std::string(kBrokenFile) + ": " + kBrokenField), 1) << all;
    }
}

TEST(TemplateReportTest, ALevelChosenInTheGameTellsTheMistakeOnce) {
    testsupport::GlobalStateScope globals;
    BrokenAssets assets;
    std::ostringstream log;
    {
        AppOptions options;
        options.headless = true;
        options.persist = false;
        options.assetDir = assets.path();
        options.logLevel = "info";
        GameApp app(options);
        // The sink is added once the app exists, so the log holds what loading the level says and
        // not what the app's construction says.
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
        spdlog::default_logger()->sinks().push_back(sink);
        // As the level choice screen does.
        GlobalState::levelID = 2;
        app.LoadScene("player1");
        app.RunFrames(3);
        // The sink writes to the local log stream and the default logger outlives this test, so it
        // must be taken off again. pop_back relies on it still being the last sink.
        spdlog::default_logger()->sinks().pop_back();
    }
    EXPECT_EQ(Count(log.str(), "maxHorns"), 1) << log.str();
    EXPECT_EQ(Count(log.str(), std::string(kBrokenFile) + ": " + kBrokenField), 1) << log.str();
    EXPECT_NE(log.str().find("level 2 cannot start"), std::string::npos) << log.str();
}
