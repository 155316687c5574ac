#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Event.h"
#include "engine/Scene.h"

namespace engine {

class Engine;

// Scenes by name. The game registers a builder per scene name; LoadScene
// takes effect at the end of the frame (after deferred destruction): the
// old scene's objects get OnDisable/OnDestroy, the new scene is built, then
// onSceneLoaded is raised. The new objects get Start in the next frame.
//
// DontDestroyOnLoad objects live in a separate persistent scene that is
// never unloaded and is searched by every Find*.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    static constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";

    explicit SceneManager(Engine& engine);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Replaces an earlier builder of the same name.
    void Register(std::string name, Builder build);
    bool IsRegistered(const std::string& name) const;

    // Queues a change for the end of the frame; the last request of a frame
    // wins. Returns false (and changes nothing) for an unknown name.
    bool LoadScene(const std::string& name);
    bool loadPending() const { return pending_.has_value(); }
    const std::optional<std::string>& pendingScene() const { return pending_; }

    Scene& activeScene() { return *active_; }
    const Scene& activeScene() const { return *active_; }
    Scene& persistentScene() { return *persistent_; }

    // Moves the object (detached from its parent, world pose kept) with its
    // children into the persistent scene. Null is ignored.
    void DontDestroyOnLoad(GameObject* obj);

    // Same as activeScene().Find*: the active scene, then the persistent one.
    GameObject* FindWithTag(const std::string& tag) const { return active_->FindWithTag(tag); }
    std::vector<GameObject*> FindObjectsWithTag(const std::string& tag, bool includeInactive = false) const {
        return active_->FindObjectsWithTag(tag, includeInactive);
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        return active_->FindObjectOfType<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        return active_->FindObjectsOfType<T>(includeInactive);
    }

    // Raised with the scene's name after its builder ran.
    Event<const std::string&> onSceneLoaded;

private:
    friend class Engine;

    // Frame step 7 (Engine calls it).
    void ApplyPendingLoad();

    Engine& engine_;
    std::map<std::string, Builder> builders_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::optional<std::string> pending_;
};

}  // namespace engine
