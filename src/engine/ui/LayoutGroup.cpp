#include "engine/ui/LayoutGroup.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::Arrange(RectTransform& self, Vec2 selfSize, bool vertical) {
    std::vector<RectTransform*> kids;
    for (Transform* child : self.transform().children()) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf() || go.IsDestroyed()) continue;
        if (RectTransform* rt = go.GetComponent<RectTransform>()) kids.push_back(rt);
    }
    float innerW = selfSize.x - padding.left - padding.right;
    float innerH = selfSize.y - padding.top - padding.bottom;

    // Sizes first: along the main axis each child keeps its size; across it the
    // child is stretched when the group controls that dimension.
    std::vector<Vec2> sizes;
    float total = 0.f;
    for (RectTransform* rt : kids) {
        Vec2 s = rt->sizeDelta;
        if (vertical && childControlWidth) s.x = innerW;
        if (!vertical && childControlHeight) s.y = innerH;
        sizes.push_back(s);
        total += vertical ? s.y : s.x;
    }
    if (!kids.empty()) total += spacing * static_cast<float>(kids.size() - 1);

    if (fitContent) {
        float wanted = total + (vertical ? padding.top + padding.bottom : padding.left + padding.right);
        float current = vertical ? selfSize.y : selfSize.x;
        if (vertical) {
            self.sizeDelta.y += wanted - current;
            innerH = wanted - padding.top - padding.bottom;
        } else {
            self.sizeDelta.x += wanted - current;
            innerW = wanted - padding.left - padding.right;
        }
    }

    int col = static_cast<int>(childAlignment) % 3;  // 0 left, 1 centre, 2 right
    int row = static_cast<int>(childAlignment) / 3;  // 0 upper, 1 middle, 2 lower
    float align[3] = {0.f, 0.5f, 1.f};
    // Offset of the whole run along the main axis, from the top / left edge.
    float cursor = vertical ? padding.top + (innerH - total) * align[row] : padding.left + (innerW - total) * align[col];

    for (size_t i = 0; i < kids.size(); ++i) {
        RectTransform& rt = *kids[i];
        Vec2 s = sizes[i];
        float left, top;  // child's top-left corner, measured from the group's top-left, y down
        if (vertical) {
            top = cursor;
            left = padding.left + (innerW - s.x) * align[col];
            cursor += s.y + spacing;
        } else {
            left = cursor;
            top = padding.top + (innerH - s.y) * align[row];
            cursor += s.x + spacing;
        }
        rt.anchorMin = rt.anchorMax = {0.f, 1.f};
        rt.sizeDelta = s;
        rt.anchoredPosition = {left + s.x * rt.pivot.x, -(top + s.y * (1.f - rt.pivot.y))};
    }
}

}  // namespace engine
