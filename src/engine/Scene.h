#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class Engine;

// A set of objects loaded together. Owns its objects (freed at the end of
// the frame they were destroyed in, or when the scene is unloaded).
//
// The Find* calls search this scene and the persistent scene of
// DontDestroyOnLoad objects, in that order, each in creation order. They see
// objects pending destruction (check IsDestroyed()) until the end of the
// frame. "Active" means active in the hierarchy.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    // The new object is active, at the origin, under `parent` when given
    // (then in the parent's scene, whatever scene this is).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);

    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindObjectsWithTag(const std::string& tag, bool includeInactive = false) const;
    // First object with this name (root or not).
    GameObject* Find(const std::string& name, bool includeInactive = false) const;

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const Scene* s : SearchOrder())
            for (const auto& obj : s->objects_) {
                if (!includeInactive && !obj->activeInHierarchy()) continue;
                for (const auto& c : obj->components())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            }
        return out;
    }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const Scene* s : SearchOrder())
            for (const auto& obj : s->objects_) {
                if (!includeInactive && !obj->activeInHierarchy()) continue;
                for (const auto& c : obj->components())
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
            }
        return nullptr;
    }

    // Objects of this scene only.
    std::vector<GameObject*> rootObjects() const;
    std::vector<GameObject*> allObjects() const;
    std::size_t objectCount() const { return objects_.size(); }
    bool isPersistent() const;

private:
    friend class Engine;
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;

    // This scene, then the persistent one (when it is another scene).
    std::vector<const Scene*> SearchOrder() const;
    // Moves `obj` and its subtree into `target` (ownership of the objects).
    void MoveSubtreeTo(GameObject& obj, Scene& target);
    std::unique_ptr<GameObject> Release(GameObject* obj);
    // Frees the objects of `batch` that belong to this scene.
    void FreeObjects(const std::unordered_set<const GameObject*>& batch);

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    bool persistent_ = false;
};

}  // namespace engine
