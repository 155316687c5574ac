/*
 * Keeps a hero under this object: Start brings the first one in, and either SELECT_TALVEN or
 * OnFirstTalvenSelected sends the current one away and makes the next. Which hero is current is
 * not stored; it is the first child that is not destroyed, so a leaving hero has to be detached
 * before it walks off. The listeners live from OnEnable to OnDisable, with listening_ keeping them
 * from being added twice.
 */
#include "play/horns/TalvenInstantiatorController.h"

#include <spdlog/spdlog.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/data/Templates.h"
#include "play/horns/TalvenAnimationController.h"
#include "play/horns/TalvenSelectorController.h"
#include "core/EventManager.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

namespace {

// The light hero from its template, or the built-in figure.
engine::GameObject* MakeHero(engine::Component& owner, const std::string& path) {
    // An empty path, no Templates system and a failed instantiation all end at the built-in
    // figure; only the failure is logged.
    if (!path.empty()) {
        if (auto* templates = owner.engine().GetSystem<engine::Templates>()) {
            auto made = templates->Instantiate(path, owner.gameObject(), owner.gameObject()->scene());
            if (made) return made.value();
            spdlog::warn("Hero template: {}", made.ErrorText());
        }
    }
    return TalvenAnimationController::CreateHero(owner.gameObject()->scene(), owner.gameObject());
}

}  // namespace

void TalvenInstantiatorController::OnEnable() {
    if (listening_) return;
    listening_ = true;
    EventManager::StartListening(engine(), EventManager::SELECT_TALVEN, this, [this] { ReplaceTalven(); });
    TalvenSelectorController::OnFirstTalvenSelected.Add([this] { ReplaceTalven(); }, this);
}

void TalvenInstantiatorController::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    EventManager::StopListening(engine(), EventManager::SELECT_TALVEN, this);
    TalvenSelectorController::OnFirstTalvenSelected.RemoveAll(this);
}

void TalvenInstantiatorController::Start() { InstantiateTalven(); }

engine::GameObject* TalvenInstantiatorController::currentTalven() const {
    for (engine::Transform* child : transform().children())
        if (!child->gameObject().IsDestroyed()) return &child->gameObject();
    return nullptr;
}

engine::GameObject* TalvenInstantiatorController::InstantiateTalven() {
    engine::GameObject* hero = MakeHero(*this, lightTalven);
    hero->transform().localPosition = {0.f, 0.f};
    if (auto* animation = hero->GetComponent<TalvenAnimationController>()) {
        // This object's position is the goal: with it at x = 1 the hero starts at x = 7 and
        // arrives after walkTime.
        const engine::Vec2 place = transform().position();
        animation->Move(place + engine::Vec2{6.f, 0.f}, place, walkTime);
        animation->Walk(walkTime);
    }
    return hero;
}

void TalvenInstantiatorController::ReplaceTalven() {
    if (engine::GameObject* old = currentTalven()) {
        // Detached first, or currentTalven would go on returning the leaving hero during its walk.
        old->transform().SetParent(nullptr, true);
        if (auto* animation = old->GetComponent<TalvenAnimationController>()) {
            const engine::Vec2 from = old->transform().position();
            animation->Move(from, from + engine::Vec2{-6.5f, 0.f}, walkTime);
            animation->Walk(walkTime);
            // The same walkTime as the move, so the hero goes when its walk ends; one without the
            // controller cannot walk and is destroyed at once.
            BehaviourExtensions::DelayRealtime(*animation, walkTime, [old] { old->Destroy(); });
        } else {
            old->Destroy();
        }
    }
    InstantiateTalven();
}

}  // namespace morvessa
