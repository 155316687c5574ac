#pragma once

#include <array>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Event.h"
#include "core/Enumerations.h"

namespace engine {
class GameObject;
class RectTransform;
class UIButton;
class UIImage;
class UISlider;
class UIText;
}  // namespace engine

namespace morvessa {

class HornSpawnerController;

// The turbo bar of a level: one section of `turboLevelStep` charge per turbo
// power the player owns. Combos of good shots charge it; a lit button spends
// its sections and puts that turbo horn at the front of the queue.
class TurboController : public engine::Component {
public:
    static constexpr int kButtons = 3;

    // The whole bar became full.
    static inline engine::Event<> OnTurboFilled;
    // A turbo was used.
    static inline engine::Event<> OnTurboSelected;

    // ---- settings (the panel's widgets; each may be null) ----
    engine::UISlider* slider = nullptr;
    engine::UIText* text = nullptr;
    std::array<engine::UIButton*, kButtons> turboButtons{};
    // The horn each button gives, drawn on it (optional).
    std::array<engine::UIImage*, kButtons> turboIcons{};
    engine::UIImage* fillAreaBackground = nullptr;
    engine::UIImage* fillAreaLightBackground = nullptr;
    engine::GameObject* turboBtnContainer = nullptr;
    // Found at the first frame when null.
    HornSpawnerController* hornSpawner = nullptr;
    // Canvas units per bar unit (the bar is 25 units wide with three turbos).
    float unitWidth = 20.f;

    // ---- state ----
    // Sections filled, as the button container's "Charge" shows it.
    std::int32_t charge = 0;
    std::int32_t turboLevel = 0;
    std::int32_t turboMax = 0;
    std::array<TurboType, kButtons> turbos{TurboType::LIGHTNING, TurboType::LASER, TurboType::DEBACLE};
    std::int32_t availableTurboCount = 0;
    // Turbos used in this level.
    std::int32_t count = 0;
    bool isActive = false;
    std::int32_t queuedAnimations = 0;
    float animationTime = 0.4f;
    float baseDelay = 0.2f;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // Bound to button `turboIndex` (0, 1, 2).
    void ExecTurbo(std::int32_t turboIndex);
    // Whether the charge covers `turboIndex` + 1 sections; -1: every owned one.
    bool IsFull(std::int32_t turboIndex = -1) const;
    void OnCombo(std::int32_t combo);
    // Sizes the bar and the buttons by the turbos owned now.
    void RefreshStart();
    void Refresh();
    // What a combo adds to the bar (before the bar's own limit).
    static std::int32_t RiseFor(std::int32_t combo);

private:
    void Increase(std::int32_t rise);
    void AnimateBar(float from, float to, bool filled);
    void SetWidth(engine::GameObject* object, float units);
    bool listening_ = false;
    // A hability granted as the level loads comes after the first frame:
    // the bar is looked at again until play starts.
    bool settled_ = false;
};

}  // namespace morvessa
