#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "core/GiftData.h"

namespace morvessa {

// The trigger zone at the score panel. A gift entering it is counted once
// (its goal, or the level's prize pouch for currency) and is destroyed when
// it leaves.
class GiftCaptureController : public engine::Component {
public:
    static constexpr const char* kTemplate = "Prefabs/GiftCapture";

    // A gift was caught (once per gift). The level controller counts it:
    // SCORE -> AddScore(goal of the color, 1), CURRENCY -> AccumulateCurrency.
    static inline engine::Event<const GiftData&> OnGiftCaptured;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace morvessa
