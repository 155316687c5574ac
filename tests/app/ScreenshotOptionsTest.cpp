// The screenshot command's level options as a level designer uses them: a
// level file from anywhere on disk, and the powers and the bomb preview.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/RunProgram.h"

namespace fs = std::filesystem;
using namespace morvessa::testing;

namespace {

// Reads the whole file in binary mode. A file that cannot be opened reads as an empty string, so
// two missing files would compare equal; the tests check the exit code before they compare
// pictures.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path kSpecialBalls = fs::path(MORVESSA_TEST_DIR) / "app" / "levels" / "SpecialBalls.json";

}  // namespace

TEST(ScreenshotOptionsTest, ALevelFileFromDiskIsShownWithTheGamesTemplates) {
    ScratchFolder scratch("shot-level-file");
    const fs::path special = scratch.path / "special.png";
    const fs::path plain = scratch.path / "plain.png";
    // Frames, seed and size options match the catalog run below, and each run has a data folder of
    // its own, so the level is the only thing that can make the two pictures differ.
    ProgramRun run = RunMorvessa({"screenshot", "--out", special.string(), "--level-file", kSpecialBalls.string(),
                                  "--frames", "3", "--seed", "1", "--data-dir", (scratch.path / "a").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(fs::exists(special));
    // The same level id from the catalog looks different: the file was shown.
    ProgramRun catalog = RunMorvessa({"screenshot", "--out", plain.string(), "--level", "1", "--frames", "3", "--seed",
                                      "1", "--data-dir", (scratch.path / "b").string()});
    ASSERT_EQ(catalog.exitCode, 0) << catalog.err;
    EXPECT_NE(Bytes(special), Bytes(plain));

    const fs::path missing = scratch.path / "missing.png";
    // A level file that does not exist must end in exit code 2, a single error line that names the
    // file, and no picture at the output path.
    ProgramRun none = RunMorvessa({"screenshot", "--out", missing.string(), "--level-file",
                                   (scratch.path / "no-such-level.json").string()});
    EXPECT_EQ(none.exitCode, 2);
    ASSERT_EQ(none.ErrLines().size(), 1u) << none.err;
    EXPECT_NE(none.err.find("no-such-level.json"), std::string::npos) << none.err;
    EXPECT_FALSE(fs::exists(missing));
}

TEST(ScreenshotOptionsTest, TheBombIsHeldAtAPointWrittenEitherWay) {
    ScratchFolder scratch("shot-bomb");
    const fs::path comma = scratch.path / "comma.png";
    const fs::path spaced = scratch.path / "spaced.png";
    const fs::path none = scratch.path / "none.png";
    // The point is given once as a single argument, "0.5,1", and once as two, "0.5" and "1". The
    // third run has no bomb and serves as the control.
    for (const auto& [out, args] : {std::pair{comma, std::vector<std::string>{"--bomb", "0.5,1"}},
                                    std::pair{spaced, std::vector<std::string>{"--bomb", "0.5", "1"}},
                                    std::pair{none, std::vector<std::string>{}}}) {
        // The stem of the picture's name ("comma", "spaced" or "none") names the data folder too,
        // so no run starts from a record that an earlier one left.
        std::vector<std::string> command{"screenshot", "--out", out.string(), "--level", "3", "--frames", "400",
                                         "--seed", "1", "--data-dir", (scratch.path / out.stem()).string()};
        command.insert(command.end(), args.begin(), args.end());
        ProgramRun run = RunMorvessa(command);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    // Equal bytes need runs that repeat exactly for the same seed and frame count. The comparison
    // with the bombless picture then rules out that both spellings were simply ignored.
    EXPECT_EQ(Bytes(comma), Bytes(spaced));
    EXPECT_NE(Bytes(comma), Bytes(none)) << "the bomb's preview shows";
}
