/*
 * A set of small components, mostly independent of one another, that do their work in the engine's
 * callbacks. The reactors subscribe to a named event while enabled and answer it by changing their
 * scale, which leaves the object active. The progress bar keeps two numbers, the real progress and
 * the one drawn, and moves the second after the first every frame. The sound button hooks its own
 * handler into a button's click list and takes it out again when destroyed.
 */
#include "ui/UiDecorations.h"

#include <algorithm>
#include <cmath>

#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "util/MyUtils.h"

namespace morvessa {

// Adds up padding, the heights of the shown children and the gaps between them. With padding 10
// and 10, three children of 40 and spacing 5 the height is 20 + 120 + 10 = 150.
void FitColumnHeight(engine::GameObject& column) {
    auto* rect = column.GetComponent<engine::RectTransform>();
    auto* layout = column.GetComponent<engine::VerticalLayout>();
    if (!rect || !layout) return;
    float height = layout->padding.top + layout->padding.bottom;
    int shown = 0;
    for (engine::Transform* child : column.transform().children()) {
        engine::GameObject& go = child->gameObject();
        if (!go.activeSelf() || go.IsDestroyed()) continue;
        if (auto* rt = go.GetComponent<engine::RectTransform>()) {
            height += rt->sizeDelta.y;
            ++shown;
        }
    }
    // Without the test an empty column would count -1 gaps and come out one spacing too short.
    if (shown > 1) height += layout->spacing * static_cast<float>(shown - 1);
    rect->sizeDelta.y = height;
}

void Reactor::Awake() {
    // Saved before Hide zeroes the scale; the other way round, Show would restore a scale of 0.
    originalScale = transform().localScale;
    if (initiallyHidden) Hide();
}

void Reactor::Show() { transform().localScale = originalScale; }
void Reactor::Hide() { transform().localScale = {0.f, 0.f}; }

void Reactor::React() {
    if (reaction == ReactActions::SHOW) Show();
    else Hide();
}

const std::map<ReactionEvent, std::string>& EventReactor::matchup() {
    static const std::map<ReactionEvent, std::string> names{{ReactionEvent::GAME_OVER, EventManager::GAME_OVER},
                                                            {ReactionEvent::GAME_COMPLETE, EventManager::GAME_COMPLETE}};
    return names;
}

void EventReactor::OnEnable() {
    const auto found = matchup().find(eventType);
    if (found == matchup().end()) {
        LogUtil::Error("The matchup dictionary doesnt contain an entry for this event");
        return;
    }
    // The name is kept so that OnDisable leaves the event that was joined, even if eventType has
    // changed since.
    listening_ = found->second;
    EventManager::StartListening(engine(), listening_, this, [this] { React(); });
}

void EventReactor::OnDisable() {
    if (listening_.empty()) return;
    EventManager::StopListening(engine(), listening_, this);
    listening_.clear();
}

// Jumps straight to v by moving both numbers, while AddProgress moves only the target and leaves
// the catching up to Update.
void ProgressBar::SetValue(float v) {
    value = v;
    phantomValue = v;
    UpdateFill();
}

void ProgressBar::AddProgress(float d) { value = std::min(1.f, value + d); }

void ProgressBar::UpdateFill() {
    phantomValue = std::min(phantomValue, 1.f);
    if (fill && mask) fill->sizeDelta.x = mask->sizeDelta.x * phantomValue;
}

void ProgressBar::Update() {
    // The first frame's delta covers the scene's loading; start after it.
    if (!initiated) {
        initiated = true;
        return;
    }
    const float dt = time().deltaTime();
    // With animationDuration at 3 the drawn value gains a third of the bar per second. Once it has
    // reached the real value it creeps on at iddlePace, so it may run ahead, and the creep stops
    // at waitPercent.
    if (value > phantomValue) phantomValue += (1.f / animationDuration) * dt;
    else if (phantomValue < waitPercent) phantomValue += iddlePace * dt;
    UpdateFill();
}

void PlayedTimeVisualizerController::Update() {
    if (!text) text = gameObject()->GetComponent<engine::UIText>();
    if (!text) return;
    text->text = MyUtils::FormatTime(std::floor(static_cast<float>(time().realtimeSinceStartup())));
}

void AudibleButton::Start() {
    if (!button) button = gameObject()->GetComponent<engine::UIButton>();
    audioSource = gameObject()->AddComponent<engine::AudioSource>();
    audioSource->clip = audioClip;
    audioSource->SetVolume(volume);
    audioSource->SetPitch(pitch);
    audioSource->playOnAwake = false;
    // Registered under this component, which lets OnDestroy remove exactly this handler; left
    // behind, it would use a destroyed component on the next click.
    if (button) button->onClick.Add([this] { audioSource->Play(); }, this);
}

void AudibleButton::OnDestroy() {
    if (button) button->onClick.RemoveAll(this);
}

void RotateUI::Update() { transform().Rotate(velocity * time().deltaTime()); }

void GameButton::OnUIPointerClick(const engine::UIPointerEvent&) {
    // Calling an empty std::function throws, so an unset onClick is skipped.
    if (onClick) onClick();
}

}  // namespace morvessa
