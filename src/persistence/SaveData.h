#pragma once

// The player's saved record and its two stored forms:
//  - the cloud text: compact JSON (members in declaration order) -> UTF-8 -> Base64;
//  - the local file: CBOR of the same JSON object (member names as keys).
// Both are read back tolerantly: a missing member keeps its default, a member of
// the wrong type is logged and keeps its default. Bad bytes never crash the game.
//
// Each stored struct lists its members once, in stored order, in VisitFields:
// `v("name", &Struct::member)` per member. Writing, reading and SaveData::SameAs
// all walk that list, so a new member is one line there (and its declaration).
// The names are the stored keys and the order is the cloud text's member order:
// neither may change, or the files players already have stop matching.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Enumerations.h"
#include "core/GlobalState.h"
#include "persistence/LevelData.h"
#include "util/DateTime.h"

namespace morvessa {

struct HabilitySaveData {
    std::string id;  // HabilityType member name, e.g. "BOUNCE"
    std::int32_t level = 0;

    template <class V>
    static void VisitFields(V&& v) {
        v("id", &HabilitySaveData::id);
        v("level", &HabilitySaveData::level);
    }
    bool operator==(const HabilitySaveData&) const = default;
};

struct LevelSaveData {
    std::int32_t id = 0;
    bool isAvailable = false;
    std::int32_t av = 0;  // 1 or 0, the same fact as isAvailable (older builds wrote only this)
    bool isComplete = false;
    std::int32_t cp = 0;  // 1 or 0, the same fact as isComplete

    // Sets both members of each pair.
    static LevelSaveData From(const LevelData& level);
    bool IsAvailable() const { return isAvailable || av != 0; }
    bool IsComplete() const { return isComplete || cp != 0; }

    template <class V>
    static void VisitFields(V&& v) {
        v("id", &LevelSaveData::id);
        v("isAvailable", &LevelSaveData::isAvailable);
        v("av", &LevelSaveData::av);
        v("isComplete", &LevelSaveData::isComplete);
        v("cp", &LevelSaveData::cp);
    }
    bool operator==(const LevelSaveData&) const = default;
};

struct MissionSaveData {
    std::string id;  // MissionType member name
    std::int32_t accomplishedTimes = 0;
    bool rewarded = false;

    template <class V>
    static void VisitFields(V&& v) {
        v("id", &MissionSaveData::id);
        v("accomplishedTimes", &MissionSaveData::accomplishedTimes);
        v("rewarded", &MissionSaveData::rewarded);
    }
    bool operator==(const MissionSaveData&) const = default;
};

// Note the order: time first, then score.
struct RecordData {
    std::int32_t timeRecord = 0;
    std::int32_t scoreRecord = 0;

    template <class V>
    static void VisitFields(V&& v) {
        v("timeRecord", &RecordData::timeRecord);
        v("scoreRecord", &RecordData::scoreRecord);
    }
    bool operator==(const RecordData&) const = default;
};

struct AnalyticsData {
    std::int32_t gameOverCount = 0;
    std::int32_t continueCount = 0;
    std::int32_t consumableItemCount = 0;
    std::int32_t purchaseCount = 0;
    std::int32_t rouletteCount = 0;
    bool firstWalkaroundDone = false;

    bool DidGameOver() const { return gameOverCount > 0; }
    bool DidContinue() const { return continueCount > 0; }
    bool DidConsumableItem() const { return consumableItemCount > 0; }
    bool DidPurchase() const { return purchaseCount > 0; }
    // Clears the per-level counters; rouletteCount is kept.
    void ResetLevelData();

    template <class V>
    static void VisitFields(V&& v) {
        v("gameOverCount", &AnalyticsData::gameOverCount);
        v("continueCount", &AnalyticsData::continueCount);
        v("consumableItemCount", &AnalyticsData::consumableItemCount);
        v("purchaseCount", &AnalyticsData::purchaseCount);
        v("rouletteCount", &AnalyticsData::rouletteCount);
        v("firstWalkaroundDone", &AnalyticsData::firstWalkaroundDone);
    }
    bool operator==(const AnalyticsData&) const = default;
};

// A restored hability entry: the id parsed back into its type.
struct HabilityEntry {
    HabilityType type;
    std::int32_t level;
};

// A restored mission entry: the id parsed back into its type.
struct MissionEntry {
    MissionType type;
    std::int32_t accomplishedTimes;
    bool rewarded;
};

class SaveData {
public:
    // ---- members, in stored order (the order is part of the cloud text) ----
    std::string userSegment = CreateSegment();
    float playedTime = 0.0f;
    bool currentlyPlaying = false;
    bool switchActive = false;
    bool beginnersPackBought = false;
    std::int32_t numPurchases = 0;
    std::int32_t gold = 0;
    std::int32_t diamonds = 0;
    std::int32_t lives = kDefaultLives;
    std::string lifeCountdownStart;
    std::string lifeCountdownStartLocal;
    std::string infiniteLivesCountdownStart;
    std::string infiniteLivesCountdownStartLocal;
    std::int32_t infiniteLivesInterval = 0;  // whole seconds
    std::string lastRouletteSpin;
    bool hasRated = false;
    std::int32_t numRatings = 0;
    std::string lastRating;
    std::int32_t consumableBomb = 0;
    std::int32_t consumableAim = 0;
    std::int32_t consumableTimeStop = 0;
    std::int32_t consumableRainbow = 0;
    std::vector<HabilitySaveData> habilities;
    std::vector<LevelSaveData> levels;  // catalog order
    std::vector<MissionSaveData> missions;
    std::string missionDate;
    RecordData records;
    // Shared with the inventory, which counts into this very object. Never null.
    std::shared_ptr<AnalyticsData> analytics = std::make_shared<AnalyticsData>();
    std::int32_t visitDays = 0;
    std::string lastVisit;
    std::vector<std::int32_t> visitGivenGifts;
    std::vector<std::int32_t> openedEggs;

    // The stored members, in the order above.
    template <class V>
    static void VisitFields(V&& v) {
        v("userSegment", &SaveData::userSegment);
        v("playedTime", &SaveData::playedTime);
        v("currentlyPlaying", &SaveData::currentlyPlaying);
        v("switchActive", &SaveData::switchActive);
        v("beginnersPackBought", &SaveData::beginnersPackBought);
        v("numPurchases", &SaveData::numPurchases);
        v("gold", &SaveData::gold);
        v("diamonds", &SaveData::diamonds);
        v("lives", &SaveData::lives);
        v("lifeCountdownStart", &SaveData::lifeCountdownStart);
        v("lifeCountdownStartLocal", &SaveData::lifeCountdownStartLocal);
        v("infiniteLivesCountdownStart", &SaveData::infiniteLivesCountdownStart);
        v("infiniteLivesCountdownStartLocal", &SaveData::infiniteLivesCountdownStartLocal);
        v("infiniteLivesInterval", &SaveData::infiniteLivesInterval);
        v("lastRouletteSpin", &SaveData::lastRouletteSpin);
        v("hasRated", &SaveData::hasRated);
        v("numRatings", &SaveData::numRatings);
        v("lastRating", &SaveData::lastRating);
        v("consumableBomb", &SaveData::consumableBomb);
        v("consumableAim", &SaveData::consumableAim);
        v("consumableTimeStop", &SaveData::consumableTimeStop);
        v("consumableRainbow", &SaveData::consumableRainbow);
        v("habilities", &SaveData::habilities);
        v("levels", &SaveData::levels);
        v("missions", &SaveData::missions);
        v("missionDate", &SaveData::missionDate);
        v("records", &SaveData::records);
        v("analytics", &SaveData::analytics);
        v("visitDays", &SaveData::visitDays);
        v("lastVisit", &SaveData::lastVisit);
        v("visitGivenGifts", &SaveData::visitGivenGifts);
        v("openedEggs", &SaveData::openedEggs);
    }

    // Lives of a new record.
    static constexpr std::int32_t kDefaultLives = GlobalState::maxLives;

    // "A", "B" or "C" with equal chance (SaveManager::random()).
    static std::string CreateSegment();

    // ---- dates: "" (or unreadable text) gives the unset date ----
    DateTime GetLifeCountdownStart() const;
    DateTime GetLifeCountdownStartLocal() const;
    DateTime GetInfiniteLivesCountdownStart() const;
    DateTime GetInfiniteLivesCountdownStartLocal() const;
    DateTime GetLastRouletteSpin() const;
    DateTime GetLastRating() const;
    DateTime GetMissionDate() const;
    DateTime GetLastVisit() const;
    void SetLastVisit(DateTime date);

    bool HasRated() const { return hasRated; }
    std::int32_t GetNumOfRatings() const { return numRatings; }

    // ---- habilities ----
    // Entries whose id names no HabilityType member are skipped; the rest keep
    // their order. The inventory turns them into habilities via the catalogue.
    static std::vector<HabilityEntry> GetHabilities(const std::vector<HabilitySaveData>& list);
    std::vector<HabilityEntry> GetHabilities() const { return GetHabilities(habilities); }
    // Any hability record with `type` and `level` members (TalvenHability).
    template <class Hability>
    static void SetHabilities(std::vector<HabilitySaveData>& targetList,
                              const std::vector<Hability>& list) {
        targetList.clear();
        for (const auto& h : list) targetList.push_back({morvessa::ToString(h.type), h.level});
    }
    template <class Hability>
    void SetHabilities(const std::vector<Hability>& list) {
        SetHabilities(habilities, list);
    }

    // ---- levels ----
    std::vector<LevelData> GetLevels() const;
    void SetLevels(const std::vector<LevelData>& levelData);
    // Id of the last available entry (walking from the end); 1 when none is.
    std::int32_t GetLastLevel() const;

    // ---- missions ----
    // Entries whose id names no MissionType member are skipped (logged).
    std::vector<MissionEntry> GetMissions() const;
    // Any mission record with `type`, `accomplishedTimes` and `hasBeenRewarded`
    // (Mission). Stamps missionDate with `today` at 00:00.
    template <class Mission>
    void SetMissions(const std::vector<Mission>& list, DateTime today) {
        missionDate = today.Date().ToString();
        missions.clear();
        for (const auto& m : list)
            missions.push_back({morvessa::ToString(m.type), m.accomplishedTimes, m.hasBeenRewarded});
    }

    // ---- records ----
    // Each value only when that record is present, 0 otherwise.
    void SetRecords(std::optional<std::int32_t> score, std::optional<std::int32_t> seconds);

    // ---- consumables ----
    std::map<ConsumableType, std::int32_t> GetConsumables() const;
    void SetConsumables(const std::map<ConsumableType, std::int32_t>& counts);

    // ---- eggs ----
    std::vector<std::int32_t> GetOpenedEggs() const { return openedEggs; }
    void SetOpenedEggs(const std::vector<std::int32_t>& list) { openedEggs = list; }

    // "SaveData[gold: 0, diamonds: 0, lives: 5, lifeCountdownStart: , infiniteLivesCountdownEnd: ]"
    std::string ToString() const;

    // Defaults for members a stored record may lack (files of earlier builds).
    // Runs before any stored member is read back.
    void SetDefaults();

    // ---- stored forms ----
    // Cloud text.
    static std::string Encode(const SaveData& record);
    // Empty text gives a new record. Text that is not a Base64 JSON object gives
    // nullopt (logged); members are read tolerantly.
    static std::optional<SaveData> TryDecode(std::string_view text);
    // As TryDecode, but an undecodable text also gives a new record.
    static SaveData Decode(std::string_view text);

    // Local file bytes.
    static std::vector<std::uint8_t> ToBytes(const SaveData& record);
    // nullopt when the bytes are not a serialized record object; `why` (when
    // given) learns the reason. Damaged bytes never throw.
    static std::optional<SaveData> FromBytes(const std::vector<std::uint8_t>& bytes, std::string* why = nullptr);

    // Both forms a save writes, from one walk over the record: the cloud
    // text, and the local file's bytes to be made by `fileBytes` from a
    // frozen copy of the record's members, on whichever thread calls it
    // (any number of times, each giving the same bytes).
    struct StoredForms {
        std::string cloudText;
        std::function<std::vector<std::uint8_t>()> fileBytes;
    };
    static StoredForms ToStoredForms(const SaveData& record);

    // Member-by-member equality over the stored members (analytics compared by
    // value).
    bool SameAs(const SaveData& other) const;
};

}  // namespace morvessa
