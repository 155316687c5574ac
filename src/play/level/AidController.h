#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enumerations.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "util/EnumNames.h"

namespace engine {
class GameObject;
class UIButton;
}  // namespace engine

namespace morvessa {

class ClickDetectorController;

// Where the speech panel's box sits on the screen.
enum class HelpAlign : std::int32_t { TOP = 0, TOP_HALF = 1, MIDDLE = 2, BOTTOM = 3, BOTTOM_HALF = 4 };

template <>
struct EnumNameTable<HelpAlign> {
    static constexpr EnumName<HelpAlign> names[] = {{HelpAlign::TOP, "TOP"},
                                                    {HelpAlign::TOP_HALF, "TOP_HALF"},
                                                    {HelpAlign::MIDDLE, "MIDDLE"},
                                                    {HelpAlign::BOTTOM, "BOTTOM"},
                                                    {HelpAlign::BOTTOM_HALF, "BOTTOM_HALF"}};
};
std::optional<HelpAlign> ParseHelpAlign(std::string_view text);

// The dark veil with one or two clear holes, as an aid drives it. Hole
// positions are world units for a world veil, canvas units for a UI veil.
class IAidVeil {
public:
    virtual ~IAidVeil() = default;
    virtual void Mask(engine::Vec2 position, engine::Vec2 size, float angle) = 0;
    virtual void SecondaryMask(engine::Vec2 position, engine::Vec2 size, float angle) = 0;
    virtual void HideSecondary() = 0;
    // Without an opacity the veil's own one.
    virtual void Show(bool animated, std::optional<float> opacity = std::nullopt) = 0;
    virtual void Hide(bool animated) = 0;
    virtual bool IsShown() const = 0;
};

// The hand that shows where to touch.
class IAidPointer {
public:
    virtual ~IAidPointer() = default;
    // `position` in the veil's units (world, or canvas for a UI aid).
    virtual void ShowAt(engine::Vec2 position) = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual engine::Vec2 position() const = 0;
};

// One opening of the speech panel.
struct AidDialog {
    std::string text;  // already localized
    bool showVeil = false;
    bool showButton = false;
    HelpAlign align = HelpAlign::MIDDLE;
    std::string videoClip;
    std::string animationObject;
    float okDelay = 0.f;
    std::function<void()> positiveAction;
};

// Base of the small assistants of a level (and of the tutorials and the
// level alert): a veil with a clear spot, a hand, a speech panel, touches
// kept to the spot, buttons locked, a hability or an unlimited consumable
// granted. The veil, hand and panel are screens' parts: the app provides
// them through the hooks.
class AidController : public engine::Component {
public:
    struct Hooks {
        std::function<IAidVeil*(AidController& aid, bool isUI)> createVeil;
        std::function<IAidPointer*(AidController& aid, bool isUI)> createPointer;
        std::function<void(engine::Engine& engine, const AidDialog& dialog)> showDialog;
        std::function<void(engine::Engine& engine, bool animated)> closeDialog;
        // Analytics of the tutorial scripts.
        std::function<void(std::int32_t tutorialID)> tutorialStart;
        std::function<void(std::int32_t tutorialID, std::int32_t step)> tutorialStep;
    };
    static Hooks& hooks();

    // ---- settings ----
    bool isUI = false;

    // ---- state ----
    IAidVeil* mask = nullptr;
    ClickDetectorController* clickController = nullptr;
    std::vector<engine::UIButton*> disabledButtons;
    IAidPointer* pointer = nullptr;

    void Start() override;
    // The first frame's step: veil, shot input and hidden hand.
    virtual void FirstFrame();
    virtual void ShowFocus(engine::Vec2 center, engine::Vec2 size, float angle, bool showPointer, bool fakeClick);
    virtual void HideFocus(bool animated);
    virtual void CloseDialogAction();

    // `text` is a localization key; `strArg` fills its "{0}".
    void ShowDialog(const std::string& text, bool showVeil, bool showButton, HelpAlign align,
                    const std::string& clip = {}, const std::string& animationObject = {},
                    const std::string& strArg = {}, float okDelay = 0.f);
    void CloseDialog(bool animated);
    void DisableButtons(const std::vector<std::string>& excludedTags = {});
    // Gives back what DisableButtons took: a button that was already off for
    // a reason of its own (a price the player cannot pay, a hidden button)
    // stays off, even if a step pointed at it meanwhile.
    void EnableButtons(const std::string& exception = {});
    // Forgets what DisableButtons took, without giving it back.
    void ForgetDisabledButtons();
    void RefreshConsumablePanel(std::optional<ConsumableType> infiniteConsumable = std::nullopt);
    void GiveHability(HabilityType type);

    // Where an object stands in the veil's units: a UI object by the centre
    // of its rectangle on the screen, any other by its position.
    engine::Vec2 FocusPointOf(const engine::GameObject& object) const;
    // Runs `action` after `seconds` of game time while the level is played.
    void WhilePlaying(float seconds, std::function<void()> action);

protected:
    bool IsLevelPlaying() const;

private:
    std::vector<engine::UIButton*> offBefore_;  // off when first disabled
};

// Points at the horn counter the first time few horns are left.
class FewHornsAidController : public AidController {
public:
    std::int32_t minHorns = 10;
    bool hasShownAlert = false;
    engine::GameObject* hornCounter = nullptr;

    void FirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void CloseDialogAction() override;
    void SpawnedHorn();
};

// Points at the turbo button when a full bar goes unused for a few shots.
class TurboAidController : public AidController {
public:
    std::int32_t hornsToWait = 3;
    std::int32_t waitedHorns = 0;
    bool turboLoaded = false;
    bool showingAlert = false;
    engine::GameObject* turboButton = nullptr;

    void FirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void CloseDialogAction() override;
    void TurboFilled();
    void SpawnedHorn();
    void TurboSelected();
};

// Reminds of the colors when most recent shots broke nothing.
class HornsMissedAidController : public AidController {
public:
    std::int32_t threshold = 3;
    float missPercent = 0.6f;
    std::int32_t maxHornsReviewed = 5;
    std::vector<bool> validShotsList;

    void FirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void HornDestroyed(std::int32_t ballsBroken);
};

}  // namespace morvessa
