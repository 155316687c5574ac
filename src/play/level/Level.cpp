/*
 * Turns a level's template settings into what play asks for, and checks that they fit together.
 * DeclareFields names the settings and bounds each one alone; Validate then takes a filled Level
 * and tests the rules that span several of them. Validate gets its horn positions from
 * GetInitialHorns and GetMaxHorns, so a change to how continues are laid out also changes which
 * templates pass. Both the layout and the check read GlobalState::continueHorns, which must hold
 * its final value before either runs. GetLevelHornConfig is the one getter that writes to the
 * level.
 */
#include "play/level/Level.h"

#include <algorithm>
#include <set>

#include "engine/data/FieldList.h"
#include "core/GlobalState.h"

namespace morvessa {

namespace {
// Continues a level can be bought at most; each repeats the continue pattern.
constexpr int kMaxContinueBatches = 6;

std::string BoolText(bool b) { return b ? "True" : "False"; }
}  // namespace

// Depends on the global id alone, not on the mode field of a Level, so it can be asked before a
// level is built. The negative ids such as TEST and INFINITE_SCORE give INFINITE.
BattleMode Level::GetCurrentLevelMode() {
    return GlobalState::levelID <= 0 ? BattleMode::INFINITE : BattleMode::STORY;
}

GoalDictionary Level::GetScoreTarget() const {
    return GoalDictionary{{GoalType::BLUE_BADGE, blueBadges},     {GoalType::GREEN_BADGE, greenBadges},
                          {GoalType::YELLOW_BADGE, yellowBadges}, {GoalType::RED_BADGE, redBadges},
                          {GoalType::PINK_BADGE, pinkBadges},     {GoalType::CORE_HIT, coreHits}};
}

std::int32_t Level::GetMaxHorns() const {
    // A pinned list longer than maxHorns raises the limit: maxHorns 3 with five initial horns
    // gives 5.
    return std::max(maxHorns, static_cast<std::int32_t>(initialHorns.size()));
}

std::vector<HornIndex> Level::GetInitialHorns() const {
    if (continueHorns.empty()) return initialHorns;
    std::vector<HornIndex> all;
    all.reserve(initialHorns.size() + kMaxContinueBatches * continueHorns.size());
    all.insert(all.end(), initialHorns.begin(), initialHorns.end());
    for (int r = 0; r < kMaxContinueBatches; ++r) {
        for (const HornIndex& pinned : continueHorns) {
            HornIndex clone = pinned.Clone();
            // Batch r starts where the horns bought before it end. With maxHorns 10 and 5 horns
            // per continue, a pinned index of 2 becomes 12, 17, 22 and so on up to 37 for the
            // sixth batch. The shift goes on a clone because the same stored entry is shifted
            // again for the next batch.
            clone.index = maxHorns + pinned.index + r * GlobalState::continueHorns;
            all.push_back(std::move(clone));
        }
    }
    return all;
}

LevelHornConfig& Level::GetLevelHornConfig() {
    // The fallback is stored, so a maxHorns changed after the first call no longer moves the
    // window. Validate takes a const Level and therefore works out the same fallback for itself.
    if (levelHornConfig.slotAmount == 0) levelHornConfig.slotAmount = maxHorns;
    return levelHornConfig;
}

std::string Level::ToString() const {
    return "Level(id: " + std::to_string(levelID) + ", hasTime: " + BoolText(hasTime) +
           ", levelType: " + morvessa::ToString(levelType) + ", finishType: " + morvessa::ToString(finishType) + ")";
}

engine::TemplateErrors Level::Validate(const Level& level) {
    engine::TemplateErrors errors;
    auto fail = [&errors](std::string where, std::string message) {
        errors.push_back({"", std::move(where), std::move(message)});
    };

    // The horn generator picks among the colors not excluded; with none left
    // it has nothing to choose from.
    std::set<BallColor> excluded(level.excludedColors.begin(), level.excludedColors.end());
    // Counted through a set, so a color listed twice excludes only one.
    if (excluded.size() >= std::size(kBallColorMembers))
        fail("excludedColors", "excludes all five colors; at least one must stay available for horns");

    // A count-down of 0 would end a timed level in its first frame.
    if (level.hasTime && level.timeSeconds < 1)
        fail("timeSeconds", "must be at least 1 when hasTime is true, got " + std::to_string(level.timeSeconds));

    // A negative reward would take currency away on the first completion.
    if (level.rewardPouch.gold < 0)
        fail("rewardPouch.gold", "must be at least 0, got " + std::to_string(level.rewardPouch.gold));
    if (level.rewardPouch.diamonds < 0)
        fail("rewardPouch.diamonds", "must be at least 0, got " + std::to_string(level.rewardPouch.diamonds));

    // The config reports paths relative to itself; the prefix makes them relative to the Level, as
    // in "levelHornConfig.slotAmount".
    for (engine::TemplateError e : level.levelHornConfig.Validate()) {
        e.where = "levelHornConfig." + e.where;
        errors.push_back(std::move(e));
    }

    // Module windows. Every window of `slot` horns from 0 up to the last horn
    // a fully continued level can fire gets a module; its special horns need
    // free places beside the pinned horns that fall into that window, or the
    // generator has no place to draw for them.
    const std::int32_t slot = level.levelHornConfig.slotAmount != 0 ? level.levelHornConfig.slotAmount : level.maxHorns;
    // Must return here: the window loop below advances by slot, and with a slot of 0 it would
    // never end.
    if (slot < 1) {
        fail("levelHornConfig.slotAmount",
             "the module window is empty (slotAmount and maxHorns are both 0); it must hold at least one horn");
        return errors;
    }
    if (!level.levelHornConfig.hasNormalHorns) return errors;  // amounts are scaled to the free places
    const std::int32_t moduleHorns = level.levelHornConfig.MaxModuleHorns();
    if (moduleHorns == 0) return errors;

    std::vector<HornIndex> pinned = level.GetInitialHorns();
    const std::int64_t lastHorn = static_cast<std::int64_t>(level.GetMaxHorns()) +
                                  (level.canContinue ? kMaxContinueBatches * GlobalState::continueHorns : 0);
    // Windows are tested at full size even when the last one runs past the final horn. With
    // lastHorn 10 and a slot of 4 they start at 0, 4 and 8, and the last covers horns 8 to 11.
    for (std::int64_t start = 0; start < lastHorn; start += slot) {
        // A set, because two pinned horns with the same index take up only one place.
        std::set<std::int32_t> taken;
        for (const HornIndex& p : pinned)
            if (p.index >= start && p.index < start + slot) taken.insert(p.index);
        const std::int64_t freePlaces = slot - static_cast<std::int64_t>(taken.size());
        // With a slot of 5 and 3 pinned horns, 2 places are free, so a module of up to 3 special
        // horns fails.
        if (moduleHorns > freePlaces) {
            fail("levelHornConfig",
                 "a module window of " + std::to_string(slot) + " horns (from horn " + std::to_string(start) +
                     ") cannot hold up to " + std::to_string(moduleHorns) + " special horns beside " +
                     std::to_string(taken.size()) + " pinned ones");
            // One failing window is enough; the repeated continue pattern would otherwise give
            // much the same message for each batch.
            break;
        }
    }
    return errors;
}

void Level::DeclareFields(engine::FieldList<Level>& f) {
    f.Add("levelID", &Level::levelID);
    f.Add("hasTime", &Level::hasTime);
    f.Add("levelType", &Level::levelType, ParseLevelType);
    f.Add("mode", &Level::mode, ParseBattleMode);
    f.Add("playerCount", &Level::playerCount, ParseBattlePlayerCount);
    f.Add("finishType", &Level::finishType, ParseBattleFinishType);
    // Zero is accepted here because an untimed level has no count-down; Validate asks for at least
    // 1 once hasTime is set.
    f.Add("timeSeconds", &Level::timeSeconds).Min(0);
    f.Add("rewardPouch", &Level::rewardPouch);
    f.Add("yellowBadges", &Level::yellowBadges).Min(0);
    f.Add("redBadges", &Level::redBadges).Min(0);
    f.Add("pinkBadges", &Level::pinkBadges).Min(0);
    f.Add("blueBadges", &Level::blueBadges).Min(0);
    f.Add("greenBadges", &Level::greenBadges).Min(0);
    f.Add("coreHits", &Level::coreHits).Min(0);
    f.Add("turboAllowed", &Level::turboAllowed);
    f.Add("nearBallsPercent", &Level::nearBallsPercent).Range(0.f, 1.f);
    // Zero passes here too, but Validate rejects it when slotAmount is 0 as well, since no window
    // size is left.
    f.Add("maxHorns", &Level::maxHorns).Min(0);
    f.Add("initialHorns", &Level::initialHorns);
    f.Add("continueHorns", &Level::continueHorns);
    f.Add("excludedColors", &Level::excludedColors, ParseBallColor);
    f.Add("levelHornConfig", &Level::levelHornConfig);
    f.Add("recommendedConsumables", &Level::recommendedConsumables, ParseConsumableType);
    f.Add("canContinue", &Level::canContinue);
    f.Add("removeBallsOnContinue", &Level::removeBallsOnContinue);
}

}  // namespace morvessa
