/*
 * Finds what lies under a screen point and which component should receive the pointer. Both
 * queries share one collecting pass, which lays out the canvases, walks their elements and returns
 * the hits front to back. The single raycast then takes the first hit and climbs its parents for a
 * pointer target, while the other query returns the whole list.
 */
#include "engine/ui/UIRaycast.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIElement.h"

namespace engine {

namespace {

struct Hit {
    UIElement* element;
    bool interactable;
};

// Elements under the point, front-most first.
std::vector<Hit> Collect(Engine& engine, Vec2 p) {
    std::vector<Hit> hits;
    auto canvases = Canvas::RootCanvases(engine);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        // Hit testing reads the stored screen rectangles, so the layout is refreshed first to
        // include placement changes made since the last pass.
        canvas->UpdateLayout();
        std::vector<Hit> inCanvas;
        canvas->VisitElements([&](UIElement& e, const Canvas::NodeState& state) {
            // Group state arrives already combined from above; a fully faded element lets the
            // pointer through just like one that does not block.
            if (!e.raycastTarget || !state.blocksRaycasts || state.alpha <= 0.f) return;
            if (state.clip && !state.clip->Contains(p)) return;
            RectTransform* rt = e.rectTransform();
            if (!rt || !rt->screenRect().Contains(p)) return;
            inCanvas.push_back({&e, state.interactable});
        });
        // The visit runs in drawing order, so it is reversed per canvas: with a1, a2 in the back
        // canvas and b1, b2 in the front one, the list is b2, b1, a2, a1.
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return hits;
}

}  // namespace

UIRaycastHit UIRaycast::Raycast(Engine& engine, Vec2 screenPoint) {
    UIRaycastHit hit;
    std::vector<Hit> hits = Collect(engine, screenPoint);
    if (hits.empty()) return hit;
    // From here on the hit counts as blocking, even if no target is found.
    hit.element = hits.front().element;
    hit.gameObject = hit.element->gameObject();
    if (!hits.front().interactable) return hit;  // a non-interactable group still blocks
    // The nearest pointer target up from the element; one that refuses the pointer
    // (disabled button) swallows the press rather than passing it further up.
    for (Transform* t = &hit.gameObject->transform(); t; t = t->parent()) {
        UIPointerTarget* found = nullptr;
        for (Component* c : t->gameObject().GetComponents<Component>()) {
            // The cast goes sideways from Component to the separate pointer interface. A component
            // with enabled() false is passed over and the search goes on, unlike an enabled one
            // that refuses the pointer.
            if (auto* target = dynamic_cast<UIPointerTarget*>(c); target && c->enabled()) {
                found = target;
                break;
            }
        }
        if (found) {
            if (found->AcceptsPointer()) {
                hit.target = found;
                hit.targetObject = &t->gameObject();
            }
            break;
        }
    }
    return hit;
}

std::vector<UIElement*> UIRaycast::RaycastAll(Engine& engine, Vec2 screenPoint) {
    std::vector<UIElement*> out;
    for (const Hit& h : Collect(engine, screenPoint)) out.push_back(h.element);
    return out;
}

}  // namespace engine
