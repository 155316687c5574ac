// The shipped levels as content: every template the catalog names exists and
// validates, the generated ones are exactly what their descriptions give,
// each honours the labels the catalog gives it and wears its world's look,
// and no two are the same level with other numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/LevelGenerator.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/data/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "play/level/LevelChecker.h"
#include "play/level/Levels.h"

namespace fs = std::filesystem;
using namespace morvessa;
using Json = nlohmann::json;

namespace {

const fs::path kAssets = MORVESSA_ASSET_DIR;
const fs::path kTool = fs::path(MORVESSA_TEST_DIR).parent_path() / "tools" / "levelgen";

// A missing or malformed file makes the parser throw, which fails the running test instead of
// handing on empty data.
Json Load(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

Json TemplateOf(const LevelConfig& config) {
    return Load(kAssets / "Prefabs" / "Levels" / (config.GetName() + ".json"));
}

// The node's own list under `key` (not a copy: callers keep pointers into it).
const Json& ListOf(const Json& node, const char* key) {
    // The empty list is static because the function returns a reference; a local one would be gone
    // by the time the caller looped over it.
    static const Json kNone = Json::array();
    auto it = node.find(key);
    return it != node.end() ? *it : kNone;
}

// Gives the first component of that type on this node alone, not on its children, or null. The
// pointer leads into the node, so the node has to outlive it.
const Json* ComponentOf(const Json& node, const std::string& type) {
    for (const Json& c : ListOf(node, "components"))
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Every node of a template, depth first (the root first).
void Walk(const Json& node, const std::function<void(const Json&)>& visit) {
    visit(node);
    for (const Json& child : ListOf(node, "children")) Walk(child, visit);
}

// The pointers lead into root, so the caller must keep root in a variable while using them; a
// temporary would leave them dangling.
std::vector<const Json*> Components(const Json& root, const std::string& type) {
    std::vector<const Json*> found;
    Walk(root, [&](const Json& node) {
        for (const Json& c : ListOf(node, "components"))
            if (c.value("type", "") == type) found.push_back(&c);
    });
    return found;
}

bool Obtains(const Json& root, const std::string& hability) {
    // A missing "when" counts as START, so only an obtainer that names another moment is passed
    // over.
    for (const Json* c : Components(root, "HabilityObtainer"))
        if (c->value("habilityType", "") == hability && c->value("when", "START") == "START") return true;
    return false;
}

// A horn counts as offered when it is pinned among the initial horns or when its top probability
// reaches 1. The key is built from the prefix: "rainbow" reads "rainbowMaxProb", and a missing
// entry counts as 0.
bool HornOffered(const Json& level, const std::string& type, const std::string& configKey) {
    for (const Json& pinned : ListOf(level, "initialHorns"))
        if (pinned["horn"].value("type", "") == type) return true;
    const Json config = level.value("levelHornConfig", Json::object());
    return config.value(configKey + "MaxProb", 0.0) >= 1.0;
}

// Three things must hold together: a grant of the consumable, an obtainer for the matching
// hability, and exactly one mention among the recommended ones. The Level component is
// dereferenced unchecked, so the caller has to make sure the root has one.
bool ConsumableIntroduced(const Json& root, const std::string& consumable, const std::string& hability) {
    const Json& level = *ComponentOf(root, "Level");
    const Json& recommended = ListOf(level, "recommendedConsumables");
    bool grant = false;
    for (const Json* c : Components(root, "InfiniteConsumableGrant")) grant |= c->value("consumable", "") == consumable;
    return grant && Obtains(root, hability) && std::count(recommended.begin(), recommended.end(), consumable) == 1;
}

std::string WorldOf(int id) {
    // Each entry holds the last level id of its world, in rising order, so the first entry that is
    // not below the id wins. Level 26 passes 10 and 25 and stops at 45, which gives W3_CANION. An
    // id above 130 gives an empty name.
    static const std::pair<int, const char*> kWorlds[] = {{10, "W1_HILLS"},    {25, "W2_SUNSHINE"}, {45, "W3_CANION"},
                                                          {60, "W4_HIGHLANDS"}, {75, "W5_MIST"},     {90, "W6_ROCKS"},
                                                          {110, "W7_PATH"},    {130, "W8_TOWER"}};
    if (id < 1) return "W9_SKY";  // the endless trials stand apart from the map
    for (const auto& [last, name] : kWorlds)
        if (id <= last) return name;
    return "";
}

// Colors the field can offer: plain balls lying in the template and the
// colors the emitters' deposits hold.
std::set<std::string> ColorsOnOffer(const Json& root) {
    std::set<std::string> colors;
    // A ball without a color field counts as PINK.
    for (const Json* c : Components(root, "BallController")) colors.insert(c->value("color", "PINK"));
    static const std::pair<const char*, const char*> kDeposit[] = {
        {"yellowNum", "YELLOW"}, {"redNum", "RED"}, {"pinkNum", "PINK"}, {"blueNum", "BLUE"}, {"greenNum", "GREEN"}};
    // A deposit field left out counts as 1, so an emitter offers a color unless its template sets
    // that number to 0.
    for (const Json* e : Components(root, "BallSpawnerController"))
        for (const auto& [field, color] : kDeposit)
            if (e->at("deposit").value(field, 1) > 0) colors.insert(color);
    return colors;
}

}  // namespace

TEST(LevelContentTest, EveryTemplateTheCatalogNamesShipsAndValidates) {
    std::ostringstream out;
    const int code = CheckLevels(kAssets.string(), out, [](engine::Templates& t) { SetUpTemplates(t); });
    // The whole report is compared, so adding or removing a template in the catalog means changing
    // the counts here too.
    EXPECT_EQ(out.str(),
              "check-levels: 134 templates checked, 0 missing, 0 invalid (0 problems) of 134 named by the catalog\n");
    EXPECT_EQ(code, 0);
}

TEST(LevelContentTest, CommittedTemplatesAreWhatTheirDescriptionsGive) {
    std::vector<std::string> errors;
    auto levels = levelgen::GenerateAll(kTool / "levels", kTool / "worlds.json", errors);
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Levels 11 to 130 and the two endless trials; 1 to 10 are made by hand.
    EXPECT_EQ(levels.size(), 122u);
    std::vector<std::string> stale;
    levelgen::WriteAll(levels, kAssets / "Prefabs" / "Levels", /*check=*/true, stale);
    std::string list;
    // The names are joined so that one failure lists every template to regenerate, not just the
    // first.
    for (const std::string& s : stale) list += s + " ";
    EXPECT_TRUE(stale.empty()) << "regenerate with morvessa-levels: " << list;
}

// The label of each level and what its template must hold for it.
TEST(LevelContentTest, EachLevelHoldsWhatItsLabelsPromise) {
    using Rule = std::function<bool(const Json& root, const Json& level)>;
    // A level type without an entry here has no rule and is not checked for one. Each rule gets
    // the template's root and its Level component.
    const std::map<LevelType, Rule> byType = {
        {LevelType::MILL,
         [](const Json& root, const Json&) {
             // One continuous pace anywhere in the template is enough, and a pace that names no
             // animation type counts as continuous.
             for (const Json* pace : Components(root, "RotationPace"))
                 if (pace->value("animationType", "CONTINUOUS") == "CONTINUOUS") return true;
             return false;
         }},
        {LevelType::SNAKE,
         [](const Json& root, const Json&) {
             // The closed path and the five attachments must belong to the same follower; two
             // followers with one each do not make a snake.
             for (const Json* chain : Components(root, "MultiplePathFollower"))
                 if (chain->at("path").value("closed", false) && chain->at("initialAttachments").size() >= 5)
                     return true;
             return false;
         }},
        {LevelType::RAINBOW_HORN,
         [](const Json& root, const Json& level) {
             return Obtains(root, "RAINBOW_HORN") && HornOffered(level, "RAINBOW", "rainbow");
         }},
        {LevelType::PHANTOM_HORN,
         [](const Json& root, const Json& level) {
             // The hability is called GHOST_HORN while the horn type is called PHANTOM, so the two
             // lookups need different names.
             return Obtains(root, "GHOST_HORN") && HornOffered(level, "PHANTOM", "phantom");
         }},
        {LevelType::BLACK_HORN,
         [](const Json& root, const Json& level) {
             return Obtains(root, "BLACK_HORN") && HornOffered(level, "BLACK", "black");
         }},
        {LevelType::TURBO1, [](const Json& root, const Json&) { return Obtains(root, "LIGHTNING"); }},
        {LevelType::BOMB_CONSUMABLE,
         [](const Json& root, const Json&) { return ConsumableIntroduced(root, "BOMB", "BOMB"); }},
        {LevelType::RAINBOW_CONSUMABLE,
         [](const Json& root, const Json&) { return ConsumableIntroduced(root, "RAINBOW", "RAINBOW_EXTRA"); }},
        {LevelType::TIME_CONSUMABLE,
         [](const Json& root, const Json&) { return ConsumableIntroduced(root, "STOP_TIME", "STOP_TIME"); }},
        {LevelType::AIM_CONSUMABLE,
         [](const Json& root, const Json&) { return ConsumableIntroduced(root, "AIM", "AIM_EXTRA"); }},
    };
    // The order matters: coreHits has to stay at index 5, because the check of the empty trials
    // picks its default by that position.
    const char* const kGoals[] = {"yellowBadges", "redBadges", "pinkBadges", "blueBadges", "greenBadges", "coreHits"};

    int checked = 0;
    for (const LevelConfig& config : Levels::levelA()) {
        SCOPED_TRACE(config.GetName());
        const Json root = TemplateOf(config);
        const Json* level = ComponentOf(root, "Level");
        // The rules and the checks below dereference the Level component, so a template without
        // one stops the test here.
        ASSERT_NE(level, nullptr);
        ++checked;

        if (auto rule = byType.find(config.levelType()); rule != byType.end()) {
            EXPECT_TRUE(rule->second(root, *level)) << "does not bring in its " << ToString(config.levelType());
        }

        const Json* theme = ComponentOf(root, "LevelTheme");
        ASSERT_NE(theme, nullptr) << "no world theme";
        EXPECT_EQ(theme->value("world", ""), WorldOf(config.id()));

        // A level that leaves out its horn count is taken to have 3.
        const int maxHorns = level->value("maxHorns", 3);
        if (config.hasTime()) {
            // Enough to fire every horn unhurried, not so much it never bites.
            const int seconds = level->value("timeSeconds", 0);
            // With 20 horns the count-down must lie between 40 and 160 seconds, both ends
            // included.
            EXPECT_GE(seconds, 2 * maxHorns);
            EXPECT_LE(seconds, 8 * maxHorns);
        }
        if (config.finishType() == BattleFinishType::EMPTY_TRIAL) {
            // A badge goal left out counts as 1 and a missing coreHits as 0, so the template must
            // write its badge zeros out. Comparing goal with kGoals[5] compares pointers, which
            // works because goal is copied from that same array.
            for (const char* goal : kGoals) EXPECT_EQ(level->value(goal, goal == kGoals[5] ? 0 : 1), 0) << goal;
            // Something to clear, and an end to it: no emitter refills for ever.
            EXPECT_FALSE(Components(root, "BallController").empty());
            // A missing "repeat" counts as true, so each deposit has to say false itself.
            for (const Json* e : Components(root, "BallSpawnerController"))
                EXPECT_FALSE(e->at("deposit").value("repeat", true));
        }
        if (config.mode() == BattleMode::INFINITE) {
            // Emitters that refill for ever, and a game that still ends.
            auto emitters = Components(root, "BallSpawnerController");
            // Without this check, a level with no emitters would pass the loop below without
            // testing anything.
            ASSERT_FALSE(emitters.empty());
            for (const Json* e : emitters) EXPECT_TRUE(e->at("deposit").value("repeat", true));
            // The default is true, so the template has to switch continuing off explicitly.
            EXPECT_FALSE(level->value("canContinue", true));
        }
        // The score finish alone is not enough: the mode keeps the endless levels out of these
        // goal checks.
        if (config.finishType() == BattleFinishType::SCORE && config.mode() == BattleMode::STORY) {
            // Every goal color can be broken: on the field and open to horns.
            const std::set<std::string> offered = ColorsOnOffer(root);
            const Json excluded = level->value("excludedColors", Json::array());
            const std::pair<const char*, const char*> kColorGoals[] = {{"yellowBadges", "YELLOW"},
                                                                       {"redBadges", "RED"},
                                                                       {"pinkBadges", "PINK"},
                                                                       {"blueBadges", "BLUE"},
                                                                       {"greenBadges", "GREEN"}};
            for (const auto& [goal, color] : kColorGoals) {
                // A goal left out counts as 1 and is checked like any other; only a written 0
                // skips the color.
                if (level->value(goal, 1) == 0) continue;
                EXPECT_TRUE(offered.count(color)) << goal << " wants " << color << " but the field has none";
                EXPECT_EQ(std::count(excluded.begin(), excluded.end(), color), 0) << color << " is excluded";
            }
            if (level->value("coreHits", 0) > 0) {
                // The search runs over the dumped text of the whole template, so a core at any
                // depth is found. The quotes in the pattern keep longer names from matching.
                EXPECT_NE(root.dump().find("\"Prefabs/Core\""), std::string::npos) << "core hits without a core";
            }
        }
    }
    // The 10 levels made by hand, the 120 generated ones and the 2 endless trials make 132. The
    // count also keeps the loop from passing on a catalog that has lost levels.
    EXPECT_EQ(checked, 132);
}

// What the generator was asked for, read as the shape of a level: its
// layout kinds, bed, color pattern, structures and emitters, without the
// numbers. Two levels with the same shape would be one level twice.
TEST(LevelContentTest, NoTwoGeneratedLevelsShareAShape) {
    // Maps each shape to the first level found with it, so that a failure can name both levels.
    std::map<std::string, std::string> shapes;
    for (const auto& entry : fs::directory_iterator(kTool / "levels")) {
        const Json desc = Load(entry.path());
        std::string shape;
        const Json layout = desc.value("layout", Json::array());
        // The layout may be a single piece or a list, and a piece a bare name or an object with a
        // "kind"; wrapping the single piece lets one loop handle both.
        for (const Json& piece : layout.is_array() ? layout : Json::array({layout}))
            shape += (piece.is_string() ? piece.get<std::string>() : piece.value("kind", "")) + "+";
        const Json bed = desc.value("bed", Json::object());
        // The row count is the one number of the bed that counts toward the shape. A description
        // with only a bed of kind "rows" and 3 rows gives "|rows//3|emitters 0": no layout, an
        // empty pattern and no emitters.
        shape += "|" + bed.value("kind", "none") + "/" + bed.value("pattern", "") + "/" +
                 std::to_string(bed.value("rows", 0)) + (bed.value("ledges", false) ? "/ledges" : "");
        for (const Json& s : desc.value("structures", Json::array())) shape += "|" + s.value("kind", "");
        // Only the number of emitters goes in, so two levels that differ just in their emitters'
        // mixes still share a shape.
        shape += "|emitters " + std::to_string(desc.value("emitters", Json::array()).size());
        const std::string name = entry.path().stem().string();
        // emplace leaves an existing entry alone, so for a repeated shape "it" points at the
        // earlier level and "fresh" is false.
        auto [it, fresh] = shapes.emplace(shape, name);
        EXPECT_TRUE(fresh) << name << " has the shape of " << it->second << ": " << shape;
    }
}

TEST(LevelContentTest, EachWorldHasItsOwnWallsAndSky) {
    const Json worlds = Load(kTool / "worlds.json");
    ASSERT_EQ(worlds.size(), 9u);
    // A set drops duplicates, so two worlds with the same value would leave fewer than nine
    // entries.
    std::set<std::string> styles, walls, skies;
    for (const auto& [name, w] : worlds.items()) {
        styles.insert(w.at("style").get<std::string>());
        walls.insert(w.at("wall").dump());
        // Backdrop and sky are joined into one key: two worlds may share one of them, but not
        // both.
        skies.insert(w.at("backdrop").dump() + w.at("sky").dump());
    }
    EXPECT_EQ(styles.size(), 9u);
    EXPECT_EQ(walls.size(), 9u);
    EXPECT_EQ(skies.size(), 9u);

    // A generated level's walls and backdrop are those of its world.
    for (int id : {11, 30, 50, 70, 80, 100, 120}) {
        // The ids take one level from each of the worlds W2 to W8: 11 is in W2, 30 in W3 and so on
        // up to 120 in W8. W1 has no sample because its levels 1 to 10 are not generated.
        const LevelConfig& config = Levels::levelA().at(id);
        SCOPED_TRACE(config.GetName());
        const Json root = TemplateOf(config);
        const Json& world = worlds.at(WorldOf(id));
        // The wall line is expected on the root's first child, so a change in the order of the
        // children breaks this lookup.
        const Json* wallLine = ComponentOf(root["children"][0], "LineRenderer");
        ASSERT_NE(wallLine, nullptr);
        EXPECT_EQ(wallLine->at("startColor"), world.at("wall")[0]);
        EXPECT_EQ(wallLine->at("endColor"), world.at("wall")[1]);
        const Json* theme = ComponentOf(root, "LevelTheme");
        EXPECT_EQ(theme->at("backdropTop"), world.at("backdrop")[0]);
        EXPECT_EQ(theme->at("sky"), world.at("sky"));
    }
}

TEST(LevelContentTest, DescriptionMistakesAreNamedWithTheirPlace) {
    const Json worlds = Load(kTool / "worlds.json");
    struct Case {
        const char* desc;
        const char* says;
    };
    // Each message gives the file, then the place inside it. A mistake at the top level has an
    // empty place, hence the two colons in a row in the first case.
    const Case cases[] = {
        {R"({"id": 12, "sparkle": true})", "Level_x.json: : unknown key \"sparkle\""},
        {R"({"id": 12, "layout": ["maze"]})", "Level_x.json: layout[0]: unknown layout kind \"maze\""},
        {R"({"id": 12, "bed": {"kind": "rows", "colors": ["TEAL"]}})", "Level_x.json: bed.colors: not a ball color"},
        {R"({"id": 12, "structures": [{"kind": "volcano"}]})", "structures[0]: unknown structure kind \"volcano\""},
        {R"({"id": 12, "emitters": [{"mix": {"PURPLE": 2}}]})", "emitters[0].mix: unknown key \"PURPLE\""},
        {R"({"id": 500})", "Level_x.json: id: the catalog has no level 500"},
        // Level 26 runs against the clock; level 12 does not.
        {R"({"id": 26})", "Level_x.json: timeSeconds: a timed level needs its count-down"},
        {R"({"id": 12, "timeSeconds": 60})", "timeSeconds: the catalog lists this level without a count-down"},
        {R"({"id": 14, "goals": {"PINK": 3}})", "goals: this level is not won by goal counters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc);
        std::vector<std::string> errors;
        // The file name is passed in only to appear in the messages; the description itself comes
        // from the string above.
        levelgen::BuildLevel(Json::parse(c.desc), worlds, "Level_x.json", errors);
        ASSERT_FALSE(errors.empty());
        // Only the first error is compared, so a new case should hold a single mistake, or the one
        // it expects may not come first.
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    }
}

TEST(LevelContentTest, ABedOfSpecialBallsKeepsToTheLevelsColors) {
    const Json worlds = Load(kTool / "worlds.json");
    // One row holds 16 balls here. The specials take 2, 1 and 1 of those places, which leaves 12
    // plain ones.
    const Json desc = Json::parse(R"({"id": 14, "bed": {"kind": "rows", "rows": 1, "colors": ["PINK", "BLUE"],
        "pattern": "halves", "specials": {"MULTICOLOR": 2, "GOLD": 1, "DIAMOND": 1}}})");
    std::vector<std::string> errors;
    const levelgen::Json built = levelgen::BuildLevel(desc, worlds, "Level_014.json", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    int multicolor = 0, gold = 0, diamond = 0, plain = 0;
    Walk(built, [&](const Json& node) {
        if (const Json* m = ComponentOf(node, "MulticolorBallController")) {
            ++multicolor;
            // Its burst must not make a ball of a color no horn of the level takes.
            EXPECT_EQ(m->value("pinkNum", 1) + m->value("blueNum", 1), 2);
            // Left-out numbers count as 1 here too, so the generator has to write these three
            // zeros into the template.
            EXPECT_EQ(m->value("redNum", 1) + m->value("yellowNum", 1) + m->value("greenNum", 1), 0);
        }
        // The multicolor balls must not be counted here as well: the totals below add up to 16
        // only if each ball falls under one of the four counters.
        if (const Json* b = ComponentOf(node, "BallController")) {
            // The currency names the gift if there is one; otherwise its type does. Whatever is
            // neither GOLD nor DIAMOND counts as plain.
            const std::string gift = b->at("gift").value("currency", b->at("gift").value("type", ""));
            if (gift == "GOLD") ++gold;
            else if (gift == "DIAMOND") ++diamond;
            else ++plain;
            // Halves: pink on the left, blue on the right.
            EXPECT_EQ(b->at("color"), node.at("position")[0].get<double>() < 0 ? "PINK" : "BLUE");
        }
    });
    EXPECT_EQ(multicolor, 2);
    EXPECT_EQ(gold, 1);
    EXPECT_EQ(diamond, 1);
    EXPECT_EQ(plain, 16 - 4);
    // The same description, the same template.
    std::vector<std::string> again;
    // The rendered text is compared, so a difference in formatting or order would fail as much as
    // one in a value.
    EXPECT_EQ(levelgen::Render(levelgen::BuildLevel(desc, worlds, "Level_014.json", again)), levelgen::Render(built));
}

// The level screen paints its backdrop and sky from the level's world once
// the level is built; a level of another world looks different.
TEST(LevelContentTest, TheLevelScreenTakesOnTheWorldsColors) {
    // The colors are held by value because the app, with its camera and line, is destroyed before
    // the look helper returns.
    struct Seen {
        engine::Color sky, top;
    };
    auto look = [](int levelId) {
        AppOptions options;
        options.headless = true;
        options.persist = false;
        options.logLevel = "off";
        GameApp app(options);
        GlobalState::levelID = levelId;  // what a map button does before opening the level
        app.LoadScene("player1");
        // A few frames have to run before the colors are read, since loading the scene alone does
        // not finish the level.
        app.RunFrames(3);
        engine::Camera* camera = engine::Camera::main(app.engine());
        engine::GameObject* band = app.engine().scenes().activeScene().Find("Band");
        const engine::LineRenderer* line = band ? band->GetComponent<engine::LineRenderer>() : nullptr;
        // A missing camera or band gives a default color instead of a null dereference, so it
        // shows up as a failed comparison below.
        return Seen{camera ? camera->backgroundColor : engine::Color{}, line ? line->startColor : engine::Color{}};
    };
    const Json worlds = Load(kTool / "worlds.json");
    // Level 30 belongs to W3_CANION and level 100 to W7_PATH, so two different worlds are painted
    // in turn, each by a fresh app.
    for (int id : {30, 100}) {
        SCOPED_TRACE(id);
        const Json& world = worlds.at(WorldOf(id));
        const Seen seen = look(id);
        const auto hex = [](engine::Color c) {
            // Eight characters hold the hash sign, six digits and the closing null, which is
            // enough as long as each channel lies between 0 and 1.
            char text[8];
            // Rounding instead of cutting off brings a stored byte back exactly: a channel just
            // under 128/255 still gives 80 and not 7F.
            std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                          static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
            return std::string(text);
        };
        // This is a plain text comparison, so the colors in worlds.json must be written as a hash
        // sign and six digits, with capital letters.
        EXPECT_EQ(hex(seen.sky), world.at("sky").get<std::string>());
        EXPECT_EQ(hex(seen.top), world.at("backdrop")[0].get<std::string>());
    }
}
