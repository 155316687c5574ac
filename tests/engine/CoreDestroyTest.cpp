/*
 * Checks what Destroy promises during a frame and at its end. A destroyed object is only marked at
 * first: it can still be found and read, but gets no further updates, and it is freed with its
 * children when the frame finishes. Small helper components act from inside Update or OnDestroy,
 * because the hard cases are changes made while the engine is walking its lists. Updates run in
 * creation order, so the order of the Create calls is part of each test.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/Component.h"

namespace {

class DestroyTest : public coretest::CoreTest {};

struct Marker : engine::Component {
    int updates = 0;
    void Update() override { ++updates; }
};

// Runs `action` in its Update, once.
struct OnUpdate : engine::Component {
    explicit OnUpdate(std::function<void()> a) : action(std::move(a)) {}
    void Update() override {
        // The exchange empties the member before the call, so the action cannot run a second time,
        // and the callable lives in a temporary while it runs.
        if (action) std::exchange(action, nullptr)();
    }
    std::function<void()> action;
};

TEST_F(DestroyTest, DestroyedObjectStaysValidAndFindableUntilTheFrameEnds) {
    engine::GameObject* ball = Create("ball");
    ball->tag = "Ball";
    ball->AddComponent<Marker>();
    bool seenAfterDestroy = false;
    bool flaggedDying = false;
    // Destroyed by the first updater, looked for by the second in the same frame.
    Create("killer")->AddComponent<OnUpdate>([&] { ball->Destroy(); });
    // Created after the killer, so its update comes later in the same frame, when the ball is
    // marked but not yet freed.
    Create("looker")->AddComponent<OnUpdate>([&] {
        engine::GameObject* found = scene().FindWithTag("Ball");
        seenAfterDestroy = found == ball && found->GetComponent<Marker>() != nullptr;
        flaggedDying = found && found->IsDestroyed();
    });
    RunFrames(1);
    EXPECT_TRUE(seenAfterDestroy);
    EXPECT_TRUE(flaggedDying);
    EXPECT_EQ(scene().FindWithTag("Ball"), nullptr);
    EXPECT_TRUE(scene().FindObjectsOfType<Marker>(true).empty());
}

TEST_F(DestroyTest, ChildrenGoWithTheirParent) {
    engine::GameObject* root = Create("root");
    engine::GameObject* child = Create("child", root);
    Create("grandchild", child)->AddComponent<Marker>();
    engine::GameObject* other = Create("other");
    root->Destroy();
    // The mark reaches the children at once, before any frame has run.
    EXPECT_TRUE(child->IsDestroyed());
    RunFrames(1);
    EXPECT_EQ(scene().allObjects(), std::vector<engine::GameObject*>{other});
    // The only component sat on the grandchild, so zero shows that the whole depth of the tree was
    // freed.
    EXPECT_EQ(engine->componentCount(), 0u);
}

TEST_F(DestroyTest, DestroyingAChildKeepsTheParentAndDetachesIt) {
    engine::GameObject* root = Create("root");
    engine::GameObject* child = Create("child", root);
    engine::Destroy(child);
    engine::Destroy(child);  // twice is harmless
    engine::Destroy(nullptr);
    RunFrames(1);
    // The parent must drop its link to the child, or it would keep pointing at a freed object.
    EXPECT_EQ(root->transform().childCount(), 0);
    EXPECT_EQ(scene().objectCount(), 1u);
}

TEST_F(DestroyTest, ObjectDestroyedBeforeItsUpdateGetsNoUpdateThatFrame) {
    engine::GameObject* victim = nullptr;
    // Captures the variable by reference, since the victim does not exist yet. The killer has to
    // be created first to update before it.
    Create("killer")->AddComponent<OnUpdate>([&] { victim->Destroy(); });
    victim = Create("victim");
    auto* marker = victim->AddComponent<Marker>();
    // Starts at -1 so that a reader that never ran cannot pass for a count of zero. The marker is
    // read inside the frame because it is gone afterwards.
    int updatesSeen = -1;
    Create("reader")->AddComponent<OnUpdate>([&] { updatesSeen = marker->updates; });
    RunFrames(1);
    EXPECT_EQ(updatesSeen, 0);
}

TEST_F(DestroyTest, OnDestroyMayDestroyAndCreateOtherObjects) {
    struct Chain : engine::Component {
        engine::GameObject* next = nullptr;
        void OnDestroy() override {
            // Marks another object while the end-of-frame cleanup is already running; the same
            // cleanup has to pick it up.
            if (next) next->Destroy();
            gameObject()->scene().CreateObject("debris")->tag = "Debris";
        }
    };
    engine::GameObject* a = Create("a");
    engine::GameObject* b = Create("b");
    // Only a has a successor: its OnDestroy takes b along, and b's own leaves debris and ends the
    // chain.
    a->AddComponent<Chain>()->next = b;
    b->AddComponent<Chain>();
    a->Destroy();
    RunFrames(1);
    // Both went in the same frame and left their debris behind.
    EXPECT_EQ(scene().FindObjectsWithTag("Debris").size(), 2u);
    EXPECT_EQ(scene().objectCount(), 2u);
}

TEST_F(DestroyTest, ComponentsAddedDuringUpdateAreSafeAndWaitForTheNextFrame) {
    engine::GameObject* host = Create("host");
    Marker* added = nullptr;
    host->AddComponent<OnUpdate>([&] {
        // Enough attachments to force the engine's list to grow mid-walk.
        for (int i = 0; i < 64; ++i) added = host->AddComponent<Marker>();
    });
    RunFrames(1);
    ASSERT_NE(added, nullptr);
    // The pointer holds the last of the 64 markers. It has not updated yet, and one more frame
    // gives it exactly one update.
    EXPECT_EQ(added->updates, 0);
    RunFrames(1);
    EXPECT_EQ(added->updates, 1);
    EXPECT_EQ(host->GetComponents<Marker>().size(), 64u);
}

// What a cached search by type relies on: the counts move when a component
// comes, and when an object is really gone (not when it is only marked).
TEST_F(DestroyTest, TheEngineCountsComponentsComingAndObjectsGoing) {
    // Later checks compare with these starting counts, so they do not depend on what the engine
    // has counted before.
    const std::uint64_t attached = engine->componentsAttached(), freed = engine->objectsFreed();
    engine::GameObject* ball = Create("ball");
    ball->AddComponent<Marker>();
    ball->AddComponent<Marker>();
    EXPECT_EQ(engine->componentsAttached(), attached + 2);

    Create("child", ball);
    ball->Destroy();
    EXPECT_EQ(engine->objectsFreed(), freed);  // still findable this frame
    RunFrames(1);
    // Ball and child make two. The attached count stays where it was, because it only counts
    // arrivals and does not fall when components go.
    EXPECT_EQ(engine->objectsFreed(), freed + 2);
    EXPECT_EQ(engine->componentsAttached(), attached + 2);
}

}  // namespace
