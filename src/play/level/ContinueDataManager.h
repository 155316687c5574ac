#pragma once

#include <cstdint>

#include "play/level/IGameOverPanel.h"
#include "core/CurrencyAmount.h"

namespace morvessa {

class Level;

// Prices and grants of the game-over offers. `retries` is the number of
// continues already bought in this visit of the level, so the first continue
// is asked with 0.
class ContinueDataManager {
public:
    ContinueDataManager() = delete;

    // 100, 180, 250, 320 gold for the first four continues, then retries x 100
    // (400, 500, ...). A negative count reads as 0: a price below the first
    // continue's, let alone a negative one (which would pay the player when
    // charged), is never asked. Saturates instead of overflowing.
    static CurrencyAmount GetContinuePrice(std::int32_t retries);
    // A bought retry always costs 50 gold.
    static CurrencyAmount GetRetryPrice(std::int32_t retries);
    // GlobalState::continueHorns horns and continueSeconds seconds, whatever
    // the count and the level (the level may be null).
    static ContinueData GetContinueData(std::int32_t retries, const Level* level);
};

}  // namespace morvessa
