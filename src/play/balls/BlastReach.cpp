#include "play/balls/BlastReach.h"

#include <algorithm>

#include "core/MyTags.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "play/balls/BallBaseController.h"
#include "play/balls/BarControllers.h"

namespace morvessa {

BlastReach BlastReach::Find(const engine::Engine& engine, engine::Vec2 centre, float radius, const engine::GameObject* self, bool nearestFirst) {
    std::vector<engine::Collider2D*> found = engine::Physics2D::OverlapCircleAll(engine, centre, radius);
    if (nearestFirst) {
        std::stable_sort(found.begin(), found.end(), [centre](engine::Collider2D* a, engine::Collider2D* b) {
            return engine::Vec2::Distance(a->transform().position(), centre) <
                   engine::Vec2::Distance(b->transform().position(), centre);
        });
    }
    BlastReach reach;
    for (engine::Collider2D* collider : found) {
        engine::GameObject* object = collider->gameObject();
        if (!object || object->IsDestroyed() || object == self) continue;
        if (MyTags::IsBall(object->tag)) {
            auto* ball = object->GetComponent<BallBaseController>();
            if (ball && std::find(reach.balls.begin(), reach.balls.end(), ball) == reach.balls.end())
                reach.balls.push_back(ball);
        } else if (MyTags::IsExplodableBar(object->tag) && object->GetComponent<ExplodableBarController>()) {
            if (std::find(reach.bars.begin(), reach.bars.end(), object) == reach.bars.end()) reach.bars.push_back(object);
        }
    }
    return reach;
}

void BlastReach::ExplodeBars() const {
    for (engine::GameObject* bar : bars) ExplodableBarController::ExplodeBar(*bar);
}

}  // namespace morvessa
