#pragma once

#include "engine/EngineSystem.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactPairTracker.h"
#include "engine/physics/ContactRecorder.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PoseStamp.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/inlined_vector.h>
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

// The 2D physics of one engine: one b2World, the bodies and colliders of the
// scene's Rigidbody2D/Collider2D components, and the delivery of contact
// events to components.
//
// One physics step (FixedStep, after the components' FixedUpdate):
//   1. apply Rigidbody2D settings; push moved Transforms, changed shapes and
//      layers into Box2D (teleports wake the body);
//   2. b2World::Step — the contact listener only copies into a buffer;
//   3. write bodies back into Transforms (dynamic and kinematic bodies);
//   4. deliver the buffered contacts as enter/exit events.
//
// Events go to every enabled component of both colliders' objects (and of
// the Rigidbody2D's object when it is another one), once per overlap of two
// colliders: OnTriggerEnter2D/Exit2D when either is a trigger, otherwise
// OnCollisionEnter2D/Exit2D. Objects destroyed or deactivated before
// delivery get nothing. Removing a collider (disable, deactivate, destroy)
// delivers its exits at once, while both colliders still exist.
//
// A step brings everything up to date. A query catches up only on what
// moved since: the Transforms of bodies and colliders tell the world when
// they (or a parent) change, and the colliders' own numbers (size, offset,
// trigger flag, layer) are compared in one pass over a packed list.
class PhysicsWorld final : public EngineSystem, private TransformWatcher {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    explicit PhysicsWorld(Vec2 gravity = {0.f, -9.81f});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    // This world's named layers and collision matrix.
    PhysicsLayers& layers() { return layers_; }
    const PhysicsLayers& layers() const { return layers_; }
    // Whether queries report trigger colliders (default true).
    bool queriesHitTriggers = true;

    // --- queries (current positions; moved Transforms are pushed first) ----
    std::vector<Collider2D*> OverlapCircleAll(Vec2 centre, float radius,
                                              std::uint32_t mask = PhysicsLayers::kAllLayers);
    // The first collider found, or null.
    Collider2D* OverlapCircle(Vec2 centre, float radius, std::uint32_t mask = PhysicsLayers::kAllLayers);
    std::vector<Collider2D*> OverlapBoxAll(Vec2 centre, Vec2 size, float angleDeg,
                                           std::uint32_t mask = PhysicsLayers::kAllLayers);
    std::vector<Collider2D*> OverlapPointAll(Vec2 point, std::uint32_t mask = PhysicsLayers::kAllLayers);
    // Every collider the circle meets on its way, nearest first; those it
    // overlaps at the start come first with distance 0. `direction` need not
    // be unit length (zero: only the start is tested).
    std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                            std::uint32_t mask = PhysicsLayers::kAllLayers);
    // The nearest hit, or an empty hit.
    RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                            std::uint32_t mask = PhysicsLayers::kAllLayers);

    // --- stepping -----------------------------------------------------------
    // Steps 1-3; AfterFixedStep does step 4.
    void FixedStep(Engine& engine, float dt) override;
    void AfterFixedStep(Engine& engine) override;
    // Safety net: anything of the object still in the world leaves it.
    void OnObjectDestroyed(GameObject& object) override;

    // One whole physics step, delivery included (for use without an engine).
    void Step(float dt);
    void Simulate(float dt);  // steps 1-3
    void DeliverContacts();   // step 4
    // Step 1 alone: bring Box2D up to date with Transforms and settings.
    void SyncTransforms();
    // What a query needs before it runs: the Transforms that moved since the
    // last sync, and colliders whose shape, trigger flag or layer changed.
    // Inside a query batch it was done once, when the batch began.
    void SyncForQuery();
    // A run of queries with nothing changed between them (the aim line's
    // sweeps): the world is brought up to date once, at the first Begin, and
    // the queries until the matching End see it as it was then. Nested
    // batches are one batch.
    void BeginQueryBatch();
    void EndQueryBatch();

    // The collider with this id while it is in the world, else null.
    Collider2D* FindCollider(std::uint64_t id) const;
    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t bodyCount() const;
    bool IsTouching(const Collider2D& a, const Collider2D& b) const;

    b2World& world() { return *world_; }

    // --- called by the components -----------------------------------------
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider, bool deliverExits = true);
    void AddRigidbody(Rigidbody2D& body);
    // `reattach`: colliders left without a body move to the next one up (or
    // stand alone); off when called from a destructor.
    void RemoveRigidbody(Rigidbody2D& body, bool reattach = true);

private:
    struct ColliderEntry {
        Collider2D* collider = nullptr;
        bool removed = false;  // out of the world, kept until its exits are out
    };
    struct BodyEntry {
        b2Body* body = nullptr;
        Rigidbody2D* rigidbody = nullptr;  // null: a static collider's own body
        GameObject* object = nullptr;      // whose Transform the body follows
        // The Transform pose we last pushed or wrote (read back from the
        // Transform, so an untouched Transform compares equal exactly).
        Vec2 syncedPosition;
        float syncedRotation = 0.f;
        PoseStamp stamp;
        std::uint32_t watch = 0;
    };
    // What the world keeps about one watched Transform: the body that
    // follows it and the colliders on its object.
    struct Watch {
        Transform* transform = nullptr;
        BodyEntry* body = nullptr;
        // Kept in place: an object rarely has more than a collider or two.
        absl::InlinedVector<Collider2D*, 2> colliders;
        bool moved = false;
    };

    void OnTransformMoved(Transform& moved) override;
    std::uint32_t WatchTransform(Transform& t);
    void ReleaseWatch(std::uint32_t slot);
    void AddToWatch(Collider2D& c);
    void RemoveFromWatch(Collider2D& c);
    void ForgetMoved();
    // Whether a query would see the collider other than Box2D has it.
    static bool ShapeOutOfDate(const Collider2D& c);

    void AttachFixture(Collider2D& collider);
    void DetachFixture(Collider2D& collider);
    void ReattachColliders(GameObject& root);
    void SyncShape(Collider2D& collider);
    // Recomputes the shape only when what it is made from changed.
    bool UpdateShapeIfMoved(Collider2D& collider);
    void ForgetFresh();
    void ApplyFilter(Collider2D& collider);
    void ApplySettings(Rigidbody2D& rb, float dt);
    void ApplyMass(Rigidbody2D& rb, bool force, bool boxReset = false);
    void FinishMoves();
    void WriteBack();
    void SyncBodyPose(BodyEntry& entry);
    void RefreshLayerMatrix(bool refilterAll);
    b2Body* CreateBody(GameObject& object, BodyType type, Rigidbody2D* rb);
    void DestroyBody(b2Body* body);
    Rigidbody2D* NearestBody(GameObject& object) const;
    std::vector<Collider2D*> ToColliders(const std::vector<b2Fixture*>& fixtures) const;

    // Hands out the buffered events. With `only` set, just the events about
    // that collider (the others wait for the step that completes them).
    void Deliver(std::uint64_t only = 0);
    void DeliverTransition(const PairTransition& t);
    void SendTo(Collider2D& self, Collider2D& other, const PairTransition& t, bool selfIsA);
    void PurgeRemoved();

    // Decides pairs by our 32 layers (Box2D's own category bits are 16 wide).
    class LayerFilter final : public b2ContactFilter {
    public:
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
        std::array<std::uint32_t, PhysicsLayers::kCount> masks{};
    };

    std::unique_ptr<b2World> world_;
    ContactRecorder recorder_;
    LayerFilter filter_;
    ContactPairTracker tracker_;
    // Looked up by id for every contact delivered: a flat table. Walked
    // only where the order does not matter (it differs from run to run);
    // liveColliders_ gives the order.
    absl::flat_hash_map<std::uint64_t, ColliderEntry> colliders_;
    std::vector<std::uint64_t> removedColliders_;  // to purge after delivery
    std::vector<std::uint64_t> freshColliders_;    // fixtures made since the last step
    // The colliders in the world, packed: removal swaps the last one in.
    std::vector<Collider2D*> liveColliders_;
    std::unordered_map<b2Body*, BodyEntry> bodies_;
    // In the order they joined: bodies under other bodies are written back
    // after them, and settings apply in a fixed order. A leaving body leaves
    // a hole, closed up (in order) once holes are half the list.
    std::vector<Rigidbody2D*> rigidbodies_;
    std::size_t rigidbodyHoles_ = 0;
    std::vector<Watch> watches_;
    std::vector<std::uint32_t> freeWatches_;
    std::vector<std::uint32_t> moved_;  // watches told of a move since the last sync
    std::vector<Collider2D*> scratch_;
    PhysicsLayers layers_;
    std::uint64_t layerRevision_ = 0;
    int delivering_ = 0;
    int queryBatch_ = 0;  // depth of BeginQueryBatch
    // Scratch of the deliveries, one list per depth, and of a silent removal.
    std::vector<std::vector<PairTransition>> transitionLists_;
    std::vector<PairTransition> forgotten_;
    float lastDt_ = 0.02f;
};

}  // namespace engine
