/*
 * Builds the level's score panel and keeps its goal entries and currency display up to date.
 * Create lays out the row and the currency slot, Init fills the row from a ScoreManager, and
 * ShowScore then looks up entries by goal, so it has nothing to update before Init. The entries
 * are held as raw pointers to components on child objects, which Init destroys and rebuilds
 * together with the list.
 */
#include "ui/ScorePanelController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/ElementCurrencyController.h"
#include "ui/ElementScoreController.h"
#include "play/level/LevelComponents.h"
#include "core/MyColors.h"
#include "core/MyTags.h"
#include "play/level/ScoreManager.h"
#include "util/UiBuilder.h"

namespace morvessa {

ScorePanelController* ScorePanelController::Instance(engine::Engine& engine) {
    return FindLevelComponent(engine, instance_);
}

ScorePanelController* ScorePanelController::Create(engine::GameObject* parent) {
    engine::GameObject* root = UiBuilder::CreateRect(parent, "ScorePanel", UiBuilder::kTop, {0.f, -20.f}, {1000.f, 170.f});
    root->tag = MyTags::SCORE_PANEL;
    UiBuilder::CreateImage(root, "Background", UiBuilder::kCenter, {0.f, 0.f}, {1000.f, 170.f},
                           MyColors::DARK_TITLE.WithAlpha(0.6f));
    // Sitting 110 left of centre, the 760 wide row covers -490 to 270 of the panel's -500 to 500
    // and leaves the right end to the currency slot.
    engine::GameObject* row = UiBuilder::CreateRect(root, "Entries", UiBuilder::kCenter, {-110.f, 0.f}, {760.f, 160.f});
    auto* layout = row->AddComponent<engine::HorizontalLayout>();
    layout->spacing = 10.f;
    layout->childAlignment = engine::TextAlignment::MiddleCenter;
    engine::GameObject* currencySlot =
        UiBuilder::CreateRect(root, "Currency", engine::Vec2{1.f, 0.5f}, {-10.f, 0.f}, {220.f, 160.f});

    auto* panel = root->AddComponent<ScorePanelController>();
    panel->entryContainer = row;
    panel->elementCurrency = ElementCurrencyController::Create(currencySlot);
    return panel;
}

void ScorePanelController::OnDestroy() {
    // Destroying a panel that is not the registered one must not clear the pointer to the one that
    // is.
    if (instance_ == this) instance_ = nullptr;
}

void ScorePanelController::AddEntry(GoalType goal, std::int32_t score) {
    // Without a container the entry hangs directly from the panel's own object.
    ElementScoreController* entry = ElementScoreController::Create(entryContainer ? entryContainer : gameObject());
    entry->Setup(goal, score);
    elementScoreList.push_back(entry);
}

void ScorePanelController::Init(const ScoreManager& scoreManager) {
    // A second Init (a restarted visit) starts from an empty row.
    for (ElementScoreController* e : elementScoreList) engine::Destroy(e->gameObject());
    // The pointers go along with their objects, or ShowScore would walk over destroyed entries.
    elementScoreList.clear();
    if (scoreManager.anyBadge) {
        AddEntry(GoalType::ANY_BADGE, scoreManager.GetScore(GoalType::ANY_BADGE));
        return;
    }
    // With no targets the row stays empty.
    if (!scoreManager.scoreTarget) return;
    // Targets of 10, 0 and 5 give two entries, showing 10 and 5; later scores for the middle goal
    // find no entry.
    for (const auto& [goal, target] : *scoreManager.scoreTarget)
        if (target != 0) AddEntry(goal, target);
}

void ScorePanelController::ShowScore(GoalType goal, std::int32_t value, bool complete) {
    for (ElementScoreController* e : elementScoreList) {
        if (e->goal == goal) {
            e->ShowScore(value, complete);
            return;
        }
    }
}

void ScorePanelController::ShowCurrency(CurrencyType currency, std::int32_t amount) {
    if (elementCurrency) elementCurrency->ShowCurrency(currency, amount);
}

std::optional<engine::Vec2> ScorePanelController::GetPosition(engine::Engine& engine) {
    ScorePanelController* panel = Instance(engine);
    if (!panel) return std::nullopt;
    auto* rect = panel->gameObject()->GetComponent<engine::RectTransform>();
    // The rect's middle is taken in screen units and converted to world space: x 40 and width 1000
    // give 540. Without a renderer or a rect the transform's position stands in.
    if (auto* renderer = engine.renderer(); renderer && rect) {
        engine::Rect screen = rect->screenRect();
        return renderer->ScreenToWorld(engine, {screen.x + screen.w * 0.5f, screen.y + screen.h * 0.5f});
    }
    return panel->transform().position();
}

}  // namespace morvessa
