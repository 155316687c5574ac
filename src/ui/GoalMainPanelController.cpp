/*
 * Shows the goals of a level as a timed sequence that needs no input. Setup rebuilds the row of
 * items, starts the fade in and schedules the rest as nested real-time delays: items leave, the
 * panel fades out, then Close hides it and calls the stored callback. The panel can be set up
 * again, so leftovers of the last run are removed first.
 */
#include "ui/GoalMainPanelController.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UIText.h"
#include "ui/GoalItemController.h"
#include "play/level/Level.h"
#include "core/MyColors.h"
#include "content/LocalizationManager.h"
#include "util/UiBuilder.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

GoalMainPanelController* GoalMainPanelController::Create(engine::GameObject* parent) {
    engine::GameObject* root = UiBuilder::CreateRect(parent, "GoalPanel", UiBuilder::kCenter, {0.f, 0.f}, {1080.f, 1920.f});
    auto* group = root->AddComponent<engine::CanvasGroup>();
    UiBuilder::CreateVeil(root, "Veil", 0.6f);
    UiBuilder::CreateImage(root, "Box", UiBuilder::kCenter, {0.f, 0.f}, {900.f, 560.f},
                           MyColors::DARK_TITLE.WithAlpha(0.95f));
    UiBuilder::CreateText(root, "Title", LocalizationManager::GetLocalizedValue("goals"), 72.f, UiBuilder::kCenter,
                          {0.f, 190.f}, {860.f, 100.f}, MyColors::LIGHT_TITLE)
        ->bold = true;
    engine::UIText* label = UiBuilder::CreateText(root, "Text", "", 54.f, UiBuilder::kCenter, {0.f, -20.f},
                                                  {820.f, 260.f}, MyColors::WHITE);
    engine::GameObject* list = UiBuilder::CreateRect(root, "GoalList", UiBuilder::kCenter, {0.f, -30.f}, {860.f, 200.f});
    auto* layout = list->AddComponent<engine::HorizontalLayout>();
    layout->spacing = 12.f;
    layout->childAlignment = engine::TextAlignment::MiddleCenter;

    auto* panel = root->AddComponent<GoalMainPanelController>();
    panel->text = label;
    panel->goalListGO = list;
    // The row is both the object that gets shown or hidden and the parent of the items.
    panel->itemContainer = list;
    panel->group = group;
    return panel;
}

// Changes visibility only: open_ and the stored callback are untouched, so hiding the panel this
// way does not count as finishing it.
void GoalMainPanelController::SetVisible(bool visible) { gameObject()->SetActive(visible); }

void GoalMainPanelController::Setup(const Level& level, std::function<void()> finish) {
    onFinish = std::move(finish);
    gameObject()->SetActive(true);
    open_ = true;
    // The items belong to this panel, so those of an earlier Setup are destroyed before their
    // pointers are dropped.
    for (GoalItemController* item : childAnimators) engine::Destroy(item->gameObject());
    childAnimators.clear();
    goalCount = 0;

    if (level.finishType == BattleFinishType::EMPTY_TRIAL) {
        if (text) text->text = LocalizationManager::GetLocalizedValue("empty_goal");
        if (goalListGO) goalListGO->SetActive(false);
    } else {
        if (text) text->text.clear();
        if (goalListGO) goalListGO->SetActive(true);
        // In the order of the score bar, which lists the same targets.
        for (const auto& [goal, count] : level.GetScoreTarget()) {
            if (count == 0) continue;
            GoalItemController* item = GoalItemController::Create(itemContainer ? itemContainer : gameObject());
            item->Setup(goal, count);
            // Counts created items only, so a skipped zero goal leaves no gap in the rhythm. Three
            // items enter after 0, 0.1 and 0.2 seconds.
            const int k = goalCount++;
            childAnimators.push_back(item);
            if (k == 0) item->PlayEnter();
            else BehaviourExtensions::DelayRealtime(*this, static_cast<float>(k) * 0.1f, [item] { item->PlayEnter(); });
        }
    }

    // The panel's own entrance: a fade in.
    if (group) {
        engine::CanvasGroup* g = group;
        BehaviourExtensions::AnimateRealtime(*this, 0.f, 1.f, 0.3f, EaseMode::OUT, [g](float v) { g->alpha = v; });
    }
    // Each step schedules the next. With three goals the items leave after 3 * 0.2 + 1.8 = 2.4
    // seconds, the panel starts fading at 2.55 and closes at 3.05. An empty trial has goalCount 0
    // and closes after 2.45.
    BehaviourExtensions::DelayRealtime(*this, ShowTime(goalCount), [this] {
        // The delay doubles as the length of the exit, so the items have shrunk away just when the
        // panel begins to fade.
        for (GoalItemController* item : childAnimators) item->PlayExit(kItemExitDelay);
        BehaviourExtensions::DelayRealtime(*this, kItemExitDelay, [this] {
            if (group) {
                engine::CanvasGroup* g = group;
                BehaviourExtensions::AnimateRealtime(*this, 1.f, 0.f, kPanelExitTime, EaseMode::IN,
                                                     [g](float v) { g->alpha = v; });
            }
            BehaviourExtensions::DelayRealtime(*this, kPanelExitTime, [this] { Close(); });
        });
    });
}

void GoalMainPanelController::Close() {
    open_ = false;
    // Taken out of the member and called last, so the callback finds the panel closed and may call
    // Setup again without its new onFinish being cleared.
    std::function<void()> finish = std::move(onFinish);
    onFinish = nullptr;
    gameObject()->SetActive(false);
    if (finish) finish();
}

}  // namespace morvessa
