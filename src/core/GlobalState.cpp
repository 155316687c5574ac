/*
 * Puts the values carried between scenes back to their declared defaults.
 */
#include "core/GlobalState.h"

namespace morvessa {

void GlobalState::ResetCarriedValues() {
    levelID = 0;
    mainScreenContext.reset();
    lastPlayState = LastPlayState::NONE;
    shopContext.clear();
}

}  // namespace morvessa
