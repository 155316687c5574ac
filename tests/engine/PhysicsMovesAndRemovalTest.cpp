// Removing bodies and colliders from the middle of many, and queries seeing
// Transforms moved since the last step (directly, through a parent, by a new
// parent) without any step in between.
#include "CoreTestSupport.h"

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace engine;

namespace {

class PhysicsMovesAndRemovalTest : public coretest::CoreTest {
protected:
    PhysicsWorld* physics = nullptr;

    void SetUp() override { physics = engine->AddSystem(std::make_unique<PhysicsWorld>(Vec2{0.f, 0.f})); }

    // Pairs of touching balls in a row: ball 2k and 2k+1 overlap, pairs are
    // far apart. Balls get bodies when `bodies`, else they stand as static
    // colliders (a static pair never touches, so only bodies are used when
    // contacts matter).
    std::vector<CircleCollider2D*> Pairs(int pairs) {
        std::vector<CircleCollider2D*> out;
        for (int i = 0; i < 2 * pairs; ++i) {
            GameObject* go = Create("Ball");
            go->SetActive(false);
            go->transform().localPosition = {3.f * static_cast<float>(i / 2) + 0.4f * static_cast<float>(i % 2), 0.f};
            go->AddComponent<Rigidbody2D>();
            go->AddComponent<CircleCollider2D>()->radius = 0.25f;
            go->SetActive(true);
            out.push_back(go->GetComponent<CircleCollider2D>());
        }
        return out;
    }

    Collider2D* At(Vec2 p) { return Physics2D::OverlapCircle(*engine, p, 0.01f); }
};

TEST_F(PhysicsMovesAndRemovalTest, RemovingFromTheMiddleKeepsTheOthersContactsAndQueries) {
    struct Case {
        const char* name;
        bool objects;                 // objects deactivated (body and collider leave), else colliders disabled
        std::vector<int> halfGone;    // pairs whose first ball leaves
        std::vector<int> wholeGone;   // pairs whose both balls leave
    };
    // The last case takes most bodies, so the body list is closed up while
    // others stay in it, and more leave after that.
    const Case cases[] = {
        {"one collider from the middle", false, {12}, {}},
        {"first, middle and last colliders", false, {0, 12, 24}, {}},
        {"one object from the middle", true, {12}, {}},
        {"most objects", true, {1, 3, 5, 7, 9, 11, 13}, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coretest::CoreHarness h;
        auto* world = h.engine->AddSystem(std::make_unique<PhysicsWorld>(Vec2{0.f, 0.f}));
        std::vector<CircleCollider2D*> balls;
        for (int i = 0; i < 50; ++i) {
            GameObject* go = h.Create("Ball");
            go->SetActive(false);
            go->transform().localPosition = {3.f * static_cast<float>(i / 2) + 0.4f * static_cast<float>(i % 2), 0.f};
            go->AddComponent<Rigidbody2D>();
            go->AddComponent<CircleCollider2D>()->radius = 0.25f;
            go->SetActive(true);
            balls.push_back(go->GetComponent<CircleCollider2D>());
        }
        world->Step(0.02f);
        for (int p = 0; p < 25; ++p) ASSERT_TRUE(balls[2 * p]->IsTouching(*balls[2 * p + 1])) << "pair " << p;

        auto leave = [&](CircleCollider2D* ball) {
            if (c.objects)
                ball->gameObject()->SetActive(false);
            else
                ball->SetEnabled(false);
        };
        // Interleaved, so leaving happens all over the lists.
        for (std::size_t i = 0; i < std::max(c.halfGone.size(), c.wholeGone.size()); ++i) {
            if (i < c.wholeGone.size()) leave(balls[2 * c.wholeGone[i] + 1]);
            if (i < c.halfGone.size()) leave(balls[2 * c.halfGone[i]]);
            if (i < c.wholeGone.size()) leave(balls[2 * c.wholeGone[i]]);
        }
        const std::set<int> half(c.halfGone.begin(), c.halfGone.end()), whole(c.wholeGone.begin(), c.wholeGone.end());
        EXPECT_EQ(world->colliderCount(), 50 - half.size() - 2 * whole.size());
        EXPECT_EQ(world->bodyCount(), c.objects ? 50 - half.size() - 2 * whole.size() : 50u);
        for (int p = 0; p < 25; ++p) {
            SCOPED_TRACE(p);
            CircleCollider2D* first = balls[2 * p];
            CircleCollider2D* second = balls[2 * p + 1];
            const Vec2 firstAt = first->transform().position(), secondAt = second->transform().position();
            if (whole.count(p)) {
                EXPECT_EQ(world->FindCollider(second->id()), nullptr);
                EXPECT_EQ(Physics2D::OverlapCircle(*h.engine, secondAt, 0.01f), nullptr);
            } else if (half.count(p)) {
                EXPECT_FALSE(second->IsTouching(*first));
                EXPECT_EQ(world->FindCollider(first->id()), nullptr);
                EXPECT_EQ(Physics2D::OverlapCircle(*h.engine, secondAt + Vec2{0.2f, 0.f}, 0.01f), second);
            } else {
                EXPECT_TRUE(first->IsTouching(*second));
                EXPECT_EQ(world->FindCollider(second->id()), second);
                EXPECT_EQ(Physics2D::OverlapCircle(*h.engine, firstAt - Vec2{0.2f, 0.f}, 0.01f), first);
            }
        }
        // The bodies left in the list still move and are written back.
        for (int p = 0; p < 25; ++p)
            if (!whole.count(p)) balls[2 * p + 1]->attachedRigidbody()->SetVelocity({0.f, 5.f});
        world->Step(0.02f);
        for (int p = 0; p < 25; ++p) {
            if (whole.count(p)) continue;
            EXPECT_NEAR(balls[2 * p + 1]->transform().position().y, 0.1f, 0.01f) << p;
            if (!half.count(p)) {
                EXPECT_TRUE(balls[2 * p]->IsTouching(*balls[2 * p + 1])) << p;
            }
        }
        // Freed for good: a body list still holding one of them would step a
        // dead component (which the sanitizer build reports).
        for (CircleCollider2D* ball : balls)
            if (!ball->gameObject()->activeSelf()) ball->gameObject()->Destroy();
        h.engine->RunFrame();
        world->Step(0.02f);
        EXPECT_EQ(world->bodyCount(), world->colliderCount() + (c.objects ? 0 : half.size()));
    }
}

TEST_F(PhysicsMovesAndRemovalTest, RemovedAndAddedAgainManyTimesStaysConsistent) {
    // Leaving and coming back reuses the world's bookkeeping slots: a stale
    // one would point a query or a move at the wrong collider.
    std::vector<CircleCollider2D*> balls = Pairs(10);
    physics->Step(0.02f);
    for (int round = 0; round < 5; ++round) {
        for (std::size_t i = round % 2; i < balls.size(); i += 2) balls[i]->gameObject()->SetActive(false);
        for (std::size_t i = round % 2; i < balls.size(); i += 2) balls[i]->gameObject()->SetActive(true);
        physics->Step(0.02f);
    }
    for (std::size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE(i);
        GameObject* go = balls[i]->gameObject();
        go->transform().localPosition = {static_cast<float>(i) * 3.f, 40.f};
        EXPECT_EQ(At({static_cast<float>(i) * 3.f, 40.f}), balls[i]);
    }
}

TEST_F(PhysicsMovesAndRemovalTest, MovedTransformsAreSeenByTheNextQueryWithoutAStep) {
    // A body on a holder, with its collider on a child of its own object, and
    // a second holder to move it under.
    GameObject* holder = Create("Holder");
    GameObject* other = Create("Other");
    other->transform().localPosition = {10.f, 0.f};
    GameObject* ball = Create("Ball", holder);
    ball->AddComponent<Rigidbody2D>()->bodyType = BodyType::Kinematic;
    GameObject* rim = Create("Rim", ball);
    rim->transform().localPosition = {1.f, 0.f};
    auto* circle = rim->AddComponent<CircleCollider2D>();
    circle->radius = 0.25f;
    physics->Step(0.02f);
    ASSERT_EQ(At({1.f, 0.f}), circle);

    struct Move {
        const char* what;
        void (*apply)(GameObject& holder, GameObject& other, GameObject& ball, GameObject& rim);
        Vec2 expected;
    };
    const Move moves[] = {
        {"the collider's own object", [](GameObject&, GameObject&, GameObject&, GameObject& r) {
             r.transform().localPosition = {1.f, 1.f};
         }, {1.f, 1.f}},
        {"the body's object", [](GameObject&, GameObject&, GameObject& b, GameObject&) {
             b.transform().localPosition = {2.f, 0.f};
         }, {3.f, 1.f}},
        {"the parent above the body, turned", [](GameObject& h, GameObject&, GameObject&, GameObject&) {
             h.transform().localRotation = 90.f;
         }, {-1.f, 3.f}},
        {"the parent above the body, scaled", [](GameObject& h, GameObject&, GameObject&, GameObject&) {
             h.transform().localScale = {2.f, 2.f};
         }, {-2.f, 6.f}},
        {"under a new parent, keeping its local pose", [](GameObject&, GameObject& o, GameObject& b, GameObject&) {
             b.transform().SetParent(&o.transform(), false);
         }, {13.f, 1.f}},
        {"the new parent", [](GameObject&, GameObject& o, GameObject&, GameObject&) {
             o.transform().localPosition = {20.f, 0.f};
         }, {23.f, 1.f}},
        {"the old parent, no longer above it", [](GameObject& h, GameObject&, GameObject&, GameObject&) {
             h.transform().localPosition = {-50.f, 0.f};
         }, {23.f, 1.f}},
    };
    Vec2 last{1.f, 0.f};
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.apply(*holder, *other, *ball, *rim);
        EXPECT_EQ(At(m.expected), circle);
        if (!(last == m.expected)) {
            EXPECT_EQ(At(last), nullptr);
        }
        last = m.expected;
    }
    // The body itself followed, not only its shape: a step keeps it there.
    physics->Step(0.02f);
    EXPECT_EQ(At(last), circle);
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->position().x, 22.f, 1e-4f);
}

// Counts what a transform's watcher hears.
struct Listener final : TransformWatcher {
    std::vector<Transform*> heard;
    void OnTransformMoved(Transform& moved) override { heard.push_back(&moved); }
};

TEST_F(PhysicsMovesAndRemovalTest, WatchedTransformsHearTheirOwnAndTheirParentsMovesOnly) {
    GameObject* root = Create("Root");
    GameObject* watched = Create("Watched", root);
    GameObject* sibling = Create("Sibling", root);
    GameObject* elsewhere = Create("Elsewhere");
    Listener listener;
    watched->transform().SetWatcher(&listener, 7);
    EXPECT_EQ(watched->transform().watchSlot(), 7u);

    struct Case {
        const char* what;
        Transform* moved;
        bool heard;
    };
    const Case cases[] = {
        {"itself", &watched->transform(), true},
        {"its parent", &root->transform(), true},
        {"a sibling", &sibling->transform(), false},
        {"an unrelated object", &elsewhere->transform(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listener.heard.clear();
        c.moved->localPosition = c.moved->localPosition + Vec2{1.f, 0.f};
        c.moved->localRotation += 10.f;
        c.moved->localScale = {2.f, 2.f};
        EXPECT_EQ(listener.heard.size(), c.heard ? 3u : 0u);
        for (Transform* t : listener.heard) EXPECT_EQ(t, &watched->transform());
    }
    listener.heard.clear();
    root->transform().localScale = {2.f, 2.f};  // unchanged
    EXPECT_TRUE(listener.heard.empty()) << "writing the same value is no move";

    // A new parent carries the watch: its moves reach it, the old one's not.
    watched->transform().SetParent(&elsewhere->transform());
    EXPECT_GE(listener.heard.size(), 1u) << "a new parent is a move";
    listener.heard.clear();
    root->transform().localPosition = {5.f, 5.f};
    EXPECT_TRUE(listener.heard.empty());
    elsewhere->transform().localPosition = {5.f, 5.f};
    EXPECT_EQ(listener.heard.size(), 1u);

    watched->transform().SetWatcher(nullptr);
    listener.heard.clear();
    watched->transform().localPosition = {9.f, 9.f};
    elsewhere->transform().localPosition = {0.f, 0.f};
    EXPECT_TRUE(listener.heard.empty());
}

}  // namespace
