// Fixture-level begin/end events folded into one enter/exit per overlap.
#include "engine/physics/ContactPairTracker.h"
#include "engine/physics/PhysicsLayers.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Feeds hand-made contact events to ContactPairTracker and checks that a pair yields one enter
// when it starts touching and one exit when it stops; a last test covers the name table and
// collision matrix of PhysicsLayers. Ev builds the events and fills in point, normal and velocity
// only for solid begins. The tracker remembers pairs from one Consume to the next, so the order of
// the batches is part of each scenario. Consume also takes the events it handles out of the batch,
// which is why the tests refill it between calls.
ContactEvent Ev(std::uint64_t a, std::uint64_t b, bool begin, bool sensor = false) {
    ContactEvent e;
    e.colliderA = a;
    e.colliderB = b;
    e.begin = begin;
    e.sensor = sensor;
    if (begin && !sensor) {
        e.pointCount = 1;
        e.points[0] = {1.f, 2.f};
        e.normal = {0.f, 1.f};
        e.relativeVelocity = {0.f, -3.f};
    }
    return e;
}

TEST(PhysicsContactTracker, BeginThenEndGiveOneEnterAndOneExit) {
    ContactPairTracker t;
    std::vector<ContactEvent> batch{Ev(1, 2, true, true)};
    auto out = t.Consume(batch);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].enter);
    EXPECT_TRUE(out[0].trigger);
    EXPECT_TRUE(batch.empty());
    EXPECT_TRUE(t.IsTouching(2, 1));

    // The end names the two colliders the other way round and must still close the pair opened as
    // 1, 2.
    batch = {Ev(2, 1, false, true)};
    out = t.Consume(batch);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].enter);
    EXPECT_TRUE(out[0].trigger);
    EXPECT_FALSE(t.IsTouching(1, 2));
}

TEST(PhysicsContactTracker, ContactRebuiltWithinOneBatchIsInvisible) {
    // A body changing type drops its contacts (end) and they form again at
    // the next step (begin): the game must see nothing.
    ContactPairTracker t;
    std::vector<ContactEvent> batch{Ev(1, 2, true)};
    t.Consume(batch);
    // The pair drops to no contacts and is back to one by the end of the batch, so reporting at
    // the moment it hits zero would give a false exit and enter.
    batch = {Ev(1, 2, false), Ev(2, 1, true)};
    EXPECT_TRUE(t.Consume(batch).empty());
    EXPECT_TRUE(t.IsTouching(1, 2));
}

TEST(PhysicsContactTracker, SecondFixtureContactOfSamePairIsNotASecondEnter) {
    ContactPairTracker t;
    std::vector<ContactEvent> batch{Ev(1, 2, true)};
    EXPECT_EQ(t.Consume(batch).size(), 1u);
    // Over the four batches the pair holds 1, 2, 1 and 0 contacts; only the steps from 0 to 1 and
    // from 1 to 0 are reported.
    batch = {Ev(1, 2, true)};
    EXPECT_TRUE(t.Consume(batch).empty());
    batch = {Ev(1, 2, false)};
    EXPECT_TRUE(t.Consume(batch).empty());  // still one contact left
    batch = {Ev(1, 2, false)};
    EXPECT_EQ(t.Consume(batch).size(), 1u);
}

TEST(PhysicsContactTracker, EnterDataIsOrientedFromSmallerToLargerId) {
    ContactPairTracker t;
    std::vector<ContactEvent> batch{Ev(7, 3, true)};
    auto out = t.Consume(batch);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].contact.colliderA, 3u);
    EXPECT_EQ(out[0].contact.colliderB, 7u);
    // Ev gave normal (0, 1) and velocity (0, -3) for 7 against 3. Swapping the ids to 3, 7 flips
    // both, while the contact point is a place and stays as it was.
    EXPECT_EQ(out[0].contact.normal.y, -1.f);
    EXPECT_EQ(out[0].contact.relativeVelocity.y, 3.f);
    EXPECT_EQ(out[0].contact.points[0].x, 1.f);
}

TEST(PhysicsContactTracker, FilterTakesOnlyOneCollidersEventsAndKeepsTheRestInOrder) {
    ContactPairTracker t;
    std::vector<ContactEvent> batch{Ev(1, 2, true), Ev(3, 4, true), Ev(5, 1, true), Ev(3, 6, true)};
    auto out = t.Consume(batch, 1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].contact.colliderB, 2u);
    EXPECT_EQ(out[1].contact.colliderA, 1u);
    EXPECT_EQ(out[1].contact.colliderB, 5u);
    EXPECT_EQ(out[1].contact.normal.y, -1.f);  // oriented from 1 toward 5
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0].colliderB, 4u);
    EXPECT_EQ(batch[1].colliderB, 6u);

    // Only the named collider's events left: all go, in one pass.
    batch.push_back(Ev(2, 1, false));
    // Drops the two events kept back above, leaving just the end of 1 and 2.
    batch.erase(batch.begin(), batch.begin() + 2);
    out = t.Consume(batch, 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].enter);
    EXPECT_TRUE(batch.empty());
    EXPECT_FALSE(t.IsTouching(1, 2));
    EXPECT_TRUE(t.IsTouching(1, 5));
    EXPECT_FALSE(t.IsTouching(3, 4));  // kept back before, never consumed
}

TEST(PhysicsContactTracker, StrayEndIsIgnored) {
    ContactPairTracker t;
    // An end with no begin must not take the count below zero, or the begin that follows would
    // only bring it back to 0 and its enter would be lost.
    std::vector<ContactEvent> batch{Ev(1, 2, false)};
    EXPECT_TRUE(t.Consume(batch).empty());
    batch = {Ev(1, 2, true)};
    EXPECT_EQ(t.Consume(batch).size(), 1u);
}

TEST(PhysicsContactTracker, TriggerTurnedSolidWhileTouchingExitsAsTriggerEntersAsCollision) {
    ContactPairTracker t;
    std::vector<ContactEvent> batch{Ev(1, 2, true, true)};
    t.Consume(batch);
    // The pair touches before and after this batch, as with a rebuilt contact, but its kind
    // changed, so the old trigger is closed before the collision opens.
    batch = {Ev(1, 2, false, true), Ev(1, 2, true, false)};
    auto out = t.Consume(batch);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FALSE(out[0].enter);
    EXPECT_TRUE(out[0].trigger);
    EXPECT_TRUE(out[1].enter);
    EXPECT_FALSE(out[1].trigger);
}

TEST(PhysicsLayersTable, NamesMasksAndMatrix) {
    PhysicsLayers layers;
    EXPECT_EQ(layers.NameToLayer("Default"), 0);
    ASSERT_TRUE(layers.Define("Scenary", 8));
    ASSERT_TRUE(layers.Define("DynamicScenary", 9));
    // Layers run from 0 to 31, one per bit of a 32-bit mask.
    EXPECT_FALSE(layers.Define("Nowhere", 32));
    EXPECT_EQ(layers.NameToLayer("Scenary"), 8);
    EXPECT_EQ(layers.NameToLayer("Ball"), -1);
    // The unknown name adds no bit, so the mask is 256 + 512 = 768.
    EXPECT_EQ(layers.GetMask({"Scenary", "DynamicScenary", "Unknown"}), (1u << 8) | (1u << 9));
    // Renaming moves the name.
    ASSERT_TRUE(layers.Define("Scenary", 10));
    EXPECT_EQ(layers.NameToLayer("Scenary"), 10);
    EXPECT_EQ(layers.LayerToName(8), "");

    auto before = layers.revision();
    EXPECT_TRUE(layers.Collides(9, 10));
    layers.SetCollides(9, 10, false);
    EXPECT_GT(layers.revision(), before);
    // Set as 9, 10 and read as 10, 9: the matrix is symmetric.
    EXPECT_FALSE(layers.Collides(10, 9));
    EXPECT_EQ(layers.CollisionMask(9) & (1u << 10), 0u);
    // Only the bit for layer 10 was cleared; layer 9 still collides with itself.
    EXPECT_NE(layers.CollisionMask(9) & (1u << 9), 0u);
    layers.ResetToDefaults();
    EXPECT_TRUE(layers.Collides(9, 10));
}

}  // namespace
