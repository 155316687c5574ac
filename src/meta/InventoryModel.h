#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/Event.h"
#include "core/Enumerations.h"
#include "core/CurrencyAmount.h"
#include "meta/PlayerRecords.h"
#include "meta/TalvenHability.h"
#include "util/DateTime.h"

namespace morvessa {

class SaveData;
struct AnalyticsData;

// What the player owns between levels. One instance per run of the game's
// services, built on first use from the record SaveManager holds. It never
// saves itself: callers that want a change kept call SaveManager's
// WriteInventory and then Save.
//
// Main thread only. Every balance change raises OnChangeBalance synchronously,
// after the balance has changed.
class InventoryModel {
public:
    // Microseconds, the resolution of DateTime; the record stores whole seconds.
    using TimeSpan = std::chrono::microseconds;

    // ---- state, in record order ------------------------------------------
    bool switchActive = false;
    bool currentlyPlaying = false;
    bool beginnersPackBought = false;
    std::int32_t numPurchases = 0;
    std::int32_t gold = 0;
    std::int32_t diamonds = 0;
    std::int32_t lives = 0;
    DateTime lifeCountdownStart;                // server time; unset = DateTime()
    DateTime lifeCountdownStartLocal;           // device time
    DateTime infiniteLivesCountdownStart;       // server time
    DateTime infiniteLivesCountdownStartLocal;  // device time
    TimeSpan infiniteLivesInterval{0};
    DateTime lastRouletteSpin;
    bool hasRated = false;
    std::int32_t numRatings = 0;
    DateTime lastRating;
    // Always holds the four keys STOP_TIME, BOMB, RAINBOW, AIM.
    std::map<ConsumableType, std::int32_t> consumables;
    std::vector<TalvenHability> habilities;
    // The saved record's own counters object, shared: counting here counts
    // into the record. Never null.
    std::shared_ptr<AnalyticsData> analytics;
    PlayerRecords records;

    // What the game's services keep for the model.
    struct State {
        std::unique_ptr<InventoryModel> inventory;
        // True while the instance was built from a stand-in record because
        // none was loaded yet. Such a model must never be written over the
        // real record.
        bool builtFromStandIn = false;
        engine::Event<CurrencyAmount> onChangeBalance;
        std::function<DateTime()> deviceNow;
    };
    static State& state();

    // Handlers take the change: negative amounts for spending.
    static engine::Event<CurrencyAmount>& OnChangeBalance() { return state().onChangeBalance; }

    // ---- where the instance comes from ------------------------------------
    // Device wall-clock now (local time). Tests and the lives manager may
    // replace it; empty means the system clock.
    static std::function<DateTime()>& deviceNow() { return state().deviceNow; }
    static DateTime DeviceNow();

    // The singleton, built on first access from SaveManager's current record.
    // Used before any record is loaded it stands on a new record, and it is
    // rebuilt from the real one as soon as that exists, so early callers can
    // never write defaults over the player's save.
    static InventoryModel& Instance();
    // Rebuilds the singleton from SaveManager's current record (after a new
    // or deleted game).
    static void Reset();
    // Replaces the singleton by one built from `record` (its analytics object
    // is shared, not copied).
    static void LoadFrom(const SaveData& record);
    // A model built from `record` by the loading rules, without touching the
    // singleton.
    static InventoryModel BuildFrom(const SaveData& record);

    // ---- back into the record (SaveManager's write steps) -------------------
    // WriteInventory: everything but the records. Unset dates are written as
    // the unset date's text; the infinite-lives span as whole seconds.
    void WriteTo(SaveData& record) const;
    // WriteRecords: best score and best time.
    void WriteRecordsTo(SaveData& record) const;
    // Plugs WriteTo, WriteRecordsTo and Reset into SaveManager's hooks (only
    // where a hook is still empty). Runs on every access to the singleton, so
    // the hooks are in place whenever there is something to write.
    static void InstallSaveHooks();

    // ---- balances ---------------------------------------------------------
    static std::int32_t GetGold();
    static std::int32_t GetDiamonds();
    static std::int32_t GetLives();
    static void AddGold(std::int32_t n);
    static void AddDiamonds(std::int32_t n);
    // Nothing at all (no event) when lives are already full; otherwise capped
    // at maxLives and the event carries the requested n.
    static void AddLives(std::int32_t n);
    // Never fail: a short balance ends at 0, the event carries the full -n.
    static void SubstractGold(std::int32_t n);
    static void SubstractDiamonds(std::int32_t n);
    static void SubstractLives(std::int32_t n);
    static void Add(const CurrencyAmount& amount);
    static void SubstractPrice(const CurrencyAmount& price);
    static bool CanPay(const CurrencyAmount& price);
    // Raises a balance to at least n (lives capped at maxLives). No event.
    static void TopUp(CurrencyType currency, std::int32_t n);
    static bool AreLivesFilled();

    // ---- lives timers -----------------------------------------------------
    static DateTime GetLifeCountdownStart();
    static DateTime GetLifeCountdownStartLocal();
    static void SetLifeCountdownStart(DateTime serverTime, DateTime localTime);
    // No server time: server start unset, device start now.
    static void SetLifeCountdownStart();
    static bool HasServerTime();
    static DateTime GetInfiniteLivesCountdownStart();
    static DateTime GetInfiniteLivesCountdownStartLocal();
    static TimeSpan GetInfiniteLivesInterval();
    static void SetInfiniteLivesInterval(TimeSpan span);
    static void SetInfiniteLivesCountdown(TimeSpan duration, DateTime serverTime, DateTime localTime);
    static void ResetInfiniteLivesCountdown();
    // Whether a period was started (server start when the life countdown has
    // server time, else the device start). Whether it ran out is the lives
    // manager's question.
    static bool HasInfiniteLives();

    // ---- other state ------------------------------------------------------
    static DateTime GetLastRouletteSpin();
    static void SetLastRouletteSpin(DateTime date);
    static bool HasRated();
    static void Rated();
    static void SkipedRating();
    static std::int32_t GetNumOfRatings();
    static DateTime GetLastRating();
    static bool HasBoughtBeginnersPack();
    static void BeginnersPackBought();
    static std::int32_t GetNumPurchases();
    static void IncreaseNumPurchases();
    static bool IsCurrentlyPlaying();
    static void SetCurrentlyPlaying(bool playing);
    static bool CanSwitch();
    static void SetSwitch(bool active);

    // ---- consumables ------------------------------------------------------
    // A copy: changing it changes nothing.
    static std::map<ConsumableType, std::int32_t> GetConsumables();
    static void AddConsumable(ConsumableType type, std::int32_t n);
    static void ConsumeConsumable(ConsumableType type);

    // ---- habilities -------------------------------------------------------
    // The live list; pointers into it stay valid until LoadFrom/Reset.
    static std::vector<TalvenHability>& GetHabilities();
    // First hability of that type, or nullptr (not owned).
    static TalvenHability* GetHability(HabilityType type);
    // TURBO habilities in shop order (stable; types missing from the shop
    // order first).
    static std::vector<TalvenHability*> GetTurbos();
    static std::vector<TalvenHability*> GetActiveTurbos();
    static int GetTurboCount();
    // Turbo of the i-th entry of GetTurbos(), active or not; nullopt when i is
    // out of range.
    static std::optional<TurboType> GetTurbo(int i);
    static std::vector<TurboType> GetObtainedTurbos();
    static std::set<HornType> GetUnlockedHorns();

    // ---- records and analytics --------------------------------------------
    static PlayerRecords& GetRecords();
    static const Record& GetRecord(RecordType type);
    static void UpdateRecord(const Record& record);
    static AnalyticsData& GetAnalyticsData();
    static void UpdateAnalyticsData(bool isGameOver, bool isContinue, bool isConsumableItem,
                                    bool isPurchase, bool isRoulette);
    // Per-level counters to 0; rouletteCount is kept.
    static void ResetAnalyticsLevelData();

private:
    static void Raise(std::int64_t amount, CurrencyType currency);
};

}  // namespace morvessa
