/*
 * Runs the prize wheel: decides whether to offer it, builds it, spins it to a prize chosen
 * beforehand, pays and closes. Spin draws a section and SpinTo starts the turn; EndSpin pays,
 * shows the prize and leads to AfterPrizeShown, which offers a second spin for an ad or hides the
 * view. `num` counts the spins of one showing, and `spinning` marks a prize that is drawn but not
 * yet paid. If the view is disabled in mid-spin, OnDisable takes over the payment.
 */
#include "ui/RouletteController.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "core/GlobalState.h"
#include "meta/InventoryModel.h"
#include "meta/ServerTimer.h"
#include "persistence/SaveManager.h"
#include "util/BehaviourExtensions.h"
#include "util/EaseUtil.h"
#include "core/LogUtil.h"
#include "ui/RoulettePrizeCard.h"
#include "ui/anim/AnimateAction.h"
#include "util/UiBuilder.h"
#include "util/WallClock.h"

namespace morvessa {

std::string RouletteController::PrizeName(Prize prize) { return morvessa::ToString(prize); }

// An installed hook replaces the server timer completely; the callback is the same either way.
void RouletteController::QuerySoftTime(const ServerTimeCallback& callback) {
    if (const auto& query = getSoftTime()) query(callback);
    else ServerTimer::GetSoftTime(callback);
}

// Rounds down to whole gold: a base of 25 gives 50 at 2, and 37 at 1.5.
std::int32_t RouletteController::CalcGold(float multiplier) {
    return static_cast<std::int32_t>(std::floor(static_cast<float>(GlobalState::rouletteBaseGold) * multiplier));
}

// Single and double prizes map to the same consumable, the amount being PayPrize's concern. No
// value means the prize is gold.
std::optional<ConsumableType> RouletteController::ConsumableOf(Prize prize) {
    switch (prize) {
        case Prize::BOMB: return ConsumableType::BOMB;
        case Prize::RAINBOW: return ConsumableType::RAINBOW;
        case Prize::TIME:
        case Prize::TIME_X2: return ConsumableType::STOP_TIME;
        case Prize::AIM:
        case Prize::AIM_X2: return ConsumableType::AIM;
        case Prize::GOLD:
        case Prize::GOLD_X2: break;
    }
    return std::nullopt;
}

// Saves at once, so a prize is not lost if the game ends right after the spin. It has no guard
// against double payment: EndSpin and OnDisable rely on `spinning` for that.
void RouletteController::PayPrize(Prize prize) {
    const int times = IsDouble(prize) ? 2 : 1;
    if (const std::optional<ConsumableType> consumable = ConsumableOf(prize))
        InventoryModel::AddConsumable(*consumable, times);
    else
        InventoryModel::AddGold(CalcGold(static_cast<float>(times)));
    SaveManager::WriteInventory();
    SaveManager::Save();
}

float RouletteController::EndRotation(int section, float r, int direction) {
    return (r * 45.f + 45.f * static_cast<float>(section) + 720.f) * static_cast<float>(direction);
}

// The middle of a section: 22.5 for section 0, 67.5 for section 1.
float RouletteController::SectionAngle(int section) { return 45.f * static_cast<float>(section) + 22.5f; }

int RouletteController::SectionAt(float rotation) {
    // The pointer reads the wheel at the opposite of its turn.
    float at = std::fmod(-rotation, 360.f);
    // fmod keeps the sign of its first argument, so a negative rest is lifted into the range from
    // 0. A tiny negative one can round to exactly 360, which with eight prizes gives 8; the modulo
    // below turns that into 0.
    if (at < 0.f) at += 360.f;
    return static_cast<int>(std::floor(at / 45.f)) % static_cast<int>(prizes.size());
}

// Only the "Wheel" object turns, carrying the face and the prizes. Hub and pointer are children of
// `parent`, so they stand still while it spins. Sizes are fractions of the diameter: at 600 the
// prizes sit 186 from the centre.
engine::Transform* RouletteController::BuildWheel(engine::GameObject& parent, engine::Vec2 position, float diameter) {
    namespace ui = UiBuilder;
    const engine::Color plain{1.f, 1.f, 1.f, 1.f};
    engine::GameObject* turning = ui::CreateRect(&parent, "Wheel", ui::kCenter, position, {diameter, diameter});
    ui::CreateImage(turning, "Face", ui::kCenter, {}, {diameter, diameter}, plain, "UI/roulette", "wheel")
        ->raycastTarget = false;
    const float radius = diameter * 0.31f;
    for (std::size_t i = 0; i < prizes.size(); ++i) {
        const float angle = SectionAngle(static_cast<int>(i));
        const engine::Vec2 at = engine::Vec2{0.f, radius}.Rotated(angle);
        engine::GameObject* slot =
            ui::CreateRect(turning, "Section" + std::to_string(i), ui::kCenter, at, {diameter * 0.2f, diameter * 0.2f});
        // Each prize stands on its section's radius, head out.
        slot->transform().localRotation = angle;
        const Prize prize = prizes[i];
        engine::UIImage* icon = ui::CreateImage(slot, "Icon", ui::kCenter, {0.f, diameter * 0.02f},
                                                {diameter * 0.13f, diameter * 0.13f}, plain);
        icon->sprite = RoulettePrizeCard::SpriteOf(prize);
        icon->preserveAspect = true;
        icon->raycastTarget = false;
        // Texts draw upright: the amount rides along under its prize.
        engine::UIText* label = ui::CreateText(slot, "Amount", RoulettePrizeCard::TextOf(prize), diameter * 0.05f,
                                               ui::kCenter, {0.f, -diameter * 0.07f}, {diameter * 0.2f, diameter * 0.07f});
        label->bold = true;
        // Kept because OnEnable rewrites the gold amounts at each showing.
        if (prize == Prize::GOLD) goldX1 = label;
        if (prize == Prize::GOLD_X2) goldX2 = label;
    }
    const float hub = diameter * 0.2f;
    ui::CreateImage(&parent, "Hub", ui::kCenter, position, {hub, hub}, plain, "UI/roulette", "hub")->raycastTarget =
        false;
    ui::CreateImage(&parent, "Pointer", ui::kCenter, position + engine::Vec2{0.f, diameter * 0.5f},
                    {diameter * 0.14f, diameter * 0.17f}, plain, "UI/roulette", "pointer")
        ->raycastTarget = false;
    wheel = &turning->transform();
    return wheel;
}

// Compares calendar days in the player's offset, not 24 hours passed. With an offset of 7200, a
// spin at 21:30 UTC is 23:30 local; at 22:30 UTC it is 00:30 the next day, so the wheel is offered
// again after one hour. A server time before the last spin's day offers nothing.
RouletteController::Offer RouletteController::OfferFor(bool levelReached, bool hasServerTime, DateTime serverNowUtc,
                                                        DateTime lastSpinUtc, int utcOffsetSeconds) {
    // Never on device time alone: the device clock is the player's to change.
    if (!levelReached || !hasServerTime) return Offer::NONE;
    if (lastSpinUtc.IsUnset()) return Offer::SHOW_AT_ONCE;
    const DateTime today = serverNowUtc.AddSeconds(utcOffsetSeconds).Date();
    const DateTime lastDay = lastSpinUtc.AddSeconds(utcOffsetSeconds).Date();
    return today > lastDay ? Offer::SLIDE_IN : Offer::NONE;
}

// Without a game object there is no engine to ask, so the wall clock answers instead.
int RouletteController::DeviceUtcOffsetSeconds() const {
    if (gameObject()) return engine().time().UtcOffsetSeconds();
    return WallClock::UtcOffsetSeconds();
}

void RouletteController::SetInteractable(engine::UIButton* button, bool interactable) {
    if (button != nullptr) button->interactable = interactable;
}

void RouletteController::SetShown(engine::UIButton* button, bool shown) {
    if (button != nullptr) button->gameObject()->SetActive(shown);
}

void RouletteController::Awake() {
    if (spinButton != nullptr) spinButton->onClick.Add([this] { FirstSpin(); }, this);
    if (closeButton != nullptr) closeButton->onClick.Add([this] { Hide(); }, this);
    if (adButton != nullptr) {
        adButton->onClick.Add(
            [] {
                // Only starts the ad. The spin follows from OnAdRewarded, once the ad has earned
                // it.
                if (const auto& show = showRewardedAd()) show();
            },
            this);
    }
}

// Each showing starts afresh with the free spin. The gold texts are written here so that they
// match what CalcGold would pay now.
void RouletteController::OnEnable() {
    spinning = false;
    num = 0;
    prizeWon.reset();
    SetInteractable(spinButton, true);
    SetInteractable(adButton, true);
    SetShown(spinButton, true);
    SetShown(adButton, false);
    if (goldX1 != nullptr) goldX1->text = std::to_string(CalcGold(1.f));
    if (goldX2 != nullptr) goldX2->text = std::to_string(CalcGold(2.f));
    if (engine::Event<>* rewarded = adRewardedEvent()) rewarded->Add([this] { OnAdRewarded(); }, this);
}

void RouletteController::OnDisable() {
    if (engine::Event<>* rewarded = adRewardedEvent()) rewarded->RemoveAll(this);
    RemovePrizeDisplay();
    // The view can go away mid-spin (navigation, a scene change) while the
    // day already counts as spun: settle the spin now so its prize is paid
    // and saved, instead of dying with the wheel's routine.
    if (spinning && prizeWon) {
        // The routine must stop before the payment, or its end would call EndSpin and pay the same
        // prize again.
        StopRoutine(spin_);
        if (wheel != nullptr) wheel->localRotation = endRotation * (curve ? curve(1.f) : 1.f);
        spinning = false;
        SetInteractable(closeButton, true);
        PayPrize(*prizeWon);
        if (const auto& report = reportSpin()) report(PrizeName(*prizeWon));
    }
    spinning = false;
}

void RouletteController::FirstSpin() {
    // The free spin is for the first turn only; a later one has to come through OnAdRewarded.
    if (spinning || num > 0) return;
    SetInteractable(spinButton, false);
    Spin();
}

void RouletteController::Spin() {
    if (spinning) return;
    engine::Random& random = engine().random();
    const int section = random.Range(0, sections);
    // Keeps the pointer off the borders between sections: it stops between 13.5 and 42.75 degrees
    // into the 45.
    const float r = random.Range(0.3f, 0.95f);
    SpinTo(section, r);
}

// Both checks come before any change, so a refused call neither records the day nor counts as a
// spin.
void RouletteController::SpinTo(int section, float r) {
    if (spinning) return;
    if (section < 0 || section >= static_cast<int>(prizes.size())) return;

    // The day counts as spun only by server time; without it the roulette
    // may be offered again at the next start that has it.
    QuerySoftTime([](DateTime serverNow, bool success) {
        // Nothing of the controller is captured, so the answer may arrive after the view is gone.
        if (!success) {
            LogUtil::Log("Roulette: no server time, the spin is not recorded");
            return;
        }
        InventoryModel::SetLastRouletteSpin(serverNow);
        // The answer may come after the prize was saved: save the date too.
        SaveManager::WriteInventory();
        SaveManager::Save();
    });

    spinning = true;
    SetInteractable(closeButton, false);
    ++num;
    const Prize prize = prizes[static_cast<std::size_t>(section)];
    // Fixed before the wheel moves; the animation only leads to it. OnDisable reads it to settle
    // an unfinished spin.
    prizeWon = prize;
    endRotation = EndRotation(section, r, dir);
    auto apply = [this](float value) {
        const float eased = curve ? curve(value) : EaseUtil::Ease(value, EaseMode::OUT);
        if (wheel != nullptr) wheel->localRotation = endRotation * eased;
    };
    // The routine runs linearly because `apply` does the easing itself; easing here as well would
    // apply it twice.
    spin_ = BehaviourExtensions::AnimateRealtime(*this, 0.f, 1.f, kSpinSeconds, EaseMode::LINEAR, apply,
                                                 [this, prize](float) { EndSpin(prize); });
    if (!spin_) EndSpin(prize);  // not running (inactive view): settle at once, never lose the prize
}

void RouletteController::EndSpin(Prize prize) {
    // Puts the wheel on its exact end, also when the animation never ran. A custom curve need not
    // end at 1, so its own last value is used.
    if (wheel != nullptr) wheel->localRotation = endRotation * (curve ? curve(1.f) : 1.f);
    // Cleared before paying and showing: should the view be disabled from here on, OnDisable finds
    // no open spin and does not pay again.
    spinning = false;
    SetInteractable(closeButton, true);
    PayPrize(prize);
    // Only a wheel in view shows what it paid.
    if (const auto& show = showPrize(); show && isActiveAndEnabled()) {
        RemovePrizeDisplay();
        prizeDisplay = show(*this, prize);
    }
    if (const auto& report = reportSpin()) report(PrizeName(prize));
    // If the delay cannot start, the next step runs directly; it does nothing in an inactive view.
    if (!BehaviourExtensions::Delay(*this, kPrizeShowSeconds, [this] { AfterPrizeShown(); })) AfterPrizeShown();
}

void RouletteController::RemovePrizeDisplay() {
    if (prizeDisplay != nullptr) prizeDisplay->Destroy();
    // Forgetting the pointer makes a second call do nothing, as both OnDisable and the next
    // EndSpin come through here.
    prizeDisplay = nullptr;
}

void RouletteController::AfterPrizeShown() {
    // The view may have been closed while the prize was on show.
    if (!isActiveAndEnabled()) return;
    if (prizeDisplay != nullptr) {
        if (auto* leave = prizeDisplay->GetComponent<AnimateAction>())
            leave->Leave(false, AnimationType::SLIDE_IN, std::nullopt, EaseMode::IN, engine::Vec2{0.f, 300.f});
    }
    if (adsActive) {
        // With ads, spin 1 leads to the ad button and spin 2 closes the view; without ads the
        // first spin already closes it.
        if (num == 1) {
            // The second spin costs one rewarded ad.
            SetShown(spinButton, false);
            SetShown(adButton, true);
            SetInteractable(adButton, true);
        } else {
            BehaviourExtensions::Delay(*this, kCloseAfterSecondSpin, [this] { Hide(); });
        }
    } else {
        BehaviourExtensions::Delay(*this, kCloseWithoutAds, [this] { Hide(); });
    }
}

void RouletteController::OnAdRewarded() {
    // One spin per ad, and only the one second spin the ad button offers:
    // a reward from some other ad must not turn the wheel again and again.
    if (!adsActive || spinning || num != 1) return;
    // After the delay SpinTo raises `num` to 2, so further rewards fail the check above.
    SetInteractable(adButton, false);
    BehaviourExtensions::Delay(*this, kAdSpinDelay, [this] { Spin(); });
}

void RouletteController::Hide() {
    // Tells listeners whether the wheel was turned at all. They are called after the view is
    // switched off.
    const bool used = num > 0;
    gameObject()->SetActive(false);
    OnRouletteClosed.Raise(used);
}

}  // namespace morvessa
