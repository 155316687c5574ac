/*
 * Produces a level's horns one at a time, merging positions fixed in advance with horns whose
 * color is drawn on demand. Init stores the color sets and configuration, then places the first
 * module; each GetHorn call takes the pin at the current count or draws a normal horn, advances
 * the count and may place another module. Color choices run through candidate sets built from the
 * field queries and the stored sets, with the last-colors memory filtering out a color that has
 * filled it. Since placing modules already draws colors and positions, the random source must be
 * set before Init.
 */
#include "play/horns/HornGenerator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "play/balls/BallManager.h"
#include "engine/Random.h"
#include "core/HornTypeExtensions.h"
#include "util/HashSetExtensions.h"
#include "core/LogUtil.h"
#include "util/MyUtils.h"

namespace morvessa {

namespace {

BallColorSet Without(const BallColorSet& colors, const BallColorSet& removed) {
    return HashSetExtensions::Remove(colors, removed);
}

}  // namespace

// The queries get working defaults here because the color getters call them without checking;
// replacing one with an empty function would make that call throw.
HornGenerator::HornGenerator() {
    for (BallColor c : {BallColor::YELLOW, BallColor::RED, BallColor::PINK, BallColor::BLUE, BallColor::GREEN})
        allColors.insert(c);
    field.scenaryColors = [] { return BallManager::GetScenaryColors(); };
    field.nearbyColors = [] { return BallManager::GetNearbyColors(); };
    field.scenaryHas = [](BallColor color) { return BallManager::ScenaryHas(color); };
}

void HornGenerator::Init(const BallColorSet& ballColors_, const BallColorSet& depositColors_,
                         const BallColorSet& excludedColors_, const LevelHornConfig& levelHornConfig_,
                         const std::vector<HornIndex>& predefinedHorns_, std::int32_t maxHorns_,
                         float nearBallWeight_) {
    ballColors = ballColors_;
    depositColors = depositColors_;
    excludedColors = excludedColors_;
    levelHornConfig = levelHornConfig_;
    maxHorns = maxHorns_;
    nearBallWeight = nearBallWeight_;
    // A memory of 0 would let no run ever be detected; the level check
    // refuses it, this keeps a hand-made config from breaking the rule.
    lastColors.emplace(std::max<std::int32_t>(1, levelHornConfig.consecutiveHornColors));
    // The level's pinned horns are handed over as copies: a queue slot may
    // later re-color its horn in place, and the level data must not change.
    std::vector<HornIndex> levelHorns;
    levelHorns.reserve(predefinedHorns_.size());
    for (const HornIndex& h : predefinedHorns_)
        levelHorns.emplace_back(h.index, h.horn ? h.horn->Clone() : nullptr, h.alterable);
    // Has to come last: building the module draws colors, which reads the sets and the memory
    // assigned above.
    GeneratePredefinedHornOrder(levelHornConfig, &levelHorns);
}

FixedStack<BallColor>& HornGenerator::Memory() {
    if (!lastColors) lastColors.emplace(std::max<std::int32_t>(1, levelHornConfig.consecutiveHornColors));
    return *lastColors;
}

engine::Random& HornGenerator::Rng() const {
    if (!random) throw std::logic_error("HornGenerator: no random source set");
    return *random;
}

HornGenerator::HornPtr HornGenerator::GetHorn() {
    if (countCreatedHorns >= maxHorns) return nullptr;

    HornPtr horn;
    // Pin indices count from zero, so index 0 is the first horn handed out.
    auto pinned = std::find_if(predefinedHorns.begin(), predefinedHorns.end(),
                               [&](const HornIndex& h) { return h.index == countCreatedHorns; });
    if (pinned != predefinedHorns.end()) {
        horn = pinned->horn ? pinned->horn : HornSettings::GetHorn(HornType::NORMAL, GetColor());
        // An alterable pin is always recolored when its turn comes, since the field may have
        // changed since it was placed; a fixed one keeps its color unless that has become useless.
        // Uncolored types are left alone.
        if (HornTypeExtensions::IsColored(horn->type) && (pinned->alterable || ShouldChangeColor(horn->color)))
            ChangeColor(*horn);
        // The horn was copied out as a shared pointer above, so it outlives the erased entry.
        predefinedHorns.erase(pinned);
    } else {
        horn = HornSettings::GetHorn(HornType::NORMAL, GetColor());
    }

    // The count must rise before the slot check, because a new module's window starts at the
    // count.
    ++countCreatedHorns;
    SaveHornColor(*horn);
    CheckNextSlotCreation();
    return horn;
}

bool HornGenerator::UpdateBallColors(const BallColorSet& set) { return HashSetExtensions::Update(ballColors, set); }
bool HornGenerator::UpdateDepositColors(const BallColorSet& set) {
    return HashSetExtensions::Update(depositColors, set);
}
bool HornGenerator::UpdateForceColors(const BallColorSet& set) { return HashSetExtensions::Update(forcedColors, set); }

BallColorSet HornGenerator::FilterLastColor(const BallColorSet& colors) const {
    // A lone candidate is returned even if it filled the memory, so filtering never empties a set
    // that had members.
    if (colors.size() < 2 || !lastColors || lastColors->IsEmpty()) return colors;
    BallColorSet filtered = colors;
    // With a memory of two holding RED, RED, the candidates RED and BLUE become just BLUE. All
    // entries are equal at this point, so it does not matter which one Peek returns.
    if (lastColors->IsFull() && lastColors->AreEqual()) filtered.erase(lastColors->Peek());
    return filtered;
}

BallColorSet HornGenerator::GetForcedColors() const { return FilterLastColor(forcedColors); }
// Exclusions are removed before the repeat filter so that its lone-candidate rule counts usable
// colors only. With RED and BLUE on the field, BLUE excluded and RED filling the memory, RED is
// still returned; the reverse order would drop both.
BallColorSet HornGenerator::GetRemainingColors() const {
    return FilterLastColor(Without(field.scenaryColors(), excludedColors));
}
BallColorSet HornGenerator::GetNearColors() const {
    return FilterLastColor(Without(field.nearbyColors(), excludedColors));
}
BallColorSet HornGenerator::GetDepositColors() const { return FilterLastColor(Without(depositColors, excludedColors)); }
BallColorSet HornGenerator::GetAllColors() const { return FilterLastColor(Without(allColors, excludedColors)); }

BallColor HornGenerator::RandomMember(engine::Random& random, const BallColorSet& colors) {
    if (colors.empty()) {
        // Level data must leave one color; answer something drawable rather
        // than index an empty set.
        LogUtil::Error("HornGenerator: no candidate color, using BLUE");
        return BallColor::BLUE;
    }
    // The upper bound must be exclusive, as an index equal to the size would step past the last
    // member.
    int index = random.Range(0, static_cast<int>(colors.size()));
    auto it = colors.begin();
    std::advance(it, index);
    return *it;
}

BallColor HornGenerator::GetColor() {
    // Forced colors override everything below, including the exclusions, which are not applied to
    // them.
    if (!forcedColors.empty()) return RandomMember(Rng(), GetForcedColors());

    BallColorSet remaining = GetRemainingColors();
    if (!remaining.empty()) {
        // Drawn before the near set is looked at, so the sequence of draws
        // does not depend on where the balls are.
        float r = Rng().Range(0.f, 1.f);
        BallColorSet near = GetNearColors();
        if (!near.empty() && r < nearBallWeight) return RandomMember(Rng(), near);
        return RandomMember(Rng(), remaining);
    }

    BallColorSet deposit = GetDepositColors();
    if (!deposit.empty()) return RandomMember(Rng(), deposit);
    return RandomMember(Rng(), GetAllColors());
}

// An uncolored horn ends the current run, so the next colored horns start counting from an empty
// memory.
void HornGenerator::SaveHornColor(const HornSettings& horn) {
    if (HornTypeExtensions::IsColored(horn.type))
        Memory().Push(horn.color);
    else
        Memory().Clear();
}

// The horns must be passed oldest first. Only colors after the last uncolored horn survive,
// because that horn clears the memory again.
void HornGenerator::InfiltrateHornColor(const std::vector<HornPtr>& horns) {
    Memory().Clear();
    for (const HornPtr& h : horns) {
        if (h) SaveHornColor(*h);
    }
}

// The tests run in order of priority: a forced set lacking the color demands a change even if such
// balls are on the field; otherwise a live ball or an accepting deposit keeps it. With no ball or
// deposit colors known, nothing is changed.
bool HornGenerator::ShouldChangeColor(BallColor color) const {
    if (ballColors.empty() && depositColors.empty()) return false;
    BallColorSet forced = GetForcedColors();
    if (!forced.empty() && !forced.contains(color)) return true;
    if (field.scenaryHas(color)) return false;
    return !depositColors.contains(color);
}

void HornGenerator::ChangeColor(HornSettings& horn) {
    horn.color = GetColor();
    SaveHornColor(horn);
}

void HornGenerator::OnContinueGame(const ContinueData& data) {
    // Raised first because the slot check places nothing once the count has reached the maximum.
    // With slots of 10 and 20 of 20 horns used, adding 5 gives 25, and 20 being a multiple of 10,
    // a module is placed from position 20.
    maxHorns += data.numHorns;
    CheckNextSlotCreation();
}

void HornGenerator::CheckNextSlotCreation() {
    const std::int32_t slot = levelHornConfig.slotAmount;
    // The level replaces 0 by its horn count; a hand-made 0 just means "no
    // further modules" instead of a division by zero.
    if (slot <= 0) return;
    if (countCreatedHorns < maxHorns && countCreatedHorns % slot == 0)
        GeneratePredefinedHornOrder(levelHornConfig, nullptr);
}

void HornGenerator::GeneratePredefinedHornOrder(const LevelHornConfig& hornConfig,
                                                const std::vector<HornIndex>* predefinedLevelHorns) {
    if (predefinedLevelHorns)
        predefinedHorns.insert(predefinedHorns.end(), predefinedLevelHorns->begin(), predefinedLevelHorns->end());

    // Collected after the level's pins are appended, so module horns are kept off those positions.
    std::vector<std::int32_t> taken;
    taken.reserve(predefinedHorns.size());
    for (const HornIndex& h : predefinedHorns) taken.push_back(h.index);

    std::vector<HornPtr> moduleHorns = GetNextModuleHorns(hornConfig);
    const std::int32_t first = countCreatedHorns;
    const std::int32_t end = countCreatedHorns + std::max<std::int32_t>(0, hornConfig.slotAmount);
    for (const HornPtr& horn : moduleHorns) {
        std::vector<std::int32_t> candidates;
        for (std::int32_t p = first; p < end; ++p) {
            if (std::find(taken.begin(), taken.end(), p) == taken.end()) candidates.push_back(p);
        }
        if (candidates.empty()) {
            // More module horns than free places: the level data is wrong.
            // The rest of the module is dropped instead of pinning two horns
            // to one place.
            LogUtil::Error("HornGenerator: module does not fit its window, dropping " + horn->ToString());
            continue;
        }
        std::int32_t position = candidates[Rng().Range(0, static_cast<int>(candidates.size()))];
        // Marked alterable, so a colored module horn gets a fresh color when it is handed out.
        predefinedHorns.emplace_back(position, horn, true);
        taken.push_back(position);
    }
}

std::vector<HornGenerator::HornPtr> HornGenerator::GetNextModuleHorns(const LevelHornConfig& hornConfig) {
    std::vector<HornAmount> entries;
    for (const HornAmount& a : hornConfig.GetHornsAmount(Rng())) {
        if (a.amount() > 0) entries.push_back(a);
    }
    // The order matters below: when amounts are scaled, the last entry absorbs the rounding
    // remainder.
    MyUtils::Shuffle(Rng(), entries);
    std::vector<HornPtr> module;
    if (entries.empty()) return module;

    std::int32_t total = 0;
    for (const HornAmount& a : entries) total += a.amount();
    // Pending pins are subtracted, which is why the level's own must already be in the list.
    const std::int32_t free = hornConfig.slotAmount - static_cast<std::int32_t>(predefinedHorns.size());

    std::int32_t sum = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HornAmount& entry = entries[i];
        std::int32_t count;
        // Amounts are taken literally when the configuration includes normal horns. Otherwise they
        // act as weights over the free places: 1 and 3 with 8 free give 2, and the last entry
        // takes the remaining 6.
        if (hornConfig.hasNormalHorns) {
            count = entry.amount();
        } else if (i + 1 == entries.size()) {
            count = free - sum;
        } else {
            float share = static_cast<float>(entry.amount()) / static_cast<float>(total) * static_cast<float>(free);
            count = static_cast<std::int32_t>(std::nearbyint(share));
        }
        // A count of zero or below adds no horns.
        for (std::int32_t k = 0; k < count; ++k) {
            HornPtr horn = HornSettings::GetHorn(entry.hornType(), GetColor());
            // Recorded at once so that the next color drawn within this module already respects
            // the run limit.
            SaveHornColor(*horn);
            module.push_back(std::move(horn));
        }
        sum += count;
    }
    return module;
}

}  // namespace morvessa
