/*
 * Works out what a game-over continue or retry costs and what a bought continue grants. Prices
 * come from the constants below, grants from GlobalState, and no state is kept between calls.
 */
#include "play/level/ContinueDataManager.h"

#include <iterator>
#include <limits>

#include "core/GlobalState.h"

namespace morvessa {

namespace {
constexpr std::int32_t kRetryPrice = 50;
constexpr std::int32_t kContinueLadder[] = {100, 180, 250, 320};
constexpr std::int32_t kPricePerRetry = 100;
}  // namespace

CurrencyAmount ContinueDataManager::GetContinuePrice(std::int32_t retries) {
    if (retries < 0) retries = 0;
    constexpr auto steps = static_cast<std::int32_t>(std::size(kContinueLadder));
    // The ladder covers counts 0 to 3: 3 gives 320, and 4 falls through to 4 x 100 = 400.
    if (retries < steps) return CurrencyAmount{kContinueLadder[retries], CurrencyType::GOLD};
    // 2147483647 / 100 is 21474836: that count still multiplies safely, one more would overflow.
    constexpr std::int32_t maxRetries = std::numeric_limits<std::int32_t>::max() / kPricePerRetry;
    const std::int32_t price =
        retries > maxRetries ? std::numeric_limits<std::int32_t>::max() : retries * kPricePerRetry;
    return CurrencyAmount{price, CurrencyType::GOLD};
}

CurrencyAmount ContinueDataManager::GetRetryPrice(std::int32_t /*retries*/) {
    return CurrencyAmount{kRetryPrice, CurrencyType::GOLD};
}

ContinueData ContinueDataManager::GetContinueData(std::int32_t /*retries*/, const Level* /*level*/) {
    ContinueData data;
    data.numHorns = GlobalState::continueHorns;
    data.seconds = GlobalState::continueSeconds;
    return data;
}

}  // namespace morvessa
