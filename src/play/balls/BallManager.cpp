/*
 * Keeps the process-wide lists of balls, fed by the born and died events, and answers queries
 * about what is on the field. Each ball goes into the general list, and colored ones also into a
 * second list that the color queries start from. Entries stay until the death event or a clear, so
 * queries that care about inactive or exploded balls filter them out and return a fresh vector.
 * The launcher's position is stored once found and serves as the reference point for nearness.
 */
#include "play/balls/BallManager.h"

#include <algorithm>

#include "play/balls/BallColorsManager.h"
#include "play/balls/BallController.h"
#include "play/balls/SpecialBalls.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "play/level/ILevelHornQueue.h"
#include "core/MyTags.h"

namespace morvessa {

namespace {

bool Active(const engine::Component* c) {
    const engine::GameObject* object = c->gameObject();
    return object && object->activeInHierarchy();
}

// The launcher is the object tagged as such in a level template, or else the
// object that carries the horn queue.
engine::GameObject* FindLauncher(engine::Scene& scene) {
    // The tag wins over the queue, so a level can mark a launcher other than the queue's object.
    if (engine::GameObject* tagged = scene.FindWithTag(MyTags::HORN_SPAWNER)) return tagged;
    if (auto* queue = scene.FindObjectOfType<ILevelHornQueue>(true))
        if (auto* component = dynamic_cast<engine::Component*>(queue)) return component->gameObject();
    return nullptr;
}

}  // namespace

void BallManager::Awake() {
    Clear();
    hornOriginTaken_ = TakeHornOrigin();
}

void BallManager::Start() {
    // Skipped when Awake already found the launcher, so the stored origin is not taken twice.
    if (!hornOriginTaken_) hornOriginTaken_ = TakeHornOrigin();
}

bool BallManager::TakeHornOrigin() {
    engine::GameObject* launcher = FindLauncher(gameObject()->scene());
    // A failed lookup leaves hornOrigin as it was, and the false result lets Start try again.
    if (!launcher) return false;
    hornOrigin = launcher->transform().position();
    return true;
}

void BallManager::OnEnable() {
    // Guards against adding the handlers twice, which would list every new ball twice.
    if (listening_) return;
    listening_ = true;
    BallBaseController::OnBallBorn.Add([](BallBaseController* ball) { Register(ball); }, this);
    BallBaseController::OnBallDied.Add([](BallBaseController* ball) { Unregister(ball); }, this);
}

void BallManager::OnDisable() {
    if (listening_) {
        // The handlers are keyed by this component, so they must go before it does; the lists are
        // then emptied even if it was not listening.
        BallBaseController::OnBallBorn.RemoveAll(this);
        BallBaseController::OnBallDied.RemoveAll(this);
        listening_ = false;
    }
    Clear();
}

void BallManager::Register(BallBaseController* ball) {
    if (!ball) return;
    // No duplicate check is made here; Unregister removes every matching entry.
    scenaryBalls.push_back(ball);
    if (auto* colored = dynamic_cast<ColoredBallController*>(ball)) cachedColoredBalls.push_back(colored);
}

void BallManager::Unregister(BallBaseController* ball) {
    std::erase(scenaryBalls, ball);
    std::erase_if(cachedColoredBalls, [ball](ColoredBallController* c) { return static_cast<BallBaseController*>(c) == ball; });
}

void BallManager::Clear() {
    scenaryBalls.clear();
    cachedColoredBalls.clear();
}

std::vector<BallBaseController*> BallManager::GetScenaryBalls() {
    std::vector<BallBaseController*> out;
    for (BallBaseController* ball : scenaryBalls)
        if (Active(ball)) out.push_back(ball);
    return out;
}

std::vector<ColoredBallController*> BallManager::GetCachedColoredBalls() {
    std::vector<ColoredBallController*> out;
    for (ColoredBallController* ball : cachedColoredBalls)
        if (Active(ball) && !ball->gameObject()->IsDestroyed() && !ball->HasExploded()) out.push_back(ball);
    return out;
}

BallColorSet BallManager::GetScenaryColors() { return BallColorsManager::GetBallColors(GetCachedColoredBalls()); }

BallColorSet BallManager::GetNearbyColors() {
    // This is a filtered copy, so sorting and cutting it leaves the registry's order alone.
    std::vector<ColoredBallController*> balls = GetCachedColoredBalls();
    const engine::Vec2 origin = hornOrigin;
    std::stable_sort(balls.begin(), balls.end(), [origin](ColoredBallController* a, ColoredBallController* b) {
        // Squared lengths order the same way as lengths and avoid the root: distances 3 and 4
        // compare as 9 and 16. Balls equally far keep their registration order.
        return (a->transform().position() - origin).SqrLength() < (b->transform().position() - origin).SqrLength();
    });
    // With 14 balls and a count of 10, the 4 farthest are dropped. A negative count turns the
    // limit off, and 0 leaves no balls.
    if (nearBallsCount >= 0 && balls.size() > static_cast<std::size_t>(nearBallsCount)) balls.resize(nearBallsCount);
    return BallColorsManager::GetBallColors(balls);
}

bool BallManager::ScenaryHas(BallColor color) {
    for (ColoredBallController* ball : GetCachedColoredBalls())
        if (ball->color == color) return true;
    return false;
}

namespace {

bool IsUsefull(BallBaseController* ball) {
    return dynamic_cast<BallController*>(ball) || dynamic_cast<MulticolorBallController*>(ball);
}

}  // namespace

bool BallManager::HasUsefullBalls() {
    for (BallBaseController* ball : scenaryBalls)
        if (Active(ball) && IsUsefull(ball)) return true;
    return false;
}

std::vector<BallBaseController*> BallManager::GetUsefullBalls() {
    std::vector<BallBaseController*> out;
    for (BallBaseController* ball : scenaryBalls)
        if (IsUsefull(ball)) out.push_back(ball);
    return out;
}

// Inactive balls count here but not in HasUsefullBalls, so a single inactive plain ball gives 1
// here and false there.
int BallManager::CountUsefullBalls() { return static_cast<int>(GetUsefullBalls().size()); }

std::vector<MulticolorBallController*> BallManager::GetMulticolorBalls() {
    std::vector<MulticolorBallController*> out;
    for (BallBaseController* ball : scenaryBalls)
        if (auto* m = dynamic_cast<MulticolorBallController*>(ball)) out.push_back(m);
    return out;
}

std::vector<BallBaseController*> BallManager::GetBlackBalls() {
    std::vector<BallBaseController*> out;
    // The type alone is not enough: a colored ball whose type is BLACK is left out by the cast.
    for (BallBaseController* ball : scenaryBalls)
        if (ball->type == BallType::BLACK && !dynamic_cast<ColoredBallController*>(ball)) out.push_back(ball);
    return out;
}

}  // namespace morvessa
