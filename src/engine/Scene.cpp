/*
 * Owns a list of game objects and answers searches over it. CreateObject appends to the list,
 * MoveSubtreeTo hands objects over to another scene's list through Release, and FreeObjects
 * destroys a chosen batch. Searches walk the lists given by SearchOrder from front to back, so the
 * position in a list decides which of several matches is found first.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

// Objects still here are freed without moments (the engine delivers them
// before it drops a scene; this is only the last resort at shutdown).
Scene::~Scene() = default;

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    Scene& target = parent ? parent->scene() : *this;
    std::unique_ptr<GameObject> obj(new GameObject(target, std::move(name)));
    GameObject* raw = obj.get();
    target.objects_.push_back(std::move(obj));
    if (parent) {
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
        // The parent may already be marked for destruction; the child is then marked too, so it
        // does not outlive the parent it hangs on.
        if (parent->IsDestroyed()) raw->Destroy();
    }
    return raw;
}

std::vector<const Scene*> Scene::SearchOrder() const {
    std::vector<const Scene*> order{this};
    // The persistent scene leaves itself out here; listed twice, it would return each of its
    // matches twice.
    if (!persistent_) order.push_back(&engine_->scenes().persistentScene());
    return order;
}

bool Scene::isPersistent() const { return persistent_; }

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (const Scene* s : SearchOrder())
        for (const auto& obj : s->objects_)
            if (obj->tag == tag && obj->activeInHierarchy()) return obj.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindObjectsWithTag(const std::string& tag, bool includeInactive) const {
    std::vector<GameObject*> out;
    for (const Scene* s : SearchOrder())
        for (const auto& obj : s->objects_)
            if (obj->tag == tag && (includeInactive || obj->activeInHierarchy())) out.push_back(obj.get());
    return out;
}

GameObject* Scene::Find(const std::string& name, bool includeInactive) const {
    for (const Scene* s : SearchOrder())
        for (const auto& obj : s->objects_)
            if (obj->name == name && (includeInactive || obj->activeInHierarchy())) return obj.get();
    return nullptr;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& obj : objects_)
        if (!obj->transform_.parent()) out.push_back(obj.get());
    return out;
}

std::vector<GameObject*> Scene::allObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& obj : objects_) out.push_back(obj.get());
    return out;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* obj) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == obj; });
    // An object that is not in this list yields null and leaves the list untouched.
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    objects_.erase(it);
    return owned;
}

void Scene::MoveSubtreeTo(GameObject& obj, Scene& target) {
    if (&target == this) return;
    std::vector<GameObject*> subtree{&obj};
    // Collects the whole subtree breadth-first before anything moves. With children B and C under
    // A, and D under B, the order is A, B, C, D. The loop goes by index because the vector grows,
    // and may reallocate, while it is walked.
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (Transform* child : subtree[i]->transform_.children()) subtree.push_back(&child->gameObject());
    for (GameObject* o : subtree) {
        // Takes each object out of the scene it names as its own, which need not be this one.
        std::unique_ptr<GameObject> owned = o->scene_->Release(o);
        if (!owned) continue;
        o->scene_ = &target;
        // Appended at the end, so searches in the target meet the moved objects after those
        // already there.
        target.objects_.push_back(std::move(owned));
    }
}

void Scene::FreeObjects(const std::unordered_set<const GameObject*>& batch) {
    // Move them out first: a component destructor must not see the list mid-erase.
    std::vector<std::unique_ptr<GameObject>> dying;
    std::erase_if(objects_, [&](std::unique_ptr<GameObject>& p) {
        if (!batch.count(p.get())) return false;
        dying.push_back(std::move(p));
        return true;
    });
    // The destructors run here, when objects_ already has its final shape; the survivors have kept
    // their relative order.
    dying.clear();
}

}  // namespace engine
