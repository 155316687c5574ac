#pragma once

#include <cstdint>

namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace morvessa {

// Esc and Enter belong to the dialog on top. Dialogs register while open;
// the screens' own "back" stays quiet while one is open and during the frame
// in which one took the key, whichever of them updates first.
class DialogKeys {
public:
    DialogKeys() = delete;

    static void Open(engine::Component& dialog);
    static void Close(engine::Component& dialog);
    static bool IsTop(const engine::Component& dialog);
    // A dialog is open, or one answered a key this frame.
    static bool Busy(engine::Engine& engine);

    enum class Key { NONE, BACK, CONFIRM };
    // The key for `dialog` this frame: only when it is on top and was opened
    // before this frame (the press that opened it is not its answer). A key
    // returned counts as taken.
    static Key Poll(engine::Component& dialog);
};

}  // namespace morvessa
