/*
 * Looks up the exit message by its key in the localized texts.
 */
#include "level/ExitLevelNotStarted.h"

#include "ui/LocalizationManager.h"

namespace morvessa {

std::string ExitLevelNotStarted::GetMessage() const { return LocalizationManager::GetLocalizedValue(kMessageKey); }

}  // namespace morvessa
