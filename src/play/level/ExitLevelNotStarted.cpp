/*
 * Looks up the localized exit question shown while leaving costs nothing.
 */
#include "play/level/ExitLevelNotStarted.h"

#include "content/LocalizationManager.h"

namespace morvessa {

std::string ExitLevelNotStarted::GetMessage() const { return LocalizationManager::GetLocalizedValue(kMessageKey); }

}  // namespace morvessa
