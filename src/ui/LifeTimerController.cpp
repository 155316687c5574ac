/*
 * Keeps the lives widgets in step with two LifeManager events. Awake finds the widgets, OnEnable
 * and OnDisable bound the time the events are heard, and Start sets the icon once from the stored
 * state. The handlers share infinite_: SetIcon writes it, and the countdown reads it to choose
 * between the localized word and a time.
 */
#include "ui/LifeTimerController.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/data/FieldList.h"
#include "engine/ui/UIText.h"
#include "meta/InventoryModel.h"
#include "meta/LifeManager.h"
#include "meta/LifeRepository.h"
#include "content/LocalizationManager.h"
#include "core/LogUtil.h"
#include "util/MyUtils.h"

namespace morvessa {

void LifeTimerController::DeclareFields(engine::FieldList<LifeTimerController>& fields) {
    fields.Add("countdownText", &LifeTimerController::countdownTextPath);
    fields.Add("livesText", &LifeTimerController::livesTextPath);
    fields.Add("infiniteImage", &LifeTimerController::infiniteImagePath);
}

// A widget set beforehand wins; its path is only looked up while the pointer is null. A missing
// countdown is logged, while the other two may be absent without notice.
void LifeTimerController::Awake() {
    engine::Transform& self = transform();
    auto text = [&](const std::string& path) -> engine::UIText* {
        if (path.empty()) return nullptr;
        engine::Transform* t = self.Find(path);
        return t != nullptr ? t->gameObject().GetComponent<engine::UIText>() : nullptr;
    };
    if (countdownText == nullptr) countdownText = text(countdownTextPath);
    if (livesText == nullptr) livesText = text(livesTextPath);
    if (infiniteImage == nullptr && !infiniteImagePath.empty())
        if (engine::Transform* t = self.Find(infiniteImagePath)) infiniteImage = &t->gameObject();
    if (countdownText == nullptr) LogUtil::Error("LifeTimerController: no countdown text at " + countdownTextPath);
}

void LifeTimerController::OnEnable() {
    LifeManager::OnTimeLeftCalc.Add([this](float s) { OnTimeLeftCalc(s); }, this);
    LifeManager::OnInfiniteLivesActive.Add([this](bool active) { OnInfiniteLivesActive(active); }, this);
}

void LifeTimerController::OnDisable() {
    // The handlers capture this, so they are removed by the same owner key they were added with.
    LifeManager::OnTimeLeftCalc.RemoveAll(this);
    LifeManager::OnInfiniteLivesActive.RemoveAll(this);
}

void LifeTimerController::Start() {
    if (!LifeManager::IsInitialized()) {
        LogUtil::Log("Life manager not initialized");
        return;
    }
    LogUtil::Log("Life manager initialized");
    SetIcon(LifeRepository::HasInfiniteLives());
}

void LifeTimerController::OnInfiniteLivesActive(bool active) { SetIcon(active); }

void LifeTimerController::SetIcon(bool infinite) {
    infinite_ = infinite;
    if (infiniteImage != nullptr) infiniteImage->SetActive(infinite);
    if (livesText != nullptr) livesText->gameObject()->SetActive(!infinite);
}

// Negative time counts as 0, and fractions are dropped for display: 61.7 is formatted as 61. While
// infinite lives run, the time is shown even if the lives are filled.
void LifeTimerController::OnTimeLeftCalc(float secondsLeft) {
    seconds = std::max(0.f, secondsLeft);
    if (countdownText == nullptr) return;
    if (!infinite_ && InventoryModel::AreLivesFilled())
        countdownText->text = LocalizationManager::GetLocalizedValue(kFullKey);
    else
        countdownText->text = MyUtils::FormatTime(std::floor(seconds));
}

}  // namespace morvessa
