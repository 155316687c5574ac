/*
 * Gives the ball tests a common fixture that builds a fresh engine before each test and drops it
 * afterwards. A test places balls through the real templates, then moves time on by running frames
 * itself, so nothing happens between two checks unless the test asks for it. The systems and the
 * level are held as plain pointers into the engine, which owns them, so they are valid from SetUp
 * until TearDown resets it.
 */
#pragma once

// A headless level-like scene for ball tests: virtual clock, physics without
// gravity (balls stay where they are put unless told otherwise), the game's
// templates and layers, the scene bus and the ball registry.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "play/balls/BallComponents.h"
#include "play/balls/BallController.h"
#include "play/balls/BallManager.h"
#include "play/balls/GameLayers.h"
#include "content/GameSprites.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "core/EventManager.h"
#include "core/MyTags.h"

namespace balltest {

inline morvessa::GiftData ScoreGift(morvessa::BallColor color) {
    morvessa::GiftData gift;
    gift.type = morvessa::GiftType::SCORE;
    gift.color = color;
    return gift;
}

class BallTest : public ::testing::Test {
protected:
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    std::unique_ptr<engine::Engine> engine;
    engine::PhysicsWorld* physics = nullptr;
    engine::Templates* templates = nullptr;
    engine::GameObject* level = nullptr;

    // Order matters here: the clock goes into the config before the engine is built, and the
    // component types are registered before a test instantiates a template that uses them. The
    // fixed seed makes the engine's random choices repeat from run to run.
    void SetUp() override {
        morvessa::RegisterGameSprites();
        engine::EngineConfig config;
        config.headless = true;
        config.clock = clock;
        config.seed = 1234u;
        engine = std::make_unique<engine::Engine>(config);
        physics = engine->AddSystem(std::make_unique<engine::PhysicsWorld>(engine::Vec2{0.f, 0.f}));
        morvessa::DefineGameLayers(physics->layers());
        templates = engine->AddSystem(std::make_unique<engine::Templates>(MORVESSA_TEST_DIR "/../assets"));
        templates->SetLayerResolver(morvessa::GameLayerIndex);
        engine::RegisterEngineComponents(templates->registry());
        morvessa::RegisterBallComponents(templates->registry());
        level = scene().CreateObject("Level");
        level->AddComponent<morvessa::EventManager>();
        level->AddComponent<morvessa::BallManager>();
    }

    void TearDown() override { engine.reset(); }

    engine::Scene& scene() { return engine->scenes().activeScene(); }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame();
    }
    // Frames until at least `seconds` of game time have passed.
    void RunSeconds(double seconds) {
        const double end = engine->time().time() + seconds;
        while (engine->time().time() < end) engine->RunFrame();
    }

    // Uses EXPECT because ASSERT cannot return from a function with a result; a template that
    // fails to load is logged and gives null. Without a gift the optional stays empty, and SetUp
    // is still called with it.
    morvessa::BallController* SpawnBall(morvessa::BallColor color, engine::Vec2 at, bool withGift = true) {
        auto made = templates->Instantiate(morvessa::BallController::kTemplate, at, nullptr, scene());
        EXPECT_TRUE(made.ok()) << made.ErrorText();
        if (!made) return nullptr;
        auto* ball = made.value()->GetComponent<morvessa::BallController>();
        std::optional<morvessa::GiftData> gift;
        if (withGift) gift = ScoreGift(color);
        ball->SetUp(morvessa::BallSettings(morvessa::BallType::NORMAL, color, gift), 2.f);
        return ball;
    }

    // A static wall of the playfield's scenery layer.
    engine::GameObject* Wall(engine::Vec2 center, engine::Vec2 size, const char* tag = "Untagged") {
        engine::GameObject* wall = scene().CreateObject("Wall");
        wall->tag = tag;
        wall->layer = morvessa::GameLayers::kScenary;
        wall->transform().localPosition = center;
        wall->AddComponent<engine::BoxCollider2D>()->size = size;
        return wall;
    }

    // A ball that stays put (kinematic), so balls laid side by side do not push each other.
    morvessa::BallController* FixedBall(morvessa::BallColor color, engine::Vec2 at) {
        morvessa::BallController* ball = SpawnBall(color, at);
        ball->gameObject()->GetComponent<engine::Rigidbody2D>()->bodyType = engine::BodyType::Kinematic;
        return ball;
    }

    // Skips objects already marked destroyed, which the scene can still find until it frees them.
    int CountLive(const std::string& tag) {
        int n = 0;
        for (auto* obj : scene().FindObjectsWithTag(tag, true))
            if (!obj->IsDestroyed()) ++n;
        return n;
    }
};

}  // namespace balltest
