#pragma once

// Runs the game services with the engine's frames: each frame delivers the
// answers of the game's web requests and sends the cloud save whose turn has
// come.
//
// On a virtual clock (headless runs) the frame also waits for every request
// in flight, so virtual time never outruns a real reply: a run with a server
// sees the answers at the same frames on every run. Each request ends by its
// own time-out, so the wait is bounded.

#include <memory>

#include "engine/EngineSystem.h"

namespace morvessa {

class WebRequest;

class GameServicesSystem : public engine::EngineSystem {
public:
    // `http`: the web requests the game sends (shared with the server time).
    explicit GameServicesSystem(std::shared_ptr<WebRequest> http);

    void EndFrame(engine::Engine& engine) override;

    // Until nothing is in flight or waiting its turn to be sent: polls the
    // requests and, on a virtual clock, runs frames so a waiting save gets
    // its turn. For the end of a headless run. Bounded by `maxFrames`.
    void Drain(engine::Engine& engine, int maxFrames);

    // Blocks (real time) until the requests in flight have been answered and
    // delivered, including those their answers start.
    void WaitForReplies();

private:
    std::shared_ptr<WebRequest> http_;
};

}  // namespace morvessa
