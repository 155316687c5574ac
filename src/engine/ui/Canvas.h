#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Engine;
class RenderDevice;
class RectTransform;
class UIElement;

// Root of a screen-space UI tree. Canvas units are the reference resolution
// (1080 x 1920 portrait); the canvas is scaled onto the game's viewport, matching
// its width (matchWidthOrHeight 0) or height (1) or in between. The canvas's own
// object covers the whole canvas; its children are placed by their RectTransforms.
// Canvases draw after the world, lowest sortingOrder first (the order they were
// added on ties).
class Canvas : public Component {
public:
    Vec2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.f;
    int sortingOrder = 0;

    void Awake() override;

    // Root canvases of the engine in drawing order (back to front).
    static std::vector<Canvas*> RootCanvases(Engine& engine);

    // Screen pixels per canvas unit on the last laid-out viewport.
    float scaleFactor() const { return scale_; }
    Vec2 size() const { return size_; }  // canvas units
    const Rect& viewport() const { return viewport_; }
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    Vec2 ScreenToCanvas(Vec2 screenPoint) const;
    Rect CanvasToScreen(const Rect& canvasRect) const;

    // Places every RectTransform of the tree for the viewport (screen pixels).
    void UpdateLayout(const Rect& viewport);
    // Lays out again for the last viewport (or the renderer's, or a 540 x 960 default).
    void UpdateLayout();
    void Draw(RenderDevice& device, const Rect& viewport);

    // State passed down the tree while walking it.
    struct NodeState {
        float alpha = 1.f;
        bool blocksRaycasts = true;
        bool interactable = true;
        std::optional<Rect> clip;  // screen rectangle children are clipped to
        // The turns of this node and the nodes above it (their transforms'
        // rotation about their pivots), as one map of screen points:
        // p -> turn(p) + turnOffset, turning counter-clockwise on screen.
        float turnDegrees = 0.f;
        Vec2 turnOffset;
        bool turned() const { return turnDegrees != 0.f || turnOffset.x != 0.f || turnOffset.y != 0.f; }
        Vec2 Turn(Vec2 screenPoint) const;
    };
    // Visits every active UI element in drawing order with the state above it.
    void VisitElements(const std::function<void(UIElement&, const NodeState&)>& visit);

private:
    void LayoutNode(GameObject& node, const Rect& parentLocal, Vec2 xfOffset, Vec2 xfScale);
    void VisitNode(GameObject& node, NodeState state, const std::function<void(UIElement&, const NodeState&)>& visit);

    Vec2 size_{1080.f, 1920.f};
    float scale_ = 0.5f;
    Rect viewport_{0.f, 0.f, 540.f, 960.f};
    bool laidOut_ = false;
};

}  // namespace engine
