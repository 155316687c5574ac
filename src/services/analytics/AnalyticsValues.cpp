/*
 * Gathers the values for analytics events from global state, the models, the save record and the
 * active scene. Nothing is cached, so each call reads the current value.
 */
#include "services/analytics/AnalyticsValues.h"

#include <algorithm>
#include <cctype>

#include "core/GlobalState.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/LifeManager.h"
#include "persistence/SaveManager.h"
#include "services/analytics/AnalyticsService.h"

namespace morvessa::AnalyticsValues {

std::int32_t LevelID() { return GlobalState::levelID; }
bool WasCompleted() { return LevelModel::IsComplete(GlobalState::levelID); }
std::int32_t LastLevel() { return LevelModel::GetLastUnlocked(); }

std::string UserSegment() {
    const auto& record = SaveManager::saveData();
    // Before a record exists, the segment reads as empty.
    return record ? record->userSegment : std::string();
}

float TotalPlayedTime() { return SaveManager::GetPlayedTime(); }
std::int32_t Gold() { return InventoryModel::GetGold(); }
bool HasLives() { return LifeManager::HasLives(); }

std::string LowerCase(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The slash stays even when the scene name is empty.
std::string SceneAndShopContext() { return AnalyticsService::ActiveSceneName() + "/" + GlobalState::shopContext; }

}  // namespace morvessa::AnalyticsValues
