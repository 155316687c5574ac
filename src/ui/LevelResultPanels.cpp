/*
 * Passes the level's two results on to the panels' static entry points, adding this component's
 * engine; it keeps nothing between calls.
 */
#include "ui/LevelResultPanels.h"

#include <memory>
#include <utility>

#include "meta/Record.h"
#include "ui/PrizePanel.h"
#include "ui/RecordPanel.h"

namespace morvessa {

void LevelResultPanels::ShowPrize(const CurrencyPouch& collected, const CurrencyPouch& reward, Action collect,
                                  Action viewAd, bool canDuplicate) {
    PrizePanel::SetUp(engine(), collected, reward, std::move(collect), std::move(viewAd), canDuplicate, 0);
}

void LevelResultPanels::ShowTrialRecord(std::int32_t levelID, std::int32_t anyBadgeScore, std::int32_t secondsPassed,
                                        Action accept) {
    // The record belongs to this call and is freed on return; FinishTrial gets it by reference
    // only.
    std::unique_ptr<Record> record = RecordPanel::TrialRecord(levelID, anyBadgeScore, secondsPassed);
    RecordPanel::FinishTrial(engine(), *record, std::move(accept));
}

}  // namespace morvessa
