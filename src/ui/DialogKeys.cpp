/*
 * Keeps a stack of open dialogs and gives the Esc or Enter press to the one on top. Dialogs of all
 * engines share one static list, in order of opening, so lookups filter by engine. A dialog calls
 * Open, then Poll each frame, and must call Close before it is destroyed, because the list holds
 * plain pointers.
 */
#include "ui/DialogKeys.h"

#include <algorithm>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/input/Input.h"

namespace morvessa {

namespace {

struct Entry {
    const engine::Component* dialog;
    engine::Engine* engine;
    std::int64_t openedFrame;
};

struct Taken {
    const engine::Engine* engine = nullptr;
    std::int64_t frame = -1;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

Taken& LastTaken() {
    static Taken taken;
    return taken;
}

// Searches from the back, where the newest entry is. The pointer leads into the vector, so it must
// not be kept across Open or Close.
const Entry* TopOf(const engine::Engine& engine) {
    const auto& entries = Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->engine == &engine) return &*it;
    return nullptr;
}

}  // namespace

void DialogKeys::Open(engine::Component& dialog) {
    // Removing an earlier entry first avoids duplicates and moves a reopened dialog to the top.
    Close(dialog);
    Entries().push_back({&dialog, &dialog.engine(), dialog.engine().time().frameCount()});
}

void DialogKeys::Close(engine::Component& dialog) {
    std::erase_if(Entries(), [&](const Entry& e) { return e.dialog == &dialog; });
}

bool DialogKeys::IsTop(const engine::Component& dialog) {
    const Entry* top = TopOf(dialog.engine());
    return top && top->dialog == &dialog;
}

bool DialogKeys::Busy(engine::Engine& engine) {
    if (TopOf(engine)) return true;
    // A dialog may close on the key it took and leave the list empty; this record keeps Busy true
    // for the rest of that frame.
    const Taken& taken = LastTaken();
    return taken.engine == &engine && taken.frame == engine.time().frameCount();
}

DialogKeys::Key DialogKeys::Poll(engine::Component& dialog) {
    engine::Engine& engine = dialog.engine();
    const Entry* top = TopOf(engine);
    // A dialog opened in frame 100 gets its first possible key in frame 101.
    if (!top || top->dialog != &dialog || top->openedFrame == engine.time().frameCount()) return Key::NONE;
    auto* input = engine.GetSystem<engine::Input>();
    if (!input) return Key::NONE;
    Key key = Key::NONE;
    if (input->backPressed()) key = Key::BACK;
    else if (input->KeyDown(SDLK_RETURN) || input->KeyDown(SDLK_KP_ENTER)) key = Key::CONFIRM;
    if (key != Key::NONE) LastTaken() = {&engine, engine.time().frameCount()};
    return key;
}

}  // namespace morvessa
