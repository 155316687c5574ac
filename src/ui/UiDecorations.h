#pragma once

// Elements that react to the level's end, and small decorations: the loading
// bar, the played-time text, buttons with a sound, turning pictures, and a
// plain clickable element.

#include <functional>
#include <map>
#include <string>

#include "core/Enumerations.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/UIRaycast.h"

namespace engine {
class AudioSource;
class GameObject;
class RectTransform;
class UIButton;
class UIText;
}  // namespace engine

namespace morvessa {

// Sets a column's height (its VerticalLayout's padding and spacing) to hold
// its active children as they are sized now. The canvas lays a tree out in
// one pass from the top, so a column inside another must know its height
// before the pass: fitting it in Update keeps nested lists right in the very
// next frame.
void FitColumnHeight(engine::GameObject& column);

// Shows or hides its object by scale, e.g. when the level ends.
class Reactor : public engine::Component {
public:
    enum class ReactActions { SHOW = 0, HIDE = 1 };
    ReactActions reaction = ReactActions::SHOW;
    bool initiallyHidden = true;
    engine::Vec2 originalScale{1.f, 1.f};

    void Awake() override;
    void Show();
    void Hide();
    virtual void React();
};

// A Reactor that reacts to a level event of the bus ("gameOver", "gameComplete").
class EventReactor : public Reactor {
public:
    ReactionEvent eventType = ReactionEvent::GAME_OVER;
    static const std::map<ReactionEvent, std::string>& matchup();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::string listening_;
};

// The loading bar: creeps towards 90 % while waiting, catches up with the
// real progress at one full bar per `animationDuration`.
class ProgressBar : public engine::Component {
public:
    float iddlePace = 0.05f;
    float value = 0.f;
    float animationDuration = 3.f;
    float waitPercent = 0.9f;
    engine::RectTransform* fill = nullptr;
    engine::RectTransform* mask = nullptr;
    float phantomValue = 0.f;
    bool initiated = false;

    void SetValue(float v);
    void AddProgress(float d);
    void UpdateFill();
    void Update() override;
};

// Hours, minutes and seconds since the app started.
class PlayedTimeVisualizerController : public engine::Component {
public:
    engine::UIText* text = nullptr;
    void Update() override;
};

// A button that plays its clip on every click.
class AudibleButton : public engine::Component {
public:
    std::string audioClip = "click";
    float volume = 1.f;
    float pitch = 1.f;
    engine::UIButton* button = nullptr;
    engine::AudioSource* audioSource = nullptr;
    void Start() override;
    void OnDestroy() override;
};

// Turns its rectangle at `velocity` degrees per second.
class RotateUI : public engine::Component {
public:
    float velocity = 1.f;
    void Update() override;
};

// Any UI element that runs `onClick` when clicked.
class GameButton : public engine::Component, public engine::UIPointerTarget {
public:
    std::function<void()> onClick;
    bool AcceptsPointer() const override { return isActiveAndEnabled(); }
    void OnUIPointerClick(const engine::UIPointerEvent& e) override;
};

}  // namespace morvessa
