/*
 * Shows the balance of one currency and counts up to the new value when some is gained.
 * InventoryModel's event drives it while the component is enabled: a loss is shown at once, a gain
 * starts a routine that waits, plays the sound and the animation, and then counts. shown_ holds
 * the number on display and is where the next count begins. Whatever interrupts a count must stop
 * its routine first, or that routine would overwrite the newer value.
 */
#include "ui/CurrencyDisplayController.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/FieldList.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "meta/InventoryModel.h"
#include "core/LogUtil.h"

namespace morvessa {

void CurrencyDisplayController::DeclareFields(engine::FieldList<CurrencyDisplayController>& fields) {
    fields.Add("currency", &CurrencyDisplayController::currency, ParseCurrencyType);
    fields.Add("animationObject", &CurrencyDisplayController::animationObjectPath);
    // Zero is allowed and means that a gain appears after the delay without counting.
    fields.Add("duration", &CurrencyDisplayController::duration).Min(0.f);
}

const char* CurrencyDisplayController::IconFor(CurrencyType currency) {
    switch (currency) {
        case CurrencyType::GOLD: return "ui_gold";
        case CurrencyType::DIAMOND: return "ui_diamond";
        default: return "ui_heart";
    }
}

void CurrencyDisplayController::Awake() {
    engine::Transform& self = transform();
    // The life display has its text inside the image, the other currencies directly under the
    // display.
    const std::string textPath = currency == CurrencyType::LIFE ? "Image/RemainingLivesText" : "Text";
    if (engine::Transform* t = self.Find(textPath)) text_ = t->gameObject().GetComponent<engine::UIText>();
    if (text_ == nullptr) LogUtil::Error("CurrencyDisplayController: no text at " + textPath);

    if (engine::Transform* t = self.Find("Image")) icon_ = t->gameObject().GetComponent<engine::UIImage>();
    if (icon_ != nullptr) icon_->SetSprite(kIconSheet, IconFor(currency));

    sound_ = gameObject()->GetComponent<engine::AudioSource>();

    // An object assigned beforehand wins; the path is searched only when there is none.
    if (animationObject == nullptr && !animationObjectPath.empty()) {
        if (engine::Transform* t = self.Find(animationObjectPath)) animationObject = &t->gameObject();
        else LogUtil::Error("CurrencyDisplayController: no animation object at " + animationObjectPath);
    }
    // Besides filling the text this sets shown_, from which the first gain counts.
    Show(Balance());
}

void CurrencyDisplayController::OnEnable() {
    InventoryModel::OnChangeBalance().Add([this](CurrencyAmount change) { OnChangeBalance(change); }, this);
}

void CurrencyDisplayController::OnDisable() {
    InventoryModel::OnChangeBalance().RemoveAll(this);
    // Routines stop with the object; leave the display on the true balance.
    if (counting_) {
        StopCounting();
        Show(Balance());
    }
    // The routine that would hide the animation stops too: hide it now, or
    // it stays up for good once the display comes back.
    StopRoutine(hideRoutine_);
    hideRoutine_ = {};
    HideAnimation();
}

void CurrencyDisplayController::HideAnimation() {
    // The flag limits this to an animation this display switched on; an object active for another
    // reason is left alone.
    if (animationShown_ && animationObject != nullptr) animationObject->SetActive(false);
    animationShown_ = false;
}

std::int32_t CurrencyDisplayController::Balance() const {
    switch (currency) {
        case CurrencyType::GOLD: return InventoryModel::GetGold();
        case CurrencyType::DIAMOND: return InventoryModel::GetDiamonds();
        default: return InventoryModel::GetLives();
    }
}

// shown_ is updated even without a text, because OnChangeBalance starts from it.
void CurrencyDisplayController::Show(std::int32_t value) {
    shown_ = value;
    if (text_ != nullptr) text_->text = std::to_string(value);
}

void CurrencyDisplayController::StopCounting() {
    StopRoutine(countRoutine_);
    countRoutine_ = {};
    counting_ = false;
}

// The amount only tells gain from loss; the number to reach is read from the model, which must
// therefore hold the new balance when the event fires.
void CurrencyDisplayController::OnChangeBalance(const CurrencyAmount& change) {
    if (change.currency != currency) return;
    if (change.amount <= 0) {
        // A count-up still running would overwrite the new balance.
        StopCounting();
        Show(Balance());
        return;
    }

    StopCounting();
    // Example: 50 gains 10, and at 55 on the way another 5 arrive; the new count runs from 55 to
    // 65 without a jump back.
    const std::int32_t from = shown_;  // the value shown so far, even mid count-up
    const std::int32_t to = Balance();
    const float length = duration;
    float waited = 0.f;
    float elapsed = 0.f;
    bool started = false;
    counting_ = true;
    // Called with each frame's time until it returns true. The lambda is mutable so that its own
    // copies of waited, elapsed and started last from one call to the next.
    countRoutine_ = StartRoutine(
        [this, from, to, length, waited, elapsed, started](float dt) mutable {
            if (!started) {
                waited += dt;
                if (waited < kGainDelay) return false;
                started = true;
                if (animationObject != nullptr) {
                    // A hide pending from an earlier gain would switch the animation off in the
                    // middle of this one.
                    StopRoutine(hideRoutine_);
                    animationObject->SetActive(true);
                    animationShown_ = true;
                    hideRoutine_ = Delay(length, [this] { HideAnimation(); }, engine::TimeDomain::Real);
                }
                if (sound_ != nullptr) sound_->Play();
                // With no time to count over, the final value is set now instead of a frame later.
                if (length <= 0.f) {
                    Show(to);
                    counting_ = false;
                    return true;
                }
                return false;  // the count starts on the next frame
            }
            elapsed += dt;
            // Capped at 1 so that a long frame cannot pass the target. From 50 to 60 over 1
            // second, 0.25 seconds give 52.5, shown as 52.
            const float t = elapsed >= length ? 1.f : elapsed / length;
            const float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
            Show(static_cast<std::int32_t>(std::trunc(value)));
            if (t >= 1.f) {
                // Ends on the integer itself, because a float cannot hold every whole number above
                // 16777216.
                Show(to);
                counting_ = false;
                return true;
            }
            return false;
        },
        engine::TimeDomain::Real);
    if (!countRoutine_) {
        // Refused (object inactive): nothing to animate, show the truth.
        counting_ = false;
        Show(to);
    }
}

}  // namespace morvessa
