#pragma once

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

namespace engine {

// "The first instance is kept": call from Awake with the class's static slot.
//   void Awake() override { if (!ClaimInstance(this, instance)) return; ... }
//   void OnDestroy() override { ReleaseInstance(this, instance); }
// The first caller takes the slot and its object survives scene changes;
// any later caller destroys its own object (end of frame) and returns false.
// A slot still pointing to an instance whose object is being destroyed is
// treated as empty, so a replacement can claim it in the same frame.
template <class T>
bool ClaimInstance(T* self, T*& slot) {
    if (slot == self) return true;
    if (slot && slot->gameObject() && !slot->gameObject()->IsDestroyed()) {
        self->gameObject()->Destroy();
        return false;
    }
    slot = self;
    self->engine().scenes().DontDestroyOnLoad(self->gameObject());
    return true;
}

// Clears the slot when it still points to `self`.
template <class T>
void ReleaseInstance(T* self, T*& slot) {
    if (slot == self) slot = nullptr;
}

}  // namespace engine
