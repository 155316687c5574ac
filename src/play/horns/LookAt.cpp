/*
 * Maps the pointer's horizontal position to one of three bands and swaps the sprite when the band
 * changes. Start loads the frames once; Update does nothing with fewer than three of them.
 */
#include "play/horns/LookAt.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"

namespace morvessa {

int LookAt::BandOf(float x, float width) {
    // Written as a negation so that NaN lands here too, along with zero and negative widths.
    if (!(width > 0.f)) return kBands / 2;
    // x * 3 / width rather than x / width * 3: the band edges fall exactly on
    // a third and two thirds of the width.
    const float at = std::floor(x * static_cast<float>(kBands) / width);
    // The clamp also settles the right edge: x equal to width gives 3, which becomes 2.
    return static_cast<int>(std::clamp(at, 0.f, static_cast<float>(kBands - 1)));
}

void LookAt::Start() {
    if (!target) target = gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
    sprites_.clear();
    for (const std::string& name : frames) sprites_.push_back(engine::SpriteSheets::Get(sheet, name));
}

void LookAt::Update() {
    const auto* input = engine().GetSystem<engine::Input>();
    if (!input || !target || sprites_.size() < static_cast<std::size_t>(kBands)) return;
    if (!input->pointerHeld() && !input->pointerDown()) return;
    const int now = BandOf(input->pointerPosition().x, input->screenSize().x);
    if (now == band) return;
    band = now;
    target->sprite = sprites_[static_cast<std::size_t>(band)];
}

}  // namespace morvessa
