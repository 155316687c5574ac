#pragma once

#include <string_view>

#include "engine/render/SpriteSheets.h"
#include "engine/ui/UIElement.h"

namespace engine {

// A sprite (tinted by color) or, without a sprite, a solid rectangle of color.
class UIImage : public UIElement {
public:
    enum class FillMethod { Horizontal, Vertical };

    SpriteRef sprite;
    bool preserveAspect = false;
    // Portion shown, 0..1, from the left (Horizontal) or the bottom (Vertical):
    // progress bars and timers.
    float fillAmount = 1.f;
    FillMethod fillMethod = FillMethod::Horizontal;

    void SetSprite(std::string_view sheet, std::string_view name) { sprite = SpriteSheets::Get(sheet, name); }
    void DrawUI(const UIDrawContext& ctx) override;
};

}  // namespace engine
