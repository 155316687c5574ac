/*
 * Looks up the localized exit question shown once leaving costs a life.
 */
#include "play/level/ExitLevelStarted.h"

#include "content/LocalizationManager.h"

namespace morvessa {

std::string ExitLevelStarted::GetMessage() const { return LocalizationManager::GetLocalizedValue(kMessageKey); }

}  // namespace morvessa
