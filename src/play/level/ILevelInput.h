#pragma once

namespace morvessa {

// The shot input of the level (the click detector) as the level controller
// sees it: stopped while the level is over, resumed after a continue.
class ILevelInput {
public:
    virtual ~ILevelInput() = default;

    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

}  // namespace morvessa
