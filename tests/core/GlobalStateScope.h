#pragma once

// GlobalState is the game's settings for the whole process by design: the
// build switches and the values carried from scene to scene. A test that
// reads or changes them holds one of these (as a fixture member or a local):
// it starts the carried values as a fresh process has them, leaves the
// switches as they are, and when it ends puts every one of them back as it
// found them.

#include <cstdint>
#include <optional>
#include <string>

#include "core/GlobalState.h"
#include "engine/ScopedOverride.h"

namespace testsupport {

class GlobalStateScope {
public:
    GlobalStateScope() { morvessa::GlobalState::ResetCarriedValues(); }

private:
    using GS = morvessa::GlobalState;
    ScopedOverride<bool> debugging_{GS::debugging};
    ScopedOverride<bool> isTesterVersion_{GS::isTesterVersion};
    ScopedOverride<bool> activateOpinion_{GS::activateOpinion};
    ScopedOverride<std::int32_t> levelID_{GS::levelID};
    ScopedOverride<std::optional<morvessa::ScreenContext>> mainScreenContext_{GS::mainScreenContext};
    ScopedOverride<morvessa::LastPlayState> lastPlayState_{GS::lastPlayState};
    ScopedOverride<std::string> shopContext_{GS::shopContext};
};

}  // namespace testsupport
