#pragma once

#include "engine/Component.h"

namespace engine {
class UIText;
}

namespace morvessa {

// The badge over the missions button: how many of the day's missions wait to
// be claimed; hidden when none. Updates at creation and whenever the missions
// change (a claim in the shop, a level's result, a new day). Put it on a
// child of an always-active object: it hides its own object.
class MissionAlertController : public engine::Component {
public:
    engine::UIText* countText = nullptr;  // the child "Text" when unset

    void Awake() override;
    void OnDestroy() override;
    void Refresh();
};

}  // namespace morvessa
