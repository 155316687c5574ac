#pragma once

namespace engine {

class Engine;
class GameObject;

// A subsystem plugged into the engine's frame (physics, input, rendering,
// audio). Every hook is optional; see docs/architecture.md for when each runs.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    // Frame step 1, before any component runs (input polling).
    virtual void BeginFrame(Engine&) {}
    // Inside each physics step, after FixedUpdate and physics routines.
    virtual void FixedStep(Engine&, float /*dt*/) {}
    // Right after FixedStep of every system (contact delivery).
    virtual void AfterFixedStep(Engine&) {}
    // Frame step 5, after the frame's routines.
    virtual void EndFrame(Engine&) {}
    // Frame step 5, after every system's EndFrame.
    virtual void Render(Engine&) {}
    // During deferred destruction, after the object's OnDisable/OnDestroy ran
    // and before it is freed.
    virtual void OnObjectDestroyed(GameObject&) {}
    // Engine::SetPaused, after the components were told.
    virtual void OnApplicationPause(Engine&, bool /*paused*/) {}
};

}  // namespace engine
