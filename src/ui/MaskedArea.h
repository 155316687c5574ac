#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/UIElement.h"
#include "play/level/AidController.h"

namespace engine {
class GameObject;
}

namespace morvessa {

// The four corners of a hole: a `size` rectangle centred on `center`,
// turned `angleDeg` counter-clockwise.
std::array<engine::Vec2, 4> HoleCorners(engine::Vec2 center, engine::Vec2 size, float angleDeg);

// The veil's dark part: `outer` less the holes, as convex polygons that do
// not overlap (holes may overlap each other or reach past the edge).
std::vector<std::vector<engine::Vec2>> VeilPieces(const std::vector<engine::Vec2>& outer,
                                                  const std::vector<std::array<engine::Vec2, 4>>& holes);

// The dark veil over the level with up to two clear holes, in world units.
// It is drawn with the canvas it hangs from, above the HUD it was built
// after, and lets every touch through: the shot input's restriction and the
// locked buttons decide what can be touched.
class MaskedArea : public engine::UIElement, public IAidVeil {
public:
    // ---- the holes ----
    engine::Vec2 position{};
    engine::Vec2 size{1.f, 1.f};
    float angle = 0.f;
    bool useSecondary = false;
    engine::Vec2 secondaryPosition{};
    engine::Vec2 secondarySize{1.f, 1.f};
    float secondaryAngle = 0.f;
    // ---- look ----
    float animationSpeed = 0.3f;  // seconds
    float alpha = 0.7f;           // opacity when shown
    float opacity = 0.f;          // as drawn now

    // A hidden veil over the whole of `canvas` (a UI veil when `isUI`).
    static MaskedArea* Create(engine::GameObject& canvas, bool isUI);

    void Awake() override;

    // ---- IAidVeil ----
    void Mask(engine::Vec2 position, engine::Vec2 size, float angle) override;
    void SecondaryMask(engine::Vec2 position, engine::Vec2 size, float angle) override;
    void HideSecondary() override;
    void Show(bool animated, std::optional<float> opacity = std::nullopt) override;
    void Hide(bool animated) override;
    bool IsShown() const override;

    void Refresh() {}
    virtual void SetOpacity(float value) { opacity = value; }
    // A point (in the holes' units) lies in a clear hole.
    bool IsClear(engine::Vec2 point) const;
    std::vector<std::array<engine::Vec2, 4>> Holes() const;

    void DrawUI(const engine::UIDrawContext& ctx) override;

protected:
    // Where a point of the holes' units lands on the screen.
    virtual engine::Vec2 ToScreen(engine::Vec2 point, const engine::UIDrawContext& ctx) const;

private:
    engine::RoutineHandle fade_;
};

// The same veil on a screen of the menus: holes in canvas units.
class MaskedAreaUI : public MaskedArea {
protected:
    engine::Vec2 ToScreen(engine::Vec2 point, const engine::UIDrawContext& ctx) const override;
};

}  // namespace morvessa
