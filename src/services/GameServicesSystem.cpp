/*
 * Pumps web requests and MyGameServices once a frame on a real clock, and on a virtual clock first
 * blocks until neither has a request in flight. A reply may start further requests, so the wait
 * counts again after each pump.
 */
#include "services/GameServicesSystem.h"

#include <chrono>
#include <thread>

#include "core/WebRequest.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "services/MyGameServices.h"

namespace morvessa {

GameServicesSystem::GameServicesSystem(std::shared_ptr<WebRequest> http) : http_(std::move(http)) {}

void GameServicesSystem::WaitForReplies() {
    auto inFlight = [this] { return (http_ && http_->pending() > 0) || MyGameServices::PendingRequests() > 0; };
    while (inFlight()) {
        if (http_) http_->Poll();
        MyGameServices::Tick();
        if (inFlight()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void GameServicesSystem::EndFrame(engine::Engine& engine) {
    if (engine.time().clock().IsVirtual()) WaitForReplies();
    if (http_) http_->Poll();
    MyGameServices::Tick();
}

void GameServicesSystem::Drain(engine::Engine& engine, int maxFrames) {
    WaitForReplies();
    // Stops at maxFrames even if a save still waits; the wait after it collects replies to
    // requests these frames started.
    for (int i = 0; i < maxFrames && MyGameServices::SaveWaiting(); ++i) engine.RunFrame();
    WaitForReplies();
}

}  // namespace morvessa
