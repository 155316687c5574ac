/*
 * Carries balls along a path as kinematic bodies, either in one chain or each on its own. In the
 * chain, Start, the trigger and the ball-generation event all add through Insert, and FixedUpdate
 * advances a common offset while easing each entry towards the slot given by its index. Each
 * entry's body is watched, so a destroyed one drops out of the list. PathBallAttacher gives a ball
 * its own PathFollower instead, and both ways move bodies with CarryTo.
 */
#include "play/structures/MultiplePathFollower.h"

#include <algorithm>

#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "play/balls/BallBaseController.h"
#include "play/structures/CarriedBodies.h"

namespace morvessa {

namespace {
// A move longer than this in one step is a jump, not a slide.
constexpr float kJumpDistance = 1.f;
}  // namespace

// A kinematic body keeps moving at whatever velocity it has, so the leftover speed and spin must
// be cleared.
void MakeKinematic(engine::Rigidbody2D& rb) {
    rb.bodyType = engine::BodyType::Kinematic;
    rb.SetVelocity({0.f, 0.f});
    rb.SetAngularVelocity(0.f);
}

void CarryTo(engine::Rigidbody2D& rb, engine::Vec2 target) {
    // When a looping path sends a ball from its end to a start 10 units away, it is placed there;
    // a sweep would hit everything between.
    if (engine::Vec2::Distance(rb.position(), target) > kJumpDistance) {
        rb.transform().SetPosition(target);
        rb.WakeUp();
        return;
    }
    rb.MovePosition(target);
}

void MultiplePathFollower::Start() {
    origin_ = transform().position();
    started_ = true;
    // A line on the follower shows the player the track the chain runs on.
    if (auto* track = gameObject()->GetComponent<engine::LineRenderer>(); track && track->points.empty()) {
        std::vector<engine::Vec2> points;
        for (engine::Vec2 p : path.samples()) points.push_back(origin_ + p);
        track->useWorldSpace = true;
        track->SetPositions(std::move(points));
    }
    int i = 1;
    for (const std::string& name : initialAttachments) {
        engine::Transform* child = transform().Find(name);
        // Counted before the checks, so a skipped name still uses up its distance; FixedUpdate
        // closes that gap later.
        const float distance = spaceBetweenObjects * static_cast<float>(i++);
        if (!child || !MyTags::IsBall(child->gameObject().tag)) continue;
        auto* rb = child->gameObject().GetComponent<engine::Rigidbody2D>();
        if (!rb || IndexOf(rb) >= 0) continue;
        Insert(list.size(), rb, distance);
        child->SetPosition(PointAt(distance));
    }
}

void MultiplePathFollower::OnEnable() {
    if (listening_) return;
    listening_ = true;
    BallBaseController::OnGenerate.Add(
        [this](BallBaseController* original, std::vector<BallBaseController*> newBalls) {
            Generated(original, newBalls);
        },
        this);
}

void MultiplePathFollower::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    BallBaseController::OnGenerate.RemoveAll(this);
}

void MultiplePathFollower::OnDestroy() { Release(); }

void MultiplePathFollower::Release() {
    // The watch callbacks capture this, so they must be gone before the follower is.
    for (const Entry& e : list) BodyWatch::Unwatch(e.rb, this);
    list.clear();
}

engine::Vec2 MultiplePathFollower::PointAt(float distance) const {
    return origin_ + path.PointAt(distance, endOfPath);
}

int MultiplePathFollower::IndexOf(const engine::Rigidbody2D* rb) const {
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k].rb == rb) return static_cast<int>(k);
    return -1;
}

void MultiplePathFollower::Insert(std::size_t index, engine::Rigidbody2D* rb, float distance) {
    if (!rb || IndexOf(rb) >= 0) return;
    MakeKinematic(*rb);
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), Entry{distance, rb});
    BodyWatch::Watch(rb, this, [this](engine::Rigidbody2D* gone) {
        std::erase_if(list, [gone](const Entry& e) { return e.rb == gone; });
    });
}

void MultiplePathFollower::FixedUpdate() {
    if (!started_) return;
    // Bodies being destroyed leave before the slots are handed out, so the balls behind them close
    // up at once.
    std::erase_if(list, [this](const Entry& e) {
        if (IsLive(e.rb)) return false;
        BodyWatch::Unwatch(e.rb, this);
        return true;
    });
    const float step = time().fixedDeltaTime();
    offset += step * velocity;
    // The share of the gap closed in one step: 0.02 s at relocationSpeed 2 gives 0.04. The clamp
    // keeps a large value from overshooting the slot.
    const float pull = engine::Clamp01(step * relocationSpeed);
    for (std::size_t k = 0; k < list.size(); ++k) {
        Entry& e = list[k];
        // Slots follow the index, so a ball added in front shifts the rest by one: with spacing 1,
        // a ball at 1 now aims for 2 and moves to 1.04 in the first step at a pull of 0.04.
        const float slot = spaceBetweenObjects * static_cast<float>(k + 1);
        e.distance += (slot - e.distance) * pull;
        CarryTo(*e.rb, PointAt(e.distance + offset));
    }
}

void MultiplePathFollower::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::Rigidbody2D* rb = BallBodyOf(other);
    if (!rb || IndexOf(rb) >= 0) return;
    // Distance 0 is one space short of the first slot, so the ball slides into the chain.
    Insert(0, rb, 0.f);
}

void MultiplePathFollower::Generated(BallBaseController* original,
                                     const std::vector<BallBaseController*>& newBalls) {
    if (!attachGenerated || !original || !original->gameObject()) return;
    const int k = IndexOf(original->gameObject()->GetComponent<engine::Rigidbody2D>());
    if (k < 0) return;
    // Copied now, because Insert shifts the entries and may move the list's storage.
    const float distance = list[static_cast<std::size_t>(k)].distance;
    for (BallBaseController* ball : newBalls) {
        if (!ball || !ball->gameObject()) continue;
        // The index stays the same, so each new ball goes in front of the one before: A then B
        // beside O gives B, A, O.
        Insert(static_cast<std::size_t>(k), ball->gameObject()->GetComponent<engine::Rigidbody2D>(), distance);
    }
}

void PathFollower::FixedUpdate() {
    auto* rb = gameObject()->GetComponent<engine::Rigidbody2D>();
    if (!rb) return;
    // The distance itself is not capped; the STOP rule below holds the ball at the end.
    distance += speed * time().fixedDeltaTime();
    CarryTo(*rb, origin + path.PointAt(distance, engine::EndOfPath::STOP));
}

void PathBallAttacher::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::Rigidbody2D* rb = BallBodyOf(other);
    // A ball that already has a follower keeps its progress when it touches a trigger again.
    if (!rb || rb->gameObject()->GetComponent<PathFollower>()) return;
    MakeKinematic(*rb);
    auto* follower = rb->gameObject()->AddComponent<PathFollower>();
    follower->path = path;
    // The origin is fixed at the catch, so moving the attacher later does not shift balls already
    // on their way.
    follower->origin = transform().position();
    follower->speed = speed;
}

}  // namespace morvessa
