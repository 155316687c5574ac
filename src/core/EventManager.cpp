#include "core/EventManager.h"

#include <spdlog/spdlog.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

namespace morvessa {

EventManager* EventManager::Find(engine::Engine& engine) {
    // A bus whose scene is being torn down is not a bus any more: caching it
    // would leave a dangling pointer once its object is freed.
    for (EventManager* bus : engine.scenes().FindObjectsOfType<EventManager>()) {
        if (!bus->gameObject()->IsDestroyed()) return bus;
    }
    return nullptr;
}

EventManager* EventManager::Instance(engine::Engine& engine) {
    // Another engine's bus is not this engine's: look again.
    if (cachedInstance_ != nullptr && &cachedInstance_->engine() != &engine) cachedInstance_ = nullptr;
    if (cachedInstance_ == nullptr) {
        cachedInstance_ = Find(engine);
        if (cachedInstance_ == nullptr) {
            spdlog::error("There needs to be one active EventManager script on a GameObject in your scene.");
        }
    }
    return cachedInstance_;
}

void EventManager::StartListening(engine::Engine& engine, std::string_view eventName, const void* owner,
                                  std::function<void()> listener) {
    EventManager* bus = Instance(engine);
    // Without a bus there is nowhere to keep the listener; Instance() has
    // already reported the broken scene, so drop it rather than crash.
    if (bus == nullptr) return;
    // operator[] creates the list on first use (Event is not movable).
    bus->eventDictionary[std::string(eventName)].Add(std::move(listener), owner);
}

void EventManager::StopListening(engine::Engine& engine, std::string_view eventName, const void* owner) {
    // No lookup (and no error) here: while a scene is torn down the bus may be
    // gone before its listeners are disabled.
    EventManager* bus =
        cachedInstance_ != nullptr && &cachedInstance_->engine() == &engine ? cachedInstance_ : Find(engine);
    if (bus == nullptr) return;
    auto it = bus->eventDictionary.find(std::string(eventName));
    if (it == bus->eventDictionary.end()) return;
    it->second.RemoveOne(owner);
}

void EventManager::TriggerEvent(engine::Engine& engine, std::string_view eventName) {
    EventManager* bus = Instance(engine);
    if (bus == nullptr) return;
    auto it = bus->eventDictionary.find(std::string(eventName));
    if (it == bus->eventDictionary.end()) return;
    it->second.Raise();
}

std::size_t EventManager::ListenerCount(std::string_view eventName) const {
    auto it = eventDictionary.find(std::string(eventName));
    return it == eventDictionary.end() ? 0 : it->second.size();
}

void EventManager::OnDestroy() {
    if (cachedInstance_ == this) cachedInstance_ = nullptr;
}

}  // namespace morvessa
