/*
 * Shows one currency's icon and amount and animates towards newly reported amounts. ShowCurrency
 * locks the display, cross-fades if the currency differs, and hands over to CountUp, whose end
 * calls Unlock. Reports that arrive while it is locked go straight into the pouch, and Unlock
 * starts another round if the displayed currency has grown past the label. The amounts are totals,
 * not gains to be added.
 */
#include "ui/ElementCurrencyController.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "core/MyColors.h"
#include "content/SpriteProvider.h"
#include "util/UiBuilder.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

// The CanvasGroup sits on the root, so one alpha value fades the icon and the label together.
ElementCurrencyController* ElementCurrencyController::Create(engine::GameObject* parent) {
    engine::GameObject* root =
        UiBuilder::CreateRect(parent, "ElementCurrency", UiBuilder::kCenter, {0.f, 0.f}, {220.f, 150.f});
    auto* group = root->AddComponent<engine::CanvasGroup>();
    engine::UIImage* image =
        UiBuilder::CreateImage(root, "Image", UiBuilder::kTop, {0.f, 0.f}, {90.f, 90.f}, MyColors::WHITE);
    image->preserveAspect = true;
    engine::UIText* label = UiBuilder::CreateText(root, "Text", "0", 44.f, UiBuilder::kBottom, {0.f, 0.f},
                                                  {220.f, 55.f}, MyColors::WHITE);
    label->bold = true;
    auto* entry = root->AddComponent<ElementCurrencyController>();
    entry->cGroup = group;
    entry->image = image;
    entry->text = label;
    entry->SetShown(0);
    if (image) image->sprite = SpriteProvider::GetCurrencySprite(entry->displayingCurrency);
    return entry;
}

// Draws the icon again because displayingCurrency is a public field and may have been changed
// since Create.
void ElementCurrencyController::Start() {
    if (image) image->sprite = SpriteProvider::GetCurrencySprite(displayingCurrency);
    SetShown(shown_);
}

void ElementCurrencyController::SetShown(std::int32_t value) {
    shown_ = value;
    if (text) text->text = std::to_string(value);
}

// Outside a lock the pouch is left unchanged here; CountUp tops it up later, once the old amount
// has been taken as the starting point.
void ElementCurrencyController::ShowCurrency(CurrencyType currency, std::int32_t amount) {
    if (locked) {
        pouch.TopUp(currency, amount);
        return;
    }
    // Stays set through the wait, both fades and the count, until Unlock, so two animations do not
    // write to the label at once.
    locked = true;
    // What the label shows for `currency` now, or will show right after the
    // switch to it: the count starts there.
    const std::int32_t old = currency == displayingCurrency ? shown_ : pouch.Get(currency);
    // The same currency needs no fade, only a wait of half a second before the count. When Unlock
    // calls in, the pouch is already ahead of the label, which is why `old` comes from shown_ in
    // this case.
    if (currency == displayingCurrency) {
        BehaviourExtensions::DelayRealtime(*this, 0.5f, [this, currency, old, amount] { CountUp(currency, old, amount); });
        return;
    }
    auto fadeTo = [this](float v) {
        if (cGroup) cGroup->alpha = v;
    };
    // The icon and number are swapped in the completion callback, when alpha has reached 0, so the
    // change is not seen. The lambdas capture by value because they run after this method has
    // returned.
    BehaviourExtensions::AnimateRealtime(*this, 1.f, 0.f, fadeTime, EaseMode::IN_OUT, fadeTo,
                                         [this, currency, old, amount, fadeTo](float) {
                                             displayingCurrency = currency;
                                             if (image) image->sprite = SpriteProvider::GetCurrencySprite(currency);
                                             SetShown(pouch.Get(currency));
                                             BehaviourExtensions::AnimateRealtime(
                                                 *this, 0.f, 1.f, fadeTime, EaseMode::IN_OUT, fadeTo,
                                                 [this, currency, old, amount](float) { CountUp(currency, old, amount); });
                                         });
}

void ElementCurrencyController::CountUp(CurrencyType currency, std::int32_t from, std::int32_t amount) {
    pouch.TopUp(currency, amount);
    // Amounts that arrived while the display was busy are part of the count.
    const std::int32_t to = pouch.Get(currency);
    // A tenth of a second per unit, at most one second: 10 to 14 takes 0.4 s, 10 to 35 takes 1 s.
    // A report that does not exceed `from` gives 0 or less and skips the animation.
    const float duration = std::min(static_cast<float>(to - from) * 0.1f, 1.f);
    if (duration <= 0.f) {
        SetShown(to);
        Unlock();
        return;
    }
    BehaviourExtensions::AnimateRealtime(
        *this, static_cast<float>(from), static_cast<float>(to), duration, EaseMode::LINEAR,
        [this](float v) { SetShown(static_cast<std::int32_t>(std::floor(v))); },
        [this, to](float) {
            SetShown(to);
            Unlock();
        });
}

void ElementCurrencyController::Unlock() {
    locked = false;
    // A larger amount recorded during the animation would otherwise wait on
    // the next gift to be shown.
    const std::int32_t recorded = pouch.Get(displayingCurrency);
    // The new round brings the label up to the recorded amount, so this test fails at its end
    // unless more has arrived meanwhile.
    if (recorded > shown_) ShowCurrency(displayingCurrency, recorded);
}

}  // namespace morvessa
