#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "core/Enumerations.h"
#include "core/CurrencyPouch.h"

namespace engine {
class CanvasGroup;
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

// The score panel's currency display: one currency at a time, counting up to
// the largest amount reported, cross-fading when another currency arrives.
// Animations run in real time (the level may be paused meanwhile).
class ElementCurrencyController : public engine::Component {
public:
    CurrencyType displayingCurrency = CurrencyType::GOLD;
    CurrencyPouch pouch;  // largest amount reported per currency
    engine::CanvasGroup* cGroup = nullptr;
    engine::UIImage* image = nullptr;
    engine::UIText* text = nullptr;
    float fadeTime = 0.3f;
    bool locked = false;

    static ElementCurrencyController* Create(engine::GameObject* parent);

    void ShowCurrency(CurrencyType currency, std::int32_t amount);

    // The number now on the label.
    std::int32_t shownAmount() const { return shown_; }

    void Start() override;

private:
    void CountUp(CurrencyType currency, std::int32_t from, std::int32_t amount);
    void SetShown(std::int32_t value);
    void Unlock();

    std::int32_t shown_ = 0;
};

}  // namespace morvessa
