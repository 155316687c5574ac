// Frame costs of a busy playfield: physics steps with many settled balls,
// the aim line's circle sweeps, and a whole headless frame with drawing.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace {

struct Playfield {
    std::unique_ptr<engine::Engine> eng;

    // A headless engine with a virtual clock, a camera, a floor, two side walls and the balls. The
    // constructor returns only after the pile has been run to rest, so none of that time falls
    // into a benchmark's loop.
    Playfield(int balls, bool draw) {
        engine::EngineConfig config;
        config.headless = true;
        config.clock = std::make_shared<engine::VirtualClock>();
        eng = std::make_unique<engine::Engine>(config);
        eng->AddSystem(std::make_unique<engine::PhysicsWorld>());
        if (draw) eng->AddSystem(std::make_unique<engine::Renderer>(engine::RendererConfig{}));
        engine::Scene& scene = eng->scenes().activeScene();
        scene.CreateObject("Camera")->AddComponent<engine::Camera>();
        // Every collider is sized while its object is inactive, so it joins
        // the world at its real size, as template objects do.
        auto wall = [&](engine::Vec2 at, engine::Vec2 size) {
            engine::GameObject* obj = scene.CreateObject("Wall");
            obj->SetActive(false);
            obj->transform().SetPosition(at);
            obj->AddComponent<engine::BoxCollider2D>()->size = size;
            obj->SetActive(true);
        };
        wall({0.f, -6.f}, {6.75f, 0.3f});
        wall({-3.4f, 0.f}, {0.3f, 12.f});
        wall({3.4f, 0.f}, {0.3f, 12.f});
        // The fixed seed gives each run the same starting places, so figures from two runs compare
        // the same pile.
        engine::Random random(1);
        for (int i = 0; i < balls; ++i) {
            engine::GameObject* ball = scene.CreateObject("Ball");
            ball->SetActive(false);
            // Integer division puts ten balls in a row, the rows 0.6 apart: balls 0 to 9 start at
            // y = -5, ball 10 at -4.4 and ball 149, in row 14, at 3.4.
            ball->transform().SetPosition({random.Range(-3.f, 3.f), -5.f + (i / 10) * 0.6f});
            ball->AddComponent<engine::Rigidbody2D>();
            ball->AddComponent<engine::CircleCollider2D>()->radius = 0.28f;
            if (draw) {
                auto* sprite = ball->AddComponent<engine::SpriteRenderer>();
                sprite->SetSprite("player_sprites", "ball_red");
                // Twice the collider's radius of 0.28, so the picture covers just the circle.
                sprite->size = {0.56f, 0.56f};
            }
            ball->SetActive(true);
        }
        // "Settled" means asleep: run until Box2D has put every ball to sleep.
        for (int i = 0; i < 240 || (AwakeBalls() > 0 && i < 3000); ++i) eng->RunFrame();
    }

    // Counts dynamic bodies only, so the walls stay out of it. The constructor polls this after
    // its first 240 frames and stops at zero or at 3000 frames, whichever comes first.
    int AwakeBalls() const {
        int n = 0;
        b2World& world = eng->GetSystem<engine::PhysicsWorld>()->world();
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            n += b->GetType() == b2_dynamicBody && b->IsAwake();
        return n;
    }
};

void BM_FrameWithSettledBalls(benchmark::State& state) {
    Playfield field(static_cast<int>(state.range(0)), false);
    for (auto _ : state) field.eng->RunFrame();
    state.SetLabel("balls=" + std::to_string(state.range(0)));
    // Read after the timed loop. A count above zero means that the pile was not fully asleep, and
    // that the frame time includes solving moving balls.
    state.counters["awake"] = field.AwakeBalls();
    state.counters["contacts"] = field.eng->GetSystem<engine::PhysicsWorld>()->world().GetContactCount();
}
BENCHMARK(BM_FrameWithSettledBalls)->Arg(50)->Arg(150);

void BM_AimSweep(benchmark::State& state) {
    Playfield field(150, false);
    for (auto _ : state) {
        // The mask has all 32 bits set, so the balls are swept as well as the walls. No frame runs
        // between the sweeps, so each iteration asks the same question of the same world.
        auto hits = engine::Physics2D::CircleCastAll(*field.eng, {0.f, -5.5f}, 0.09f,
                                                     engine::Vec2{0.3f, 1.f}.Normalized(), 14.f, 0xFFFFFFFFu);
        // Keeps the compiler from dropping a sweep whose result nothing else reads.
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_AimSweep);

// The same 150 balls as the sweep, but with a renderer and a sprite on each ball. Set against the
// 150-ball run above, the difference is the cost of drawing.
void BM_DrawnFrame(benchmark::State& state) {
    Playfield field(150, true);
    for (auto _ : state) field.eng->RunFrame();
}
BENCHMARK(BM_DrawnFrame);

}  // namespace
