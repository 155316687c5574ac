#pragma once

#include <string>

namespace morvessa {

// What leaving the level means right now: the question the exit dialog asks
// and whether saying yes costs a life.
class IExitLevel {
public:
    virtual ~IExitLevel() = default;

    // The localized exit question.
    virtual std::string GetMessage() const = 0;
    virtual bool HasToLoseLife() const = 0;
};

}  // namespace morvessa
