// What the physics world reads from Transforms and colliders, and when: a
// collider sized right after it is added, poses changed between two queries
// of the same frame, and colliders leaving the world one by one.
#include "CoreTestSupport.h"

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class PhysicsSyncTest : public coretest::CoreTest {
protected:
    PhysicsWorld* physics = nullptr;

    void SetUp() override { physics = engine->AddSystem(std::make_unique<PhysicsWorld>(Vec2{0.f, 0.f})); }

    // A ball of `radius`; `sizedBeforeEnable` sets the radius while the
    // object is inactive, so its fixture is made at that size.
    GameObject* Ball(Vec2 at, float radius, bool sizedBeforeEnable) {
        GameObject* go = Create("Ball");
        go->transform().localPosition = at;
        if (sizedBeforeEnable) go->SetActive(false);
        go->AddComponent<Rigidbody2D>();
        go->AddComponent<CircleCollider2D>()->radius = radius;
        if (sizedBeforeEnable) go->SetActive(true);
        return go;
    }
};

// Removes its own collider when it first touches something, and puts it
// back at once when asked to.
class LeaveOnTouch : public Component {
public:
    bool comeBack = false;
    int enters = 0;
    void OnCollisionEnter2D(const Collision2D&) override {
        ++enters;
        auto* c = gameObject()->GetComponent<CircleCollider2D>();
        c->SetEnabled(false);
        if (comeBack) c->SetEnabled(true);
    }
};

class ExitCounter : public Component {
public:
    int exits = 0;
    void OnCollisionExit2D(const Collision2D&) override { ++exits; }
};

TEST_F(PhysicsSyncTest, ColliderSizedAfterItIsAddedHasTheContactsOfItsRealSize) {
    // A row of balls 0.9 apart: at radius 0.28 their boxes (with Box2D's
    // 0.1 margin) do not meet, at the default 0.5 they would.
    struct Case {
        const char* name;
        bool sizedBeforeEnable;
    };
    const Case cases[] = {{"sized before enabling", true}, {"sized after adding", false}};
    std::vector<int> contacts;
    for (const Case& c : cases) {
        coretest::CoreHarness h;
        auto* world = h.engine->AddSystem(std::make_unique<PhysicsWorld>(Vec2{0.f, 0.f}));
        for (int i = 0; i < 10; ++i) {
            GameObject* go = h.Create("Ball");
            go->transform().localPosition = {0.9f * static_cast<float>(i), 0.f};
            if (c.sizedBeforeEnable) go->SetActive(false);
            go->AddComponent<Rigidbody2D>();
            go->AddComponent<CircleCollider2D>()->radius = 0.28f;
            if (c.sizedBeforeEnable) go->SetActive(true);
        }
        world->Step(0.02f);
        contacts.push_back(world->world().GetContactCount());
        SCOPED_TRACE(c.name);
    }
    EXPECT_EQ(contacts[0], 0);
    EXPECT_EQ(contacts[1], contacts[0]);
}

TEST_F(PhysicsSyncTest, ResizingAfterTheFirstStepStillTakesEffect) {
    GameObject* a = Ball({0.f, 0.f}, 0.2f, false);
    Ball({1.f, 0.f}, 0.2f, false);
    physics->Step(0.02f);
    EXPECT_FALSE(Physics2D::OverlapCircle(*engine, {0.55f, 0.f}, 0.01f));
    a->GetComponent<CircleCollider2D>()->radius = 0.9f;
    EXPECT_EQ(Physics2D::OverlapCircle(*engine, {0.55f, 0.f}, 0.01f), a->GetComponent<CircleCollider2D>());
    physics->Step(0.02f);
    EXPECT_TRUE(a->GetComponent<CircleCollider2D>()->IsTouching(*Physics2D::OverlapCircle(*engine, {1.f, 0.f}, 0.01f)));
}

TEST_F(PhysicsSyncTest, QueriesSeeWhatChangedSinceTheLastQueryOfTheSameFrame) {
    GameObject* holder = Create("Holder");
    GameObject* child = Create("Child", holder);
    child->transform().localPosition = {1.f, 0.f};
    auto* circle = child->AddComponent<CircleCollider2D>();
    circle->radius = 0.25f;
    auto hitAt = [&](Vec2 p) { return Physics2D::OverlapCircle(*engine, p, 0.01f) == circle; };

    ASSERT_TRUE(hitAt({1.f, 0.f}));
    holder->transform().localPosition = {0.f, 2.f};  // only the parent moves
    EXPECT_FALSE(hitAt({1.f, 0.f}));
    EXPECT_TRUE(hitAt({1.f, 2.f}));
    holder->transform().localRotation = 90.f;  // the child swings up
    EXPECT_TRUE(hitAt({0.f, 3.f}));
    holder->transform().localScale = {2.f, 2.f};  // the child is farther and bigger
    EXPECT_TRUE(hitAt({0.f, 4.45f}));
    circle->offset = {1.f, 0.f};
    EXPECT_TRUE(hitAt({0.f, 6.f}));
    holder->transform().localPosition = {0.f, 0.f};
    holder->transform().localRotation = 0.f;
    holder->transform().localScale = {1.f, 1.f};
    circle->offset = {};
    EXPECT_TRUE(hitAt({1.f, 0.f}));
}

TEST_F(PhysicsSyncTest, PuttingABodyBackWhereItWasBeforeAStepTeleportsIt) {
    GameObject* ball = Ball({0.f, 0.f}, 0.25f, false);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    rb->SetVelocity({5.f, 0.f});
    physics->Step(0.02f);
    ASSERT_NEAR(ball->transform().position().x, 0.1f, 1e-4f);
    // The Transform goes back to exactly what the world read before the step:
    // the body starts the next step from there.
    ball->transform().localPosition = {0.f, 0.f};
    physics->Step(0.02f);
    EXPECT_NEAR(ball->transform().position().x, 0.1f, 1e-4f);
    EXPECT_EQ(Physics2D::OverlapCircle(*engine, {0.33f, 0.f}, 0.01f), ball->GetComponent<CircleCollider2D>());
    EXPECT_FALSE(Physics2D::OverlapCircle(*engine, {-0.2f, 0.f}, 0.01f));
}

TEST_F(PhysicsSyncTest, RemovedCollidersLeaveOneByOneAndTheirPartnersHearIt) {
    // A row of touching balls: each removal ends exactly its own contacts.
    std::vector<GameObject*> balls;
    for (int i = 0; i < 6; ++i) {
        balls.push_back(Ball({0.5f * static_cast<float>(i), 0.f}, 0.26f, false));
        balls.back()->AddComponent<ExitCounter>();
    }
    physics->Step(0.02f);
    const std::size_t before = physics->colliderCount();
    balls[2]->GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_EQ(physics->colliderCount(), before - 1);
    EXPECT_EQ(balls[1]->GetComponent<ExitCounter>()->exits, 1);
    EXPECT_EQ(balls[3]->GetComponent<ExitCounter>()->exits, 1);
    EXPECT_EQ(balls[0]->GetComponent<ExitCounter>()->exits, 0);
    EXPECT_EQ(balls[2]->GetComponent<ExitCounter>()->exits, 2);
    balls[4]->GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_EQ(physics->colliderCount(), before - 2);
    EXPECT_EQ(balls[3]->GetComponent<ExitCounter>()->exits, 2);
    EXPECT_EQ(balls[5]->GetComponent<ExitCounter>()->exits, 1);
    EXPECT_TRUE(balls[0]->GetComponent<CircleCollider2D>()->IsTouching(*balls[1]->GetComponent<CircleCollider2D>()));
    EXPECT_EQ(physics->FindCollider(balls[2]->GetComponent<CircleCollider2D>()->id()), nullptr);
}

TEST_F(PhysicsSyncTest, ColliderRemovedAndAddedAgainDuringDeliveryStaysInTheWorld) {
    for (bool comeBack : {false, true}) {
        SCOPED_TRACE(comeBack ? "comes back" : "stays away");
        GameObject* a = Ball({0.f, 0.f}, 0.3f, false);
        auto* leave = a->AddComponent<LeaveOnTouch>();
        leave->comeBack = comeBack;
        GameObject* b = Ball({0.5f, 0.f}, 0.3f, false);
        physics->Step(0.02f);
        EXPECT_EQ(leave->enters, 1);
        auto* collider = a->GetComponent<CircleCollider2D>();
        EXPECT_EQ(physics->FindCollider(collider->id()) == collider, comeBack);
        EXPECT_EQ(Physics2D::OverlapCircle(*engine, {-0.2f, 0.f}, 0.01f) == collider, comeBack);
        a->Destroy();
        b->Destroy();
        RunFrames(1);
    }
}

}  // namespace
