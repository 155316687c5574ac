#pragma once

// What sits on a world's map: the level buttons, the numbered placeholders
// that stand where no level can be played yet, the egg icons, and buttons
// that stay locked until a level is complete. All of them drop in when the
// map opens, the lower ones from higher and later.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "core/Enumerations.h"
#include "meta/Egg.h"

namespace engine {
class AudioSource;
class CanvasGroup;
class GameObject;
class RectTransform;
class UIButton;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

class AnimateUI;
class LevelConfig;
class LevelPlaceholderController;

// Bounce-out easing of the drop-in: lands, bounces twice, settles at 1.
float MapBounceOut(float t);

// The drop-in every map button shares.
class MapAnimatedButton : public engine::Component {
public:
    static constexpr float kDropHeight = 200.f;   // canvas units, for the lowest button
    static constexpr float kDropSeconds = 0.5f;
    static constexpr float kDelayPerVariation = 1.3f;  // game seconds

    // ---- settings ----
    engine::Color color{1.f, 1.f, 1.f, 1.f};  // the particles' tint
    engine::GameObject* particles = nullptr;

    // ---- state ----
    engine::Vec2 originalPosition{};
    engine::RectTransform* rect = nullptr;
    engine::CanvasGroup* cGroup = nullptr;
    AnimateUI* animate = nullptr;  // the looping highlight

    void ShowUp();
    void Animate(engine::Vec2 init, engine::Vec2 end, float time, float delay, std::function<void()> cb);
    // 1 at the bottom of the map, 0 at its top.
    float GetNormalizedVariation() const;
    void ShowParticles();
    void HideParticles();
    // Sparkles and the pulse: this is the one to tap next.
    void StartHighlight();
    // The drop has ended (or never had to run).
    bool landed() const { return landed_; }

    virtual void OnStartAnimation() {}
    virtual void OnFinishAnimation() {}

protected:
    // The drop-in's first-frame step: remember where it rests, start unseen.
    void PrepareDropIn();

private:
    bool landed_ = false;
};

// An egg on the map: locked until its level is complete, then one tap opens
// it (the egg panel pays), and it stays opened for good.
class EggIconController : public MapAnimatedButton {
public:
    static constexpr float kOpenedAfter = 2.f;  // game seconds after the tap
    static constexpr float kToastSeconds = 2.f;
    static inline engine::Event<std::int32_t> OnEggOpened;

    // ---- settings ----
    std::int32_t eggId = 0;
    std::int32_t availableAtLevel = 0;
    engine::UIImage* image = nullptr;
    engine::GameObject* lockImage = nullptr;

    // ---- state ----
    bool open = false;
    EggColor eggColor = EggColor::MULTICOLOR_ORANGE;
    Egg egg;

    bool unlocked() const;
    void Press();

    void Start() override;
    void OnFinishAnimation() override;

private:
    bool opening_ = false;
};

// One level of the map. A level the player cannot play yet shows its lock
// and, when tapped, why; an unplayable level (no template ships) leaves a
// "coming soon" placeholder in its place.
class MapLevelButtonController : public MapAnimatedButton {
public:
    static constexpr float kSoundDelay = 0.1f;
    static constexpr float kToastSeconds = 2.f;
    static constexpr const char* kIconSheet = "UI/level_icons";

    // ---- settings ----
    // Makes the placeholder that stands in for this button (under `parent`).
    std::function<LevelPlaceholderController*(engine::GameObject& parent)> placeholder;
    std::int32_t levelID = 0;
    engine::UIImage* image = nullptr;        // the level type's picture
    engine::GameObject* lockImage = nullptr;  // covers the button; tapping it says why
    engine::UIText* text = nullptr;
    engine::GameObject* timeFlag = nullptr;
    engine::GameObject* completeMark = nullptr;
    EggIconController* eggDependency = nullptr;

    // ---- state ----
    bool used = false;
    const LevelConfig* level = nullptr;
    engine::UIButton* btn = nullptr;
    engine::AudioSource* audioSource = nullptr;
    LevelPlaceholderController* dot = nullptr;

    static std::string IconName(LevelType type);

    void Refresh();
    bool IsCurrent() const;
    bool EggOpened() const;
    void OnEggOpened(std::int32_t eggId);
    // The level has a template to play.
    bool Playable() const;
    // Why the level cannot be played now ("" when it can).
    std::string LockReason() const;
    void ShowLockReason();

    void Start() override;
    void OnDestroy() override;
    void OnStartAnimation() override;
    void OnFinishAnimation() override;

private:
    void Press();
    void Paint();
};

// A numbered stand-in: a level that does not ship yet, or a level button's
// place while it waits.
class LevelPlaceholderController : public MapAnimatedButton {
public:
    engine::UIImage* image = nullptr;
    engine::UIText* text = nullptr;
    std::int32_t id = 0;
    // Shown as a toast when tapped (a localization key; none: taps do nothing).
    std::string message;

    void SetUp(std::int32_t id, engine::Color color);
    void Start() override;
};

// A button that stays locked (with a badge saying when it opens) until a
// level is complete.
class ActiveByLevel : public engine::Component {
public:
    std::int32_t completeLevel = 0;
    // Makes the lock badge under the button, given its text.
    std::function<engine::GameObject*(engine::GameObject& button, const std::string& text)> lockTemplate;

    engine::GameObject* lock = nullptr;

    void Start() override;
};

// "{0}" of a localized text replaced by `value`.
std::string MapText(const char* key, std::int32_t value);

}  // namespace morvessa
