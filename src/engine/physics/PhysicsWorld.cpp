#include "engine/physics/PhysicsWorld.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/FixtureTag.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeQueries.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine {

namespace {

b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

// Ids are never reused, so an event about a collider that is gone can never
// be mistaken for one about a newer collider.
std::uint64_t g_nextColliderId = 0;

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

int LayerOf(const GameObject& obj) {
    return obj.layer >= 0 && obj.layer < PhysicsLayers::kCount ? obj.layer : 0;
}

// What a shape stamp keeps of its body's pose: origin, rotation, angle.
void BodyPoseOf(const b2Body& body, float (&pose)[5]) {
    const b2Transform& xf = body.GetTransform();
    pose[0] = xf.p.x;
    pose[1] = xf.p.y;
    pose[2] = xf.q.s;
    pose[3] = xf.q.c;
    pose[4] = body.GetAngle();
}

Vec2 AbsScale(const Transform& t) {
    Vec2 s = t.lossyScale();
    return {std::abs(s.x), std::abs(s.y)};
}

// Runs a game callback; a throwing component must not leave the world half
// delivered.
template <class F>
void Guard(Component& c, const char* moment, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        spdlog::error("{} of a component on '{}' failed: {}", moment, c.gameObject()->name, e.what());
    } catch (...) {
        spdlog::error("{} of a component on '{}' failed", moment, c.gameObject()->name);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
bool PhysicsWorld::LayerFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    if (fixture_tag::IdOf(a) == 0 || fixture_tag::IdOf(b) == 0) return b2ContactFilter::ShouldCollide(a, b);
    int la = fixture_tag::LayerOf(a), lb = fixture_tag::LayerOf(b);
    if (la >= PhysicsLayers::kCount || lb >= PhysicsLayers::kCount) return false;
    return (masks[la] & (1u << lb)) != 0;
}

PhysicsWorld::PhysicsWorld(Vec2 gravity) : world_(std::make_unique<b2World>(B2(gravity))) {
    world_->SetContactListener(&recorder_);
    world_->SetContactFilter(&filter_);
    RefreshLayerMatrix(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive us must not call back into a dead world.
    for (auto& [id, entry] : colliders_) {
        Collider2D& c = *entry.collider;
        if (c.world_ != this) continue;
        c.world_ = nullptr;
        c.fixture_ = nullptr;
        c.attachedRigidbody_ = nullptr;
        c.ownsBody_ = false;
    }
    for (Rigidbody2D* rb : rigidbodies_) {
        if (!rb) continue;
        rb->world_ = nullptr;
        rb->body_ = nullptr;
    }
    for (Watch& w : watches_)
        if (w.transform) w.transform->SetWatcher(nullptr);
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    world_.reset();
}

Vec2 PhysicsWorld::gravity() const { return V(world_->GetGravity()); }

void PhysicsWorld::SetGravity(Vec2 g) { world_->SetGravity(B2(g)); }

std::size_t PhysicsWorld::bodyCount() const { return bodies_.size(); }

Collider2D* PhysicsWorld::FindCollider(std::uint64_t id) const {
    auto it = colliders_.find(id);
    return it == colliders_.end() || it->second.removed ? nullptr : it->second.collider;
}

bool PhysicsWorld::IsTouching(const Collider2D& a, const Collider2D& b) const {
    return a.id_ != 0 && b.id_ != 0 && tracker_.IsTouching(a.id_, b.id_);
}

// --- bodies -----------------------------------------------------------------
b2Body* PhysicsWorld::CreateBody(GameObject& object, BodyType type, Rigidbody2D* rb) {
    const Transform& t = object.transform();
    b2BodyDef bd;
    bd.type = ToB2(type);
    BodyEntry entry;
    entry.syncedPosition = t.position();
    entry.syncedRotation = t.rotation();
    bd.position = B2(entry.syncedPosition);
    bd.angle = entry.syncedRotation * kDegToRad;
    if (rb) {
        bd.gravityScale = rb->gravityScale;
        bd.fixedRotation = rb->fixedRotation;
        bd.linearDamping = rb->linearDamping;
        bd.angularDamping = rb->angularDamping;
        bd.bullet = rb->bullet;
        bd.enabled = rb->simulated_;
        if (type != BodyType::Static) {
            bd.linearVelocity = B2(rb->pendingVelocity_);
            bd.angularVelocity = rb->pendingAngularVelocity_ * kDegToRad;
        }
    }
    b2Body* body = world_->CreateBody(&bd);
    entry.body = body;
    entry.rigidbody = rb;
    entry.object = &object;
    entry.watch = WatchTransform(object.transform());
    BodyEntry& stored = bodies_[body] = entry;
    watches_[entry.watch].body = &stored;
    return body;
}

void PhysicsWorld::DestroyBody(b2Body* body) {
    if (auto it = bodies_.find(body); it != bodies_.end()) {
        const std::uint32_t slot = it->second.watch;
        // A collider's own body leaving when a Rigidbody2D took over its
        // object: the watch already follows the new body.
        if (watches_[slot].body == &it->second) watches_[slot].body = nullptr;
        bodies_.erase(it);
        ReleaseWatch(slot);
    }
    // Fires EndContact for every touching contact, synchronously: those land
    // in the buffer like any other event.
    world_->DestroyBody(body);
}

Rigidbody2D* PhysicsWorld::NearestBody(GameObject& object) const {
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>();
        if (rb && rb->world_ == this && rb->body_) return rb;
    }
    return nullptr;
}

void PhysicsWorld::AddRigidbody(Rigidbody2D& rb) {
    if (rb.world_ == this && rb.body_) return;
    if (rb.world_ && rb.world_ != this) rb.world_->RemoveRigidbody(rb, false);
    GameObject* obj = rb.gameObject();
    if (!obj) return;
    b2Body* body = CreateBody(*obj, rb.bodyType, &rb);
    rb.world_ = this;
    rb.body_ = body;
    rb.appliedMass_ = -1.f;
    rb.slot_ = rigidbodies_.size();
    rigidbodies_.push_back(&rb);
    // Colliders below that stood alone (or on a body further up) join it.
    ReattachColliders(*obj);
    ApplyMass(rb, true);
    if (body->GetType() == b2_dynamicBody) {
        if (rb.pendingImpulse_ != Vec2{}) body->ApplyLinearImpulseToCenter(B2(rb.pendingImpulse_), true);
        if (rb.pendingForce_ != Vec2{}) body->ApplyForceToCenter(B2(rb.pendingForce_), true);
    }
    rb.pendingImpulse_ = {};
    rb.pendingForce_ = {};
}

void PhysicsWorld::RemoveRigidbody(Rigidbody2D& rb, bool reattach) {
    if (rb.world_ != this) return;
    b2Body* body = rb.body_;
    std::vector<Collider2D*> orphans;
    if (body) {
        // Kept for when it comes back (re-activation).
        rb.pendingVelocity_ = rb.velocity();
        rb.pendingAngularVelocity_ = body->GetAngularVelocity() * kRadToDeg;
        rb.body_ = nullptr;
        for (b2Fixture* f = body->GetFixtureList(); f;) {
            b2Fixture* next = f->GetNext();
            if (Collider2D* c = FindCollider(fixture_tag::IdOf(f))) {
                DetachFixture(*c);
                orphans.push_back(c);
            }
            f = next;
        }
        DestroyBody(body);
    }
    if (rb.slot_ < rigidbodies_.size() && rigidbodies_[rb.slot_] == &rb) {
        rigidbodies_[rb.slot_] = nullptr;
        ++rigidbodyHoles_;
    }
    if (rigidbodyHoles_ > 16 && 2 * rigidbodyHoles_ > rigidbodies_.size()) {
        // Closing up keeps the order; each body moves once per halving, so
        // a removal costs constant time on average.
        std::size_t kept = 0;
        for (Rigidbody2D* other : rigidbodies_) {
            if (!other) continue;
            other->slot_ = kept;
            rigidbodies_[kept++] = other;
        }
        rigidbodies_.resize(kept);
        rigidbodyHoles_ = 0;
    }
    rb.world_ = nullptr;
    rb.restoreVelocity_ = rb.restoreAngular_ = false;
    if (!reattach) return;
    for (Collider2D* c : orphans)
        if (c->world_ == this && c->isActiveAndEnabled()) AttachFixture(*c);
}

void PhysicsWorld::ApplyMass(Rigidbody2D& rb, bool force, bool boxReset) {
    b2Body* body = rb.body_;
    if (!body || body->GetType() != b2_dynamicBody) return;
    if (!force && rb.mass == rb.appliedMass_) return;
    // Box2D resets the mass itself when a fixture comes or goes (a second
    // reset would give exactly the same numbers).
    if (!boxReset) body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    if (md.mass > 0.f && rb.mass > 0.f) {
        // Same shape of inertia, scaled to the total mass asked for.
        float s = rb.mass / md.mass;
        md.mass = rb.mass;
        md.I *= s;
        body->SetMassData(&md);
    }
    rb.appliedMass_ = rb.mass;
}

// --- colliders ----------------------------------------------------------------
void PhysicsWorld::AddCollider(Collider2D& c) {
    if (c.world_ == this && c.fixture_) return;
    if (c.world_ && c.world_ != this) c.world_->RemoveCollider(c, false);
    if (!c.gameObject()) return;
    if (c.id_ == 0) c.id_ = ++g_nextColliderId;
    colliders_[c.id_] = ColliderEntry{&c, false};
    // Once only: a collider still in the world without a fixture (its body
    // left from under it) is in the list already.
    if (c.liveIndex_ >= liveColliders_.size() || liveColliders_[c.liveIndex_] != &c) {
        c.liveIndex_ = liveColliders_.size();
        liveColliders_.push_back(&c);
    }
    c.world_ = this;
    AttachFixture(c);
}

void PhysicsWorld::RemoveCollider(Collider2D& c, bool deliverExits) {
    if (c.world_ != this) return;
    DetachFixture(c);
    if (c.liveIndex_ < liveColliders_.size() && liveColliders_[c.liveIndex_] == &c) {
        Collider2D* last = liveColliders_.back();
        last->liveIndex_ = c.liveIndex_;
        liveColliders_[c.liveIndex_] = last;
        liveColliders_.pop_back();
    }
    auto it = colliders_.find(c.id_);
    if (it != colliders_.end() && !it->second.removed) {
        it->second.removed = true;
        removedColliders_.push_back(c.id_);
    }
    c.world_ = nullptr;
    const std::uint64_t id = c.id_;
    if (deliverExits) {
        Deliver(id);
    } else {
        // Forget its events and pairs without telling anyone.
        forgotten_.clear();
        tracker_.Consume(recorder_.events(), forgotten_, id);
    }
    if (delivering_ == 0) PurgeRemoved();
}

void PhysicsWorld::AttachFixture(Collider2D& c) {
    if (c.fixture_) return;
    GameObject& obj = *c.gameObject();
    Rigidbody2D* rb = NearestBody(obj);
    b2Body* body = rb ? rb->body_ : CreateBody(obj, BodyType::Static, nullptr);
    std::unique_ptr<b2Shape> shape(c.MakeShape());
    const Transform& t = obj.transform();
    Vec2 centre = V(b2MulT(body->GetTransform(), B2(t.TransformPoint(c.offset))));
    c.UpdateShape(*shape, centre, t.rotation() * kDegToRad - body->GetAngle(), AbsScale(t));

    const int layer = LayerOf(obj);
    b2FixtureDef fd;
    fd.shape = shape.get();
    fd.density = c.density;
    fd.friction = c.friction;
    fd.restitution = c.bounciness;
    fd.isSensor = c.isTrigger;
    fd.userData.pointer = fixture_tag::Make(c.id_, layer);
    c.fixture_ = body->CreateFixture(&fd);  // copies the shape
    c.shapeStamp_.valid = false;
    c.builtInputs_ = c.shapeInputs();
    c.builtOffset_ = c.offset;
    if (!c.fresh_) {
        c.fresh_ = true;
        freshColliders_.push_back(c.id_);
    }
    c.attachedRigidbody_ = rb;
    c.rigidbodyHere_ = rb && rb->gameObject() == &obj;
    c.ownsBody_ = rb == nullptr;
    c.appliedLayer_ = layer;
    c.appliedTrigger_ = c.isTrigger;
    AddToWatch(c);
    if (rb) {
        ApplyMass(*rb, true, fd.density > 0.f);
        body->SetAwake(true);
    }
}

void PhysicsWorld::DetachFixture(Collider2D& c) {
    if (!c.fixture_) return;
    RemoveFromWatch(c);
    b2Body* body = c.fixture_->GetBody();
    body->DestroyFixture(c.fixture_);  // ends its contacts (EndContact, now)
    c.fixture_ = nullptr;
    if (c.ownsBody_) {
        DestroyBody(body);
    } else if (Rigidbody2D* rb = c.attachedRigidbody_; rb && rb->body_ == body) {
        ApplyMass(*rb, true, true);
        body->SetAwake(true);
    }
    c.attachedRigidbody_ = nullptr;
    c.ownsBody_ = false;
    c.appliedLayer_ = -1;
    c.fresh_ = false;
}

void PhysicsWorld::ReattachColliders(GameObject& root) {
    for (Collider2D* c : root.GetComponentsInChildren<Collider2D>(false)) {
        if (c->world_ != this || !c->fixture_) continue;
        if (NearestBody(*c->gameObject()) == c->attachedRigidbody_) continue;
        DetachFixture(*c);
        AttachFixture(*c);
    }
}

bool PhysicsWorld::UpdateShapeIfMoved(Collider2D& c) {
    b2Fixture* f = c.fixture_;
    b2Body* body = f->GetBody();
    const Transform& t = c.transform();
    float bodyPose[5];
    BodyPoseOf(*body, bodyPose);
    Collider2D::ShapeStamp& stamp = c.shapeStamp_;
    const Collider2D::ShapeInputs inputs = c.shapeInputs();
    // Same inputs as last time give the same shape: skip the trigonometry.
    if (stamp.valid && std::equal(bodyPose, bodyPose + 5, stamp.bodyPose) && stamp.offset == c.offset &&
        stamp.inputs == inputs && stamp.pose.Matches(t))
        return false;
    Vec2 centre = V(b2MulT(body->GetTransform(), B2(t.TransformPoint(c.offset))));
    const bool changed = c.UpdateShape(*f->GetShape(), centre, t.rotation() * kDegToRad - body->GetAngle(), AbsScale(t));
    stamp.valid = true;
    std::copy(bodyPose, bodyPose + 5, stamp.bodyPose);
    stamp.offset = c.offset;
    stamp.inputs = inputs;
    stamp.pose.Take(t);
    return changed;
}

void PhysicsWorld::SyncShape(Collider2D& c) {
    b2Fixture* f = c.fixture_;
    if (!f) return;
    bool changed = UpdateShapeIfMoved(c);
    if (changed && c.fresh_ && (c.shapeInputs() != c.builtInputs_ || c.offset != c.builtOffset_)) {
        // Sized after it was added, before the world looked for its
        // contacts: make the fixture again at its real size. Otherwise its
        // broad-phase box keeps the first size's margin and the pairs of
        // that bigger box, which Box2D only drops once the body moves.
        DetachFixture(c);
        AttachFixture(c);
        return;
    }
    b2Body* body = f->GetBody();
    if (f->IsSensor() != c.isTrigger) f->SetSensor(c.isTrigger);
    c.appliedTrigger_ = c.isTrigger;
    if (f->GetFriction() != c.friction) f->SetFriction(c.friction);
    if (f->GetRestitution() != c.bounciness) f->SetRestitution(c.bounciness);
    if (f->GetDensity() != c.density) {
        f->SetDensity(c.density);
        changed = true;
    }
    const int layer = LayerOf(*c.gameObject());
    if (layer != c.appliedLayer_) {
        f->GetUserData().pointer = fixture_tag::Make(c.id_, layer);
        c.appliedLayer_ = layer;
        f->Refilter();
    }
    if (!changed) return;
    if (c.attachedRigidbody_) ApplyMass(*c.attachedRigidbody_, true);
    // Re-placing the body refreshes the fixture's broad-phase bounds (a
    // static body is never re-synchronised otherwise) and looks for new
    // contacts; existing contacts carry on with the new geometry.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
}

void PhysicsWorld::RefreshLayerMatrix(bool refilterAll) {
    const std::uint64_t rev = layers_.revision();
    if (rev == layerRevision_ && refilterAll == false) return;
    const bool changed = rev != layerRevision_;
    layerRevision_ = rev;
    for (int i = 0; i < PhysicsLayers::kCount; ++i) filter_.masks[i] = layers_.CollisionMask(i);
    if (!changed && !refilterAll) return;
    for (Collider2D* c : liveColliders_)
        if (c->fixture_) c->fixture_->Refilter();
}

// --- stepping ---------------------------------------------------------------------
void PhysicsWorld::SyncBodyPose(BodyEntry& entry) {
    const Transform& t = entry.object->transform();
    // The stamp holds the local poses the synced pose was read from.
    if (entry.stamp.Matches(t)) return;
    entry.stamp.Take(t);
    Vec2 p = t.position();
    float r = t.rotation();
    if (p == entry.syncedPosition && r == entry.syncedRotation) return;
    // Someone moved the Transform: teleport. SetTransform neither wakes the
    // body nor updates its contacts, hence the wake-up.
    entry.body->SetTransform(B2(p), r * kDegToRad);
    if (entry.body->GetType() != b2_staticBody) entry.body->SetAwake(true);
    entry.syncedPosition = p;
    entry.syncedRotation = r;
}

void PhysicsWorld::SyncTransforms() {
    RefreshLayerMatrix(false);
    for (auto& [body, entry] : bodies_) SyncBodyPose(entry);
    // By index: making a fixture again at its real size leaves the list as
    // it is, but nothing here should trust that.
    for (std::size_t i = 0; i < liveColliders_.size(); ++i) SyncShape(*liveColliders_[i]);
    ForgetMoved();
}

bool PhysicsWorld::ShapeOutOfDate(const Collider2D& c) {
    const Collider2D::ShapeStamp& stamp = c.shapeStamp_;
    return c.fixture_ && (!stamp.valid || stamp.offset != c.offset || stamp.inputs != c.shapeInputs() ||
                          c.appliedTrigger_ != c.isTrigger || c.appliedLayer_ != LayerOf(*c.gameObject()));
}

void PhysicsWorld::BeginQueryBatch() {
    if (queryBatch_ == 0) SyncForQuery();
    ++queryBatch_;
}

void PhysicsWorld::EndQueryBatch() {
    if (queryBatch_ > 0) --queryBatch_;
}

void PhysicsWorld::SyncForQuery() {
    if (queryBatch_ > 0) return;
    RefreshLayerMatrix(false);
    // Bodies first, as in a full sync: shapes are placed in their body's frame.
    for (std::uint32_t slot : moved_)
        if (watches_[slot].moved && watches_[slot].body) SyncBodyPose(*watches_[slot].body);
    // By index and from a copy: a collider made again at its real size
    // leaves its watch and joins one again (the lists may grow meanwhile).
    for (std::size_t i = 0; i < moved_.size(); ++i) {
        const std::uint32_t slot = moved_[i];
        if (!watches_[slot].moved) continue;
        watches_[slot].moved = false;
        scratch_.assign(watches_[slot].colliders.begin(), watches_[slot].colliders.end());
        for (Collider2D* c : scratch_)
            if (c->world_ == this) SyncShape(*c);
    }
    moved_.clear();
    for (std::size_t i = 0; i < liveColliders_.size(); ++i)
        if (ShapeOutOfDate(*liveColliders_[i])) SyncShape(*liveColliders_[i]);
}

// --- watching Transforms -----------------------------------------------------------
void PhysicsWorld::OnTransformMoved(Transform& moved) {
    const std::uint32_t slot = moved.watchSlot();
    if (slot >= watches_.size() || watches_[slot].transform != &moved || watches_[slot].moved) return;
    watches_[slot].moved = true;
    moved_.push_back(slot);
}

std::uint32_t PhysicsWorld::WatchTransform(Transform& t) {
    if (t.watcher() == this) return t.watchSlot();
    std::uint32_t slot;
    if (!freeWatches_.empty()) {
        slot = freeWatches_.back();
        freeWatches_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(watches_.size());
        watches_.emplace_back();
    }
    Watch& w = watches_[slot];
    w.transform = &t;
    w.body = nullptr;
    w.colliders.clear();
    w.moved = false;
    t.SetWatcher(this, slot);
    return slot;
}

void PhysicsWorld::ReleaseWatch(std::uint32_t slot) {
    Watch& w = watches_[slot];
    if (!w.transform || w.body || !w.colliders.empty()) return;
    w.transform->SetWatcher(nullptr);
    w.transform = nullptr;
    w.moved = false;
    freeWatches_.push_back(slot);
}

void PhysicsWorld::AddToWatch(Collider2D& c) {
    c.watch_ = WatchTransform(c.transform());
    watches_[c.watch_].colliders.push_back(&c);
}

void PhysicsWorld::RemoveFromWatch(Collider2D& c) {
    if (c.watch_ >= watches_.size()) return;
    auto& on = watches_[c.watch_].colliders;  // the handful on one object
    on.erase(std::remove(on.begin(), on.end(), &c), on.end());
    ReleaseWatch(c.watch_);
}

void PhysicsWorld::ForgetMoved() {
    for (std::uint32_t slot : moved_) watches_[slot].moved = false;
    moved_.clear();
}

void PhysicsWorld::ApplySettings(Rigidbody2D& rb, float dt) {
    b2Body* body = rb.body_;
    if (!body) return;
    const b2BodyType type = ToB2(rb.bodyType);
    if (body->GetType() != type) {
        // Drops the body's contacts (EndContact now); they form again at this
        // step and the pair tracker nets the two out.
        body->SetType(type);
        rb.appliedMass_ = -1.f;
    }
    if (body->IsEnabled() != rb.simulated_) body->SetEnabled(rb.simulated_);
    if (body->GetGravityScale() != rb.gravityScale) {
        body->SetGravityScale(rb.gravityScale);
        body->SetAwake(true);
    }
    if (body->IsFixedRotation() != rb.fixedRotation) {
        body->SetFixedRotation(rb.fixedRotation);
        rb.appliedMass_ = -1.f;
    }
    if (body->GetLinearDamping() != rb.linearDamping) body->SetLinearDamping(rb.linearDamping);
    if (body->GetAngularDamping() != rb.angularDamping) body->SetAngularDamping(rb.angularDamping);
    if (body->IsBullet() != rb.bullet) body->SetBullet(rb.bullet);
    ApplyMass(rb, rb.appliedMass_ < 0.f);

    if (rb.moveTarget_) {
        if (type == b2_kinematicBody && dt > 0.f) {
            // Travel there by velocity so the move pushes what is in the way.
            rb.savedVelocity_ = V(body->GetLinearVelocity());
            rb.restoreVelocity_ = true;
            body->SetLinearVelocity((1.f / dt) * (B2(*rb.moveTarget_) - body->GetPosition()));
            body->SetAwake(true);
        } else {
            body->SetTransform(B2(*rb.moveTarget_), body->GetAngle());
            if (type != b2_staticBody) body->SetAwake(true);
            rb.moveTarget_.reset();
        }
    }
    if (rb.rotateTarget_) {
        const float target = *rb.rotateTarget_ * kDegToRad;
        if (type == b2_kinematicBody && dt > 0.f) {
            rb.savedAngularVelocity_ = body->GetAngularVelocity();
            rb.restoreAngular_ = true;
            body->SetAngularVelocity((target - body->GetAngle()) / dt);
            body->SetAwake(true);
        } else {
            body->SetTransform(body->GetPosition(), target);
            if (type != b2_staticBody) body->SetAwake(true);
            rb.rotateTarget_.reset();
        }
    }
}

void PhysicsWorld::FinishMoves() {
    for (Rigidbody2D* rb : rigidbodies_) {
        if (!rb) continue;
        b2Body* body = rb->body_;
        if (!body || !(rb->restoreVelocity_ || rb->restoreAngular_)) continue;
        // Land exactly on the target (the integration is off by rounding).
        b2Vec2 p = rb->restoreVelocity_ && rb->moveTarget_ ? B2(*rb->moveTarget_) : body->GetPosition();
        float a = rb->restoreAngular_ && rb->rotateTarget_ ? *rb->rotateTarget_ * kDegToRad : body->GetAngle();
        body->SetTransform(p, a);
        if (rb->restoreVelocity_) body->SetLinearVelocity(B2(rb->savedVelocity_));
        if (rb->restoreAngular_) body->SetAngularVelocity(rb->savedAngularVelocity_);
        if (rb->restoreVelocity_) rb->moveTarget_.reset();
        if (rb->restoreAngular_) rb->rotateTarget_.reset();
        rb->restoreVelocity_ = rb->restoreAngular_ = false;
    }
}

void PhysicsWorld::WriteBack() {
    // In registration order, so a body under another body is written after
    // its parent when it was added after it (the usual case).
    for (Rigidbody2D* rb : rigidbodies_) {
        if (!rb) continue;
        b2Body* body = rb->body_;
        if (!body || body->GetType() == b2_staticBody || !body->IsEnabled()) continue;
        // The body's entry through the watch on its object's Transform: an
        // index, where a lookup by body would hash.
        Transform& t = rb->transform();
        if (t.watcher() != this) continue;
        Watch& watch = watches_[t.watchSlot()];
        if (!watch.body || watch.body->body != body) continue;
        BodyEntry& entry = *watch.body;
        Vec2 p = V(body->GetPosition());
        bool wrote = false;
        if (p != entry.syncedPosition) {
            t.SetPosition(p);
            entry.syncedPosition = t.position();
            wrote = true;
        }
        if (body->GetAngle() != entry.syncedRotation * kDegToRad) {
            t.SetRotation(body->GetAngle() * kRadToDeg);
            entry.syncedRotation = t.rotation();
            wrote = true;
        }
        if (!wrote) continue;
        entry.stamp.Take(t);
        // A collider on the body's own object sits where it sat on the body:
        // the Transform was only brought to where the body went, so the
        // shape made at the step's start still holds. Saying so here spares
        // the next sync recomputing every moving shape.
        bool allHold = true;
        for (Collider2D* c : watch.colliders) {
            Collider2D::ShapeStamp& stamp = c->shapeStamp_;
            if (!stamp.valid || !c->rigidbodyHere_ || c->attachedRigidbody_ != rb) {
                allHold = false;
                continue;
            }
            BodyPoseOf(*body, stamp.bodyPose);
            stamp.pose.Take(t);
        }
        // Nothing else moves a Transform during the step (the sync before it
        // took every earlier move): with every shape on it holding, the next
        // query has nothing to do for this object. Objects below it heard of
        // the move themselves.
        if (allHold) watch.moved = false;
    }
}

void PhysicsWorld::Simulate(float dt) {
    if (!(dt > 0.f)) return;
    lastDt_ = dt;
    SyncTransforms();
    for (std::size_t i = 0; i < rigidbodies_.size(); ++i)
        if (rigidbodies_[i]) ApplySettings(*rigidbodies_[i], dt);
    // Box2D looks for new pairs at the end of a step, so contacts dropped by
    // our own changes above (type changes, rebuilt fixtures, teleports) would
    // come back one step late and show as an exit and an enter. Finding the
    // pairs now lets this step's Collide restore them. The manager is only
    // reachable as const, but FindNewContacts is what Step runs itself when
    // the world is unlocked.
    ForgetFresh();
    const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    FinishMoves();
    WriteBack();
}

void PhysicsWorld::DeliverContacts() { Deliver(0); }

void PhysicsWorld::Step(float dt) {
    Simulate(dt);
    DeliverContacts();
}

void PhysicsWorld::FixedStep(Engine&, float dt) { Simulate(dt); }

void PhysicsWorld::AfterFixedStep(Engine&) { DeliverContacts(); }

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    for (const auto& comp : object.components()) {
        if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->world_ == this) RemoveCollider(*c, true);
        if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->world_ == this) RemoveRigidbody(*rb, false);
    }
}

// --- delivery -----------------------------------------------------------------------
void PhysicsWorld::Deliver(std::uint64_t only) {
    // A callback may remove a collider, which delivers again from inside
    // this loop: each depth has its own list, kept for the next delivery.
    const auto depth = static_cast<std::size_t>(delivering_++);
    if (transitionLists_.size() <= depth) transitionLists_.emplace_back();
    transitionLists_[depth].clear();
    tracker_.Consume(recorder_.events(), transitionLists_[depth], only);
    // By index and by copy: a deeper delivery may add a list and move this one.
    for (std::size_t i = 0; i < transitionLists_[depth].size(); ++i) {
        const PairTransition t = transitionLists_[depth][i];
        DeliverTransition(t);
    }
    --delivering_;
    if (delivering_ == 0) PurgeRemoved();
}

void PhysicsWorld::DeliverTransition(const PairTransition& t) {
    auto ia = colliders_.find(t.contact.colliderA);
    auto ib = colliders_.find(t.contact.colliderB);
    if (ia == colliders_.end() || ib == colliders_.end()) return;
    // A collider removed by an earlier callback of this delivery has had its
    // exits already; an enter for it now would come after them.
    if (t.enter && (ia->second.removed || ib->second.removed)) return;
    Collider2D& a = *ia->second.collider;
    Collider2D& b = *ib->second.collider;
    SendTo(a, b, t, true);
    SendTo(b, a, t, false);
}

void PhysicsWorld::SendTo(Collider2D& self, Collider2D& other, const PairTransition& t, bool selfIsA) {
    GameObject* own = self.gameObject();
    GameObject* otherObject = other.gameObject();
    if (!own || !otherObject) return;
    // The collider's object hears it, and so does the object of the body it
    // belongs to when that is a parent.
    GameObject* receivers[2] = {own, nullptr};
    // With a Rigidbody2D on its own object the search up the parents would
    // stop at once: skip it.
    if (!self.rigidbodyHere_) {
        if (Rigidbody2D* rb = own->GetComponentInParent<Rigidbody2D>(); rb && rb->gameObject() != own)
            receivers[1] = rb->gameObject();
    }

    // Nobody on either object listens (a plain body and its collider): skip it all.
    if (own->contactHearers() == 0 && (!receivers[1] || receivers[1]->contactHearers() == 0)) return;

    Collision2D collision;
    if (!t.trigger) {
        collision.collider = &other;
        collision.otherCollider = &self;
        collision.gameObject = otherObject;
        collision.otherTag = otherObject->tag;
        if (t.enter) {
            for (int i = 0; i < t.contact.pointCount; ++i) collision.contacts.push_back(V(t.contact.points[i]));
            // Box2D's normal points from A to B; ours from the other toward self.
            b2Vec2 n = selfIsA ? -t.contact.normal : t.contact.normal;
            b2Vec2 rv = selfIsA ? t.contact.relativeVelocity : -t.contact.relativeVelocity;
            collision.normal = V(n);
            collision.relativeVelocity = V(rv);
        }
    }

    for (GameObject* go : receivers) {
        if (!go) continue;
        // A copy: callbacks may add or remove components. Kept on the stack
        // for the usual handful.
        constexpr std::size_t kInline = 16;
        std::array<Component*, kInline> inlineCopy{};
        std::vector<Component*> heapCopy;
        const std::size_t n = go->components().size();
        Component** components = inlineCopy.data();
        if (n > kInline) {
            heapCopy.resize(n);
            components = heapCopy.data();
        }
        for (std::size_t i = 0; i < n; ++i) components[i] = go->components()[i].get();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = components[i];
            // Re-checked for each: an earlier callback may have destroyed or
            // deactivated the object.
            if (go->IsDestroyed() || !go->activeInHierarchy()) break;
            if (c->gameObject() != go || !c->enabled()) continue;
            if (t.trigger) {
                if (t.enter)
                    Guard(*c, "OnTriggerEnter2D", [&] { c->OnTriggerEnter2D(other); });
                else
                    Guard(*c, "OnTriggerExit2D", [&] { c->OnTriggerExit2D(other); });
            } else {
                if (t.enter)
                    Guard(*c, "OnCollisionEnter2D", [&] { c->OnCollisionEnter2D(collision); });
                else
                    Guard(*c, "OnCollisionExit2D", [&] { c->OnCollisionExit2D(collision); });
            }
        }
    }
}

void PhysicsWorld::PurgeRemoved() {
    for (std::uint64_t id : removedColliders_) {
        auto it = colliders_.find(id);
        // Re-added since (enabled again within the same delivery): keep it.
        if (it != colliders_.end() && it->second.removed) colliders_.erase(it);
    }
    removedColliders_.clear();
}

void PhysicsWorld::ForgetFresh() {
    for (std::uint64_t id : freshColliders_)
        if (auto it = colliders_.find(id); it != colliders_.end() && !it->second.removed)
            it->second.collider->fresh_ = false;
    freshColliders_.clear();
}

// --- queries --------------------------------------------------------------------------
std::vector<Collider2D*> PhysicsWorld::ToColliders(const std::vector<b2Fixture*>& fixtures) const {
    std::vector<Collider2D*> out;
    out.reserve(fixtures.size());
    for (b2Fixture* f : fixtures)
        if (Collider2D* c = FindCollider(fixture_tag::IdOf(f))) out.push_back(c);
    return out;
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 centre, float radius, std::uint32_t mask) {
    SyncForQuery();
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.f);
    b2Transform xf;
    xf.Set(B2(centre), 0.f);
    return ToColliders(shape_queries::Overlap(*world_, circle, xf, mask, queriesHitTriggers));
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 centre, float radius, std::uint32_t mask) {
    auto all = OverlapCircleAll(centre, radius, mask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> PhysicsWorld::OverlapBoxAll(Vec2 centre, Vec2 size, float angleDeg, std::uint32_t mask) {
    SyncForQuery();
    b2PolygonShape box;
    box.SetAsBox(std::max(0.5f * std::abs(size.x), 0.5f * b2_linearSlop),
                 std::max(0.5f * std::abs(size.y), 0.5f * b2_linearSlop));
    box.m_radius = 0.f;  // the query box is exactly the size asked for
    b2Transform xf;
    xf.Set(B2(centre), angleDeg * kDegToRad);
    return ToColliders(shape_queries::Overlap(*world_, box, xf, mask, queriesHitTriggers));
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vec2 point, std::uint32_t mask) {
    SyncForQuery();
    b2CircleShape dot;
    dot.m_radius = 0.f;
    b2Transform xf;
    xf.Set(B2(point), 0.f);
    std::vector<Collider2D*> out;
    for (Collider2D* c : ToColliders(shape_queries::Overlap(*world_, dot, xf, mask, queriesHitTriggers)))
        if (c->OverlapPoint(point)) out.push_back(c);
    return out;
}

std::vector<RaycastHit2D> PhysicsWorld::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                      std::uint32_t mask) {
    SyncForQuery();
    Vec2 dir = direction.Normalized();
    if (dir == Vec2{}) distance = 0.f;
    std::vector<RaycastHit2D> out;
    for (const auto& h : shape_queries::CircleCast(*world_, B2(origin), radius, B2(dir), distance, mask,
                                                   queriesHitTriggers)) {
        Collider2D* c = FindCollider(fixture_tag::IdOf(h.fixture));
        if (!c) continue;
        out.push_back({c, V(h.point), V(h.centroid), V(h.normal), h.distance, h.fraction});
    }
    return out;
}

RaycastHit2D PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                      std::uint32_t mask) {
    auto all = CircleCastAll(origin, radius, direction, distance, mask);
    return all.empty() ? RaycastHit2D{} : all.front();
}

}  // namespace engine
