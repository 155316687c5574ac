#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/EngineSystem.h"
#include "engine/Random.h"
#include "engine/Routines.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

namespace engine {

class Audio;
class Camera;
class Canvas;
class Component;
class GameObject;
class Input;
class PhysicsWorld;
class Platform;
class Renderable;
class Renderer;

struct EngineConfig {
    bool headless = true;
    // Null: a VirtualClock when headless, a RealClock otherwise.
    std::shared_ptr<Clock> clock;
    int windowWidth = 540;
    int windowHeight = 960;
    std::string dataDir;
    std::string assetDir;
    std::optional<std::uint32_t> seed;  // seeds random(); unset: the device's entropy
};

// The frame loop and owner of the scenes, the time and the plugged-in
// systems. The frame order is documented in docs/architecture.md and
// implemented, in that order, by RunFrame.
//
// Window and headless runs share RunFrame; only the pacing differs: on a
// virtual clock RunFrame advances the clock by one frame itself and Run
// never sleeps; on a real clock Run sleeps to 60 fps when frame pacing is on
// (the renderer turns it off when it has vsync).
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SceneManager& scenes() { return *scenes_; }
    Routines& routines() { return routines_; }
    // The one random source this engine's game draws from, seeded from the
    // config: a seeded run draws the same numbers in the same order.
    Random& random() { return random_; }

    // Components of this engine the renderer and the UI look up by kind, in
    // attachment order, pending destruction included (callers filter by
    // isActiveAndEnabled()). Filled on attach, emptied when the object is freed.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderable*>& renderables() const { return renderables_; }
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    // --- systems ------------------------------------------------------------
    // Systems run in the order they were added. Returns the added system.
    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems_.push_back(std::move(system));
        return raw;
    }
    // First system of type T (or derived), null when none.
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }

    // Shortcuts; the type is completed where they are called. physics() and
    // input() throw std::logic_error when that system was not added;
    // renderer() and audio() are null then (headless tests without them).
    template <class T = PhysicsWorld>
    T& physics() const { return Require<T>("physics"); }
    template <class T = Input>
    T& input() const { return Require<T>("input"); }
    template <class T = Renderer>
    T* renderer() const { return GetSystem<T>(); }
    template <class T = Audio>
    T* audio() const { return GetSystem<T>(); }

    // Device services (data folder, settings, links); null until set.
    Platform* platform() const { return platform_.get(); }
    void SetPlatform(std::shared_ptr<Platform> platform) { platform_ = std::move(platform); }

    // --- the loop -------------------------------------------------------------
    void RunFrame();
    // Runs frames until Quit.
    void Run();
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool inFrame() const { return inFrame_; }

    // Real clock only: sleep so frames start at most 60 times a second.
    void SetFramePacing(bool capTo60) { capTo60_ = capTo60; }
    bool framePacing() const { return capTo60_; }

    // App sent to background (true) or back (false): every component's
    // OnApplicationPause, then every system's. Coming back resets the frame
    // clock so the time spent away is not simulated.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

    // Physics steps run since the engine started.
    std::int64_t physicsStepCount() const { return physicsSteps_; }
    // Live components (including ones of objects pending destruction).
    std::size_t componentCount() const { return components_.size(); }
    // Counts that only grow: components attached, objects freed. While both
    // stand still the set of components is the same, so an answer that
    // depends only on it (a search by type) can be kept.
    std::uint64_t componentsAttached() const { return componentsAttached_; }
    std::uint64_t objectsFreed() const { return objectsFreed_; }

private:
    friend class Component;
    friend class GameObject;
    friend class Scene;
    friend class SceneManager;

    template <class T>
    T& Require(const char* what) const {
        if (T* t = GetSystem<T>()) return *t;
        throw std::logic_error(std::string("engine has no ") + what + " system");
    }

    // --- used by objects and components -----------------------------------------
    void RegisterComponent(Component* component);
    void ScheduleDestroy(GameObject* obj);
    std::int64_t currentFrame() const { return time_.frameCount(); }

    // --- frame phases --------------------------------------------------------------
    void StartAndUpdate();
    void PhysicsSteps(std::int64_t gameMicros);
    void FlushDestroyed();
    // Destroys every object of `scene` now, with OnDisable/OnDestroy.
    void DestroyAllIn(Scene& scene);
    void DeliverDestruction(const std::vector<GameObject*>& batch);
    void PaceFrame();

    EngineConfig config_;
    Random random_;
    std::shared_ptr<Clock> clock_;
    Time time_;
    Routines routines_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unique_ptr<SceneManager> scenes_;
    std::shared_ptr<Platform> platform_;

    // Every attached component in attachment order. Walked by index; removal
    // happens only in FlushDestroyed (see docs/architecture.md).
    std::vector<Component*> components_;
    std::uint64_t componentsAttached_ = 0;
    std::uint64_t objectsFreed_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<Renderable*> renderables_;
    std::vector<Canvas*> canvases_;
    std::vector<GameObject*> destroyQueue_;
    std::int64_t accumulatorMicros_ = 0;
    std::int64_t physicsSteps_ = 0;
    std::int64_t nextFrameDeadline_ = 0;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    bool capTo60_ = false;
    bool paused_ = false;
    bool shuttingDown_ = false;
};

}  // namespace engine
