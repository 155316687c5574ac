#pragma once

#include "play/level/IExitLevel.h"

namespace morvessa {

// Once a horn has ended the visit counts as played: leaving costs a life.
class ExitLevelStarted : public IExitLevel {
public:
    static constexpr const char* kMessageKey = "exit_level_started";

    std::string GetMessage() const override;
    bool HasToLoseLife() const override { return true; }
};

}  // namespace morvessa
