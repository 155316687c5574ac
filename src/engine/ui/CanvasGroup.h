#pragma once

#include "engine/Component.h"

namespace engine {

// Fades and switches off a whole UI subtree: alpha multiplies every element below,
// blocksRaycasts = false lets the pointer pass through, interactable = false keeps
// buttons and sliders from reacting. Groups further up multiply in unless
// ignoreParentGroups is set.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine
