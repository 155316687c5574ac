#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
}

namespace morvessa {

class MissionButtonController;

// The shop's mission section: one button per mission of the day.
class MissionPanelCoontroller : public engine::Component {
public:
    // ---- settings ----
    engine::GameObject* listParent = nullptr;  // this object when unset
    // Makes one button under the list (a plain built-in one when unset).
    std::function<MissionButtonController*(engine::GameObject& parent)> buttonTemplate;

    void Start() override;
    const std::vector<MissionButtonController*>& buttons() const { return buttons_; }

private:
    std::vector<MissionButtonController*> buttons_;
};

}  // namespace morvessa
