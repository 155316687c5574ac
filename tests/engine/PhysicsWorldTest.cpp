// Bodies, colliders, contact events and queries through a headless engine.
#include "CoreTestSupport.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes down every contact moment its object hears, as "Kind:otherName".
class ContactLog : public Component {
public:
    // Kept in order of arrival. Most tests compare the whole list, so an extra, missing or
    // reordered callback fails them even when the expected entry is there.
    std::vector<std::string> events;
    std::vector<Collision2D> enters;  // copies; pointers valid while objects live
    // Where the events are copied when the component dies, for tests that ask
    // what a destroyed object heard.
    std::vector<std::string>* keptOnDestroy = nullptr;

    // The log dies with its object, so this is the last point at which its entries can be saved.
    // The target vector must outlive the object, so a test that passes a local has to see the
    // object destroyed before the test body returns.
    ~ContactLog() override {
        if (keptOnDestroy) *keptOnDestroy = events;
    }

    void OnTriggerEnter2D(Collider2D& other) override { events.push_back("TriggerEnter:" + other.gameObject()->name); }
    void OnTriggerExit2D(Collider2D& other) override { events.push_back("TriggerExit:" + other.gameObject()->name); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        // The name is turned into text at delivery, so the entry stays readable after the other
        // object is gone, unlike the pointers in the copied Collision2D.
        events.push_back("CollisionEnter:" + c.gameObject->name);
        enters.push_back(c);
    }
    void OnCollisionExit2D(const Collision2D& c) override { events.push_back("CollisionExit:" + c.gameObject->name); }
};

// Pushes its kinematic body along +x at `speed` with MovePosition.
class Pusher : public Component {
public:
    float speed = 2.f;
    // Aims one step ahead of where the body is now: at speed 2 and a 0.02 s step the target is
    // 0.04 further along x. The Rigidbody2D is fetched each time and not checked, so it must sit
    // on the same object.
    void FixedUpdate() override {
        auto* rb = gameObject()->GetComponent<Rigidbody2D>();
        rb->MovePosition(rb->position() + Vec2{speed * time().fixedDeltaTime(), 0.f});
    }
};

// Fixture with a new physics world for each test, plus helpers that build the two kinds of object
// the scenes are made of and advance time by physics steps. Layers defined in one test are not
// there in the next, because the layer table belongs to the world.
class PhysicsWorldTest : public coretest::CoreTest {
protected:
    PhysicsWorld* physics = nullptr;

    // The engine takes ownership through the unique_ptr; `physics` only points at the system. With
    // no argument the world has its default gravity, which pulls toward negative y, so a ball that
    // must stay put needs gravityScale 0.
    void SetUp() override { physics = engine->AddSystem(std::make_unique<PhysicsWorld>()); }
    PhysicsLayers& layers() { return physics->layers(); }

    // Gets no Rigidbody2D, so the collider stands on a body of its own that does not move. `size`
    // is the full width and height: a box at y = -1 with height 1 has its top at -0.5. `rotation`
    // is in degrees. The tag repeats the name so that tests can check otherTag.
    GameObject* StaticBox(const std::string& name, Vec2 pos, Vec2 size, bool trigger = false, float rotation = 0.f) {
        GameObject* go = Create(name);
        go->tag = name;
        go->transform().localPosition = pos;
        go->transform().localRotation = rotation;
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = size;
        box->isTrigger = trigger;
        return go;
    }
    // The body is added before the collider, so the collider joins it from the start. The tag is
    // "Ball" whatever the name, so objects are told apart by name and not by tag.
    GameObject* Ball(const std::string& name, Vec2 pos, float radius, float gravityScale = 1.f) {
        GameObject* go = Create(name);
        go->tag = "Ball";
        go->transform().localPosition = pos;
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->gravityScale = gravityScale;
        go->AddComponent<CircleCollider2D>()->radius = radius;
        return go;
    }
    // Counts physics steps, not frames, so the simulated time does not depend on how many steps a
    // frame runs. The count is checked only between frames, so a frame with several steps can run
    // past the target.
    void RunSteps(std::int64_t steps) {
        const std::int64_t target = engine->physicsStepCount() + steps;
        while (engine->physicsStepCount() < target) engine->RunFrame();
    }
    // Looks at root objects only, so a child is not found by its name. With duplicate names the
    // first one wins, and no match gives nullptr.
    GameObject* Find(const std::string& name) {
        for (GameObject* go : scene().rootObjects())
            if (go->name == name) return go;
        return nullptr;
    }
    // Matches whole entries: "TriggerEnter:Ball" does not count an entry for another object whose
    // name merely starts the same way.
    static int Count(const ContactLog& log, const std::string& event) {
        return static_cast<int>(std::count(log.events.begin(), log.events.end(), event));
    }
};

TEST_F(PhysicsWorldTest, BallFallingOntoStaticFloorComesToRestOnIt) {
    GameObject* floor = StaticBox("Floor", {0.f, -1.f}, {10.f, 1.f});  // top at y = -0.5
    GameObject* ball = Ball("Ball", {0.f, 3.f}, 0.25f);
    auto* log = ball->AddComponent<ContactLog>();

    RunSteps(150);  // 3 s
    // Taken after the ball should have settled and compared ten steps later to within 1e-4, which
    // tells real rest from a slow drift that the wider 0.02 tolerance would let through.
    Vec2 settled = ball->transform().position();
    RunSteps(10);

    EXPECT_NEAR(ball->transform().position().y, -0.25f, 0.02f);
    EXPECT_NEAR(ball->transform().position().x, 0.f, 1e-3f);
    EXPECT_NEAR(ball->transform().position().y, settled.y, 1e-4f);
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().Length(), 0.f, 0.05f);
    // One enter and no exit over 160 steps: a lasting contact is not reported again, and settling
    // does not break it.
    EXPECT_EQ(Count(*log, "CollisionEnter:Floor"), 1);
    EXPECT_EQ(Count(*log, "CollisionExit:Floor"), 0);
    EXPECT_TRUE(ball->GetComponent<Collider2D>()->IsTouching(*floor->GetComponent<Collider2D>()));
}

TEST_F(PhysicsWorldTest, CollisionGivesContactPointAndNormalFromOtherTowardSelf) {
    GameObject* floor = StaticBox("Floor", {0.f, -1.f}, {10.f, 1.f});
    // Off the floor's centre on purpose: the contact is expected at x = 0.5, so a point taken from
    // the floor's position at x = 0 would fail.
    GameObject* ball = Ball("Ball", {0.5f, 1.f}, 0.25f);
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* floorLog = floor->AddComponent<ContactLog>();

    RunSteps(60);

    ASSERT_EQ(ballLog->enters.size(), 1u);
    ASSERT_EQ(floorLog->enters.size(), 1u);
    const Collision2D& seenByBall = ballLog->enters[0];
    // `collider` and `gameObject` name the other side, `otherCollider` the listener's own
    // collider.
    EXPECT_EQ(seenByBall.collider, floor->GetComponent<Collider2D>());
    EXPECT_EQ(seenByBall.otherCollider, ball->GetComponent<Collider2D>());
    EXPECT_EQ(seenByBall.gameObject, floor);
    EXPECT_EQ(seenByBall.otherTag, "Floor");
    ASSERT_EQ(seenByBall.contacts.size(), 1u);
    EXPECT_NEAR(seenByBall.contacts[0].x, 0.5f, 0.01f);
    EXPECT_NEAR(seenByBall.contacts[0].y, -0.5f, 0.03f);
    EXPECT_NEAR(seenByBall.normal.x, 0.f, 1e-4f);
    EXPECT_NEAR(seenByBall.normal.y, 1.f, 1e-4f);   // floor -> ball: up
    EXPECT_LT(seenByBall.relativeVelocity.y, -1.f);  // ball moving down onto the floor

    const Collision2D& seenByFloor = floorLog->enters[0];
    EXPECT_EQ(seenByFloor.gameObject, ball);
    EXPECT_EQ(seenByFloor.otherTag, "Ball");
    EXPECT_NEAR(seenByFloor.normal.y, -1.f, 1e-4f);  // ball -> floor: down
    EXPECT_GT(seenByFloor.relativeVelocity.y, 1.f);
    // The two sides are told about the same points; only the normal and the relative velocity
    // change sign between them.
    EXPECT_EQ(seenByFloor.contacts, seenByBall.contacts);
}

TEST_F(PhysicsWorldTest, TriggerEnterAndExitOncePerPassBothSides) {
    GameObject* zone = StaticBox("Zone", {0.f, 0.f}, {1.f, 1.f}, true);
    // The edges meet while the ball is between x = -0.7 and 0.7, the zone's half width 0.5 plus
    // the radius 0.2. At 3 units/s from -3 that lasts from about 0.77 s to 1.23 s, so the three
    // checks fall before, during and after the overlap.
    GameObject* ball = Ball("Ball", {-3.f, 0.f}, 0.2f, 0.f);
    ball->GetComponent<Rigidbody2D>()->SetVelocity({3.f, 0.f});
    auto* zoneLog = zone->AddComponent<ContactLog>();
    auto* ballLog = ball->AddComponent<ContactLog>();

    RunSteps(30);  // 0.6 s: x = -1.2, not in yet
    EXPECT_TRUE(zoneLog->events.empty());
    RunSteps(25);  // 1.1 s: x = 0.3, inside
    EXPECT_EQ(zoneLog->events, std::vector<std::string>{"TriggerEnter:Ball"});
    RunSteps(50);  // 2.1 s: x = 3.3, out the other side
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}));
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"TriggerEnter:Zone", "TriggerExit:Zone"}));
    // Sensors do not stop it.
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().x, 3.f, 1e-4f);
}

TEST_F(PhysicsWorldTest, DestroyingAnObjectInContactDeliversTheExitsToTheOtherSide) {
    GameObject* floor = StaticBox("Floor", {0.f, -1.f}, {10.f, 1.f});
    GameObject* zone = StaticBox("Zone", {3.f, 0.f}, {1.f, 1.f}, true);
    GameObject* resting = Ball("Resting", {0.f, -0.2f}, 0.25f);
    GameObject* inside = Ball("Inside", {3.f, 0.f}, 0.2f, 0.f);
    auto* floorLog = floor->AddComponent<ContactLog>();
    auto* zoneLog = zone->AddComponent<ContactLog>();
    std::vector<std::string> restingHeard;
    // Resting's log is destroyed with its object below, so what it heard is read from this copy
    // afterwards.
    resting->AddComponent<ContactLog>()->keptOnDestroy = &restingHeard;
    RunSteps(20);
    ASSERT_EQ(Count(*floorLog, "CollisionEnter:Resting"), 1);
    ASSERT_EQ(Count(*zoneLog, "TriggerEnter:Inside"), 1);

    resting->Destroy();
    inside->Destroy();
    engine->RunFrame();  // destruction happens at the end of this frame

    EXPECT_EQ(Count(*floorLog, "CollisionExit:Resting"), 1);
    EXPECT_EQ(Count(*zoneLog, "TriggerExit:Inside"), 1);
    // The dying side hears nothing more.
    EXPECT_EQ(std::count(restingHeard.begin(), restingHeard.end(), "CollisionExit:Floor"), 0);
    EXPECT_EQ(std::count(restingHeard.begin(), restingHeard.end(), "CollisionEnter:Floor"), 1);
    RunSteps(10);
    // One enter and one exit each. The further steps must not report the exits again once the
    // colliders are gone.
    EXPECT_EQ(floorLog->events.size(), 2u);
    EXPECT_EQ(zoneLog->events.size(), 2u);
    EXPECT_EQ(physics->colliderCount(), 2u);
}

TEST_F(PhysicsWorldTest, DeactivatingStopsCollidingAndReactivatingEntersAgain) {
    GameObject* zone = StaticBox("Zone", {0.f, 0.f}, {2.f, 2.f}, true);
    GameObject* ball = Ball("Ball", {0.f, 0.f}, 0.2f, 0.f);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    RunSteps(3);
    ASSERT_EQ(zoneLog->events, std::vector<std::string>{"TriggerEnter:Ball"});

    ball->SetActive(false);  // exit at once, not at the next step
    EXPECT_EQ(zoneLog->events.back(), "TriggerExit:Ball");
    // The query is made before another step runs, so the ball has to be out of the world as soon
    // as SetActive returns.
    EXPECT_TRUE(physics->OverlapCircleAll({0.f, 0.f}, 0.1f).size() == 1u);  // only the zone
    RunSteps(5);
    // Still two entries: the steps that follow do not repeat the exit already delivered.
    EXPECT_EQ(zoneLog->events.size(), 2u);

    // The ball has not moved, but it left the world, so the same overlap counts as a new one and
    // enters again.
    ball->SetActive(true);
    RunSteps(2);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball", "TriggerEnter:Ball"}));
}

TEST_F(PhysicsWorldTest, ChangingABodysTypeWhileOverlappingIsNotANewOverlap) {
    // Box2D drops a body's contacts when its type changes and makes them
    // again at the next step; the game must not see an exit and enter.
    GameObject* zone = StaticBox("Zone", {0.f, 0.f}, {2.f, 2.f}, true);
    // Gives the zone an explicit body, so there is a type to change later while the ball stays
    // inside.
    zone->AddComponent<Rigidbody2D>()->bodyType = BodyType::Static;
    GameObject* ball = Ball("Ball", {0.f, 0.f}, 0.2f, 0.f);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    RunSteps(3);
    ASSERT_EQ(zoneLog->events, std::vector<std::string>{"TriggerEnter:Ball"});

    zone->GetComponent<Rigidbody2D>()->bodyType = BodyType::Kinematic;
    RunSteps(3);
    // Changes a setting of the other body in the pair as well. The full list is compared
    // afterwards, so this may not cause an exit and enter either.
    ball->GetComponent<Rigidbody2D>()->gravityScale = 0.5f;
    RunSteps(1);
    EXPECT_EQ(zoneLog->events, std::vector<std::string>{"TriggerEnter:Ball"});
}

TEST_F(PhysicsWorldTest, GrowingTriggerCatchesABallOnceAsItsScaleGrows) {
    GameObject* wave = Create("Wave");
    // Scale 0.1 on radius 1 starts the wave at world radius 0.1, far from the ball, whose near
    // edge is at x = 1.8.
    wave->transform().localScale = {0.1f, 0.1f};
    wave->AddComponent<Rigidbody2D>()->bodyType = BodyType::Kinematic;
    auto* circle = wave->AddComponent<CircleCollider2D>();
    circle->radius = 1.f;
    circle->isTrigger = true;
    auto* log = wave->AddComponent<ContactLog>();
    Ball("Ball", {2.f, 0.f}, 0.2f, 0.f);

    // Neither object moves, so the overlap comes from scaling alone. The radius after n rounds is
    // 0.1 * 1.1^n and passes 1.8 at n = 31, which leaves several more resizes during the overlap
    // that must not enter again.
    for (int i = 0; i < 35; ++i) {
        wave->transform().localScale = wave->transform().localScale * 1.1f;  // up to ~2.8
        RunSteps(1);
    }
    EXPECT_EQ(log->events, std::vector<std::string>{"TriggerEnter:Ball"});
    EXPECT_NEAR(circle->worldRadius(), 0.1f * std::pow(1.1f, 35.f), 1e-3f);
    EXPECT_TRUE(circle->IsTouching(*Find("Ball")->GetComponent<Collider2D>()));
}

TEST_F(PhysicsWorldTest, KinematicMovePositionPushesADynamicBall) {
    StaticBox("Floor", {0.f, -1.f}, {20.f, 1.f});
    GameObject* ball = Ball("Ball", {0.f, -0.25f}, 0.25f);
    GameObject* pusher = Create("Pusher");
    // The lower edge is at -0.45, just above the floor's top at -0.5, so the pusher does not rub
    // on the floor. Its front face starts at x = -1.75 and has 1.5 units to go before it reaches
    // the ball's edge at -0.25.
    pusher->transform().localPosition = {-2.f, -0.2f};
    auto* prb = pusher->AddComponent<Rigidbody2D>();
    prb->bodyType = BodyType::Kinematic;
    pusher->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
    pusher->AddComponent<Pusher>();

    RunSteps(75);  // 1.5 s at 2 units/s: the pusher ends at x = 1

    EXPECT_NEAR(pusher->transform().position().x, 1.f, 0.045f);  // within a step of travel
    EXPECT_NEAR(pusher->transform().position().y, -0.2f, 1e-5f);
    // The ball was shoved ahead of the pusher's front face (x + 0.25).
    EXPECT_GT(ball->transform().position().x, pusher->transform().position().x + 0.45f);
    // The move's velocity is not left on the body.
    EXPECT_EQ(prb->velocity(), Vec2{});
}

TEST_F(PhysicsWorldTest, CircleSweepIntoCornerReturnsBothWallsInOrder) {
    ASSERT_TRUE(layers().Define("Scenary", 8));
    GameObject* floor = StaticBox("Floor", {0.f, -1.f}, {10.f, 1.f});
    GameObject* wall = StaticBox("Wall", {3.f, 0.f}, {1.f, 10.f});
    // The layer is assigned after the boxes were made, so the sweep below has to see the present
    // value.
    floor->layer = wall->layer = 8;
    // Slants down and right so that one sweep meets both surfaces: the floor after about 0.56
    // units, the wall after about 2.52, both within the range of 5. The first hit does not end the
    // sweep.
    Vec2 dir = Vec2{2.f, -1.f}.Normalized();

    auto hits = Physics2D::CircleCastAll(*engine, {0.f, 0.f}, 0.25f, dir * 3.f, 5.f, layers().GetMask({"Scenary"}));

    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, floor->GetComponent<Collider2D>());
    EXPECT_EQ(hits[1].collider, wall->GetComponent<Collider2D>());
    EXPECT_NEAR(hits[0].normal.y, 1.f, 1e-3f);
    EXPECT_NEAR(hits[1].normal.x, -1.f, 1e-3f);
    // The centroid is the circle's centre at the touch, one radius off each surface: -0.5 + 0.25 =
    // -0.25 above the floor, 2.5 - 0.25 = 2.25 before the wall.
    EXPECT_NEAR(hits[0].centroid.y, -0.25f, 0.02f);
    EXPECT_NEAR(hits[1].centroid.x, 2.25f, 0.02f);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    // The single cast has no mask and gives the nearest of the two hits.
    EXPECT_EQ(Physics2D::CircleCast(*engine, {0.f, 0.f}, 0.25f, dir, 5.f).collider, floor->GetComponent<Collider2D>());
}

TEST_F(PhysicsWorldTest, LayerMaskDecidesWhatASweepSees) {
    ASSERT_TRUE(layers().Define("Scenary", 8));
    ASSERT_TRUE(layers().Define("DynamicScenary", 9));
    ASSERT_TRUE(layers().Define("Balls", 20));
    GameObject* wall = StaticBox("Wall", {5.f, 0.f}, {1.f, 4.f});
    GameObject* mover = StaticBox("Mover", {3.f, 0.f}, {0.5f, 4.f});
    // Nearest to the start of the sweep, so a mask that let it through would put it first in the
    // scenery result.
    GameObject* ball = Ball("Ball", {1.5f, 0.f}, 0.3f, 0.f);
    wall->layer = 8;
    mover->layer = 9;
    ball->layer = 20;

    auto scenery = physics->CircleCastAll({0.f, 0.f}, 0.09f, {1.f, 0.f}, 12.f,
                                          layers().GetMask({"Scenary", "DynamicScenary"}));
    ASSERT_EQ(scenery.size(), 2u);
    // Results are ordered by distance, not creation: the wall was made first, but the mover's face
    // at x = 2.75 comes before the wall's at 4.5.
    EXPECT_EQ(scenery[0].collider->gameObject(), mover);
    EXPECT_EQ(scenery[1].collider->gameObject(), wall);

    auto balls = physics->CircleCastAll({0.f, 0.f}, 0.09f, {1.f, 0.f}, 12.f, layers().GetMask({"Balls"}));
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(balls[0].collider->gameObject(), ball);

    // Moving an object to another layer is seen by the next query.
    mover->layer = 20;
    // Only the wall is left on this layer; the mover now counts with the ball in the next check.
    EXPECT_EQ(physics->CircleCastAll({0.f, 0.f}, 0.09f, {1.f, 0.f}, 12.f, layers().GetMask({"Scenary"})).size(),
              1u);
    EXPECT_EQ(physics->CircleCastAll({0.f, 0.f}, 0.09f, {1.f, 0.f}, 12.f, layers().GetMask({"Balls"})).size(),
              2u);
}

TEST_F(PhysicsWorldTest, LayersThatDoNotCollideLetBodiesThrough) {
    ASSERT_TRUE(layers().Define("Ghost", 17));
    GameObject* floor = StaticBox("Floor", {0.f, -1.f}, {10.f, 1.f});
    GameObject* ghost = Ball("Ghost", {0.f, 1.f}, 0.25f);
    GameObject* solid = Ball("Solid", {2.f, 1.f}, 0.25f);
    ghost->layer = 17;
    // Turns off just the pair of layer 17 and layer 0, where the floor is. It is set before the
    // first step, so no contact between ghost and floor can form earlier.
    layers().SetCollides(17, 0, false);
    auto* log = floor->AddComponent<ContactLog>();

    RunSteps(100);

    // The floor's underside is at -1.5, so -3 means the ghost went right through and did not
    // merely sink in.
    EXPECT_LT(ghost->transform().position().y, -3.f);
    EXPECT_NEAR(solid->transform().position().y, -0.25f, 0.02f);
    EXPECT_EQ(log->events, std::vector<std::string>{"CollisionEnter:Solid"});
}

TEST_F(PhysicsWorldTest, OverlapQueriesFollowTheTransformsShapesAndMasks) {
    ASSERT_TRUE(layers().Define("Balls", 12));
    // A bar along the diagonal y = x.
    GameObject* bar = StaticBox("Bar", {0.f, 0.f}, {4.f, 0.2f}, false, 45.f);
    // No step runs in this test: the layer, position and rotation set here reach the world through
    // the queries themselves.
    GameObject* ball = Ball("Ball", {1.f, -1.f}, 0.1f, 0.f);
    ball->layer = 12;

    EXPECT_EQ(physics->OverlapCircleAll({1.f, 1.f}, 0.1f), std::vector<Collider2D*>{bar->GetComponent<Collider2D>()});
    EXPECT_EQ(physics->OverlapCircleAll({1.f, -1.f}, 0.05f),
              std::vector<Collider2D*>{ball->GetComponent<Collider2D>()});
    // The ball is at this point but on layer 12, so a mask with only bit 0 finds nothing.
    EXPECT_TRUE(physics->OverlapCircleAll({1.f, -1.f}, 0.05f, PhysicsLayers::LayerBit(0)).empty());
    EXPECT_EQ(physics->OverlapCircle({-1.f, -1.f}, 0.05f), bar->GetComponent<Collider2D>());
    EXPECT_EQ(physics->OverlapCircle({-1.f, 1.f}, 0.05f), nullptr);

    // A rotated query box along the other diagonal finds the ball, not the
    // bar's far end; turned the bar's way it finds the bar as well.
    auto across = physics->OverlapBoxAll({0.f, 0.f}, {3.f, 0.1f}, -45.f);
    EXPECT_EQ(across.size(), 2u);  // crosses the bar at the centre, reaches the ball
    // Centred about 2.12 from the origin along the diagonal, the query box covers 1.62 to 2.62,
    // and the bar ends at 2, so they share its last stretch.
    auto along = physics->OverlapBoxAll({1.5f, 1.5f}, {1.f, 0.1f}, 45.f);
    EXPECT_EQ(along, std::vector<Collider2D*>{bar->GetComponent<Collider2D>()});
    EXPECT_TRUE(physics->OverlapBoxAll({1.5f, 1.5f}, {1.f, 0.1f}, 45.f, PhysicsLayers::LayerBit(12)).empty());

    // Moving the Transform moves the shape for the next query.
    bar->transform().localPosition = {10.f, 0.f};
    EXPECT_EQ(physics->OverlapCircle({1.f, 1.f}, 0.1f), nullptr);
    EXPECT_EQ(physics->OverlapCircle({11.f, 1.f}, 0.1f), bar->GetComponent<Collider2D>());
}

TEST_F(PhysicsWorldTest, ChildColliderRidesOnTheParentsBodyAndBothObjectsHearIt) {
    GameObject* zone = StaticBox("Zone", {4.f, 0.f}, {1.f, 4.f}, true);
    GameObject* horn = Create("Horn");
    auto* rb = horn->AddComponent<Rigidbody2D>();
    rb->gravityScale = 0.f;
    rb->SetVelocity({4.f, 0.f});
    horn->AddComponent<CircleCollider2D>()->radius = 0.2f;
    GameObject* needle = Create("Needle", horn);
    // Relative to the horn: the tip runs 0.5 ahead of it and reaches the zone's edge at x = 3.5
    // first.
    needle->transform().localPosition = {0.5f, 0.f};
    auto* tip = needle->AddComponent<CircleCollider2D>();
    tip->radius = 0.05f;
    // The zone is a trigger too, so this pair also checks that two triggers report each other.
    tip->isTrigger = true;
    auto* needleLog = needle->AddComponent<ContactLog>();
    auto* hornLog = horn->AddComponent<ContactLog>();
    auto* zoneLog = zone->AddComponent<ContactLog>();

    // The needle has no Rigidbody2D, so its collider uses the one on its parent.
    EXPECT_EQ(tip->attachedRigidbody(), rb);
    EXPECT_EQ(physics->bodyCount(), 2u);  // the horn's and the zone's own
    RunSteps(45);                          // 0.9 s: the horn reaches 3.6 (edge 3.8), the tip 4.1

    EXPECT_NEAR(needle->transform().position().x, 4.1f, 1e-3f);
    // The needle hears only its own collider, while the horn, which owns the body, hears both.
    EXPECT_EQ(Count(*needleLog, "TriggerEnter:Zone"), 1);
    EXPECT_EQ(Count(*hornLog, "TriggerEnter:Zone"), 2);  // its own collider and the needle's
    EXPECT_EQ(Count(*zoneLog, "TriggerEnter:Needle"), 1);
    EXPECT_EQ(Count(*zoneLog, "TriggerEnter:Horn"), 1);
}

TEST_F(PhysicsWorldTest, ForceForOneStepEqualsImpulseOfForceTimesStep) {
    GameObject* a = Ball("A", {0.f, 0.f}, 0.25f, 0.f);
    GameObject* b = Ball("B", {5.f, 0.f}, 0.25f, 0.f);
    a->GetComponent<Rigidbody2D>()->mass = 2.f;
    b->GetComponent<Rigidbody2D>()->mass = 2.f;
    RunSteps(1);
    // A force of 50 over one 0.02 s step is 50 * 0.02 = 1 of momentum, the same as the impulse on
    // the next line, and 1 / mass 2 = 0.5. The force acts only when a step runs, so this body is
    // read after RunSteps and the other before it.
    a->GetComponent<Rigidbody2D>()->AddForce({50.f, 0.f}, ForceMode::Force);
    b->GetComponent<Rigidbody2D>()->AddForce({50.f * 0.02f, 0.f}, ForceMode::Impulse);
    EXPECT_NEAR(b->GetComponent<Rigidbody2D>()->velocity().x, 0.5f, 1e-5f);  // impulse / mass, at once
    RunSteps(1);
    EXPECT_NEAR(a->GetComponent<Rigidbody2D>()->velocity().x, 0.5f, 1e-5f);
    RunSteps(5);  // the force lasted one step only
    EXPECT_NEAR(a->GetComponent<Rigidbody2D>()->velocity().x, 0.5f, 1e-5f);
}

TEST_F(PhysicsWorldTest, TeleportingASleepingBodyWakesItAndItFallsAgain) {
    GameObject* floor = StaticBox("Floor", {0.f, -1.f}, {10.f, 1.f});
    GameObject* ball = Ball("Ball", {0.f, 0.f}, 0.25f);
    auto* rb = ball->GetComponent<Rigidbody2D>();
    auto* log = floor->AddComponent<ContactLog>();
    RunSteps(100);
    // Has to hold before the move, or the test would say nothing about waking.
    ASSERT_FALSE(rb->IsAwake());

    ball->transform().SetPosition({1.f, 2.f});
    RunSteps(1);
    EXPECT_TRUE(rb->IsAwake());
    EXPECT_LT(ball->transform().position().y, 2.f);
    // A single step after the move is enough for the exit to arrive, and the landing has not
    // happened yet.
    EXPECT_EQ(log->events, (std::vector<std::string>{"CollisionEnter:Ball", "CollisionExit:Ball"}));
    RunSteps(100);
    EXPECT_NEAR(ball->transform().position().x, 1.f, 1e-3f);
    EXPECT_NEAR(ball->transform().position().y, -0.25f, 0.02f);
    EXPECT_EQ(Count(*log, "CollisionEnter:Ball"), 2);
}

TEST_F(PhysicsWorldTest, BodyAddedAfterItsColliderTakesItOver) {
    StaticBox("Floor", {0.f, -1.f}, {10.f, 1.f});
    GameObject* crate = Create("Crate");
    crate->transform().localPosition = {0.f, 2.f};
    // The collider comes first here, the reverse of Ball, so it starts on a standalone body: that
    // one and the floor's make the two counted below.
    auto* box = crate->AddComponent<BoxCollider2D>();
    box->size = {0.5f, 0.5f};
    ASSERT_EQ(box->attachedRigidbody(), nullptr);
    ASSERT_EQ(physics->bodyCount(), 2u);

    auto* rb = crate->AddComponent<Rigidbody2D>();
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_EQ(physics->bodyCount(), 2u);  // the collider's standalone body is gone
    RunSteps(100);
    EXPECT_NEAR(crate->transform().position().y, -0.25f, 0.02f);

    // The world still follows the Transform through the body that took
    // over: moved by hand, the crate is found at once where it was put.
    crate->transform().localPosition = {3.f, 4.f};
    EXPECT_EQ(physics->OverlapCircleAll({3.f, 4.f}, 0.05f), std::vector<Collider2D*>{box});
    // Nothing is left at the old resting place: the shape moved and was not duplicated.
    EXPECT_TRUE(physics->OverlapCircleAll({0.f, -0.25f}, 0.05f).empty());
}

TEST_F(PhysicsWorldTest, AQueryBatchSyncsOnceAtItsStart) {
    GameObject* crate = StaticBox("Crate", {0.f, 0.f}, {1.f, 1.f});
    Collider2D* box = crate->GetComponent<Collider2D>();
    crate->transform().localPosition = {2.f, 0.f};  // moved before the batch: seen
    {
        // The batch lasts as long as this object, so the braces decide when queries start to
        // follow Transforms again. The test positions are 3 apart and the box is 1 wide, so a
        // query can match only one of them.
        Physics2D::QueryBatch outer(*engine);
        EXPECT_EQ(Physics2D::OverlapCircleAll(*engine, {2.f, 0.f}, 0.1f), std::vector<Collider2D*>{box});
        crate->transform().localPosition = {5.f, 0.f};  // moved inside it: not yet
        {
            // A nested batch does not sync again: the crate is still found at its old place,
            // though it has moved since the outer batch began.
            Physics2D::QueryBatch inner(*engine);
            EXPECT_EQ(Physics2D::OverlapCircleAll(*engine, {2.f, 0.f}, 0.1f), std::vector<Collider2D*>{box});
        }
        // The inner batch's end is not the outer one's.
        EXPECT_TRUE(Physics2D::OverlapCircleAll(*engine, {5.f, 0.f}, 0.1f).empty());
    }
    // The outer batch has ended, so this query syncs and finds the crate where it was put during
    // the batch.
    EXPECT_EQ(Physics2D::OverlapCircleAll(*engine, {5.f, 0.f}, 0.1f), std::vector<Collider2D*>{box});
    EXPECT_TRUE(Physics2D::OverlapCircleAll(*engine, {2.f, 0.f}, 0.1f).empty());
}

TEST_F(PhysicsWorldTest, UnsimulatedBodyLeavesItsOverlapsAndQueries) {
    GameObject* zone = StaticBox("Zone", {0.f, 0.f}, {2.f, 2.f}, true);
    GameObject* ball = Ball("Ball", {0.5f, 0.f}, 0.2f, 0.f);
    auto* log = zone->AddComponent<ContactLog>();
    RunSteps(2);
    ASSERT_EQ(log->events, std::vector<std::string>{"TriggerEnter:Ball"});

    ball->GetComponent<Rigidbody2D>()->SetSimulated(false);
    // Asked before any step runs: the ball's centre is inside this circle, yet only the zone may
    // be found.
    EXPECT_TRUE(physics->OverlapCircleAll({0.5f, 0.f}, 0.05f, PhysicsLayers::kAllLayers).size() == 1u);
    RunSteps(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}));

    ball->GetComponent<Rigidbody2D>()->SetSimulated(true);
    RunSteps(1);
    // The ball is where it was, but simulating it again makes the overlap new, so the zone hears a
    // second enter.
    EXPECT_EQ(Count(*log, "TriggerEnter:Ball"), 2);
}

}  // namespace
