#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Installed.h"
#include "engine/render/SpriteSheets.h"
#include "core/Enumerations.h"

namespace morvessa {

// One item of an egg or of a daily gift: a count, or minutes of infinite lives.
struct EggContent {
    EggContentType type = EggContentType::GOLD;
    std::int32_t amount = 0;

    EggContent() = default;
    EggContent(EggContentType type, std::int32_t amount) : type(type), amount(amount) {}

    // Kept by the game's services.
    struct State {
        std::function<void(std::chrono::minutes)> setInfiniteLives;
    };
    static State& state() { return engine::Installed<State>::Get(); }
    // Where infinite lives go; unset means LifeManager::SetInfiniteLives.
    // Tests put their own here.
    static std::function<void(std::chrono::minutes)>& setInfiniteLives() { return state().setInfiniteLives; }

    // Grants the item to the inventory (no save).
    void GiveContent() const;
    engine::SpriteRef GetSprite() const;

    bool operator==(const EggContent&) const = default;

    // "[type: GOLD, amount: 25]"
    std::string ToString() const;
};

}  // namespace morvessa
