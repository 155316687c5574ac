#include "meta/GameServices.h"

namespace morvessa {

GameServices::~GameServices() {
    // Still installed here, so this waits for this run's writer.
    SaveManager::Flush();
}

}  // namespace morvessa
