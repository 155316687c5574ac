#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/data/Path.h"

namespace engine {
class Rigidbody2D;
}

namespace morvessa {

class BallBaseController;

// The "snake": a chain of balls sliding along a path. Each ball keeps a
// slot `spaceBetweenObjects` apart from the next and relaxes towards it, so
// a ball that joins (at the front, or beside the ball it split from) pushes
// the others along. Path points are offsets from the follower's position
// at its first frame; a LineRenderer on the follower without points of its
// own is given the path to draw.
class MultiplePathFollower : public engine::Component {
public:
    struct Entry {
        float distance = 0.f;
        engine::Rigidbody2D* rb = nullptr;
    };

    // ---- settings ----
    engine::Path path;
    bool attachGenerated = true;
    // Units per second along the path.
    float velocity = 0.f;
    float relocationSpeed = 2.f;
    float spaceBetweenObjects = 1.f;
    engine::EndOfPath endOfPath = engine::EndOfPath::STOP;
    // Names (or "a/b" paths) of this object's descendants, in chain order.
    std::vector<std::string> initialAttachments;

    // ---- state ----
    float offset = 0.f;
    std::vector<Entry> list;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    // World point at `distance` along the path (end-of-path rule applied).
    engine::Vec2 PointAt(float distance) const;
    // Makes the body kinematic and puts it in the chain at `index`.
    void Insert(std::size_t index, engine::Rigidbody2D* rb, float distance);
    int IndexOf(const engine::Rigidbody2D* rb) const;

private:
    void Generated(BallBaseController* original, const std::vector<BallBaseController*>& newBalls);
    void Release();

    engine::Vec2 origin_;
    bool started_ = false;
    bool listening_ = false;
};

// Carries one ball along a path at a steady speed (what PathBallAttacher
// puts on the balls it catches). Stops at the end of the path.
class PathFollower : public engine::Component {
public:
    engine::Path path;
    engine::Vec2 origin;
    float speed = 2.f;
    float distance = 0.f;

    void FixedUpdate() override;
};

// A ball body entering its trigger becomes kinematic and follows `path`
// (offsets from the attacher's position) at `speed` units per second.
class PathBallAttacher : public engine::Component {
public:
    engine::Path path;
    float speed = 2.f;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

// A kinematic body moved to `target` in the next step: by velocity when the
// move is a step's worth (so it pushes what is in the way), placed there
// when it is a jump (a loop starting over).
void CarryTo(engine::Rigidbody2D& rb, engine::Vec2 target);
void MakeKinematic(engine::Rigidbody2D& rb);

}  // namespace morvessa
