#pragma once

#include "play/level/IExitLevel.h"

namespace morvessa {

// Before the first horn of the visit has ended: leaving is free.
class ExitLevelNotStarted : public IExitLevel {
public:
    static constexpr const char* kMessageKey = "exit_level_not_started";

    std::string GetMessage() const override;
    bool HasToLoseLife() const override { return false; }
};

}  // namespace morvessa
