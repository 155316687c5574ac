#pragma once

#include <string>

#include "content/LocalizationManager.h"

namespace morvessa {

// The text of `key` in the player's language, as the screens show it.
inline std::string Text(const std::string& key) { return LocalizationManager::GetLocalizedValue(key); }

}  // namespace morvessa
