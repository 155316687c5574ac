// The physics world against bare Box2D on the same pile of balls: a step
// with every ball awake, colliders leaving the world, and the aim line's
// four reflected sweeps. bench/goals.sh turns the pairs into ratios.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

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

namespace {

constexpr float kRadius = 0.28f;
constexpr float kDt = 0.02f;
// Walls stand on layer 0, balls on their own: the aim line sweeps the walls
// only, as the game's does, and passes the balls' boxes by their layer.
constexpr int kBallLayer = 1;
constexpr std::uint32_t kWallMask = 1u << 0;

struct Wall {
    engine::Vec2 at, size;
};
// A board 6.75 wide, open at the top, tall enough for 800 balls.
const Wall kWalls[] = {{{0.f, -6.f}, {6.75f, 0.3f}}, {{-3.4f, 20.f}, {0.3f, 52.f}}, {{3.4f, 20.f}, {0.3f, 52.f}}};

engine::Vec2 BallStart(engine::Random& random, int i) {
    return {random.Range(-3.f, 3.f), -5.f + static_cast<float>(i / 10) * 0.6f};
}

// The engine's world, built as the game builds it: objects with components,
// each collider sized before it joins the world.
struct EnginePile {
    std::unique_ptr<engine::Engine> eng;
    engine::PhysicsWorld* world = nullptr;
    std::vector<engine::CircleCollider2D*> balls;

    explicit EnginePile(int count, bool sleepy) {
        engine::EngineConfig config;
        config.headless = true;
        config.clock = std::make_shared<engine::VirtualClock>();
        eng = std::make_unique<engine::Engine>(config);
        world = eng->AddSystem(std::make_unique<engine::PhysicsWorld>());
        engine::Scene& scene = eng->scenes().activeScene();
        for (const Wall& w : kWalls) {
            engine::GameObject* obj = scene.CreateObject("Wall");
            obj->SetActive(false);
            obj->transform().SetPosition(w.at);
            obj->AddComponent<engine::BoxCollider2D>()->size = w.size;
            obj->SetActive(true);
        }
        engine::Random random(1);
        for (int i = 0; i < count; ++i) {
            engine::GameObject* ball = scene.CreateObject("Ball");
            ball->SetActive(false);
            ball->layer = kBallLayer;
            ball->transform().SetPosition(BallStart(random, i));
            ball->AddComponent<engine::Rigidbody2D>();
            auto* circle = ball->AddComponent<engine::CircleCollider2D>();
            circle->radius = kRadius;
            ball->SetActive(true);
            if (!sleepy) circle->fixture()->GetBody()->SetSleepingAllowed(false);
            balls.push_back(circle);
        }
    }
};

// The same pile straight in Box2D, with a listener that copies like ours.
struct BarePile {
    struct Listener final : b2ContactListener {
        std::vector<std::pair<b2Fixture*, b2Fixture*>> events;
        void BeginContact(b2Contact* c) override { events.emplace_back(c->GetFixtureA(), c->GetFixtureB()); }
        void EndContact(b2Contact* c) override { events.emplace_back(c->GetFixtureA(), c->GetFixtureB()); }
    };
    b2World world{b2Vec2(0.f, -9.81f)};
    Listener listener;
    std::vector<b2Body*> balls;
    b2CircleShape circle;

    explicit BarePile(int count, bool sleepy) {
        world.SetContactListener(&listener);
        for (const Wall& w : kWalls) {
            b2BodyDef bd;
            bd.position.Set(w.at.x, w.at.y);
            b2PolygonShape box;
            box.SetAsBox(0.5f * w.size.x, 0.5f * w.size.y);
            world.CreateBody(&bd)->CreateFixture(&box, 0.f);
        }
        circle.m_radius = kRadius;
        engine::Random random(1);
        for (int i = 0; i < count; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            engine::Vec2 p = BallStart(random, i);
            bd.position.Set(p.x, p.y);
            bd.angularDamping = 0.05f;
            bd.allowSleep = sleepy;
            b2Body* body = world.CreateBody(&bd);
            AddFixture(body);
            balls.push_back(body);
        }
    }
    b2Fixture* AddFixture(b2Body* body) {
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1.f / (b2_pi * kRadius * kRadius);  // mass 1, as the engine's default
        fd.friction = 0.4f;
        return body->CreateFixture(&fd);
    }
    void Step() {
        world.Step(kDt, 8, 3);
        listener.events.clear();
    }
};

// Seconds `work` takes, for the manually timed benchmarks: set-up between
// rounds (re-adding, stepping) stays out of the figure.
template <class F>
double Timed(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int AwakeBodies(b2World& world) {
    int n = 0;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) n += b->GetType() == b2_dynamicBody && b->IsAwake();
    return n;
}

// --- a step with 400 awake balls --------------------------------------------------
void BM_StepAwake_Engine(benchmark::State& state) {
    EnginePile pile(static_cast<int>(state.range(0)), false);
    for (int i = 0; i < 50; ++i) pile.world->Step(kDt);  // the first contacts form
    for (auto _ : state) pile.world->Step(kDt);
    state.counters["awake"] = AwakeBodies(pile.world->world());
    state.counters["contacts"] = pile.world->world().GetContactCount();
}
BENCHMARK(BM_StepAwake_Engine)->Arg(400);

void BM_StepAwake_Box2D(benchmark::State& state) {
    BarePile pile(static_cast<int>(state.range(0)), false);
    for (int i = 0; i < 50; ++i) pile.Step();
    for (auto _ : state) pile.Step();
    state.counters["awake"] = AwakeBodies(pile.world);
    state.counters["contacts"] = pile.world.GetContactCount();
}
BENCHMARK(BM_StepAwake_Box2D)->Arg(400);

// --- 200 of 800 colliders leave the world ---------------------------------------------
void BM_RemoveColliders_Engine(benchmark::State& state) {
    EnginePile pile(800, true);
    for (int i = 0; i < 100; ++i) pile.world->Step(kDt);
    for (auto _ : state) {
        state.SetIterationTime(Timed([&] {
            for (std::size_t i = 0; i < pile.balls.size(); i += 4) pile.balls[i]->SetEnabled(false);
        }));
        for (std::size_t i = 0; i < pile.balls.size(); i += 4) pile.balls[i]->SetEnabled(true);
        pile.world->Step(kDt);  // back in contact before the next round
    }
    state.counters["contacts"] = pile.world->world().GetContactCount();
}
BENCHMARK(BM_RemoveColliders_Engine)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RemoveColliders_Box2D(benchmark::State& state) {
    BarePile pile(800, true);
    for (int i = 0; i < 100; ++i) pile.Step();
    std::vector<b2Fixture*> fixtures;
    for (b2Body* b : pile.balls) fixtures.push_back(b->GetFixtureList());
    for (auto _ : state) {
        state.SetIterationTime(Timed([&] {
            for (std::size_t i = 0; i < pile.balls.size(); i += 4) pile.balls[i]->DestroyFixture(fixtures[i]);
        }));
        pile.listener.events.clear();
        for (std::size_t i = 0; i < pile.balls.size(); i += 4) fixtures[i] = pile.AddFixture(pile.balls[i]);
        pile.Step();
    }
    state.counters["contacts"] = pile.world.GetContactCount();
}
BENCHMARK(BM_RemoveColliders_Box2D)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- the aim line: four 12-unit sweeps against the walls, reflected, after a step -------
void BM_AimLine4(benchmark::State& state) {
    EnginePile pile(static_cast<int>(state.range(0)), true);
    for (int i = 0; i < 300; ++i) pile.world->Step(kDt);
    int segments = 0;
    for (auto _ : state) {
        pile.world->Step(kDt);  // the aim line is recomputed after every step
        state.SetIterationTime(Timed([&] {
            engine::Vec2 from{0.f, -5.5f};
            engine::Vec2 dir = engine::Vec2{0.45f, 1.f}.Normalized();
            segments = 0;
            for (int s = 0; s < 4; ++s) {
                engine::RaycastHit2D hit = engine::Physics2D::CircleCast(*pile.eng, from, 0.09f, dir, 12.f, kWallMask);
                ++segments;
                if (!hit.collider) break;
                from = hit.centroid + 0.001f * hit.normal;
                dir = dir - 2.f * (dir.x * hit.normal.x + dir.y * hit.normal.y) * hit.normal;
            }
            benchmark::DoNotOptimize(from);
        }));
    }
    state.counters["segments"] = segments;
    state.counters["awake"] = AwakeBodies(pile.world->world());
}
BENCHMARK(BM_AimLine4)->Arg(150)->Arg(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
