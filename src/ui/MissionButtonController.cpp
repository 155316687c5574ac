/*
 * Builds one row of the day's missions, with its text, progress and reward, and makes the whole
 * row the button that claims it. The row keeps an index and not a mission: the state stays in
 * MissionManager and is looked up again at each refresh. SetMission chooses the index and
 * repaints; a click goes through Claim, which passes the index to the manager and repaints from
 * the result.
 */
#include "ui/MissionButtonController.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "core/MyColors.h"
#include "meta/MissionManager.h"
#include "ui/PrizePanelWidgets.h"
#include "content/SpriteProvider.h"

namespace morvessa {

namespace pw = panelwidgets;

MissionButtonController* MissionButtonController::Build(engine::GameObject& parent) {
    engine::UIImage* bg = pw::MakeImage(parent, "MissionButton", {0.f, 0.f}, {900.f, 220.f});
    engine::GameObject& root = *bg->gameObject();
    // The root is inactive while it is put together and goes active at the end, with its children
    // and pointers in place. The image and the UIButton are added before the controller because
    // Awake looks for both on this object.
    root.SetActive(false);
    root.AddComponent<engine::UIButton>();
    auto* button = root.AddComponent<MissionButtonController>();
    button->description = pw::MakeText(root, "Description", {-90.f, 50.f}, {660.f, 90.f}, "", 40.f);
    engine::GameObject* sliderObj = root.scene().CreateObject("Slider", &root);
    auto* sliderRect = sliderObj->AddComponent<engine::RectTransform>();
    sliderRect->anchoredPosition = {-90.f, -50.f};
    sliderRect->sizeDelta = {520.f, 40.f};
    button->slider = sliderObj->AddComponent<engine::UISlider>();
    // The slider just displays progress; the player must not be able to drag it.
    button->slider->interactable = false;
    button->parts = pw::MakeText(root, "Parts", {260.f, -50.f}, {140.f, 60.f}, "", 36.f);
    // Shares its place with the slider; Refresh shows one or the other.
    button->rewardedNotification = pw::MakeImage(root, "Rewarded", {-90.f, -50.f}, {520.f, 60.f},
                                                 MyColors::OK)->gameObject();
    button->image = pw::MakeImage(root, "RewardIcon", {360.f, 40.f}, {90.f, 90.f});
    button->rewardAmountText = pw::MakeText(root, "RewardAmount", {360.f, -50.f}, {140.f, 60.f}, "", 36.f);
    root.SetActive(true);
    return button;
}

void MissionButtonController::Awake() {
    background_ = gameObject()->GetComponent<engine::UIImage>();
    // Refresh paints over this colour with green, so the original has to be kept before the first
    // repaint to be able to return to it.
    if (background_ != nullptr) normalColor_ = background_->color;
    if (auto* button = gameObject()->GetComponent<engine::UIButton>())
        button->onClick.Add([this] { Claim(); }, this);
}

void MissionButtonController::SetMission(std::size_t index) {
    index_ = index;
    Refresh();
}

Mission* MissionButtonController::CurrentMission() const {
    std::vector<Mission>& missions = MissionManager::GetTodaysMissions();
    // The pointer leads into the manager's own vector, so use it at once and do not keep it: a
    // change to the list may invalidate it. An index past the end gives null; with three missions,
    // index 3 does.
    return index_ < missions.size() ? &missions[index_] : nullptr;
}

void MissionButtonController::Claim() {
    // A click arrives here whether or not the mission is done, so the decision is left to the
    // manager, and the refresh shows what came of it.
    MissionManager::Claim(index_);
    Refresh();
}

void MissionButtonController::Refresh() {
    const Mission* mission = CurrentMission();
    // With no mission at this index the row keeps what it showed before.
    if (mission == nullptr) return;
    const bool rewarded = mission->hasBeenRewarded;
    if (slider != nullptr) slider->gameObject()->SetActive(!rewarded);
    if (parts != nullptr) parts->gameObject()->SetActive(!rewarded);
    if (rewardedNotification != nullptr) rewardedNotification->SetActive(rewarded);
    // Green stands for both a finished mission and a claimed one; the Rewarded banner tells them
    // apart.
    if (background_ != nullptr)
        background_->color = rewarded || mission->IsAccomplished() ? MyColors::OK : normalColor_;

    if (description != nullptr) description->text = mission->GetDescription();
    if (parts != nullptr)
        parts->text = std::to_string(mission->accomplishedTimes) + "/" + std::to_string(mission->times);
    if (slider != nullptr) {
        // The casts keep the fraction: 3 of 4 gives 0.75, where integer division would give 0. A
        // mission with no required count shows a full bar instead of dividing by zero.
        const float ratio = mission->times > 0 ? static_cast<float>(mission->accomplishedTimes) /
                                                     static_cast<float>(mission->times)
                                               : 1.f;
        slider->SetValue(ratio, false);
    }
    if (rewardAmountText != nullptr) rewardAmountText->text = "x" + std::to_string(mission->reward.amount);
    if (image != nullptr) image->sprite = SpriteProvider::GetCurrencySprite(mission->reward.currency);
}

}  // namespace morvessa
