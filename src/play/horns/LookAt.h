#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/SpriteSheets.h"

namespace engine {
class SpriteRenderer;
}

namespace morvessa {

// Eyes that follow the finger: while the screen is touched, the sprite shows
// the frame for the third of the screen's width under the touch (left,
// middle, right). Without a touch the last frame stays.
class LookAt : public engine::Component {
public:
    static constexpr int kBands = 3;

    // ---- settings ----
    // The frames, one per band from the left, in the sprite sheet `sheet`.
    std::string sheet;
    std::vector<std::string> frames;

    // ---- state ----
    // The sprite it drives; unset: its object's, else the first in its children.
    engine::SpriteRenderer* target = nullptr;
    // The band shown; -1 until the first touch.
    int band = -1;

    // 0, 1 or 2 for a touch at `x` on a screen `width` pixels wide; a touch
    // past an edge counts in the band at that edge.
    static int BandOf(float x, float width);

    // Finds the sprite and the frames (settings are in by then).
    void Start() override;
    void Update() override;

private:
    std::vector<engine::SpriteRef> sprites_;
};

}  // namespace morvessa
