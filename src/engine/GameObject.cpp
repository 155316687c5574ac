/*
 * Drives the life of a scene object's components: when they wake, turn on, turn off and get queued
 * for freeing. Attaching and activity changes share two flags: awoken_ limits Awake to one run,
 * and live_ keeps OnEnable and OnDisable alternating. Activity changes and destruction both spread
 * down the transform tree, but destruction only marks and queues objects here.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name_) : name(std::move(name_)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() {
    // Last added first, like a stack of behaviours built on each other.
    while (!components_.empty()) components_.pop_back();
}

Engine& GameObject::engine() const { return scene_->engine(); }

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivity();
}

void GameObject::RefreshActivity() {
    const bool active = activeInHierarchy();
    Routines& routines = engine().routines();
    // Index walk: a moment may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Adding a component may reallocate the vector, so keep the raw pointer, which stays
        // valid, rather than a reference to the slot.
        Component* c = components_[i].get();
        if (active && !pendingDestroy_) {
            if (!c->awoken_) {
                c->awoken_ = true;
                Component::Guarded(*c, "Awake", [&] { c->Awake(); });
            }
            // Awake may have disabled it, deactivated or destroyed the object.
            if (c->enabled_ && !c->live_ && !pendingDestroy_ && activeInHierarchy()) {
                // Set before the call, so an OnEnable that deactivates the object still gets its
                // OnDisable.
                c->live_ = true;
                Component::Guarded(*c, "OnEnable", [&] { c->OnEnable(); });
            }
        } else {
            routines.StopOwnedBy(c);
            // An object pending destruction but still active loses its routines here, yet stays
            // live_ and gets no OnDisable from this pass.
            if (c->live_ && !active) {
                c->live_ = false;
                Component::Guarded(*c, "OnDisable", [&] { c->OnDisable(); });
            }
        }
    }
    // Copy: a moment may reparent children.
    const std::vector<Transform*> children = transform_.children();
    for (Transform* child : children)
        if (child->parent() == &transform_) child->gameObject().RefreshActivity();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    if (c->HearsContacts()) ++contactHearers_;
    components_.push_back(std::move(component));
    engine().RegisterComponent(c);
    if (pendingDestroy_ || !activeInHierarchy()) return;  // wakes when activated
    // Set before Awake runs: if Awake toggles the object's activity, the nested RefreshActivity
    // must not wake this component again.
    c->awoken_ = true;
    Component::Guarded(*c, "Awake", [&] { c->Awake(); });
    // Awake may already have led to OnEnable through such a nested refresh, hence the live_ check.
    if (c->enabled_ && !c->live_ && !pendingDestroy_ && activeInHierarchy()) {
        c->live_ = true;
        Component::Guarded(*c, "OnEnable", [&] { c->OnEnable(); });
    }
}

void GameObject::Destroy() {
    if (!pendingDestroy_) engine().ScheduleDestroy(this);
}

void GameObject::MarkDestroyed() {
    // An object already marked has had its children at that time marked too, so stopping here
    // keeps it from being queued twice.
    if (pendingDestroy_) return;
    pendingDestroy_ = true;
    Routines& routines = engine().routines();
    for (auto& c : components_) routines.StopOwnedBy(c.get());
    engine().destroyQueue_.push_back(this);
    for (Transform* child : transform_.children()) child->gameObject().MarkDestroyed();
}

void Destroy(GameObject* obj) {
    if (obj) obj->Destroy();
}

}  // namespace engine
