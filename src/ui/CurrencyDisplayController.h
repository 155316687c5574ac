#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "core/Enumerations.h"
#include "core/CurrencyAmount.h"

namespace engine {
class AudioSource;
class GameObject;
class UIImage;
class UIText;
template <class T>
class FieldList;
}  // namespace engine

namespace morvessa {

// Shows one balance (gold, diamonds or lives) and follows the inventory's
// OnChangeBalance. Spending shows the new balance at once; a gain waits 0.1 s
// and then counts up to the new balance over `duration` seconds, with the
// optional animation object shown meanwhile and the count-up sound played.
// Everything runs in real time, so it also counts while a level is paused.
//
// Expects a child text "Text" ("Image/RemainingLivesText" for lives) and a
// child image "Image" for the icon.
class CurrencyDisplayController : public engine::Component {
public:
    CurrencyType currency = CurrencyType::GOLD;
    // Shown while a gain is counted up; optional. Templates name it by its
    // path below this object (animationObjectPath).
    engine::GameObject* animationObject = nullptr;
    std::string animationObjectPath;
    float duration = 1.0f;  // seconds of real time

    static constexpr float kGainDelay = 0.1f;
    static constexpr const char* kIconSheet = "UI/ui_icons";

    static void DeclareFields(engine::FieldList<CurrencyDisplayController>& fields);
    // "ui_gold", "ui_diamond", or "ui_heart" for any other currency.
    static const char* IconFor(CurrencyType currency);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The integer currently on display.
    std::int32_t shownValue() const { return shown_; }
    // True while a gain is waiting or counting up.
    bool isCounting() const { return counting_; }

    void OnChangeBalance(const CurrencyAmount& change);

private:
    std::int32_t Balance() const;
    void Show(std::int32_t value);
    void StopCounting();
    void HideAnimation();

    engine::UIText* text_ = nullptr;
    engine::UIImage* icon_ = nullptr;
    engine::AudioSource* sound_ = nullptr;
    std::int32_t shown_ = 0;
    bool counting_ = false;
    bool animationShown_ = false;  // animationObject shown by a gain, not yet hidden
    engine::RoutineHandle countRoutine_;
    engine::RoutineHandle hideRoutine_;
};

}  // namespace morvessa
