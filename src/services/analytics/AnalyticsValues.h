#pragma once

// The game values the analytics events carry, read when an event is built.

#include <cstdint>
#include <string>

namespace morvessa::AnalyticsValues {

std::int32_t LevelID();
// Whether the current level was complete when the event was built.
bool WasCompleted();
std::int32_t LastLevel();
std::string UserSegment();
float TotalPlayedTime();
std::int32_t Gold();
bool HasLives();
// "<active scene>/<shop context>".
std::string SceneAndShopContext();

// Hability ids are sent in lower case ("aim").
std::string LowerCase(std::string text);

}  // namespace morvessa::AnalyticsValues
