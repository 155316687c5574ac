#pragma once

namespace engine {
class GameObject;
}

namespace morvessa {

class ConsumablePanelController;

// The level's consumable buttons in the bottom right corner of the HUD, two
// by two: stop time, bomb, rainbow, aim. A button shows only once the
// player has the consumable's hability.
ConsumablePanelController* BuildConsumablePanel(engine::GameObject& canvas);

}  // namespace morvessa
