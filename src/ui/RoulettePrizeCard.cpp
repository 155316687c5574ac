/*
 * Turns a won prize into a card over the wheel: a picture, an amount and a short pop-in. Picture
 * and amount branch on the same test, whether ConsumableOf gives a value, and a prize without one
 * is treated as gold. Show assembles the card while it is inactive and switches it on last, so its
 * components wake with the image, text and animation settings in place.
 */
#include "ui/RoulettePrizeCard.h"

#include "content/SpriteProvider.h"
#include "core/GlobalState.h"
#include "engine/GameObject.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "ui/anim/AnimateAction.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace {

namespace ui = UiBuilder;
using engine::Color;

constexpr engine::Vec2 kCardSize{460.f, 460.f};
// Over the wheel's hub, which the card hides while it is up.
constexpr engine::Vec2 kCardPosition{0.f, 20.f};

}  // namespace

engine::SpriteRef RoulettePrizeCard::SpriteOf(RouletteController::Prize prize) {
    if (const std::optional<ConsumableType> consumable = RouletteController::ConsumableOf(prize))
        return SpriteProvider::GetConsumableSprite(*consumable);
    return SpriteProvider::GetCurrencySpriteBorderless(CurrencyType::GOLD);
}

std::string RoulettePrizeCard::TextOf(RouletteController::Prize prize) {
    const bool twice = RouletteController::IsDouble(prize);
    if (RouletteController::ConsumableOf(prize)) return twice ? "x2" : "";
    // With rouletteBaseGold at 50, GOLD reads "50" and GOLD_X2 reads "100".
    return std::to_string(GlobalState::rouletteBaseGold * (twice ? 2 : 1));
}

RoulettePrizeCard* RoulettePrizeCard::Show(RouletteController& roulette, RouletteController::Prize prize) {
    engine::UIImage* back = ui::CreateImage(roulette.gameObject(), "PrizeDisplay", ui::kCenter, kCardPosition,
                                            kCardSize, Color::FromBytes(40, 34, 86, 245));
    engine::GameObject* card = back->gameObject();
    // Set up asleep: the pop-in starts from nothing at its first frame.
    card->SetActive(false);
    auto* show = card->AddComponent<AnimateAction>();
    show->animationType = AnimationType::ZOOM_IN;
    show->duration = 0.25f;
    auto* self = card->AddComponent<RoulettePrizeCard>();
    self->prize = prize;
    self->image = ui::CreateImage(card, "Image", ui::kCenter, {0.f, 40.f}, {260.f, 260.f}, Color{});
    self->image->sprite = SpriteOf(prize);
    self->image->preserveAspect = true;
    // The picture takes no pointer hits of its own; the card's background is left at its default.
    self->image->raycastTarget = false;
    self->text = ui::CreateText(card, "Amount", TextOf(prize), 80.f, ui::kBottom, {0.f, 20.f}, {420.f, 100.f});
    self->text->bold = true;
    card->SetActive(true);
    return self;
}

}  // namespace morvessa
