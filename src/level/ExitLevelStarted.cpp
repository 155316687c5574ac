/*
 * Fetches the exit message by key at call time, keeping no copy.
 */
#include "level/ExitLevelStarted.h"

#include "ui/LocalizationManager.h"

namespace morvessa {

std::string ExitLevelStarted::GetMessage() const { return LocalizationManager::GetLocalizedValue(kMessageKey); }

}  // namespace morvessa
