/*
 * Lays out a tree of UI nodes and walks it to draw. UpdateLayout derives the scale from the
 * viewport, then LayoutNode descends from the canvas's own node and stores each RectTransform's
 * rectangles. VisitElements hands the elements to a callback with the alpha, input flags, turn and
 * clip gathered on the way down. It reads the stored screen rectangles, so a layout must come
 * first, as it does in Draw. Canvas units count y upwards from the viewport's lower edge, screen
 * pixels downwards.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/UIScrollView.h"

namespace engine {

namespace {
// Two absent clips are equal, which lets Draw skip needless SetClip calls.
bool SameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

// Rectangles that do not meet give size 0, not a negative one: spans 0..10 and 15..20 yield x =
// 15, width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
// Screen y grows downwards: a counter-clockwise turn on screen.
Vec2 TurnOnScreen(Vec2 v, float degrees) {
    // 90 degrees takes (1, 0) to (0, -1), from right to up.
    const float rad = degrees * 3.14159265f / 180.f;
    const float c = std::cos(rad), s = std::sin(rad);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

// pivot.y counts from the bottom, hence the flip: a pivot.y of 1 lands on r.y, the top edge.
Vec2 PivotOnScreen(const RectTransform& rt) {
    const Rect r = rt.screenRect();
    return {r.x + r.w * rt.pivot.x, r.y + r.h * (1.f - rt.pivot.y)};
}
}  // namespace

// Applies the summed turns of the nodes above to a screen point: first about the screen's origin,
// then shifted by the offset that puts the pivots back in place.
Vec2 Canvas::NodeState::Turn(Vec2 p) const { return TurnOnScreen(p, turnDegrees) + turnOffset; }

void Canvas::Awake() {
    if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

std::vector<Canvas*> Canvas::RootCanvases(Engine& engine) {
    std::vector<Canvas*> out;
    for (Canvas* c : engine.canvases()) {
        if (!c->isActiveAndEnabled()) continue;
        GameObject* go = c->gameObject();
        // A canvas under another canvas is an ordinary node of that tree.
        Transform* parent = go->transform().parent();
        // The search starts at the parent, so it cannot find this canvas itself.
        if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;
        out.push_back(c);
    }
    // A stable sort keeps canvases of equal sortingOrder in the engine's order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
    return {viewport_.x + p.x * scale_, viewport_.y + viewport_.h - p.y * scale_};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
    if (scale_ <= 0.f) return {};
    return {(p.x - viewport_.x) / scale_, (viewport_.y + viewport_.h - p.y) / scale_};
}

Rect Canvas::CanvasToScreen(const Rect& r) const {
    // The top edge in canvas units is r.y + r.h, and it becomes the smaller y on screen.
    Vec2 topLeft = CanvasToScreen(Vec2{r.x, r.y + r.h});
    return {topLeft.x, topLeft.y, r.w * scale_, r.h * scale_};
}

void Canvas::UpdateLayout() {
    // Until a first layout the renderer's viewport is used; later calls reuse the viewport of the
    // last layout.
    if (!laidOut_) {
        if (Renderer* r = engine().renderer()) viewport_ = r->viewport();
    }
    UpdateLayout(viewport_);
}

void Canvas::UpdateLayout(const Rect& viewport) {
    viewport_ = viewport;
    laidOut_ = true;
    // A reference side of zero or less counts as ratio 1. An empty viewport makes a ratio 0, which
    // has no logarithm, so the scale then falls back to 1.
    float sw = referenceResolution.x > 0.f ? viewport.w / referenceResolution.x : 1.f;
    float sh = referenceResolution.y > 0.f ? viewport.h / referenceResolution.y : 1.f;
    // 0 follows the width's ratio alone, 1 the height's.
    float m = Clamp01(matchWidthOrHeight);
    // Blend in log space so halfway between a 2x and a 0.5x screen is 1x.
    scale_ = (sw > 0.f && sh > 0.f) ? std::exp(std::log(sw) * (1.f - m) + std::log(sh) * m) : 1.f;
    size_ = {viewport.w / scale_, viewport.h / scale_};

    RectTransform* own = gameObject()->GetComponent<RectTransform>();
    if (own) {
        // Stretches the canvas's own node over the whole canvas, overwriting its anchors, position
        // and size at each layout.
        own->anchorMin = {0.f, 0.f};
        own->anchorMax = {1.f, 1.f};
        own->anchoredPosition = {};
        own->sizeDelta = {};
    }
    LayoutNode(*gameObject(), Rect{0.f, 0.f, size_.x, size_.y}, {0.f, 0.f}, {1.f, 1.f});
}

// `parentLocal` is free of scaling; the scales above travel separately, and xfOffset + point *
// xfScale gives canvas units. Passing scaled rectangles down as well would apply the scale twice.
void Canvas::LayoutNode(GameObject& node, const Rect& parentLocal, Vec2 xfOffset, Vec2 xfScale) {
    RectTransform* rt = node.GetComponent<RectTransform>();
    Rect local = rt ? rt->ComputeLocalRect(parentLocal) : parentLocal;
    if (rt) {
        if (LayoutGroup* group = node.GetComponent<LayoutGroup>(); group && group->enabled()) {
            // The group needs the node's size and so runs after the first ComputeLocalRect. With
            // fitContent the rectangle is computed again, before the pivot and the children depend
            // on it.
            group->Apply(*rt, {local.w, local.h});
            if (group->fitContent) local = rt->ComputeLocalRect(parentLocal);
        }
    }
    // The element's scale applies about its pivot, to itself and its children.
    Vec2 scale = node.transform().localScale;
    Vec2 pivot = rt ? Vec2{local.x + local.w * rt->pivot.x, local.y + local.h * rt->pivot.y} : local.Center();
    // The offset holds the pivot still: for pivot 100 and scale 2 under an unscaled parent it is
    // -100, so 100 stays at 100 while 110 moves to 120.
    Vec2 childOffset{xfOffset.x + (pivot.x - pivot.x * scale.x) * xfScale.x, xfOffset.y + (pivot.y - pivot.y * scale.y) * xfScale.y};
    Vec2 childScale{xfScale.x * scale.x, xfScale.y * scale.y};
    if (rt) {
        rt->localRect_ = local;
        Rect c{childOffset.x + local.x * childScale.x, childOffset.y + local.y * childScale.y, local.w * childScale.x,
               local.h * childScale.y};
        // A negative scale mirrors the rectangle; x = 50, w = -20 becomes x = 30, w = 20, the same
        // area with a positive size.
        if (c.w < 0.f) { c.x += c.w; c.w = -c.w; }
        if (c.h < 0.f) { c.y += c.h; c.h = -c.h; }
        rt->canvasRect_ = c;
        rt->screenRect_ = CanvasToScreen(c);
    }
    for (Transform* child : node.transform().children()) {
        GameObject& go = child->gameObject();
        // Skips the child's whole subtree, whose stored rectangles stay as the last layout left
        // them.
        if (!go.activeSelf() || go.IsDestroyed()) continue;
        LayoutNode(go, local, childOffset, childScale);
    }
}

void Canvas::VisitElements(const std::function<void(UIElement&, const NodeState&)>& visit) {
    VisitNode(*gameObject(), NodeState{}, visit);
}

// `state` is a copy, so what a node changes reaches its children but not its siblings.
void Canvas::VisitNode(GameObject& node, NodeState state, const std::function<void(UIElement&, const NodeState&)>& visit) {
    if (CanvasGroup* group = node.GetComponent<CanvasGroup>(); group && group->enabled()) {
        // Such a group replaces the inherited values. Otherwise alphas multiply, 0.5 under 0.5
        // giving 0.25, and a flag turned off above stays off.
        if (group->ignoreParentGroups) {
            state.alpha = group->alpha;
            state.blocksRaycasts = group->blocksRaycasts;
            state.interactable = group->interactable;
        } else {
            state.alpha *= group->alpha;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            state.interactable = state.interactable && group->interactable;
        }
    }
    // A turned node turns about its pivot, its children with it.
    if (const float degrees = node.transform().localRotation; degrees != 0.f) {
        if (RectTransform* rt = node.GetComponent<RectTransform>()) {
            const Vec2 pivot = PivotOnScreen(*rt);
            // Must run before turnDegrees changes: this node's turn happens first and the turns
            // above apply to its result, so the new offset goes through the old Turn. The pivot
            // itself thus lands where the turns above alone would take it.
            state.turnOffset = state.Turn(pivot - TurnOnScreen(pivot, degrees));
            state.turnDegrees += degrees;
        }
    }
    // Elements come before the children, so children draw on top. They also come before the clip
    // below, so a scroll view clips its descendants but not the elements on its own node.
    for (UIElement* e : node.GetComponents<UIElement>()) {
        if (e->enabled()) visit(*e, state);
    }
    if (UIScrollView* scroll = node.GetComponent<UIScrollView>(); scroll && scroll->enabled() && scroll->clip) {
        if (RectTransform* rt = node.GetComponent<RectTransform>()) {
            state.clip = state.clip ? Intersect(*state.clip, rt->screenRect()) : rt->screenRect();
        }
    }
    for (Transform* child : node.transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf() || go.IsDestroyed()) continue;
        VisitNode(go, state, visit);
    }
}

void Canvas::Draw(RenderDevice& device, const Rect& viewport) {
    UpdateLayout(viewport);
    std::optional<Rect> currentClip;
    // An empty currentClip stands for the whole viewport, which this call sets to match.
    device.SetClip(viewport);
    VisitElements([&](UIElement& e, const NodeState& state) {
        if (state.alpha <= 0.f) return;
        RectTransform* rt = e.rectTransform();
        if (!SameClip(state.clip, currentClip)) {
            currentClip = state.clip;
            device.SetClip(currentClip ? Intersect(*currentClip, viewport) : viewport);
        }
        Vec2 scale = e.transform().lossyScale();
        UIDrawContext ctx{device, *this, rt->screenRect(), state.alpha, scale_ * std::fabs(scale.y), 0.f, {}};
        if (state.turned()) {
            // The element's pivot goes where the turns above take it; the
            // element turns about it by their sum.
            const Vec2 pivot = PivotOnScreen(*rt);
            const Vec2 moved = state.Turn(pivot);
            // The rectangle only shifts here and stays unturned; the context carries the angle,
            // and the pivot measured from the rectangle's top-left corner.
            ctx.screenRect.x += moved.x - pivot.x;
            ctx.screenRect.y += moved.y - pivot.y;
            ctx.pivot = pivot - Vec2{rt->screenRect().x, rt->screenRect().y};
            // Nested turns can add up past a full circle; 450 becomes 90.
            ctx.angle = std::fmod(state.turnDegrees, 360.f);
        }
        Component::Guarded(e, "DrawUI", [&] { e.DrawUI(ctx); });
    });
    // Lifts the clip so that it does not carry over to whatever the device draws next.
    device.SetClip(std::nullopt);
}

}  // namespace engine
