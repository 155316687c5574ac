/*
 * Keeps a list of callables that are stepped over many frames until they report done, throw or are
 * stopped. RunPerFrame and RunPhysics both go through RunWhere, which walks the list and asks a
 * small callback whether an entry's time domain is due and with what delta. Stopping only clears
 * an entry's alive flag and sets dirty_; Compact erases the dead entries later, and only while
 * running_ is 0.
 */
#include "engine/Routines.h"

#include <exception>

#include <spdlog/spdlog.h>

namespace engine {

RoutineHandle Routines::Start(Component* owner, RoutineStep step, TimeDomain domain, std::int64_t currentFrame) {
    if (!step) return {};
    auto entry = std::make_unique<Entry>();
    // Ids count up from 1, so 0 stays free for the empty handle that a null step returns.
    entry->id = ++lastId_;
    entry->owner = owner;
    entry->step = std::move(step);
    entry->domain = domain;
    entry->startFrame = currentFrame;
    entries_.push_back(std::move(entry));
    return RoutineHandle{lastId_};
}

bool Routines::Stop(RoutineHandle handle) {
    if (!handle) return false;
    for (auto& e : entries_) {
        if (e->id == handle.id && e->alive) {
            e->alive = false;
            dirty_ = true;
            // Inside a step this erases nothing yet: the dead entry stays listed, and a second
            // Stop with its handle returns false.
            Compact();
            return true;
        }
    }
    return false;
}

void Routines::StopOwnedBy(const Component* owner) {
    if (!owner) return;
    for (auto& e : entries_) {
        if (e->alive && e->owner == owner) {
            e->alive = false;
            dirty_ = true;
        }
    }
    Compact();
}

bool Routines::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    for (const auto& e : entries_)
        if (e->id == handle.id) return e->alive;
    return false;
}

std::size_t Routines::runningCount() const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (e->alive) ++n;
    return n;
}

template <class DtFor>
void Routines::RunWhere(DtFor dtFor, std::int64_t currentFrame) {
    ++running_;
    // Index walk over the entries present now: routines started by a step are
    // appended and wait for a later frame anyway.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();
        // A routine started in frame 5 is skipped while currentFrame is 5 and first steps at 6.
        // One stopped earlier in this same walk is skipped as well.
        if (!e->alive || e->startFrame >= currentFrame) continue;
        float dt = 0.f;
        if (!dtFor(e->domain, dt)) continue;
        // Stays true when the step throws, so a failing routine ends instead of throwing again in
        // the next frame.
        bool done = true;
        try {
            done = e->step(dt);
        } catch (const std::exception& ex) {
            spdlog::error("routine {} failed and was stopped: {}", e->id, ex.what());
        } catch (...) {
            spdlog::error("routine {} failed and was stopped", e->id);
        }
        if (done && e->alive) {
            e->alive = false;
            dirty_ = true;
        }
    }
    // With nested runs only the outermost brings this back to 0. Erasing any sooner would shift
    // the indices under the outer walk.
    --running_;
    Compact();
}

void Routines::RunPerFrame(float gameDt, float realDt, std::int64_t currentFrame) {
    RunWhere(
        [&](TimeDomain d, float& dt) {
            if (d == TimeDomain::Game) dt = gameDt;
            else if (d == TimeDomain::Real) dt = realDt;
            else return false;
            return true;
        },
        currentFrame);
}

void Routines::RunPhysics(float dt, std::int64_t currentFrame) {
    RunWhere(
        [&](TimeDomain d, float& out) {
            out = dt;
            return d == TimeDomain::Physics;
        },
        currentFrame);
}

void Routines::Clear() {
    for (auto& e : entries_) e->alive = false;
    dirty_ = true;
    Compact();
}

void Routines::Compact() {
    // Entries are freed only when no step is running, so a step that stops
    // itself (or is stopped by what it calls) finishes on a live callable.
    if (running_ > 0 || !dirty_) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->alive; });
    dirty_ = false;
}

}  // namespace engine
