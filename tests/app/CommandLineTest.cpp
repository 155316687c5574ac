// The morvessa program as a player or a script runs it: a run that cannot do
// what it was asked stops before the engine starts, with one line saying why;
// the record commands only change the record when asked to, and then whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/RunProgram.h"
#include "persistence/SaveData.h"
#include "util/DateTime.h"

namespace fs = std::filesystem;
using namespace morvessa;
using namespace morvessa::testing;

namespace {

// Each test runs morvessa with chosen arguments and environment, then checks the exit code, both
// output streams and the files left on disk. The helpers prepare what a run meets: WriteRecord
// turns a SaveData into the savedGames.dat of a data folder, PlayedRecord supplies one with
// content, and AssetsWithout builds an asset tree with one level missing. Where a command must not
// change anything, a Snapshot of the folder from before the run is compared with one taken after
// it. The tests share no state, since each makes its own scratch folders, but within a test the
// runs often build on each other through the record the earlier ones left.
void WriteFile(const fs::path& file, const std::string& bytes) {
    // Binary mode keeps a record's bytes exactly as given, and truncation means a shorter text
    // never keeps the tail of a longer one written to the same path before.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Uses the program's own serializer, so the file is a valid record. The string is just a carrier
// for raw bytes and may hold zeros, which is why it is built from a range and not from a C string.
void WriteRecord(const fs::path& folder, const SaveData& record) {
    const std::vector<std::uint8_t> bytes = SaveData::ToBytes(record);
    WriteFile(folder / "savedGames.dat", std::string(bytes.begin(), bytes.end()));
}

// A record that went somewhere: gold, lives, habilities, levels, missions.
SaveData PlayedRecord() {
    SaveData record;
    record.userSegment = "B";
    record.playedTime = 123.456f;
    record.gold = 321;
    record.diamonds = 7;
    record.lives = 3;
    record.lifeCountdownStart = "2024-03-02T10:11:12";
    record.habilities = {{"AIM", 2}, {"BOUNCE", 1}};
    // At least two levels are needed here: the broken import test edits levels[1], the second
    // entry, and expects the complaint to name that index.
    record.SetLevels({{1, true, true}, {2, true, true}, {3, true, false}});
    record.missions = {{"BREAK_BALLS", 1, false}};
    record.missionDate = "2024-03-02T00:00:00";
    record.records = {40, 12000};
    record.analytics->gameOverCount = 2;
    record.visitGivenGifts = {2, 3};
    record.openedEggs = {5};
    return record;
}

// The shipped assets, linked entry by entry, with one level template left
// out: a level the catalog names but the game cannot find.
fs::path AssetsWithout(const fs::path& root, const std::string& levelFile) {
    const fs::path shipped = MORVESSA_ASSET_DIR;
    // Links every entry of one folder into a new real folder, except the one called skip.
    // Subfolders become a single link each, so nothing is copied.
    auto mirror = [](const fs::path& from, const fs::path& to, const std::string& skip) {
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from))
            if (entry.path().filename() != skip) fs::create_symlink(entry.path(), to / entry.path().filename());
    };
    // The skipped folder of each call is the one the next call builds for real. If Prefabs were
    // linked here, the next call would work inside the shipped folder through that link, where the
    // names already exist and create_symlink throws. With Level_011.json the result is a real
    // Prefabs/Levels holding a link to each level file but that one.
    mirror(shipped, root, "Prefabs");
    mirror(shipped / "Prefabs", root / "Prefabs", "Levels");
    mirror(shipped / "Prefabs" / "Levels", root / "Prefabs" / "Levels", levelFile);
    return root;
}

}  // namespace

// Covers the bad starts first, all against the asset tree without level 11, then two good starts
// to show that the refusals come from the arguments and not from the setup.
TEST(CommandLineTest, ARunThatCannotStartSaysWhyInOneLine) {
    ScratchFolder scratch("bad-start");
    const std::map<std::string, std::string> env = {
        {"MORVESSA_ASSETS", AssetsWithout(scratch.path / "assets", "Level_011.json").string()}};
    // A plain file stands where a data folder is expected. Naming it directly and naming a folder
    // beneath it are two different failures with two different messages.
    const fs::path file = scratch.path / "a-file";
    WriteFile(file, "not a folder");
    const fs::path shot = scratch.path / "shot.png";
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each case pairs the arguments with words its error line must hold. The same mistake is
    // repeated across the plain run, screenshot, sim and demo, because each of them has to refuse
    // it before doing any work. The last case puts the option before the command name.
    const std::vector<Case> cases = {
        {{"--data-dir", file.string(), "--headless", "--frames", "5"}, "is a file"},
        {{"--data-dir", (file / "sub").string(), "--headless", "--frames", "5"}, "cannot be created"},
        {{"--scene", "bogus", "--headless", "--frames", "5"}, "--scene bogus"},
        {{"--level", "-5", "--headless", "--frames", "5"}, "--level -5"},
        {{"--level", "0", "--headless", "--frames", "5"}, "--level 0"},
        // In the catalog, but its template is not among the assets.
        {{"--level", "11", "--headless", "--frames", "5"}, "Level_011.json"},
        {{"screenshot", "--out", shot.string(), "--level", "11"}, "Level_011.json"},
        {{"screenshot", "--out", shot.string(), "--scene", "bogus"}, "--scene bogus"},
        {{"screenshot", "--out", shot.string(), "--data-dir", file.string()}, "is a file"},
        {{"sim", "--level", "-5"}, "--level -5"},
        {{"sim", "--level", "0"}, "--level 0"},
        {{"sim", "--level", "11"}, "Level_011.json"},
        {{"sim", "--level", "1", "--data-dir", file.string()}, "is a file"},
        {{"demo", "--data-dir", file.string()}, "is a file"},
        {{"--level", "11", "demo"}, "Level_011.json"},
    };
    for (const Case& c : cases) {
        // The arguments are joined into the trace, so a failure inside the loop shows which
        // command caused it.
        std::string command;
        for (const std::string& arg : c.args) command += arg + " ";
        SCOPED_TRACE(command);
        ProgramRun run = RunMorvessa(c.args, env);
        EXPECT_NE(run.exitCode, 0);
        // This assertion leaves the whole test, so after a wrong line count the remaining cases do
        // not run. The expectations around it let the loop go on.
        ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        // All cases share one screenshot path, so it is checked after each of them: a stray
        // picture is then blamed on the command that wrote it.
        EXPECT_FALSE(fs::exists(shot));
    }
    // The same commands with what they ask for in order do start.
    ProgramRun good = RunMorvessa({"screenshot", "--out", shot.string(), "--level", "10", "--frames", "2"});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_TRUE(fs::exists(shot));
    // The game keeps its record in the default folder: a home of the test's own.
    const fs::path home = fs::temp_directory_path() / ("morvessa-cli-home-" + std::to_string(::getpid()));
    fs::create_directories(home);
    ProgramRun game = RunMorvessa({"--level", "1", "--scene", "map", "--headless", "--frames", "2"},
                                  {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / "share").string()}});
    EXPECT_EQ(game.exitCode, 0) << game.err;
    // The checks on this run are expectations, not assertions, so the folder is removed even when
    // the run fails.
    fs::remove_all(home);
}

// Checks unreadable records first and a missing one last. In both situations the folder must look
// the same after the command as before it.
TEST(CommandLineTest, SaveShowOnlyReadsAndNamesWhatItCannotRead) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string says;
    };
    // An empty file gets words of its own instead of being reported as bytes that do not form a
    // record.
    const Case cases[] = {
        {"not a record", "\x01\x02 this is no record", "is not a saved record"},
        {"empty", "", "is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder data("show-bad");
        const fs::path file = data.path / "savedGames.dat";
        WriteFile(file, c.bytes);
        // Three copies kept aside earlier, to see which one the message points to. The expected
        // one is the -2 file: it shares the latest second with another copy, and the suffix marks
        // it as the later of the two.
        WriteFile(data.path / "savedGames.dat.corrupt-20240101T120000", "older");
        WriteFile(data.path / "savedGames.dat.corrupt-20240102T090000", "newest");
        WriteFile(data.path / "savedGames.dat.corrupt-20240102T090000-2", "newest of that second");
        // Taken after every file is in place, so the comparison covers the older copies as well as
        // the unreadable record.
        const auto before = Snapshot(data.path);

        ProgramRun run = RunMorvessa({"save", "show", "--data-dir", data.path.string()});
        EXPECT_NE(run.exitCode, 0);
        ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
        EXPECT_NE(run.err.find(file.string() + " " + c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("savedGames.dat.corrupt-20240102T090000-2"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Snapshot(data.path), before);
    }

    ScratchFolder parent("show-none");
    const fs::path missing = parent.path / "never-made";
    ProgramRun none = RunMorvessa({"save", "show", "--data-dir", missing.string()});
    EXPECT_NE(none.exitCode, 0);
    // Compared whole, so an additional line or a different path would fail as well.
    EXPECT_EQ(none.err, "save: there is no record at " + (missing / "savedGames.dat").string() + "\n");
    // Asking to see a record must not create the folder it was looked for in.
    EXPECT_FALSE(fs::exists(missing));
}

// A round trip: record to JSON, JSON to a record in an empty folder, and back to JSON. The two
// exports are compared as text, so a printed member that the import dropped or altered would show.
TEST(CommandLineTest, ExportThenImportIntoANewFolderGivesTheSameRecord) {
    ScratchFolder from("export"), to("import");
    WriteRecord(from.path, PlayedRecord());

    ProgramRun shown = RunMorvessa({"save", "show", "--data-dir", from.path.string()});
    ProgramRun exported = RunMorvessa({"save", "export", "--data-dir", from.path.string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // Show and export must print the same text, so what a player sees is also what an import
    // accepts.
    EXPECT_EQ(exported.out, shown.out);
    // The false argument turns parse exceptions off. Bad text then yields a discarded value, and
    // the next assertion can print it instead of the test dying on an exception.
    nlohmann::json parsed = nlohmann::json::parse(exported.out, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << exported.out;
    EXPECT_EQ(parsed["gold"], 321);

    const fs::path json = from.path / "record.json";
    WriteFile(json, exported.out);
    ProgramRun imported = RunMorvessa({"save", "import", json.string(), "--data-dir", to.path.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_NE(imported.out.find((to.path / "savedGames.dat").string()), std::string::npos) << imported.out;

    ProgramRun again = RunMorvessa({"save", "export", "--data-dir", to.path.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, exported.out);
}

TEST(CommandLineTest, ImportReplacesTheRecordAndKeepsTheOldOneAside) {
    ScratchFolder data("import-over");
    // The old record holds defaults and the new one is a played one, so their contents differ and
    // a mix-up between the kept copy and the replacement cannot pass.
    WriteRecord(data.path, SaveData());
    // Read before the import, because afterwards this path holds the new record.
    const std::string oldBytes = ReadWhole(data.path / "savedGames.dat");
    ScratchFolder source("import-source");
    WriteRecord(source.path, PlayedRecord());
    const fs::path json = source.path / "record.json";
    WriteFile(json, RunMorvessa({"save", "export", "--data-dir", source.path.string()}).out);

    ProgramRun run = RunMorvessa({"save", "import", json.string(), "--data-dir", data.path.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string marker = "kept as ";
    const std::size_t at = run.out.find(marker);
    ASSERT_NE(at, std::string::npos) << run.out;
    // Cuts out the path between the marker and the end of the line. The marker has 8 characters,
    // so with the marker at 40 and the newline at 100 the path starts at 48 and is 100 - 40 - 8 =
    // 52 long. The newline is searched from the start of the output, so the message has to be on
    // the first line.
    const fs::path kept = run.out.substr(at + marker.size(), run.out.find('\n') - at - marker.size());
    EXPECT_EQ(kept.parent_path(), data.path);
    // rfind with position 0 matches at the very beginning or not at all, which makes it a prefix
    // test.
    EXPECT_EQ(kept.filename().string().rfind("savedGames.dat.bak-", 0), 0u) << kept;
    EXPECT_EQ(ReadWhole(kept), oldBytes);
    EXPECT_EQ(RunMorvessa({"save", "export", "--data-dir", data.path.string()}).out,
              RunMorvessa({"save", "export", "--data-dir", source.path.string()}).out);
}

TEST(CommandLineTest, ABrokenImportNamesTheFieldAndLeavesTheRecordAlone) {
    ScratchFolder data("import-bad");
    WriteRecord(data.path, PlayedRecord());
    const std::string good = RunMorvessa({"save", "export", "--data-dir", data.path.string()}).out;
    // The ordered variant keeps the members in their exported order, so an edited text differs
    // from the good one in the edited place alone.
    nlohmann::ordered_json base = nlohmann::ordered_json::parse(good);

    // Each call changes a fresh copy of the good export, so edits do not pile up from case to case
    // and the one fault in the text is the one the case names.
    auto edited = [&base](auto change) {
        nlohmann::ordered_json copy = base;
        change(copy);
        return copy.dump(2);
    };
    struct Case {
        const char* name;
        std::string text;
        std::string says;
    };
    // The first three texts are wrong as a whole; the others carry one edit each. 1e999 is past
    // the largest double, about 1.8e308, and 5000000000 is past even the unsigned 32-bit limit of
    // 4294967295. Indexes in the messages count from zero, so levels[1] is the second level.
    const std::vector<Case> cases = {
        {"not JSON", "{\"gold\": 12,", "not valid JSON"},
        {"a number no double holds", "{\"gold\": 1e999}", "not valid JSON (a number out of range)"},
        {"a list", "[1, 2]", "expected an object"},
        {"gold as text", edited([](auto& j) { j["gold"] = "ten"; }), "gold: expected a whole number"},
        {"gold past 32 bits", edited([](auto& j) { j["gold"] = 5000000000LL; }), "gold: expected a whole number"},
        {"lives as a fraction", edited([](auto& j) { j["lives"] = 2.5; }), "lives:"},
        {"level flag as number", edited([](auto& j) { j["levels"][1]["isComplete"] = 1; }),
         "levels[1].isComplete: expected a boolean"},
        {"nested counter", edited([](auto& j) { j["analytics"]["gameOverCount"] = nullptr; }),
         "analytics.gameOverCount"},
        {"eggs not a list", edited([](auto& j) { j["openedEggs"] = 5; }), "openedEggs: expected a list"},
        {"a member missing", edited([](auto& j) { j.erase("levels"); }), "levels: missing"},
        {"a member unknown", edited([](auto& j) { j["golld"] = 1; }), "golld: not a member"},
    };
    // Taken before import.json is written, so this is the folder with its record and nothing else.
    const auto before = Snapshot(data.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path json = data.path / "import.json";
        WriteFile(json, c.text);
        ProgramRun run = RunMorvessa({"save", "import", json.string(), "--data-dir", data.path.string()});
        // The import file lies in the data folder itself, so it has to go before the snapshots are
        // compared. Anything still different after that was left by the command, such as a backup
        // made too early.
        fs::remove(json);
        EXPECT_NE(run.exitCode, 0);
        ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
        EXPECT_NE(run.err.find(json.string()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(Snapshot(data.path), before);
    }
}

// The runs share one folder and their order matters: refusal without a record, a win that creates
// one, the levels that win does and does not open, and last the override.
TEST(CommandLineTest, SimWithADataFolderRefusesALevelTheRecordHasNotUnlocked) {
    ScratchFolder data("sim-locked");
    ProgramRun refused = RunMorvessa({"sim", "--level", "5", "--data-dir", data.path.string()});
    EXPECT_NE(refused.exitCode, 0);
    ASSERT_EQ(refused.ErrLines().size(), 1u) << refused.err;
    EXPECT_NE(refused.err.find("level 5 is not unlocked"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--allow-locked"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    // Nothing was played, so nothing was marked: no record at all.
    EXPECT_FALSE(fs::exists(data.path / "savedGames.dat"));

    // The first level is open to a new player; its win opens the second.
    ProgramRun first = RunMorvessa({"sim", "--level", "1", "--data-dir", data.path.string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_NE(first.out.find("\"result\":\"won\""), std::string::npos) << first.out;
    // Works because the win above was saved to the folder: this is a new run and knows of it
    // through the record alone.
    EXPECT_EQ(RunMorvessa({"sim", "--level", "2", "--data-dir", data.path.string()}).exitCode, 0);
    EXPECT_NE(RunMorvessa({"sim", "--level", "5", "--data-dir", data.path.string()}).exitCode, 0);
    nlohmann::json record =
        nlohmann::json::parse(RunMorvessa({"save", "show", "--data-dir", data.path.string()}).out);
    // The record may leave level 5 out or list it; if it is listed, the refused runs must not have
    // marked it complete.
    for (const auto& level : record["levels"])
        if (level["id"] == 5) {
            EXPECT_FALSE(level["isComplete"].get<bool>());
        }

    // Asked for explicitly, it plays; without a data folder it always did.
    EXPECT_EQ(RunMorvessa({"sim", "--level", "5", "--data-dir", data.path.string(), "--allow-locked"}).exitCode, 0);
    ProgramRun inMemory = RunMorvessa({"sim", "--level", "5"});
    EXPECT_EQ(inMemory.exitCode, 0) << inMemory.err;
    // No seed was given, so the expected start of the output also pins the default seed to 1.
    EXPECT_EQ(inMemory.out.rfind("{\"level\":5,\"seed\":1,", 0), 0u) << inMemory.out;
}

TEST(CommandLineTest, TheDemoNeverTouchesThePlayersRecord) {
    // Separate folders for home, data and temporary files let the test tell where the demo wrote:
    // the first two must stay empty, the third receives the picture.
    ScratchFolder home("demo-home"), dataHome("demo-xdg"), temp("demo-tmp");
    const std::map<std::string, std::string> env = {
        {"HOME", home.path.string()}, {"XDG_DATA_HOME", dataHome.path.string()}, {"TMPDIR", temp.path.string()}};
    ProgramRun first = RunMorvessa({"demo"}, env);
    // Repeats the run with the same environment. Equal output shows that the bot's game does not
    // vary, and that a picture left by the run before does not disturb the next one. The output
    // names the picture's path, so both runs need the same temporary folder.
    ProgramRun second = RunMorvessa({"demo"}, env);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_NE(first.out.find("the bot plays level 1"), std::string::npos) << first.out;
    EXPECT_TRUE(fs::is_empty(home.path));
    EXPECT_TRUE(fs::is_empty(dataHome.path));
    const fs::path shot = temp.path / "morvessa-demo-screenshot.png";
    EXPECT_NE(first.out.find("screenshot at " + shot.string() + "\n"), std::string::npos) << first.out;
    EXPECT_TRUE(fs::exists(shot));

    const fs::path out = temp.path / "chosen.png";
    ProgramRun chosen = RunMorvessa({"demo", "--out", out.string()}, env);
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
    EXPECT_NE(chosen.out.find("screenshot at " + out.string() + "\n"), std::string::npos) << chosen.out;
    EXPECT_TRUE(fs::exists(out));
    // Checked again because the run with its own output path is a separate way through the demo.
    EXPECT_TRUE(fs::is_empty(home.path));
    EXPECT_TRUE(fs::is_empty(dataHome.path));
}

TEST(CommandLineTest, AHeadlessRunDatesTheRecordByTheVirtualClock) {
    // A level left running at the last exit costs a life at the next start,
    // and the lost life starts its countdown "now".
    ScratchFolder data("virtual-dates");
    SaveData record;
    // Stands for a game that was closed in the middle of a level, which is what triggers the
    // penalty at the next start.
    record.currentlyPlaying = true;
    record.SetLevels({{1, true, true}, {2, true, false}});
    WriteRecord(data.path, record);

    ProgramRun run = RunMorvessa({"--headless", "--data-dir", data.path.string(), "--frames", "420"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ProgramRun shown = RunMorvessa({"save", "show", "--data-dir", data.path.string()});
    nlohmann::json saved = nlohmann::json::parse(shown.out, nullptr, false);
    ASSERT_FALSE(saved.is_discarded()) << shown.out;
    // Asserted before the dates are looked at: without the lost life no countdown would have
    // started, and the checks below would be about nothing.
    ASSERT_EQ(saved["lives"], SaveData::kDefaultLives - 1) << shown.out;

    // The virtual clock starts on 2024-01-01 at noon; the run lasts seconds.
    int dated = 0;
    // Goes over the top-level members and picks out the strings that parse as a set date; other
    // strings and unset dates are passed over. A date taken from the real clock in any of them
    // would fall on another day. The counter guards against a loop that found no date and so
    // checked nothing.
    for (const auto& [name, value] : saved.items()) {
        if (!value.is_string()) continue;
        std::optional<DateTime> date = DateTime::Parse(value.get<std::string>());
        if (!date || date->IsUnset()) continue;
        ++dated;
        EXPECT_EQ(date->Date(), DateTime::FromParts(2024, 1, 1)) << name << ": " << value;
    }
    EXPECT_GE(dated, 1);
    // The prefix leaves the seconds open, so the countdown may start at any moment of the first
    // virtual minute, from 12:00:00 to 12:00:59.
    EXPECT_EQ(saved["lifeCountdownStartLocal"].get<std::string>().rfind("2024-01-01T12:00:", 0), 0u) << shown.out;
}
