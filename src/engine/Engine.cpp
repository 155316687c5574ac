#include "engine/Engine.h"

#include <chrono>
#include <thread>
#include <unordered_set>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

std::shared_ptr<Clock> ChooseClock(const EngineConfig& config) {
    if (config.clock) return config.clock;
    if (config.headless) return std::make_shared<VirtualClock>();
    return std::make_shared<RealClock>();
}

constexpr std::int64_t kPacedFrameMicros = 16667;  // 60 fps

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), clock_(ChooseClock(config_)), time_(clock_) {
    config_.clock = clock_;
    scenes_ = std::make_unique<SceneManager>(*this);
    capTo60_ = !clock_->IsVirtual();
}

Engine::~Engine() {
    shuttingDown_ = true;
    while (scenes_->activeScene().objectCount() > 0) DestroyAllIn(scenes_->activeScene());
    while (scenes_->persistentScene().objectCount() > 0) DestroyAllIn(scenes_->persistentScene());
    routines_.Clear();
    scenes_.reset();
    while (!systems_.empty()) systems_.pop_back();  // last added first
}

void Engine::RegisterComponent(Component* component) {
    components_.push_back(component);
    ++componentsAttached_;
    if (auto* camera = dynamic_cast<Camera*>(component)) cameras_.push_back(camera);
    if (auto* renderable = dynamic_cast<Renderable*>(component)) renderables_.push_back(renderable);
    if (auto* canvas = dynamic_cast<Canvas*>(component)) canvases_.push_back(canvas);
}

void Engine::ScheduleDestroy(GameObject* obj) { obj->MarkDestroyed(); }

// ---------------------------------------------------------------------------
// The frame. Each numbered step is one phase of docs/architecture.md.
void Engine::RunFrame() {
    if (inFrame_) return;  // a component asking for a frame inside a frame
    inFrame_ = true;
    if (auto* virtualClock = dynamic_cast<VirtualClock*>(clock_.get())) virtualClock->AdvanceFrame();
    const std::int64_t gameMicros = time_.BeginFrame();
    const std::int64_t frame = currentFrame();

    // 1. Input and other frame-start work of the systems.
    for (std::size_t i = 0, n = systems_.size(); i < n; ++i) systems_[i]->BeginFrame(*this);

    // 2. Start for components that have not started, then Update.
    StartAndUpdate();

    // 3. Physics steps owed by the accumulator.
    PhysicsSteps(gameMicros);

    // 4. Game and real-time routines.
    routines_.RunPerFrame(time_.deltaTime(), time_.unscaledDeltaTime(), frame);

    // 5. Late work and drawing.
    for (std::size_t i = 0, n = systems_.size(); i < n; ++i) systems_[i]->EndFrame(*this);
    for (std::size_t i = 0, n = systems_.size(); i < n; ++i) systems_[i]->Render(*this);

    // 6. Deferred destruction.
    FlushDestroyed();

    // 7. Pending scene change; objects destroyed while building go at once.
    scenes_->ApplyPendingLoad();
    FlushDestroyed();

    inFrame_ = false;
}

void Engine::StartAndUpdate() {
    // Start: the size is re-read, so objects created by a Start also start
    // (and update) this frame.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ || !c->live_ || c->gameObject_->pendingDestroy_) continue;
        c->started_ = true;
        Component::Guarded(*c, "Start", [&] { c->Start(); });
    }
    // Update: components attached from here on wait for the next frame.
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (!c->started_ || !c->live_ || c->gameObject_->pendingDestroy_) continue;
        Component::Guarded(*c, "Update", [&] { c->Update(); });
    }
}

void Engine::PhysicsSteps(std::int64_t gameMicros) {
    // Game time (already clamped to 0.25 s real and scaled) fills the
    // accumulator; every whole 0.02 s is one step. Scale 0 adds nothing, so
    // no step runs; the remainder carries over to the next frame.
    accumulatorMicros_ += gameMicros;
    const float dt = time_.fixedDeltaTime();
    const std::int64_t frame = currentFrame();
    while (accumulatorMicros_ >= Time::kFixedStepMicros) {
        accumulatorMicros_ -= Time::kFixedStepMicros;
        ++physicsSteps_;
        time_.inFixedStep_ = true;
        for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
            Component* c = components_[i];
            if (!c->started_ || !c->live_ || c->gameObject_->pendingDestroy_) continue;
            Component::Guarded(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
        }
        routines_.RunPhysics(dt, frame);
        for (std::size_t i = 0, n = systems_.size(); i < n; ++i) systems_[i]->FixedStep(*this, dt);
        for (std::size_t i = 0, n = systems_.size(); i < n; ++i) systems_[i]->AfterFixedStep(*this);
        time_.inFixedStep_ = false;
    }
}

void Engine::FlushDestroyed() {
    while (!destroyQueue_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(destroyQueue_);
        DeliverDestruction(batch);
    }
}

void Engine::DeliverDestruction(const std::vector<GameObject*>& batch) {
    // Moments first, for the whole batch, while every object of it is intact.
    for (GameObject* obj : batch) {
        for (std::size_t i = 0; i < obj->components_.size(); ++i) {
            Component* c = obj->components_[i].get();
            if (c->live_) {
                c->live_ = false;
                Component::Guarded(*c, "OnDisable", [&] { c->OnDisable(); });
            }
        }
        for (std::size_t i = 0; i < obj->components_.size(); ++i) {
            Component* c = obj->components_[i].get();
            routines_.StopOwnedBy(c);
            if (c->awoken_) Component::Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    for (GameObject* obj : batch)
        for (std::size_t i = 0, n = systems_.size(); i < n; ++i) systems_[i]->OnObjectDestroyed(*obj);

    std::unordered_set<const GameObject*> dying(batch.begin(), batch.end());
    std::unordered_set<const Component*> dyingComponents;
    for (GameObject* obj : batch) {
        Transform& t = obj->transform_;
        if (t.parent_ && !dying.count(&t.parent_->gameObject())) std::erase(t.parent_->children_, &t);
        // A child attached during the moments above: cut it loose and let the
        // next round destroy it, so it never points at a freed parent.
        for (Transform* child : std::vector<Transform*>(t.children_)) {
            if (dying.count(&child->gameObject())) continue;
            child->parent_ = nullptr;
            child->gameObject().MarkDestroyed();
        }
        for (auto& c : obj->components_) {
            routines_.StopOwnedBy(c.get());
            dyingComponents.insert(c.get());
        }
    }
    const auto dyingOne = [&](const Component* c) { return dyingComponents.count(c) > 0; };
    std::erase_if(components_, dyingOne);
    std::erase_if(cameras_, dyingOne);
    std::erase_if(renderables_, dyingOne);
    std::erase_if(canvases_, dyingOne);

    std::unordered_set<Scene*> scenes;
    for (GameObject* obj : batch) scenes.insert(obj->scene_);
    for (Scene* s : scenes) s->FreeObjects(dying);
    objectsFreed_ += batch.size();  // counted once they are gone
}

void Engine::DestroyAllIn(Scene& scene) {
    for (GameObject* obj : scene.rootObjects()) obj->Destroy();
    // Non-root objects can be left only when a root was pending already.
    for (GameObject* obj : scene.allObjects()) obj->Destroy();
    FlushDestroyed();
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (!c->live_) continue;
        Component::Guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
    for (std::size_t i = 0, n = systems_.size(); i < n; ++i) systems_[i]->OnApplicationPause(*this, paused);
    if (!paused) {
        time_.ResetFrameClock();
        nextFrameDeadline_ = 0;
    }
}

void Engine::Run() {
    while (!quitRequested_) {
        if (paused_ && !clock_->IsVirtual()) {
            // Away (minimized, in the background, focus elsewhere): nothing
            // is simulated or drawn; only the systems' input step runs, to
            // hear the way back. Resuming resets the frame clock.
            for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame(*this);
            std::this_thread::sleep_for(std::chrono::microseconds(kPacedFrameMicros));
            continue;
        }
        RunFrame();
        PaceFrame();
    }
}

void Engine::PaceFrame() {
    if (clock_->IsVirtual() || !capTo60_) return;
    const std::int64_t now = clock_->MonotonicMicros();
    if (nextFrameDeadline_ == 0 || now - nextFrameDeadline_ > 100000) nextFrameDeadline_ = now;  // fell behind: no burst
    nextFrameDeadline_ += kPacedFrameMicros;
    if (nextFrameDeadline_ > now) std::this_thread::sleep_for(std::chrono::microseconds(nextFrameDeadline_ - now));
}

}  // namespace engine
