#pragma once

// A headless engine on a virtual clock with no systems and an empty scene:
// enough for pure game-logic tests. Every RunFrames(1) advances the clock
// by exactly one frame (engine::VirtualClock::kFrameMicros).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace coretest {

struct CoreHarness {
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    std::unique_ptr<engine::Engine> engine;

    explicit CoreHarness(std::optional<std::uint32_t> seed = std::nullopt) {
        engine::EngineConfig config;
        config.headless = true;
        config.clock = clock;
        config.seed = seed;
        engine = std::make_unique<engine::Engine>(config);
    }

    engine::Scene& scene() { return engine->scenes().activeScene(); }
    engine::Time& time() { return engine->time(); }
    engine::GameObject* Create(const std::string& name, engine::GameObject* parent = nullptr) {
        return scene().CreateObject(name, parent);
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame();
    }
};

// Fixture form: TEST_F(SomeTest, ...) with `class SomeTest : public coretest::CoreTest {}`.
// The engine is shut down in TearDown, while members of the derived fixture
// (logs, counters the components write to) are still alive.
class CoreTest : public ::testing::Test, public CoreHarness {
protected:
    void TearDown() override { engine.reset(); }
};

}  // namespace coretest
