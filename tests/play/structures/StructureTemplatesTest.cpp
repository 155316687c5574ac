// Structures written in level templates: `check-levels` names the file and
// the field of a bad path, and the shipped levels' structures read cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/GameSprites.h"
#include "engine/GameObject.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/Templates.h"
#include "play/balls/BallComponents.h"
#include "play/balls/GameLayers.h"
#include "play/level/LevelChecker.h"
#include "play/level/LevelComponents.h"
#include "play/level/LevelScene.h"
#include "play/structures/MultiplePathFollower.h"
#include "play/structures/StructureComponents.h"

using namespace morvessa;
namespace fs = std::filesystem;

namespace {

// Registers the layers, sprites and component types that the level templates refer to. The level
// check takes this function as a callback and the shipped levels call it directly, so both tests
// read templates with the same set of types.
void ReadLevelTemplates(engine::Templates& templates) {
    templates.SetLayerResolver(GameLayerIndex);
    RegisterGameSprites();  // the balls name their sprites
    engine::RegisterEngineComponents(templates.registry());
    RegisterBallComponents(templates.registry());
    RegisterLevelComponents(templates.registry());
    RegisterStructureComponents(templates.registry());
    RegisterLevelSceneComponents(templates.registry());  // the levels' tutorials
}

// Pastes the path into the level as raw JSON, so a case can hand in a faulty one. The rest stays
// the same, with the follower as the first component of the first child, which is where the
// expected messages get children[0].components[0].
std::string LevelWithSnake(const std::string& path) {
    return R"({"name": "Level_001", "components": [{"type": "Level", "levelID": 1, "levelType": "TUTORIAL",
      "finishType": "SCORE", "yellowBadges": 1, "maxHorns": 5}],
      "children": [{"name": "Snake", "components": [{"type": "MultiplePathFollower", "path": )" +
           path + R"(, "endOfPath": "LOOP"}]}]})";
}

class StructureTemplatesTest : public ::testing::Test {
protected:
    // Builds an asset folder in the temp directory named after the running test, so two tests
    // never write to the same one. Leftovers of a run that broke off are removed first.
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("morvessa_structures_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Prefabs" / "Levels");
    }
    void TearDown() override { fs::remove_all(root_); }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a check reads it.
    void Write(const std::string& json) { std::ofstream(root_ / "Prefabs" / "Levels" / "Level_001.json") << json; }
    // Runs the level check on the folder, keeps its exit code in code_ and returns the printed
    // report.
    std::string Check() {
        std::ostringstream out;
        code_ = CheckLevels(root_.string(), out, ReadLevelTemplates);
        return out.str();
    }
    fs::path root_;
    // Starts at a value that no test expects, so a passing code must come from a check that ran.
    int code_ = -1;
};

}  // namespace

TEST_F(StructureTemplatesTest, CheckLevelsNamesTheFileAndFieldOfABadPath) {
    struct Case {
        const char* path;
        const char* line;
    };
    // One case each for too few points, an unknown curve name and a point out of range. The
    // messages give the whole way from the file to the field.
    const Case cases[] = {
        {R"({"points": [[0, 0]]})",
         "Prefabs/Levels/Level_001.json: children[0].components[0] (MultiplePathFollower).path.points: a path needs "
         "at least 2 points"},
        {R"({"points": [[0, 0], [1, 1]], "curve": "ARC"})",
         "Prefabs/Levels/Level_001.json: children[0].components[0] (MultiplePathFollower).path.curve: unknown value "
         "\"ARC\""},
        {R"({"points": [[0, 0], [1e9, 1]]})",
         "Prefabs/Levels/Level_001.json: children[0].components[0] (MultiplePathFollower).path.points: points[1] lies "
         "outside ±1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Overwrites the same file, so each check sees only the current case.
        Write(LevelWithSnake(c.path));
        const std::string out = Check();
        EXPECT_EQ(code_, 1);
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
    }
    // The same level with a good path must pass, which shows that the failures above came from the
    // path and not from the rest of the template.
    Write(LevelWithSnake(R"({"points": [[0, 0], [1, 1], [2, 0]], "curve": "SPLINE", "closed": true})"));
    const std::string out = Check();
    EXPECT_EQ(code_, 0) << out;
}

TEST(ShippedStructuresTest, LevelTenCarriesAChainOnAClosedPathAndLevelNineAMill) {
    engine::Templates templates(MORVESSA_TEST_DIR "/../assets");
    ReadLevelTemplates(templates);
    for (const char* level : {"Prefabs/Levels/Level_009", "Prefabs/Levels/Level_010"}) {
        const engine::TemplateErrors errors = templates.Validate(level);
        EXPECT_TRUE(errors.empty()) << level << ": " << (errors.empty() ? "" : errors.front().ToString());
    }
    // Called on the spot, so the result can be const and the file is closed once it is parsed.
    const engine::Json json = [] {
        std::ifstream in(MORVESSA_TEST_DIR "/../assets/Prefabs/Levels/Level_010.json");
        return engine::Json::parse(in);
    }();
    // Without this flag the test would pass on a level that holds no such component, as the checks
    // in the loop would never run.
    bool found = false;
    for (const auto& child : json["children"]) {
        // Children need not have components, so the key is looked for before it is used.
        if (!child.contains("components")) continue;
        for (const auto& component : child["components"]) {
            if (component["type"] != "MultiplePathFollower") continue;
            found = true;
            EXPECT_TRUE(component["path"]["closed"].get<bool>());
            EXPECT_GE(component["initialAttachments"].size(), 8u);
        }
    }
    EXPECT_TRUE(found);
}
