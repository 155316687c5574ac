/*
 * Counts the days on which the game is started and offers a gift on some of them. Start registers
 * today in the saved record, saves it and, after a short delay, opens the gift panel; closing that
 * panel calls GiveGift, which hands out the gift, marks its day as given and saves again. The
 * record must be loaded before Start, and only the instance claimed in Awake does this work.
 */
#include "ui/DailyRewardManager.h"

#include <algorithm>

#include "engine/Singleton.h"
#include "ui/DailyGiftPanelController.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "util/BehaviourExtensions.h"
#include "core/LogUtil.h"

namespace morvessa {

const std::map<std::int32_t, EggContent> DailyRewardManager::gifts{
    {2, {EggContentType::INFINITE_LIVES, 30}},
    {3, {EggContentType::CONSUMABLE_RAINBOW, 1}},
    {4, {EggContentType::INFINITE_LIVES, 30}},
};

DateTime DailyRewardManager::DeviceNow() {
    if (const auto& now = deviceNow()) return now();
    return InventoryModel::DeviceNow();
}

std::optional<std::int32_t> DailyRewardManager::RegisterVisit(SaveData& record, DateTime today) {
    // Whole days are compared; with the time left in, a second start later on the same day would
    // count as another visit.
    const DateTime day = today.Date();
    // Visit days count days with a start, not calendar days: a week away
    // still leads to the next gift, not past it.
    if (day > record.GetLastVisit().Date()) {
        ++record.visitDays;
        record.SetLastVisit(day);
    }
    const std::int32_t visit = record.visitDays;
    // This runs even when the count did not rise, so another start on the same day still returns a
    // gift that was not given.
    if (!gifts.contains(visit)) return std::nullopt;
    const auto& given = record.visitGivenGifts;
    if (std::find(given.begin(), given.end(), visit) != given.end()) return std::nullopt;
    return visit;
}

void DailyRewardManager::GiveGift(std::int32_t visitDay) {
    SaveData* record = SaveManager::saveData().get();
    if (record == nullptr) {
        LogUtil::Error("DailyRewardManager: no saved record to give the gift against");
        return;
    }
    auto gift = gifts.find(visitDay);
    if (gift == gifts.end()) return;
    auto& given = record->visitGivenGifts;
    if (std::find(given.begin(), given.end(), visitDay) != given.end()) return;
    gift->second.GiveContent();
    given.push_back(visitDay);
    // The gift sits in the inventory: copy it into the record before saving,
    // or a quit now would keep "given" without the gift.
    SaveManager::WriteInventory();
    SaveManager::Save();
}

void DailyRewardManager::Awake() { engine::ClaimInstance(this, instance); }

void DailyRewardManager::OnDestroy() { engine::ReleaseInstance(this, instance); }

void DailyRewardManager::Start() {
    if (instance != this) return;
    SaveData* record = SaveManager::saveData().get();
    if (record == nullptr) {
        LogUtil::Error("DailyRewardManager: started before the saved record was loaded");
        return;
    }
    pending_ = RegisterVisit(*record, DeviceNow());
    if (pending_) {
        const std::int32_t visitDay = *pending_;
        // The lookup with at() finds its entry because RegisterVisit returns only days that are
        // keys of `gifts`.
        BehaviourExtensions::DelayRealtime(*this, kShowDelay, [this, visitDay] {
            DailyGiftPanelController::Show(engine(), gifts.at(visitDay), [this, visitDay] {
                GiveGift(visitDay);
                pending_.reset();
            });
        });
    }
    // Saves with or without a gift due, so the visit day is kept even if the game ends before the
    // panel is closed.
    SaveManager::Save();
}

}  // namespace morvessa
