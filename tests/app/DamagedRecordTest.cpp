// A damaged saved record, met by the real executable: the game keeps the file
// aside, says so once, starts a fresh record and goes on; `save show` refuses
// it with a clear message. Neither crashes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/RunMorvessa.h"
#include "persistence/DamagedRecords.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;

// For each sample from testing::DamagedRecords a temporary folder gets the bytes as its
// savedGames.dat, the executable runs on it, and both its messages and the files left behind are
// checked. The two tests expect opposite results on disk: a game run sets the damaged file aside
// under a new name, while save show leaves it in place. KeptAside finds such copies and LinesWith
// picks out the error lines about them, so other log output does not disturb the counts. Each
// folder is removed once its sample has passed through the checks.
fs::path FolderWith(const std::string& name, const std::vector<std::uint8_t>& record) {
    const fs::path dir = fs::temp_directory_path() / ("morvessa-damaged-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "savedGames.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    return dir;
}

// The match includes the .corrupt- part, so savedGames.dat itself is not counted and an empty
// result means that nothing was set aside.
std::vector<fs::path> KeptAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("savedGames.dat.corrupt-")) out.push_back(entry.path());
    return out;
}

// Returns whole lines, not just the matching part, so a caller can go on to check the rest of the
// message. A last line without a line break counts too.
std::vector<std::string> LinesWith(const std::string& text, const std::string& needle) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) lines.push_back(line);
    return lines;
}

// Checks the one line that reports the kept-aside file.
void ExpectKeptAsideLine(const std::string& err, const fs::path& dir, const testing::DamagedRecord& damaged) {
    // Exactly one line, since the damage must be reported once and not again on later loads. A
    // failed assertion here leaves this helper but not the test that called it.
    const auto lines = LinesWith(err, "is not a saved record");
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_NE(lines[0].find((dir / "savedGames.dat").string() + ": is not a saved record ("), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(damaged.reason), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("kept as savedGames.dat.corrupt-"), std::string::npos) << lines[0];
}

void ExpectKeptIntact(const fs::path& dir, const testing::DamagedRecord& damaged) {
    const auto copies = KeptAside(dir);
    ASSERT_EQ(copies.size(), 1u);
    const std::string kept = testing::ReadText(copies[0]);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two binary records into the
    // test output.
    EXPECT_TRUE(kept == std::string(damaged.bytes.begin(), damaged.bytes.end()));
}

TEST(DamagedRecord, TheGameKeepsItAsideAndGoesPastTheStartUp) {
    for (const auto& damaged : testing::DamagedRecords()) {
        SCOPED_TRACE(damaged.name);
        const fs::path dir = FolderWith(damaged.name, damaged.bytes);
        const auto run = testing::RunMorvessa({"--headless", "--frames", "600", "--data-dir", dir.string()},
                                              dir / "run");
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err;
        EXPECT_EQ(run.exitCode, 0) << run.err;

        const std::string marker = "ended in scene \"";
        const auto at = run.out.find(marker);
        ASSERT_NE(at, std::string::npos) << run.out;
        // Cuts out the name between the quotes. The marker is 16 characters long, so for a line
        // beginning with ended in scene "main" the name starts at 16, the closing quote is at 20,
        // and the length is 20 - 0 - 16 = 4.
        const std::string scene = run.out.substr(at + marker.size(), run.out.find('"', at + marker.size()) - at - marker.size());
        EXPECT_FALSE(scene.empty());
        // Exiting with code 0 is not enough: a game stuck in its first scene would also run
        // through its 600 frames.
        EXPECT_NE(scene, "start") << "the start-up never finished loading";

        ExpectKeptAsideLine(run.err, dir, damaged);
        ExpectKeptIntact(dir, damaged);
        fs::remove_all(dir);
    }
}

// save show only reads: it names the file and why in one line and leaves
// the damaged record where and as it is (the game keeps it aside later).
TEST(DamagedRecord, SaveShowRefusesItClearly) {
    for (const auto& damaged : testing::DamagedRecords()) {
        SCOPED_TRACE(damaged.name);
        const fs::path dir = FolderWith(damaged.name, damaged.bytes);
        const auto run = testing::RunMorvessa({"save", "show", "--data-dir", dir.string()}, dir / "run");
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err;
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.empty()) << run.out;
        // Unlike the game's message, this one starts with the command's name. The full path is
        // part of the searched text, so a line about another file would not count.
        const auto lines = LinesWith(run.err, "save: the record " + (dir / "savedGames.dat").string() +
                                                  " is not a saved record (");
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(damaged.reason), std::string::npos) << lines[0];
        EXPECT_TRUE(KeptAside(dir).empty());
        EXPECT_TRUE(testing::ReadText(dir / "savedGames.dat") == std::string(damaged.bytes.begin(), damaged.bytes.end()));
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace morvessa
