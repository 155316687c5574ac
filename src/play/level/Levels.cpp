/*
 * Turns one table of exceptional levels plus a run of ids into the level catalogs. Build walks the
 * ids in a fixed order, makes an entry from the table row if there is one and from the id alone
 * otherwise, and appends it to a Dictionary, which keeps the entries in a vector and their
 * positions in a hash index. Each catalog is a function-local static, built by the first call that
 * asks for it and shared by later ones. level() reads the saved segment anew on each call, so its
 * answer follows the record.
 */
#include "play/level/Levels.h"

#include <stdexcept>

#include "engine/platform/Log.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"

namespace morvessa {

namespace {

using FT = BattleFinishType;
using LT = LevelType;

// The entries that differ from the defaults (GENERIC, SCORE, no time, STORY,
// name from the id). Ids -2 and -3 come first; 1..130 follow in order.
struct Special {
    // The key Build matches rows by; of two rows with one id, the later would win.
    std::int32_t id;
    LT levelType;
    FT finishType;
    bool hasTime;
    BattleMode mode;
    // nullptr gives LevelConfig an empty optional, as for id 8, while id 3 carries its own name.
    const char* name;  // dictionary A; level 1 differs per segment
};

constexpr bool T = true;
constexpr bool F = false;
constexpr BattleMode STORY = BattleMode::STORY;

// Row order has no effect on the catalog, since Build looks rows up by id. An id without a row,
// such as 7, becomes LevelConfig(7); a row whose id Build does not walk would be ignored.
const Special kSpecials[] = {
    {-2, LT::ANY_SCORE, FT::SCORE, F, BattleMode::INFINITE, "ScoreTrialInfinite"},
    {-3, LT::ANY_SCORE, FT::SCORE, F, BattleMode::INFINITE, "TimeTrialInfinite"},
    {1, LT::TUTORIAL, FT::SCORE, F, STORY, "Level_001"},
    {2, LT::TUTORIAL, FT::SCORE, F, STORY, nullptr},
    {3, LT::BOMB_CONSUMABLE, FT::SCORE, F, STORY, "Level_003A"},
    {4, LT::TUTORIAL, FT::SCORE, F, STORY, "Level_004A"},
    {5, LT::TURBO1, FT::SCORE, F, STORY, "Level_005A"},
    {6, LT::RAINBOW_HORN, FT::SCORE, F, STORY, "Level_006A"},
    {8, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {9, LT::MILL, FT::SCORE, F, STORY, nullptr},
    {10, LT::SNAKE, FT::SCORE, F, STORY, nullptr},
    {13, LT::RAINBOW_CONSUMABLE, FT::SCORE, F, STORY, nullptr},
    {14, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {15, LT::SNAKE, FT::SCORE, F, STORY, nullptr},
    {16, LT::PHANTOM_HORN, FT::SCORE, F, STORY, nullptr},
    {18, LT::SNAKE, FT::SCORE, F, STORY, nullptr},
    {19, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {21, LT::BOMB_CONSUMABLE, FT::SCORE, F, STORY, nullptr},
    {24, LT::TUTORIAL, FT::EMPTY_TRIAL, T, STORY, nullptr},
    {25, LT::GENERIC, FT::EMPTY_TRIAL, T, STORY, nullptr},
    {26, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {28, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {30, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {31, LT::BLACK_HORN, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {32, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {35, LT::TIME_CONSUMABLE, FT::EMPTY_TRIAL, T, STORY, nullptr},
    {36, LT::TUTORIAL, FT::SCORE, T, STORY, nullptr},
    {37, LT::MILL, FT::EMPTY_TRIAL, T, STORY, nullptr},
    {38, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {39, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {40, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {41, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {43, LT::GENERIC, FT::EMPTY_TRIAL, T, STORY, nullptr},
    {44, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {45, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {46, LT::TUTORIAL, FT::SCORE, F, STORY, nullptr},
    {50, LT::AIM_CONSUMABLE, FT::SCORE, F, STORY, nullptr},
    {53, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {54, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {55, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {57, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {60, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {61, LT::TUTORIAL, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {62, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {63, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {64, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {65, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {68, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {69, LT::GENERIC, FT::EMPTY_TRIAL, T, STORY, nullptr},
    {70, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {71, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {75, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {78, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {82, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {90, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {91, LT::TUTORIAL, FT::SCORE, F, STORY, nullptr},
    {95, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {97, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {98, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {104, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {106, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {110, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {111, LT::TUTORIAL, FT::SCORE, F, STORY, nullptr},
    {113, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {115, LT::TUTORIAL, FT::EMPTY_TRIAL, T, STORY, nullptr},
    {116, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {117, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {118, LT::GENERIC, FT::EMPTY_TRIAL, T, STORY, nullptr},
    {120, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {122, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {125, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {126, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {128, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
    {129, LT::GENERIC, FT::SCORE, T, STORY, nullptr},
    {130, LT::GENERIC, FT::EMPTY_TRIAL, F, STORY, nullptr},
};

// Upper end of the id loop in Build; a table row above it adds no level unless this grows too.
constexpr std::int32_t kLastLevel = 130;

LevelConfig MakeEntry(const Special& s, const char* firstLevelName) {
    std::optional<std::string> name;
    // Level 1 takes the caller's name ahead of its table row, which is how the three catalogs come
    // to differ.
    if (s.id == 1) name = firstLevelName;
    else if (s.name) name = s.name;
    // The finish type goes before the level type here, the reverse of their order in Special.
    return LevelConfig(s.id, s.finishType, s.levelType, s.hasTime, s.mode, BattlePlayerCount::PLAYER_1,
                       std::move(name));
}

}  // namespace

Levels::Dictionary Levels::Build(const char* firstLevelName) {
    Levels::Dictionary dict;
    std::unordered_map<std::int32_t, const Special*> specials;
    // The map holds pointers into kSpecials, whose static storage outlives it.
    for (const Special& s : kSpecials) specials[s.id] = &s;
    auto add = [&](std::int32_t id) {
        auto it = specials.find(id);
        if (it != specials.end()) dict.Add(MakeEntry(*it->second, firstLevelName));
        else dict.Add(LevelConfig(id));
    };
    // Call order is iteration order: -2 lands at position 0, -3 at 1 and level n at n + 1, so
    // level 130 is at 131 and the catalog holds 132 entries.
    add(-2);  // Level::INFINITE_SCORE
    add(-3);  // Level::INFINITE_TIME
    for (std::int32_t id = 1; id <= kLastLevel; ++id) add(id);
    return dict;
}

const LevelConfig* Levels::Dictionary::Find(std::int32_t id) const {
    auto it = index_.find(id);
    // The pointer aims into entries_, so a later Add could invalidate it; the shared catalogs are
    // handed out const, which keeps it usable.
    return it == index_.end() ? nullptr : &entries_[it->second];
}

const LevelConfig& Levels::Dictionary::at(std::int32_t id) const {
    const LevelConfig* config = Find(id);
    if (!config) throw std::out_of_range("no level " + std::to_string(id) + " in the catalog");
    return *config;
}

void Levels::Dictionary::Add(LevelConfig config) {
    // The size before the push is the new entry's position, so this must come first; it also reads
    // the id before config is moved from. A repeated id would point the index at the newer entry
    // and leave both in the iteration.
    index_[config.id()] = entries_.size();
    entries_.push_back(std::move(config));
}

const Levels::Dictionary& Levels::levelA() {
    static const Dictionary dict = Build("Level_001");
    return dict;
}
const Levels::Dictionary& Levels::levelB() {
    static const Dictionary dict = Build("Level_001B");
    return dict;
}
const Levels::Dictionary& Levels::levelC() {
    static const Dictionary dict = Build("Level_001C");
    return dict;
}

// The match is exact and case-sensitive, so "a" ends up with catalog C.
const Levels::Dictionary& Levels::ForSegment(std::string_view userSegment) {
    if (userSegment == "A") return levelA();
    if (userSegment == "B") return levelB();
    return levelC();
}

const Levels::Dictionary& Levels::level() {
    if (!SaveManager::saveData()) {
        engine::Log::Error("Levels: the saved record is not loaded yet; using the catalog of segment C");
        return levelC();
    }
    return ForSegment(SaveManager::saveData()->userSegment);
}

// The range test drops -2, -3 and 111 to 130, leaving 1 to 110 ascending. Reading catalog A is
// enough for all segments, because the variants share ids and order.
std::vector<std::int32_t> Levels::UnlockOrder() {
    std::vector<std::int32_t> ids;
    for (const LevelConfig& c : levelA())
        if (c.id() >= 1 && c.id() <= kLastUnlockableLevel) ids.push_back(c.id());
    return ids;
}

}  // namespace morvessa
