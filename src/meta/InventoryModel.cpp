/*
 * Keeps the player's balances, life timers, consumables, habilities and records in one model built
 * from the save record, and writes them back when SaveManager's hooks ask for it. Instance()
 * creates or rebuilds the model, and the static getters and setters go through it. LoadFrom swaps
 * in a model made by BuildFrom, so references and pointers into the former one end there. Changes
 * stay in memory until WriteTo and WriteRecordsTo run, except the analytics counters, which the
 * model can share with the record. Adding to or subtracting from a balance stores the new value
 * first and then announces it through Raise.
 */
#include "meta/InventoryModel.h"

#include <algorithm>
#include <limits>

#include "core/GlobalState.h"
#include "engine/Installed.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"
#include "meta/HabilityProvider.h"
#include "core/LogUtil.h"
#include "util/WallClock.h"

namespace morvessa {

namespace {

// Held as 64-bit values so that std::clamp compares them with a 64-bit sum without narrowing it
// first.
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Brings a 64-bit result back into the 32-bit range instead of letting it wrap: 2147483000 + 1000
// is stored as 2147483647. Callers must widen before they add, since a 32-bit sum would already
// have overflowed.
std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp(value, kIntMin, kIntMax));
}

// Same rule as the turbo catalogue: the lightning and laser habilities give
// their own turbo, anything else the debacle.
TurboType TurboOf(const TalvenHability& hability) {
    if (hability.type == HabilityType::LIGHTNING) return TurboType::LIGHTNING;
    if (hability.type == HabilityType::LASER) return TurboType::LASER;
    return TurboType::DEBACLE;
}

// The state the model and the record both keep, as (model member, record
// member) pairs. Building the model and writing it back walk this one list;
// consumables, habilities, analytics and records have their own rules below.
template <class V>
void VisitCopiedMembers(V&& v) {
    // Both directions depend on this list: a plain member left out of it would keep its default on
    // loading and never reach the record. The two sides of a pair may differ in type as long as
    // FromStored and ToStored have an overload for them.
    v(&InventoryModel::switchActive, &SaveData::switchActive);
    v(&InventoryModel::currentlyPlaying, &SaveData::currentlyPlaying);
    v(&InventoryModel::beginnersPackBought, &SaveData::beginnersPackBought);
    v(&InventoryModel::numPurchases, &SaveData::numPurchases);
    v(&InventoryModel::gold, &SaveData::gold);
    v(&InventoryModel::diamonds, &SaveData::diamonds);
    v(&InventoryModel::lives, &SaveData::lives);
    v(&InventoryModel::lifeCountdownStart, &SaveData::lifeCountdownStart);
    v(&InventoryModel::lifeCountdownStartLocal, &SaveData::lifeCountdownStartLocal);
    v(&InventoryModel::infiniteLivesCountdownStart, &SaveData::infiniteLivesCountdownStart);
    v(&InventoryModel::infiniteLivesCountdownStartLocal, &SaveData::infiniteLivesCountdownStartLocal);
    v(&InventoryModel::infiniteLivesInterval, &SaveData::infiniteLivesInterval);
    v(&InventoryModel::lastRouletteSpin, &SaveData::lastRouletteSpin);
    v(&InventoryModel::hasRated, &SaveData::hasRated);
    v(&InventoryModel::numRatings, &SaveData::numRatings);
    v(&InventoryModel::lastRating, &SaveData::lastRating);
}

// Record form -> model form. Dates are stored as text ("" or unreadable text
// is the unset date), the infinite-lives span as whole seconds.
template <class T>
void FromStored(const T& stored, T& out) {
    // Takes pairs of one and the same type only. A pair with two different types needs its own
    // overload below, otherwise it doesn't compile.
    out = stored;
}
void FromStored(const std::string& stored, DateTime& out) { out = DateTime::ParseOrUnset(stored); }
void FromStored(std::int32_t seconds, InventoryModel::TimeSpan& out) { out = std::chrono::seconds(seconds); }

// Model form -> record form. Unset dates are written as the unset date's text.
template <class T>
void ToStored(const T& value, T& out) {
    out = value;
}
void ToStored(const DateTime& date, std::string& out) { out = date.ToString(); }
void ToStored(InventoryModel::TimeSpan span, std::int32_t& out) {
    // duration_cast cuts off the fraction, so 1500000 microseconds are stored as 1 and come back
    // as 1000000. A span too long for 32 bits of seconds is stored as the largest value.
    out = Saturate(std::chrono::duration_cast<std::chrono::seconds>(span).count());
}

}  // namespace

DateTime InventoryModel::DeviceNow() {
    // Looked up on each call, so a replaced clock takes effect at once, also for a model that
    // already exists.
    if (auto& now = deviceNow()) return now();
    return WallClock::LocalNow();
}

InventoryModel::State& InventoryModel::state() { return engine::Installed<State>::Get(); }

InventoryModel& InventoryModel::Instance() {
    InstallSaveHooks();
    // A reference to the stored pointer, not a copy: after Reset() has put a new model there, the
    // return below already sees it.
    auto& slot = state().inventory;
    if (!slot || (state().builtFromStandIn && SaveManager::saveData())) Reset();
    return *slot;
}

void InventoryModel::Reset() {
    // Reset can be the first call made on this class, without passing through Instance(), so the
    // hooks are put in place here as well.
    InstallSaveHooks();
    if (SaveManager::saveData()) {
        LoadFrom(*SaveManager::saveData());
    } else {
        LogUtil::Log("InventoryModel: no saved record yet, starting from a new one");
        LoadFrom(SaveData());
        // Must come after LoadFrom, which clears the flag. Set earlier it would be lost, and
        // Instance() would keep the default model after the real record arrives.
        state().builtFromStandIn = true;
    }
}

void InventoryModel::InstallSaveHooks() {
    // The lambdas capture nothing and look the model up when they run, so they stay right after
    // the model has been replaced.
    auto& hooks = SaveManager::hooks();
    if (!hooks.writeInventory)
        hooks.writeInventory = [](SaveData& record) { Instance().WriteTo(record); };
    if (!hooks.writeRecords)
        hooks.writeRecords = [](SaveData& record) { Instance().WriteRecordsTo(record); };
    if (!hooks.resetInventory) hooks.resetInventory = [] { Reset(); };
}

void InventoryModel::WriteTo(SaveData& record) const {
    // ToStored is picked by the types of each pair, so dates become text and the span becomes
    // seconds while the rest is assigned as it is.
    VisitCopiedMembers([&](auto own, auto stored) { ToStored(this->*own, record.*stored); });
    record.SetConsumables(consumables);
    record.SetHabilities(habilities);
    // When the model shares the record's own counters this changes nothing. It counts when
    // BuildFrom had to create them, or when the target is another record. A null pointer leaves
    // the record's counters in place.
    if (analytics) record.analytics = analytics;
}

void InventoryModel::WriteRecordsTo(SaveData& record) const {
    record.SetRecords(records.scoreRecord.score, records.timeRecord.seconds);
}

void InventoryModel::LoadFrom(const SaveData& record) {
    state().inventory = std::make_unique<InventoryModel>(BuildFrom(record));
    state().builtFromStandIn = false;
}

// Returns a separate model, but one that shares the analytics object with the record if the record
// has one: counting on the result counts there too.
InventoryModel InventoryModel::BuildFrom(const SaveData& record) {
    InventoryModel model;
    VisitCopiedMembers([&](auto own, auto stored) { FromStored(record.*stored, model.*own); });
    model.consumables = record.GetConsumables();

    // Tests the raw list, before unknown ids are dropped. A record whose entries are all unknown
    // therefore takes the else branch, where the loop over shopOrdering adds the full set at level
    // 0, the same list a new player gets.
    if (record.habilities.empty()) {
        model.habilities = HabilityProvider::GetHabilities();
    } else {
        // Unknown ids were already dropped by the record.
        for (const HabilityEntry& entry : record.GetHabilities())
            model.habilities.push_back(HabilityProvider::GetHability(entry.type, entry.level));
        // A record written before a hability existed (or whose entry was
        // unreadable) would otherwise never offer it again: add what is
        // missing at level 0, in shop order.
        for (HabilityType type : HabilityProvider::shopOrdering) {
            // Added entries go to the end, so the list need not be in shop order. A record holding
            // just LASER at level 2 gives LASER first and then the other 14 types. Code that needs
            // shop order has to sort, as GetTurbos does.
            const bool owned = std::any_of(model.habilities.begin(), model.habilities.end(),
                                           [type](const TalvenHability& h) { return h.type == type; });
            if (!owned) model.habilities.push_back(HabilityProvider::CreateHability(type));
        }
    }

    // Guarantees a counters object even for a record without one. A new object made here reaches
    // the record with the next WriteTo.
    model.analytics = record.analytics ? record.analytics : std::make_shared<AnalyticsData>();
    model.records = PlayerRecords(ScoreRecord(record.records.scoreRecord),
                                  TimeRecord(record.records.timeRecord));
    return model;
}

void InventoryModel::Raise(std::int64_t amount, CurrencyType currency) {
    // Skips building the amount when nobody listens.
    if (OnChangeBalance().size() == 0) return;
    // The amount arrives in 64 bits because negating the lowest 32-bit value gives 2147483648,
    // which doesn't fit; handlers then get 2147483647.
    OnChangeBalance().Raise(CurrencyAmount(Saturate(amount), currency));
}

// ---- balances ---------------------------------------------------------------

std::int32_t InventoryModel::GetGold() { return Instance().gold; }
std::int32_t InventoryModel::GetDiamonds() { return Instance().diamonds; }
std::int32_t InventoryModel::GetLives() { return Instance().lives; }

void InventoryModel::AddGold(std::int32_t n) {
    auto& inv = Instance();
    // Widened before the addition, because signed 32-bit overflow is undefined behaviour.
    inv.gold = Saturate(static_cast<std::int64_t>(inv.gold) + n);
    // Raised last, so a handler that reads the balance sees the new one. The event carries n even
    // when the sum was cut at the 32-bit limit.
    Raise(n, CurrencyType::GOLD);
}

void InventoryModel::AddDiamonds(std::int32_t n) {
    auto& inv = Instance();
    inv.diamonds = Saturate(static_cast<std::int64_t>(inv.diamonds) + n);
    Raise(n, CurrencyType::DIAMOND);
}

void InventoryModel::AddLives(std::int32_t n) {
    auto& inv = Instance();
    // Lives are loaded from the record without a cap, so they can be above maxLives. Leaving here
    // keeps such a surplus, which the clamp below would cut off.
    if (inv.lives >= GlobalState::maxLives) return;
    // A negative n is a caller's mistake; it must not leave lives below 0.
    inv.lives = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(inv.lives) + n, 0, GlobalState::maxLives));
    // Reports the requested n, not the gain. If maxLives were 5, adding 3 to 4 lives would store 5
    // and announce 3.
    Raise(n, CurrencyType::LIFE);
}

void InventoryModel::SubstractGold(std::int32_t n) {
    auto& inv = Instance();
    // With 50 gold, spending 80 gives max(0, -30) = 0 and an event of -80. Nothing tells the
    // caller that the balance was short, so ask CanPay first. The upper limit matters too, as a
    // negative n adds.
    inv.gold = Saturate(std::max<std::int64_t>(0, static_cast<std::int64_t>(inv.gold) - n));
    // n is widened before the minus sign, since the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    Raise(-static_cast<std::int64_t>(n), CurrencyType::GOLD);
}

void InventoryModel::SubstractDiamonds(std::int32_t n) {
    auto& inv = Instance();
    inv.diamonds = Saturate(std::max<std::int64_t>(0, static_cast<std::int64_t>(inv.diamonds) - n));
    Raise(-static_cast<std::int64_t>(n), CurrencyType::DIAMOND);
}

void InventoryModel::SubstractLives(std::int32_t n) {
    auto& inv = Instance();
    inv.lives = Saturate(std::max<std::int64_t>(0, static_cast<std::int64_t>(inv.lives) - n));
    Raise(-static_cast<std::int64_t>(n), CurrencyType::LIFE);
}

// Forwards to the method of each currency, so its limits and its event apply here too: adding
// lives when they are full does nothing.
void InventoryModel::Add(const CurrencyAmount& amount) {
    switch (amount.currency) {
        case CurrencyType::GOLD: AddGold(amount.amount); break;
        case CurrencyType::DIAMOND: AddDiamonds(amount.amount); break;
        case CurrencyType::LIFE: AddLives(amount.amount); break;
    }
}

// Doesn't check the balance. A price higher than the balance takes it to 0, so the caller tests
// with CanPay beforehand.
void InventoryModel::SubstractPrice(const CurrencyAmount& price) {
    switch (price.currency) {
        case CurrencyType::GOLD: SubstractGold(price.amount); break;
        case CurrencyType::DIAMOND: SubstractDiamonds(price.amount); break;
        case CurrencyType::LIFE: SubstractLives(price.amount); break;
    }
}

bool InventoryModel::CanPay(const CurrencyAmount& price) {
    const auto& inv = Instance();
    switch (price.currency) {
        // A price equal to the balance can be paid and leaves 0.
        case CurrencyType::GOLD: return inv.gold >= price.amount;
        case CurrencyType::DIAMOND: return inv.diamonds >= price.amount;
        case CurrencyType::LIFE: return inv.lives >= price.amount;
    }
    // Reached only for a currency without a case above, which counts as not payable.
    return false;
}

void InventoryModel::TopUp(CurrencyType currency, std::int32_t n) {
    auto& inv = Instance();
    switch (currency) {
        // Sets a floor rather than adding: topping up to 100 turns 30 into 100 and leaves 250
        // alone.
        case CurrencyType::GOLD: inv.gold = std::max(inv.gold, n); break;
        case CurrencyType::DIAMOND: inv.diamonds = std::max(inv.diamonds, n); break;
        case CurrencyType::LIFE:
            // Only the target n is capped, not the current lives. With a maxLives of 5 and n = 9,
            // 3 lives become 5, while 7 lives stay 7.
            inv.lives = std::max(inv.lives, std::min(GlobalState::maxLives, n));
            break;
    }
}

bool InventoryModel::AreLivesFilled() { return Instance().lives >= GlobalState::maxLives; }

// ---- lives timers -------------------------------------------------------------

DateTime InventoryModel::GetLifeCountdownStart() { return Instance().lifeCountdownStart; }
DateTime InventoryModel::GetLifeCountdownStartLocal() { return Instance().lifeCountdownStartLocal; }

// Both starts are replaced together, so a server start from an earlier countdown can't remain
// beside a newer device start.
void InventoryModel::SetLifeCountdownStart(DateTime serverTime, DateTime localTime) {
    auto& inv = Instance();
    inv.lifeCountdownStart = serverTime;
    inv.lifeCountdownStartLocal = localTime;
}

// Unsetting the server start also makes HasServerTime() false, which moves HasInfiniteLives() to
// the device start.
void InventoryModel::SetLifeCountdownStart() { SetLifeCountdownStart(DateTime(), DeviceNow()); }

bool InventoryModel::HasServerTime() { return !Instance().lifeCountdownStart.IsUnset(); }

DateTime InventoryModel::GetInfiniteLivesCountdownStart() {
    return Instance().infiniteLivesCountdownStart;
}
DateTime InventoryModel::GetInfiniteLivesCountdownStartLocal() {
    return Instance().infiniteLivesCountdownStartLocal;
}
InventoryModel::TimeSpan InventoryModel::GetInfiniteLivesInterval() {
    return Instance().infiniteLivesInterval;
}
// Changes the length only. The two starts stay, so a period already begun keeps its beginning.
void InventoryModel::SetInfiniteLivesInterval(TimeSpan span) {
    Instance().infiniteLivesInterval = span;
}

void InventoryModel::SetInfiniteLivesCountdown(TimeSpan duration, DateTime serverTime,
                                               DateTime localTime) {
    auto& inv = Instance();
    inv.infiniteLivesInterval = duration;
    inv.infiniteLivesCountdownStart = serverTime;
    inv.infiniteLivesCountdownStartLocal = localTime;
}

void InventoryModel::ResetInfiniteLivesCountdown() {
    // Both starts must be unset, because HasInfiniteLives() may look at either one.
    SetInfiniteLivesCountdown(TimeSpan(0), DateTime(), DateTime());
}

bool InventoryModel::HasInfiniteLives() {
    const auto& inv = Instance();
    // The life countdown, not the infinite period, decides which start is read. Set both starts
    // when a period begins, or the answer can change when the life countdown gains or loses its
    // server time. The interval plays no part here.
    if (HasServerTime()) return !inv.infiniteLivesCountdownStart.IsUnset();
    return !inv.infiniteLivesCountdownStartLocal.IsUnset();
}

// ---- other state ----------------------------------------------------------------

DateTime InventoryModel::GetLastRouletteSpin() { return Instance().lastRouletteSpin; }
void InventoryModel::SetLastRouletteSpin(DateTime date) { Instance().lastRouletteSpin = date; }
bool InventoryModel::HasRated() { return Instance().hasRated; }
void InventoryModel::Rated() { Instance().hasRated = true; }

void InventoryModel::SkipedRating() {
    auto& inv = Instance();
    // Counts the skip and notes its time but leaves hasRated alone, so the player still counts as
    // not having rated.
    inv.numRatings = Saturate(static_cast<std::int64_t>(inv.numRatings) + 1);
    inv.lastRating = DeviceNow();
}

std::int32_t InventoryModel::GetNumOfRatings() { return Instance().numRatings; }
DateTime InventoryModel::GetLastRating() { return Instance().lastRating; }
bool InventoryModel::HasBoughtBeginnersPack() { return Instance().beginnersPackBought; }
void InventoryModel::BeginnersPackBought() { Instance().beginnersPackBought = true; }
std::int32_t InventoryModel::GetNumPurchases() { return Instance().numPurchases; }

void InventoryModel::IncreaseNumPurchases() {
    auto& inv = Instance();
    inv.numPurchases = Saturate(static_cast<std::int64_t>(inv.numPurchases) + 1);
}

bool InventoryModel::IsCurrentlyPlaying() { return Instance().currentlyPlaying; }
void InventoryModel::SetCurrentlyPlaying(bool playing) { Instance().currentlyPlaying = playing; }
bool InventoryModel::CanSwitch() { return Instance().switchActive; }
void InventoryModel::SetSwitch(bool active) { Instance().switchActive = active; }

// ---- consumables ----------------------------------------------------------------

std::map<ConsumableType, std::int32_t> InventoryModel::GetConsumables() {
    return Instance().consumables;
}

void InventoryModel::AddConsumable(ConsumableType type, std::int32_t n) {
    // operator[] creates a missing type with a count of 0, so the sum below has a value to start
    // from.
    auto& count = Instance().consumables[type];
    count = Saturate(static_cast<std::int64_t>(count) + n);
}

void InventoryModel::ConsumeConsumable(ConsumableType type) {
    auto& count = Instance().consumables[type];
    // At 0 the count stays 0 and the caller isn't told, so check the count before granting the
    // effect.
    count = Saturate(std::max<std::int64_t>(0, static_cast<std::int64_t>(count) - 1));
}

// ---- habilities -----------------------------------------------------------------

std::vector<TalvenHability>& InventoryModel::GetHabilities() { return Instance().habilities; }

TalvenHability* InventoryModel::GetHability(HabilityType type) {
    for (auto& hability : Instance().habilities)
        if (hability.type == type) return &hability;
    // BuildFrom adds the types missing from the shop order, so after loading null is to be
    // expected just for a type outside it. Callers still have to test for it.
    return nullptr;
}

std::vector<TalvenHability*> InventoryModel::GetTurbos() {
    std::vector<TalvenHability*> turbos;
    for (auto& hability : Instance().habilities)
        if (hability.subtype == HabilitySubtype::TURBO) turbos.push_back(&hability);
    // The habilities stand in the order they were loaded, which can differ from the shop.
    // ShopPosition gives -1 for a type the shop lacks, which puts it in front.
    std::stable_sort(turbos.begin(), turbos.end(), [](const TalvenHability* a, const TalvenHability* b) {
        return HabilityProvider::ShopPosition(a->type) < HabilityProvider::ShopPosition(b->type);
    });
    return turbos;
}

// Keeps the order of GetTurbos() and drops those at level 0.
std::vector<TalvenHability*> InventoryModel::GetActiveTurbos() {
    std::vector<TalvenHability*> active;
    for (TalvenHability* turbo : GetTurbos())
        if (turbo->level > 0) active.push_back(turbo);
    return active;
}

// Counts active turbos, whereas GetTurbo(i) indexes the full list. With lightning at level 0 and
// laser at level 2 as the only turbos, the count is 1 but GetTurbo(0) is lightning. Don't use this
// count as the bound for GetTurbo.
int InventoryModel::GetTurboCount() { return static_cast<int>(GetActiveTurbos().size()); }

std::optional<TurboType> InventoryModel::GetTurbo(int i) {
    const auto turbos = GetTurbos();
    // Negative values have to be caught before the cast below, which would turn them into huge
    // indices.
    if (i < 0 || i >= static_cast<int>(turbos.size())) {
        LogUtil::Error("InventoryModel: no turbo at index " + std::to_string(i));
        return std::nullopt;
    }
    return TurboOf(*turbos[static_cast<std::size_t>(i)]);
}

std::vector<TurboType> InventoryModel::GetObtainedTurbos() {
    std::vector<TurboType> types;
    // Walks GetTurbos(), so turbos at level 0 are listed too, and position i matches GetTurbo(i).
    for (const TalvenHability* turbo : GetTurbos()) types.push_back(TurboOf(*turbo));
    return types;
}

std::set<HornType> InventoryModel::GetUnlockedHorns() {
    // NORMAL is put in first, so the result is never empty, even when no horn hability has reached
    // level 1.
    std::set<HornType> horns{HornType::NORMAL};
    for (const auto& hability : Instance().habilities)
        if (hability.subtype == HabilitySubtype::HORN && hability.level > 0)
            horns.insert(HabilityProvider::GetHornType(hability));
    return horns;
}

// ---- records and analytics ------------------------------------------------------

PlayerRecords& InventoryModel::GetRecords() { return Instance().records; }
const Record& InventoryModel::GetRecord(RecordType type) { return Instance().records.GetRecord(type); }
void InventoryModel::UpdateRecord(const Record& record) { Instance().records.Update(record); }

AnalyticsData& InventoryModel::GetAnalyticsData() {
    auto& inv = Instance();
    // BuildFrom sets the pointer, but the member is public and could have been cleared. Counters
    // created here are separate from the record until WriteTo hands them over.
    if (!inv.analytics) inv.analytics = std::make_shared<AnalyticsData>();
    return *inv.analytics;
}

void InventoryModel::UpdateAnalyticsData(bool isGameOver, bool isContinue, bool isConsumableItem,
                                         bool isPurchase, bool isRoulette) {
    // The flags are independent, so one call can raise several counters.
    AnalyticsData& data = GetAnalyticsData();
    if (isGameOver) ++data.gameOverCount;
    if (isContinue) ++data.continueCount;
    if (isConsumableItem) ++data.consumableItemCount;
    if (isPurchase) ++data.purchaseCount;
    if (isRoulette) ++data.rouletteCount;
}

void InventoryModel::ResetAnalyticsLevelData() { GetAnalyticsData().ResetLevelData(); }

}  // namespace morvessa
