#pragma once

#include <string>

#include "core/Enumerations.h"
#include "engine/Math.h"
#include "play/level/AidController.h"

namespace engine {
template <class T>
class FieldList;
class UIButton;
}  // namespace engine

namespace morvessa {

// The one-time explanation at a level's start: the field stops, a veil may
// clear one or two spots, a hability or an unlimited consumable may be
// given, a speech panel explains, and the player may have to tap the
// consumable's button before play goes on.
class LevelAlertController : public AidController {
public:
    static constexpr float kSecondaryMaskDelay = 0.1f;
    static constexpr engine::Vec2 kButtonSpot{1.3f, 1.3f};

    // ---- settings ----
    HelpAlign position = HelpAlign::MIDDLE;
    std::string textKey;
    float delay = 0.5f;
    std::string videoClip;
    std::string animationObject;
    bool showMask = false;
    engine::Vec2 maskPosition{};
    engine::Vec2 maskSize{1.f, 1.f};
    bool showSecondaryMask = false;
    engine::Vec2 secondaryMaskPosition{};
    engine::Vec2 secondaryMaskSize{1.f, 1.f};
    bool giveHability = false;
    HabilityType hability = HabilityType::AIM;
    bool giveConsumable = false;
    ConsumableType consumable = ConsumableType::AIM;
    bool overrideSecondaryMask = false;
    bool mandatoryClick = false;

    // ---- run-time ----
    engine::GameObject* consumableButton = nullptr;
    std::string text;

    static void DeclareFields(engine::FieldList<LevelAlertController>& fields);
    // The tag of a consumable's button.
    static const char* ButtonTag(ConsumableType consumable);

    void Awake() override;
    void FirstFrame() override;
    void CloseDialogAction() override;

private:
    void ConsumableSpot();
    void ButtonTapped();
    engine::UIButton* listened_ = nullptr;
};

}  // namespace morvessa
