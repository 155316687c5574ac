#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Enumerations.h"
#include "core/CurrencyAmount.h"

namespace morvessa {

// Global tuning values and the few choices carried from one scene to the next.
// Never instantiated. The tuning values are compiled in; only the three
// build switches at the top may be flipped once at start-up (command line,
// tests) — nothing else writes them. Carried values live only while the
// process runs and are never saved.
class GlobalState {
public:
    GlobalState() = delete;

    using TimeSpan = std::chrono::seconds;

    // --- tuning, in the order the game reads them --------------------------
    static inline bool debugging = false;
    static inline bool isTesterVersion = true;
    static inline bool activateOpinion = false;
    static inline const CurrencyAmount secondTalvenPrice{150, CurrencyType::DIAMOND};
    static constexpr std::int32_t firstLevel = 1;
    static constexpr std::int32_t levelToStartCountingAds = 10;
    static constexpr std::int32_t levelToFireHabilityTutorial = 7;
    static constexpr std::int32_t levelToShowRoulette = 24;
    static constexpr std::int32_t levelToShowRating = 15;
    static constexpr std::int32_t minLevelForDuplicate = 6;
    static constexpr std::int32_t minLevelToContinue = 15;
    static constexpr std::int32_t switchInitialLevel = 3;
    static constexpr std::int32_t maxAnalyticsSecondsPerLevel = 500;
    static constexpr std::int32_t sponsoredAdMinPlayedTimes = 3;
    static constexpr TimeSpan sponsoredAdSuccessDelay = std::chrono::minutes(5);
    static constexpr TimeSpan sponsoredAdFailDelay = std::chrono::minutes(10);
    static constexpr std::int32_t adMultiplier = 2;
    static constexpr std::int32_t battleGoldPrizeBase = 5;
    static constexpr std::int32_t battleDiamondsPrizeBase = 1;
    static constexpr std::int32_t fillLivesPrice = 100;
    static constexpr std::int32_t rouletteBaseGold = 25;
    static constexpr std::int32_t comboMinInteractions = 3;
    static constexpr std::int32_t maxBallExplodedCombo = 6;
    static constexpr std::int32_t maxHornRainbowCombo = 10;
    static constexpr float rainbowComboMultiplier = 0.5f;
    static constexpr std::int32_t maxTurboRise = 10;
    static constexpr std::int32_t turboLevelStep = 10;
    static constexpr float switchTime = 0.3f;
    static constexpr std::int32_t multicolorLightningCount = 1;
    static constexpr std::int32_t blackLightningCount = 1;
    static constexpr std::int32_t maxLives = 5;
    static constexpr float lifeInterval = 900.f;  // seconds per regained life
    static constexpr const char* beginnerPackId = "mv_beginner_pack";
    static constexpr std::int32_t timeOut = 15;  // seconds, date request
    static constexpr float simultaneousBallBreakElapsed = 0.04f;  // seconds
    static constexpr std::int32_t continueHorns = 5;
    static constexpr std::int32_t continueSeconds = 15;
    static constexpr TimeSpan ratingOffset = std::chrono::hours(48);
    static constexpr std::int32_t ballStarScore = 10;
    static constexpr std::int32_t explosionStarScore = 50;
    static constexpr std::int32_t turboStarScore = 250;
    static constexpr std::int32_t hornStarScore = 1000;

    // --- carried from scene to scene ---------------------------------------
    // Level the level scene loads; <= 0 are the endless trials.
    static inline std::int32_t levelID = 0;
    // View the main screen opens on its next visit; cleared when used.
    static inline std::optional<ScreenContext> mainScreenContext;
    static inline LastPlayState lastPlayState = LastPlayState::NONE;
    // Why the shop was opened: "shop_opened", "game_continue", "life_refill", "ad_panel".
    static inline std::string shopContext;

    // Back to the values of a fresh process (tests, restart).
    static void ResetCarriedValues();
};

}  // namespace morvessa
