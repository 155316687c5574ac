#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Installed.h"
#include "engine/Math.h"
#include "core/Enumerations.h"
#include "util/DateTime.h"

namespace engine {
class GameObject;
class Transform;
class UIButton;
class UIText;
}  // namespace engine

namespace morvessa {

// The roulette of the main screen: eight prize sections, one free spin per
// local day (by server time) and, with ads on, a second spin for a rewarded
// ad. This component carries the rules and the wheel's motion; the screen
// gives it its parts (wheel, buttons, texts) as settings, any of which may
// be missing.
class RouletteController : public engine::Component {
public:
    enum class Prize : std::int32_t {
        BOMB = 0,
        RAINBOW = 1,
        TIME = 2,
        AIM = 3,
        GOLD = 4,
        AIM_X2 = 5,
        TIME_X2 = 6,
        GOLD_X2 = 7,
    };
    // The wheel's sections, in order.
    static constexpr std::array<Prize, 8> prizes{Prize::BOMB,    Prize::GOLD,    Prize::TIME,    Prize::AIM,
                                                 Prize::RAINBOW, Prize::TIME_X2, Prize::GOLD_X2, Prize::AIM_X2};
    static std::string PrizeName(Prize prize);

    // ---- settings ----
    bool adsActive = true;
    engine::Transform* wheel = nullptr;
    engine::UIButton* spinButton = nullptr;
    engine::UIButton* adButton = nullptr;
    engine::UIButton* closeButton = nullptr;
    engine::UIText* goldX1 = nullptr;
    engine::UIText* goldX2 = nullptr;
    // The spin's easing over 0..1 (default: ease out).
    std::function<float(float)> curve;

    // ---- state ----
    int num = 0;  // spins in this opening
    int dir = -1;
    int sections = 8;
    float endRotation = 0.f;
    bool spinning = false;
    std::optional<Prize> prizeWon;
    engine::GameObject* prizeDisplay = nullptr;  // the shown prize, owned by the roulette's object

    static constexpr float kSpinSeconds = 3.f;
    static constexpr float kPrizeShowSeconds = 2.f;
    static constexpr float kAdSpinDelay = 0.1f;
    static constexpr float kCloseAfterSecondSpin = 0.3f;
    static constexpr float kCloseWithoutAds = 0.6f;

    // Raised by Hide with whether the wheel was spun in this opening.
    static inline engine::Event<bool> OnRouletteClosed;

    // ---- platform hooks ----
    using ServerTimeCallback = std::function<void(DateTime serverNow, bool success)>;
    // Kept by the app's hook states (a test's own in tests).
    struct State {
        std::function<void(ServerTimeCallback)> getSoftTime;
        engine::Event<>* adRewardedEvent = nullptr;
        std::function<void()> showRewardedAd;
        std::function<void(const std::string& prizeName)> reportSpin;
        std::function<engine::GameObject*(RouletteController&, Prize)> showPrize;
    };
    static State& state() { return engine::Installed<State>::Get(); }
    // The soft server-time query: calls back with the server's UTC now and
    // whether it answered. Unset means ServerTimer::GetSoftTime.
    static std::function<void(ServerTimeCallback)>& getSoftTime() { return state().getSoftTime; }
    static void QuerySoftTime(const ServerTimeCallback& callback);
    // The rewarded ad's reward event; listened to while the roulette is shown.
    static engine::Event<>*& adRewardedEvent() { return state().adRewardedEvent; }
    // Starts a rewarded ad when the ad button is pressed (the ads layer).
    static std::function<void()>& showRewardedAd() { return state().showRewardedAd; }
    // Analytics of a spin: the prize's name.
    static std::function<void(const std::string& prizeName)>& reportSpin() { return state().reportSpin; }
    // Shows the won prize over the roulette: returns the display, made a
    // child of the roulette's object. The roulette sends it away after
    // kPrizeShowSeconds (a slide of its AnimateAction, when it has one) and
    // removes it at the next prize or when it is put away.
    static std::function<engine::GameObject*(RouletteController&, Prize)>& showPrize() { return state().showPrize; }

    // ---- rules ----
    // The consumable a prize pays; none for the gold prizes.
    static std::optional<ConsumableType> ConsumableOf(Prize prize);
    // The x2 sections pay twice the plain prize.
    static bool IsDouble(Prize prize) {
        return prize == Prize::AIM_X2 || prize == Prize::TIME_X2 || prize == Prize::GOLD_X2;
    }
    // floor(rouletteBaseGold x multiplier).
    static std::int32_t CalcGold(float multiplier);
    // Pays a prize into the inventory, then WriteInventory and Save.
    static void PayPrize(Prize prize);
    // (r x 45 + 45 x section + 720) x dir: two full turns plus the section,
    // r in 0.3..0.95 keeping the pointer off the section's edges.
    static float EndRotation(int section, float r, int dir);

    // Where a section sits on the wheel at rest: degrees counter-clockwise
    // from the pointer at the top to the section's middle. Section i spans
    // 45 x i .. 45 x (i + 1), so a clockwise turn of EndRotation brings it
    // under the pointer.
    static float SectionAngle(int section);
    // The section under the pointer with the wheel turned `rotation` degrees.
    static int SectionAt(float rotation);
    // The wheel under `parent` at `position`, `diameter` across: the painted
    // face with each section's prize on it (the gold amounts become goldX1
    // and goldX2), the hub and the pointer, which stay still. Returns the
    // turning part.
    engine::Transform* BuildWheel(engine::GameObject& parent, engine::Vec2 position, float diameter);

    // What the main screen's roulette button does at its first frame.
    enum class Offer {
        NONE,          // stays hidden
        SHOW_AT_ONCE,  // never spun: shown without a slide, the tutorial leads to it
        SLIDE_IN,      // a new local day since the last spin
    };
    // `serverNowUtc` and `lastSpinUtc` are server times (UTC); the day changes
    // at local midnight, both shifted by the device's UTC offset.
    static Offer OfferFor(bool levelReached, bool hasServerTime, DateTime serverNowUtc, DateTime lastSpinUtc,
                          int utcOffsetSeconds);
    // The device's UTC offset by this wheel's engine clock (the system's
    // while the wheel is on no object).
    int DeviceUtcOffsetSeconds() const;

    // ---- actions ----
    // Spin button.
    void FirstSpin();
    // Ignored while spinning.
    void Spin();
    // Spin onto a chosen section (Spin draws it); r as in EndRotation.
    void SpinTo(int section, float r);
    bool IsSpinning() const { return spinning; }
    void OnAdRewarded();
    void Hide();

    // Binds the buttons: spin -> FirstSpin, ad -> showRewardedAd, close -> Hide.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EndSpin(Prize prize);
    void RemovePrizeDisplay();
    void AfterPrizeShown();
    static void SetInteractable(engine::UIButton* button, bool interactable);
    static void SetShown(engine::UIButton* button, bool shown);

    engine::RoutineHandle spin_;
};

template <>
struct EnumNameTable<RouletteController::Prize> {
    using Prize = RouletteController::Prize;
    static constexpr EnumName<Prize> names[] = {{Prize::BOMB, "BOMB"},       {Prize::RAINBOW, "RAINBOW"},
                                                {Prize::TIME, "TIME"},       {Prize::AIM, "AIM"},
                                                {Prize::GOLD, "GOLD"},       {Prize::AIM_X2, "AIM_X2"},
                                                {Prize::TIME_X2, "TIME_X2"}, {Prize::GOLD_X2, "GOLD_X2"}};
};

}  // namespace morvessa
