/*
 * Holds one persistent scene and one replaceable active scene, and swaps the active one by name.
 * LoadScene only records a request; ApplyPendingLoad later empties the old scene, installs a new
 * one, runs its builder and raises onSceneLoaded.
 */
#include "engine/SceneManager.h"

#include <spdlog/spdlog.h>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace engine {

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      persistent_(std::make_unique<Scene>(engine, kPersistentSceneName)),
      active_(std::make_unique<Scene>(engine, "")) {
    persistent_->persistent_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(std::string name, Builder build) { builders_[std::move(name)] = std::move(build); }

bool SceneManager::IsRegistered(const std::string& name) const { return builders_.count(name) > 0; }

bool SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        spdlog::error("LoadScene: no scene named '{}' is registered", name);
        return false;
    }
    pending_ = name;
    return true;
}

void SceneManager::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // Detaching comes first because MoveSubtreeTo takes only the object and what is below it; a
    // parent would stay behind in the old scene.
    if (obj->transform().parent()) obj->transform().SetParent(nullptr, true);
    if (&obj->scene() != persistent_.get()) obj->scene().MoveSubtreeTo(*obj, *persistent_);
}

void SceneManager::ApplyPendingLoad() {
    if (!pending_) return;
    const std::string name = *pending_;
    // Cleared before any callback runs, so a LoadScene made while unloading, building or in
    // onSceneLoaded is kept for the next call.
    pending_.reset();

    // OnDestroy of an old object may create objects in the old scene; keep
    // unloading until it is really empty so nothing outlives its scene.
    while (active_->objectCount() > 0) engine_.DestroyAllIn(*active_);

    // Installed before the builder runs, so activeScene() already gives the new scene there. If
    // the builder throws, what it had built stays and onSceneLoaded is still raised.
    active_ = std::make_unique<Scene>(engine_, name);
    auto it = builders_.find(name);
    if (it != builders_.end() && it->second) {
        try {
            it->second(*active_);
        } catch (const std::exception& e) {
            spdlog::error("building scene '{}' failed: {}", name, e.what());
        } catch (...) {
            spdlog::error("building scene '{}' failed: unknown exception", name);
        }
    }
    Component::Guarded(*this, "onSceneLoaded", [&] { onSceneLoaded.Raise(name); });
}

}  // namespace engine
