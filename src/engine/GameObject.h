#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Engine;
class Scene;

// A thing in a scene: a name, a tag, a physics layer, a transform and a list
// of components. Created only by Scene::CreateObject (or templates) and owned
// by its scene; freed at the end of the frame it was destroyed in.
class GameObject {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // physics layer 0..31

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // --- activity ---------------------------------------------------------
    // Deactivating disables (OnDisable) the components of this object and of
    // its children that were running and stops their routines; activating
    // again re-enables them (Awake first for ones that never woke).
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    // --- destruction ------------------------------------------------------
    // Deferred to the end of the frame, children included. Routines of the
    // components stop at once; the object stays valid and findable until then.
    void Destroy();
    bool IsDestroyed() const { return pendingDestroy_; }

    // --- components -------------------------------------------------------
    // Attaches a new component; its Awake/OnEnable run before this returns
    // when the object is active in the hierarchy.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    // Depth-first from this object; inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

    // This object, then its parents up to the root.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().template GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // How many of them hear contacts (HearsContacts): physics skips an
    // object with none without looking at its components.
    int contactHearers() const { return contactHearers_; }

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;

    GameObject(Scene& scene, std::string name);

    void Attach(std::unique_ptr<Component> component);
    // Brings components in line with activeInHierarchy after it may have
    // changed for this object and its subtree.
    void RefreshActivity();
    void MarkDestroyed();

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().template CollectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int contactHearers_ = 0;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
};

// Same as obj->Destroy(); null is ignored.
void Destroy(GameObject* obj);

}  // namespace engine

// Nearly every user of an object also reaches its scene
// (obj->scene().CreateObject(...)); Scene.h includes this file first, so
// including it here after GameObject is complete is safe in either order.
#include "engine/Scene.h"
