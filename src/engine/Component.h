#pragma once

#include <exception>
#include <functional>
#include <type_traits>

#include "engine/Routines.h"

namespace engine {

class Collider2D;
struct Collision2D;
class Engine;
class GameObject;
class Time;
class Transform;

// Behaviour attached to a GameObject. Every moment is a no-op by default;
// override the ones you need. The order is written down in
// docs/architecture.md; in short, per component:
//   Awake        once, when added to an active object, or when its object
//                first becomes active in the hierarchy;
//   OnEnable     right after Awake, and whenever it becomes enabled and its
//                object active in the hierarchy again;
//   Start        once, in the first frame's update phase after it was first
//                enabled, before its first Update;
//   Update       every frame; FixedUpdate every physics step;
//   OnDisable    whenever it stops being enabled-and-active (also before
//                OnDestroy and on scene unload);
//   OnDestroy    once, at the end of the frame in which its object was
//                destroyed (only if Awake ran).
// Objects pending destruction get no more Update/FixedUpdate/contacts.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    // Physics delivers these after the world step (never inside it).
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    // Whether the four calls above can do anything: a component that never
    // overrides them says no, and physics skips building what they would hear.
    virtual bool HearsContacts() const { return true; }
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Null only before the component is attached (inside its constructor).
    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    Engine& engine() const;
    Time& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;

    // Routines owned by this component (rules in Routines.h). Refused (an
    // empty handle) while the object is inactive or being destroyed.
    RoutineHandle StartRoutine(RoutineStep step, TimeDomain domain = TimeDomain::Game);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;
    // Runs `action` once `seconds` of the domain's time have passed since the
    // call (compared in exact microseconds; at least one frame later).
    RoutineHandle Delay(float seconds, std::function<void()> action, TimeDomain domain = TimeDomain::Game);

    // Runs one call of the engine into game code (a moment, a pointer or UI
    // handler, a draw): a throw is logged, naming the callee's object when it
    // is a component, and the frame goes on.
    template <class T, class F>
    static void Guarded(T& callee, const char* moment, F&& call) noexcept {
        try {
            call();
        } catch (const std::exception& e) {
            LogFailure(AsComponent(callee), moment, e.what());
        } catch (...) {
            LogFailure(AsComponent(callee), moment, "unknown exception");
        }
    }

private:
    friend class GameObject;
    friend class Engine;
    friend class Routines;

    template <class T>
    static const Component* AsComponent(const T& callee) noexcept {
        if constexpr (std::is_base_of_v<Component, T>) return &callee;
        else if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const Component*>(&callee);
        else return nullptr;
    }
    static void LogFailure(const Component* c, const char* moment, const char* what) noexcept;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered and OnDisable not yet
};

}  // namespace engine
