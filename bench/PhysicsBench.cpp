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
            b2FixtureDef fd;
            fd.shape = &box;
            fd.friction = 0.4f;  // the engine's default, as the balls'
            world.CreateBody(&bd)->CreateFixture(&fd);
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
        fd.density = 1.f;
        fd.friction = 0.4f;
        b2Fixture* fixture = body->CreateFixture(&fd);
        // Mass 1, as the engine's default, scaled the way the engine scales
        // it, so that both piles round alike and move alike.
        b2MassData md;
        body->GetMassData(&md);
        const float s = 1.f / md.mass;
        md.mass = 1.f;
        md.I *= s;
        body->SetMassData(&md);
        return fixture;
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

// Both piles start alike and take the same steps, so with the same Box2D
// underneath they go through the same states: the "pile" counter, a sum over
// the balls' places, is the same on both sides when they do. The two are
// timed in turns, a step (or a removal) each, so that the machine's ups and
// downs fall on both alike; the benchmark's own time is the engine's, and the
// counters hold both sides' times per step and their ratio.
double PileSum(b2World& world) {
    double sum = 0.0;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) sum += b->GetPosition().x + 3.0 * b->GetPosition().y;
    return sum;
}

struct Paired {
    double engine = 0.0, box2d = 0.0;  // seconds
    int rounds = 0;
    // Alternates which side goes first, so neither always finds the caches
    // the other left.
    template <class E, class B>
    void Time(E&& engineWork, B&& box2dWork) {
        Time(engineWork, box2dWork, [] {}, [] {});
    }
    // The same, each side's timed work followed by its untimed `after`.
    template <class E, class B, class EA, class BA>
    void Time(E&& engineWork, B&& box2dWork, EA&& engineAfter, BA&& box2dAfter) {
        const auto engineSide = [&] {
            engine += Timed(engineWork);
            engineAfter();
        };
        const auto box2dSide = [&] {
            box2d += Timed(box2dWork);
            box2dAfter();
        };
        if (rounds++ % 2 == 0) {
            engineSide();
            box2dSide();
        } else {
            box2dSide();
            engineSide();
        }
    }
    void Report(benchmark::State& state, double engineSum, double box2dSum) const {
        state.counters["engine_us"] = engine / rounds * 1e6;
        state.counters["box2d_us"] = box2d / rounds * 1e6;
        state.counters["ratio"] = engine / box2d;
        state.counters["pile"] = engineSum;
        state.counters["pile_box2d"] = box2dSum;
    }
};

// --- a step with 400 awake balls --------------------------------------------------
// Each round builds the piles, lets the first contacts form, then times 100
// steps of them falling and heaping up.
constexpr int kStepRounds = 6;
constexpr int kTimedSteps = 100;

void BM_StepAwake(benchmark::State& state) {
    Paired paired;
    double engineSum = 0.0, box2dSum = 0.0;
    for (auto _ : state) {
        EnginePile engine(static_cast<int>(state.range(0)), false);
        BarePile bare(static_cast<int>(state.range(0)), false);
        for (int i = 0; i < 50; ++i) {
            engine.world->Step(kDt);
            bare.Step();
        }
        const double before = paired.engine;
        for (int i = 0; i < kTimedSteps; ++i) paired.Time([&] { engine.world->Step(kDt); }, [&] { bare.Step(); });
        state.SetIterationTime(paired.engine - before);
        state.counters["awake"] = AwakeBodies(engine.world->world());
        state.counters["contacts"] = engine.world->world().GetContactCount();
        engineSum = PileSum(engine.world->world());
        box2dSum = PileSum(bare.world);
    }
    paired.Report(state, engineSum, box2dSum);
}
BENCHMARK(BM_StepAwake)->Arg(400)->Iterations(kStepRounds)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- 200 of 800 colliders leave the world ---------------------------------------------
// Each round removes every fourth ball's collider (timed), puts it back and
// steps once, so the piles move on alike. Each side does its whole round in
// one go, so each starts its removal just after the other side's step, with
// the caches the other left.
constexpr int kRemovalRounds = 200;

void BM_RemoveColliders(benchmark::State& state) {
    EnginePile engine(800, true);
    BarePile bare(800, true);
    for (int i = 0; i < 100; ++i) {
        engine.world->Step(kDt);
        bare.Step();
    }
    std::vector<b2Fixture*> fixtures;
    for (b2Body* b : bare.balls) fixtures.push_back(b->GetFixtureList());
    Paired paired;
    for (auto _ : state) {
        const double before = paired.engine;
        paired.Time(
            [&] {
                for (std::size_t i = 0; i < engine.balls.size(); i += 4) engine.balls[i]->SetEnabled(false);
            },
            [&] {
                for (std::size_t i = 0; i < bare.balls.size(); i += 4) bare.balls[i]->DestroyFixture(fixtures[i]);
            },
            [&] {
                for (std::size_t i = 0; i < engine.balls.size(); i += 4) engine.balls[i]->SetEnabled(true);
                engine.world->Step(kDt);  // back in contact before the next round
            },
            [&] {
                bare.listener.events.clear();
                for (std::size_t i = 0; i < bare.balls.size(); i += 4) fixtures[i] = bare.AddFixture(bare.balls[i]);
                bare.Step();
            });
        state.SetIterationTime(paired.engine - before);
    }
    state.counters["contacts"] = engine.world->world().GetContactCount();
    paired.Report(state, PileSum(engine.world->world()), PileSum(bare.world));
}
BENCHMARK(BM_RemoveColliders)->Iterations(kRemovalRounds)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- the aim line: four 12-unit sweeps against the walls, reflected, after a step -------
void BM_AimLine4(benchmark::State& state) {
    EnginePile pile(static_cast<int>(state.range(0)), true);
    for (int i = 0; i < 300; ++i) pile.world->Step(kDt);
    int segments = 0;
    for (auto _ : state) {
        pile.world->Step(kDt);  // the aim line is recomputed after every step
        state.SetIterationTime(Timed([&] {
            engine::Physics2D::QueryBatch batch(*pile.eng);  // as the game's aim line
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
