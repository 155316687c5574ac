/*
 * Runs the check of a single level template, the check over the whole catalog and the level
 * builder on JSON files in a temporary asset folder. The fixture fills that folder before a test
 * and deletes it afterwards; tests that need more files write them before they make their
 * Templates object. A catalog entry is passed along when labels are to be compared. The catalog
 * run is judged by its printed lines and return code, so its expected numbers depend on which
 * fixture files exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/CoreTestSupport.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/Templates.h"
#include "play/level/Level.h"
#include "play/level/LevelChecker.h"
#include "play/level/LevelComponents.h"
#include "ui/HudComponents.h"
#include "play/level/Levels.h"

using namespace morvessa;
namespace fs = std::filesystem;

namespace {

// A throw-away asset folder: the fixture templates plus whatever a test adds.
class LevelCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name in the path keeps tests out of each other's folders, as some of them add
        // or remove files.
        root_ = fs::temp_directory_path() /
                ("morvessa_levels_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off may have left this folder behind. It has to go first, since the
        // copy below has no overwrite option and throws on a file that already exists.
        fs::remove_all(root_);
        fs::create_directories(root_ / "Prefabs" / "Levels");
        fs::copy(fs::path(MORVESSA_TEST_DIR) / "play" / "level" / "fixtures", root_, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& name, const std::string& json) {
        std::ofstream(root_ / "Prefabs" / "Levels" / (name + ".json")) << json;
    }
    engine::Templates MakeTemplates() {
        engine::Templates templates(root_);
        engine::RegisterEngineComponents(templates.registry());
        RegisterLevelComponents(templates.registry());
        return templates;
    }

    fs::path root_;
};

// A final newline adds no empty entry and empty text gives no lines, so the size is the number of
// lines printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST_F(LevelCheckerTest, GoodTemplatePassesAndBuildsItsLevel) {
    engine::Templates templates = MakeTemplates();
    const LevelConfig& config = Levels::levelA().at(1);
    EXPECT_TRUE(CheckLevelTemplate(templates, config.GetResourcePath(), &config).empty());
}

TEST_F(LevelCheckerTest, FieldErrorsNameFileAndField) {
    engine::Templates templates = MakeTemplates();
    // No catalog entry is passed, so only the file's own content is judged. Both problems are
    // looked for in one result, which means the check goes on after the first.
    std::string text = engine::FormatErrors(CheckLevelTemplate(templates, "Prefabs/Levels/Level_002"));
    EXPECT_NE(text.find("Prefabs/Levels/Level_002.json: components[0] (Level).maxHorns: must be at least 0"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("unknown setting \"sparkles\""), std::string::npos) << text;
}

TEST_F(LevelCheckerTest, CrossFieldErrorsNameFileAndField) {
    engine::Templates templates = MakeTemplates();
    engine::TemplateErrors errors = CheckLevelTemplate(templates, "Prefabs/Levels/Level_003A");
    std::string text = engine::FormatErrors(errors);
    // Stops the test on a wrong count, since the next lines index the list. They also fix the
    // order: excludedColors comes before levelHornConfig.
    ASSERT_EQ(errors.size(), 2u) << text;
    EXPECT_EQ(errors[0].file, "Prefabs/Levels/Level_003A.json");
    EXPECT_EQ(errors[0].where, "components[0] (Level).excludedColors");
    EXPECT_EQ(errors[1].where, "components[0] (Level).levelHornConfig");
}

TEST_F(LevelCheckerTest, MissingTemplateAndMissingLevelComponent) {
    Write("Level_007", R"({"components": [{"type": "BoxCollider2D"}]})");
    engine::Templates templates = MakeTemplates();
    auto missing = CheckLevelTemplate(templates, "Prefabs/Levels/Level_099");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].ToString(), "Prefabs/Levels/Level_099.json: level template not found");
    auto bare = CheckLevelTemplate(templates, "Prefabs/Levels/Level_007");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].message, "the root has no Level component");
}

TEST_F(LevelCheckerTest, LabelsMustAgreeWithTheCatalog) {
    // finishType is left out and reads as SCORE, while hasTime matches the entry. timeSeconds is
    // there because a timed level without seconds is an error of its own.
    Write("Level_024", R"({"components": [{"type": "Level", "levelID": 25, "hasTime": true, "timeSeconds": 60}]})");
    engine::Templates templates = MakeTemplates();
    const LevelConfig& config = Levels::levelA().at(24);
    std::string text = engine::FormatErrors(CheckLevelTemplate(templates, config.GetResourcePath(), &config));
    EXPECT_NE(text.find("(Level).levelID: is 25 but the catalog lists 24 for level 24"), std::string::npos) << text;
    EXPECT_NE(text.find("(Level).finishType: is SCORE but the catalog lists EMPTY_TRIAL"), std::string::npos) << text;
    EXPECT_EQ(text.find("hasTime"), std::string::npos) << text;
}

TEST_F(LevelCheckerTest, VariantOfAnotherTemplateIsCheckedWithItsBase) {
    // Joined with the base's PINK and GREEN, these three would exclude all five colors, which
    // validation rejects. An empty result therefore shows that the list was replaced.
    Write("Level_004A", R"({"template": "Prefabs/Levels/Level_001",
        "components": [{"type": "Level", "levelID": 4, "excludedColors": ["RED", "YELLOW", "BLUE"]}]})");
    engine::Templates templates = MakeTemplates();
    const LevelConfig& config = Levels::levelA().at(4);
    // The base excludes PINK and GREEN; the variant's list replaces it, so it is fine.
    EXPECT_TRUE(CheckLevelTemplate(templates, config.GetResourcePath(), &config).empty());
}

TEST_F(LevelCheckerTest, CommandReportsProblemsAndCounts) {
    std::ostringstream out;
    int code = CheckLevels(root_.string(), out);
    std::vector<std::string> lines = Lines(out.str());
    ASSERT_FALSE(lines.empty());
    // Level_002 (two field problems) and Level_003A (two cross-field ones).
    EXPECT_EQ(lines.size(), 5u) << out.str();
    // Leaves out the last line, the summary. Writing i + 1 < size avoids size - 1, which wraps
    // round on an empty vector. rfind with position 0 matches only at the start of a line.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("Prefabs/Levels/Level_00", 0), 0u) << lines[i];
    // Templates found and missing add up to the catalog: 3 + 131 = 134. Two problems in each of
    // two files make 4, and the summary makes the fifth line.
    EXPECT_EQ(lines.back(), "check-levels: 3 templates checked, 131 missing, 2 invalid (4 problems) of 134 named by "
                            "the catalog");
    EXPECT_EQ(code, 1);
}

TEST_F(LevelCheckerTest, CommandSucceedsWhenOnlyTemplatesAreMissing) {
    // With both invalid files gone only Level_001 is left, so 134 - 1 = 133 are missing. The
    // result is 0 because absent templates are counted but do not fail the run.
    fs::remove(root_ / "Prefabs" / "Levels" / "Level_002.json");
    fs::remove(root_ / "Prefabs" / "Levels" / "Level_003A.json");
    std::ostringstream out;
    EXPECT_EQ(CheckLevels(root_.string(), out), 0) << out.str();
    EXPECT_EQ(Lines(out.str()).back(),
              "check-levels: 1 templates checked, 133 missing, 0 invalid (0 problems) of 134 named by the catalog");
}

TEST_F(LevelCheckerTest, InstantiateLevelBuildsGoodTemplatesOnly) {
    coretest::CoreHarness harness;
    engine::Templates templates = MakeTemplates();
    // The bad level goes first, so that the scene has nothing else in it when the next check looks
    // for left-over objects.
    auto bad = InstantiateLevel(templates, Levels::levelA().at(3), harness.scene());
    EXPECT_FALSE(bad.ok());
    EXPECT_TRUE(harness.scene().rootObjects().empty()) << "nothing is built for a bad level";

    auto good = InstantiateLevel(templates, Levels::levelA().at(1), harness.scene());
    ASSERT_TRUE(good.ok()) << good.ErrorText();
    Level* level = good.value();
    EXPECT_EQ(level->levelID, 1);
    EXPECT_EQ(level->yellowBadges, 3);
    EXPECT_EQ(level->rewardPouch, CurrencyPouch(20, 1));
    ASSERT_EQ(level->initialHorns.size(), 1u);
    EXPECT_EQ(level->initialHorns[0].horn->type, HornType::RAINBOW);
    EXPECT_EQ(level->levelHornConfig.slotAmount, 5);
    EXPECT_EQ(level->excludedColors, (std::vector<BallColor>{BallColor::PINK, BallColor::GREEN}));
    EXPECT_EQ(level->gameObject()->transform().children().size(), 4u);
}
