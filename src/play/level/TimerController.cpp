/*
 * Builds the timer widget and runs the level clock. Update adds each frame's game time to
 * timePassed and, when counting down, takes the same step off secondsLeft, starts the alert near
 * the end and triggers TIME_OUT at zero. It runs only while active is set and stoped is not: the
 * first marks a count under way, the second follows the STOP_TIME and RESUME_TIME events heard
 * between OnEnable and OnDisable. The label is written through Refresh, so code that changes a
 * time calls it afterwards or leaves it to the next Update.
 */
#include "play/level/TimerController.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Templates.h"
#include "engine/platform/Log.h"
#include "engine/ui/UIText.h"
#include "core/EventManager.h"
#include "play/level/LevelComponents.h"
#include "util/UiBuilder.h"
#include "util/BehaviourExtensions.h"
#include "util/MyUtils.h"

namespace morvessa {

TimerController* TimerController::Instance(engine::Engine& engine) { return FindLevelComponent(engine, instance_); }

TimerController* TimerController::Create(engine::GameObject* parent) {
    engine::GameObject* root = UiBuilder::CreateRect(parent, "Timer", UiBuilder::kTopLeft, {40.f, -40.f}, {300.f, 110.f});
    UiBuilder::CreateImage(root, "Background", UiBuilder::kCenter, {0.f, 0.f}, {300.f, 110.f},
                           MyColors::DARK_TITLE.WithAlpha(0.8f));
    engine::UIText* label = UiBuilder::CreateText(root, "Text", "00:00", 64.f, UiBuilder::kCenter, {0.f, 0.f},
                                                  {300.f, 110.f}, MyColors::WHITE);
    label->bold = true;
    engine::UIText* added = UiBuilder::CreateText(root, "AddedSeconds", "", 48.f, UiBuilder::kBottom,
                                                  {0.f, -70.f}, {300.f, 60.f}, MyColors::OK);
    added->gameObject()->SetActive(false);
    engine::GameObject* sound = root->scene().CreateObject("AlertSound", root);
    auto* audio = sound->AddComponent<engine::AudioSource>();

    auto* timer = root->AddComponent<TimerController>();
    timer->text = label;
    timer->addSecondsDisplay = added->gameObject();
    timer->addSecondsDisplayText = added;
    timer->audioSource = audio;
    timer->originalColor = label->color;
    return timer;
}

void TimerController::Awake() {
    // The first timer to wake keeps the slot, and a later one does not replace it. OnDestroy
    // clears the slot only for the timer that holds it.
    if (!instance_) instance_ = this;
}

void TimerController::OnEnable() {
    EventManager::StartListening(engine(), EventManager::STOP_TIME, this, [this] { Stop(); });
    EventManager::StartListening(engine(), EventManager::RESUME_TIME, this, [this] { Resume(); });
}

void TimerController::OnDisable() {
    EventManager::StopListening(engine(), EventManager::STOP_TIME, this);
    EventManager::StopListening(engine(), EventManager::RESUME_TIME, this);
}

void TimerController::Start() {
    // This is the color StopAlert goes back to, read before the count-down paints the label with
    // alertColor.
    if (text) originalColor = text->color;
    if (audioSource) {
        audioSource->clip = alertClip;
        audioSource->loop = true;
    }
}

void TimerController::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void TimerController::Show() {
    gameObject()->SetActive(true);
    Refresh();
}

void TimerController::StartCountDown(float seconds) {
    // Only the time left is set. timePassed and stoped keep their values, so a count started
    // during a stop waits for Resume.
    secondsLeft = seconds;
    countUp = false;
    active = true;
    Show();
}

void TimerController::StartCount() {
    countUp = true;
    active = true;
    Show();
}

void TimerController::Hide() { gameObject()->SetActive(false); }

void TimerController::Stop() {
    // Kept apart from active, so that Resume cannot start a count that has ended or never began.
    stoped = true;
    if (audioSource) audioSource->Stop();
}

void TimerController::Resume() {
    stoped = false;
    // Stop leaves alerting set, which is how the sound knows to come back here.
    if (alerting && audioSource) audioSource->Play();
}

void TimerController::Pause(engine::Engine& engine) {
    if (TimerController* t = Instance(engine); t && t->audioSource) t->audioSource->Pause();
}

void TimerController::UnPause(engine::Engine& engine) {
    if (TimerController* t = Instance(engine); t && t->audioSource) t->audioSource->UnPause();
}

// 12.1 elapsed seconds give 13, and exactly 12 give 12.
std::int32_t TimerController::GetTimePassed() const { return static_cast<std::int32_t>(std::ceil(timePassed)); }

void TimerController::AddSeconds(float seconds) {
    secondsLeft += seconds;
    // With alertSeconds at 10, going from 4 to 9 seconds keeps the alert and going from 4 to 14
    // ends it. Exactly 10 neither starts nor ends one.
    if (alerting && secondsLeft > static_cast<float>(alertSeconds)) StopAlert();
    Refresh();
}

void TimerController::AddTime(std::int32_t seconds) {
    BehaviourExtensions::Delay(*this, 0.5f, [this, seconds] {
        AddSeconds(static_cast<float>(seconds));
        // The seconds are already on the clock here, so a timer without the display parts loses
        // only the "+N".
        if (!addSecondsDisplay || !addSecondsDisplayText) return;
        addSecondsDisplayText->text = "+" + std::to_string(seconds);
        addSecondsDisplay->SetActive(true);
        engine::UIText* label = addSecondsDisplayText;
        BehaviourExtensions::AnimateValue(*this, 0.f, 1.f, 0.25f, EaseMode::OUT,
                                          [label](float v) { label->color = label->color.WithAlpha(v); });
        // Counted from the start of the 0.25 second fade-in: the label is fully visible for about
        // 0.75 seconds, then fades and is switched off.
        BehaviourExtensions::Delay(*this, 1.f, [this, label] {
            BehaviourExtensions::AnimateValue(
                *this, 1.f, 0.f, 0.25f, EaseMode::IN, [label](float v) { label->color = label->color.WithAlpha(v); },
                [this](float) { addSecondsDisplay->SetActive(false); });
        });
    });
}

// Touches the elapsed count alone and stops at zero: 3 elapsed seconds less 5 give 0.
void TimerController::AddTime(float time) { timePassed = std::max(0.f, timePassed - time); }

// Shows the effect and nothing more. The clock itself is halted by the STOP_TIME event, which the
// caller triggers.
void TimerController::Freeze(engine::Engine& engine, float time) {
    TimerController* timer = Instance(engine);
    if (!timer) return;
    auto* templates = engine.GetSystem<engine::Templates>();
    if (!templates) return;
    auto effect = templates->Instantiate(timer->iceAnimation, engine::Vec2{0.f, 0.f}, nullptr,
                                         engine.scenes().activeScene());
    if (!effect) {
        engine::Log::Warn("freeze effect unavailable: {}", effect.ErrorText());
        return;
    }
    engine::GameObject* object = effect.value();
    // Owned by the timer so a scene change drops the pending removal with both.
    timer->Delay(time, [object] { engine::Destroy(object); });
}

void TimerController::OnContinueGame(std::int32_t seconds) {
    // Running out of time cleared this flag, and without it Update would return before counting
    // the new seconds.
    active = true;
    AddSeconds(static_cast<float>(seconds));
}

void TimerController::Update() {
    if (!active || stoped) return;
    const float step = time().deltaTime();
    timePassed += step;
    if (!countUp) {
        // Clamped so that a long frame cannot leave a negative time: 0.01 left and a step of 0.02
        // give 0.
        secondsLeft = std::max(0.f, secondsLeft - step);
        if (secondsLeft <= 0.f) {
            // Cleared before the event goes out, so TIME_OUT is raised once per run and a listener
            // that continues the game at once keeps its active flag.
            active = false;
            // Only the sound stops: the label stays red until a continue
            // lifts the timer out of the alert range again.
            if (audioSource) audioSource->Stop();
            // The early return skips the refresh at the end, and listeners should find the label
            // already at zero.
            Refresh();
            EventManager::TriggerEvent(engine(), EventManager::TIME_OUT);
            return;
        }
        // The alerting check keeps the sound from being started again on every frame of the last
        // seconds.
        if (!alerting && secondsLeft < static_cast<float>(alertSeconds)) StartAlert();
    }
    Refresh();
}

std::string TimerController::DisplayText() const {
    // Rounding up keeps a count-down at one second while 0.2 remain, so zero appears only when
    // time is really up.
    return MyUtils::FormatTime(std::ceil(countUp ? timePassed : secondsLeft));
}

void TimerController::Refresh() {
    if (text) text->text = DisplayText();
}

void TimerController::StartAlert() {
    alerting = true;
    if (audioSource) audioSource->Play();
    if (text) text->color = alertColor;
}

void TimerController::StopAlert() {
    alerting = false;
    if (audioSource) audioSource->Stop();
    if (text) text->color = originalColor;
}

}  // namespace morvessa
