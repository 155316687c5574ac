#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/render/SpriteSheets.h"
#include "ui/RouletteController.h"

namespace engine {
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

// The card that tells what the roulette just paid, over its wheel: the
// prize's picture and, where one prize differs from its neighbours only by
// the amount, that amount. It pops in; the roulette sends it away.
class RoulettePrizeCard : public engine::Component {
public:
    RouletteController::Prize prize = RouletteController::Prize::BOMB;
    engine::UIImage* image = nullptr;
    engine::UIText* text = nullptr;

    // A consumable's own picture; the gold prizes the borderless coin.
    static engine::SpriteRef SpriteOf(RouletteController::Prize prize);
    // "" for a single consumable, "x2" for a double one, the gold paid for gold.
    static std::string TextOf(RouletteController::Prize prize);

    // Builds the card as a child of the roulette's object, over everything
    // the roulette shows.
    static RoulettePrizeCard* Show(RouletteController& roulette, RouletteController::Prize prize);
};

}  // namespace morvessa
