#pragma once

namespace engine {
class GameObject;
}

namespace morvessa {

class TurboController;

// The level's turbo panel under the goal strip on the right: the bar with
// one section per owned turbo, a button per section above it, the combo
// text, and the guide in the world that draws turbo particles to the bar.
// Tagged TurboPanel, so a level without turbo hides it.
TurboController* BuildTurboPanel(engine::GameObject& canvas);

}  // namespace morvessa
