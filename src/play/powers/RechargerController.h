#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "play/horns/HornSettings.h"

namespace engine {
class UIImage;
class UISlider;
}  // namespace engine

namespace morvessa {

// The launcher's charge bar: every shot takes a quarter, the bar refills in
// game time at the hero's reload speed, and a shot needs a quarter.
class RechargerController : public engine::Component {
public:
    static constexpr float kShotCost = 0.25f;

    engine::UISlider* slider = nullptr;
    engine::UIImage* fill = nullptr;
    engine::Color loadingColor{0.95f, 0.6f, 0.15f, 1.f};
    engine::Color fullColor{0.3f, 0.85f, 0.35f, 1.f};
    float value = 1.f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool CanFire() const { return value >= kShotCost; }
    // A horn left the launcher.
    void Fire(const std::shared_ptr<HornSettings>& horn);

private:
    void Show();

    bool listening_ = false;
};

}  // namespace morvessa
