#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routines.h"
#include "play/horns/HornSettings.h"
#include "core/Enumerations.h"

namespace engine {
class SpriteRenderer;
}

namespace morvessa {

// A speech bubble by the launcher with the symbol of the current horn's
// color, for players who turned the color-blind setting on.
class ColorblindPreviewController : public engine::Component {
public:
    using HornPtr = std::shared_ptr<HornSettings>;

    // The symbol inside the bubble, and the bubble itself.
    engine::SpriteRenderer* gift = nullptr;
    engine::SpriteRenderer* dialog = nullptr;
    bool isShown = true;
    // Changes of the current horn seen so far.
    std::int32_t count = 0;
    float animationTime = 0.2f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void HornChanged(const std::vector<HornPtr>& horns);
    void Show(bool show);
    void SetColor(BallColor color);

private:
    void PlayShow();
    void PlayHide();

    engine::Vec2 baseScale_{1.f, 1.f};
    engine::RoutineHandle anim_;
    bool listening_ = false;
};

}  // namespace morvessa
