#pragma once

// Shows or hides a settings-panel item by the game services' state: whether
// the cloud service is switched on, whether the account is signed in, and on
// which platform the game runs.

#include "engine/Component.h"

namespace morvessa {

class ConditionalDisplay : public engine::Component {
public:
    // Re-evaluated on OnChange (otherwise only at the first frame).
    bool changeable = false;
    bool showIfIOS = true;
    bool showIfAndroid = true;
    bool showIfGameServicesActive = true;
    bool showIfGameServicesPaused = true;
    bool showIfGameServicesInitiated = true;
    bool showIfGameServicesNotInitiated = true;

    void Start() override;
    // Whether the item should show now.
    bool Evaluate() const;
    // The services changed: shows or hides the item when it is changeable.
    void OnChange();

private:
    void Apply();
};

}  // namespace morvessa
