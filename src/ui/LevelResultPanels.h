#pragma once

#include "engine/Component.h"
#include "play/level/LevelPanels.h"

namespace morvessa {

// The level controller's way to the prize panel and the trials' record card,
// which build themselves under the scene's canvas when first shown.
class LevelResultPanels : public engine::Component, public ILevelResultPanels {
public:
    void ShowPrize(const CurrencyPouch& collected, const CurrencyPouch& reward, Action collect, Action viewAd,
                   bool canDuplicate) override;
    void ShowTrialRecord(std::int32_t levelID, std::int32_t anyBadgeScore, std::int32_t secondsPassed,
                         Action accept) override;
};

}  // namespace morvessa
