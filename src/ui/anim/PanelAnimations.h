#pragma once

namespace engine {
class GameObject;
}

namespace morvessa {

class AnimateActionUI;

// The game's dialogs grow in from a little smaller while they fade in, and
// shrink away as they fade out. Add it to the dialog's card before the card
// wakes or after: it starts visible and plays nothing until asked.
AnimateActionUI* AddPanelPop(engine::GameObject& card);

// Eases of the configured animations.
float EaseOutBack(float t);
float EaseInQuad(float t);

}  // namespace morvessa
