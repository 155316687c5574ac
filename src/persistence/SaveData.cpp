#include "persistence/SaveData.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/Random.h"
#include "persistence/JsonHelper.h"
#include "persistence/SaveManager.h"

namespace morvessa {

using nlohmann::json;
using nlohmann::ordered_json;

// ---------------------------------------------------------------------------
// Small pieces
// ---------------------------------------------------------------------------

LevelSaveData LevelSaveData::From(const LevelData& level) {
    return LevelSaveData{level.id, level.isAvailable, level.isAvailable ? 1 : 0, level.isComplete,
                         level.isComplete ? 1 : 0};
}

void AnalyticsData::ResetLevelData() {
    gameOverCount = 0;
    continueCount = 0;
    consumableItemCount = 0;
    purchaseCount = 0;
}

std::string SaveData::CreateSegment() {
    static constexpr const char* kSegments[] = {"A", "B", "C"};
    return kSegments[SaveManager::random().Range(0, 3)];
}

DateTime SaveData::GetLifeCountdownStart() const { return DateTime::ParseOrUnset(lifeCountdownStart); }
DateTime SaveData::GetLifeCountdownStartLocal() const {
    return DateTime::ParseOrUnset(lifeCountdownStartLocal);
}
DateTime SaveData::GetInfiniteLivesCountdownStart() const {
    return DateTime::ParseOrUnset(infiniteLivesCountdownStart);
}
DateTime SaveData::GetInfiniteLivesCountdownStartLocal() const {
    return DateTime::ParseOrUnset(infiniteLivesCountdownStartLocal);
}
DateTime SaveData::GetLastRouletteSpin() const { return DateTime::ParseOrUnset(lastRouletteSpin); }
DateTime SaveData::GetLastRating() const { return DateTime::ParseOrUnset(lastRating); }
DateTime SaveData::GetMissionDate() const { return DateTime::ParseOrUnset(missionDate); }
DateTime SaveData::GetLastVisit() const { return DateTime::ParseOrUnset(lastVisit); }
void SaveData::SetLastVisit(DateTime date) { lastVisit = date.ToString(); }

std::vector<HabilityEntry> SaveData::GetHabilities(const std::vector<HabilitySaveData>& list) {
    std::vector<HabilityEntry> out;
    out.reserve(list.size());
    for (const auto& entry : list) {
        auto type = ParseHabilityType(entry.id);
        if (!type) {
            spdlog::warn("SaveData: skipping hability entry with unknown id \"{}\"", entry.id);
            continue;
        }
        out.push_back({*type, entry.level});
    }
    return out;
}

std::vector<LevelData> SaveData::GetLevels() const {
    std::vector<LevelData> out;
    out.reserve(levels.size());
    for (const auto& entry : levels) out.push_back({entry.id, entry.IsAvailable(), entry.IsComplete()});
    return out;
}

void SaveData::SetLevels(const std::vector<LevelData>& levelData) {
    levels.clear();
    levels.reserve(levelData.size());
    for (const auto& level : levelData) levels.push_back(LevelSaveData::From(level));
}

std::int32_t SaveData::GetLastLevel() const {
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (it->IsAvailable()) return it->id;
    return 1;
}

std::vector<MissionEntry> SaveData::GetMissions() const {
    std::vector<MissionEntry> out;
    for (const auto& entry : missions) {
        auto type = ParseMissionType(entry.id);
        if (!type) {
            spdlog::warn("SaveData: skipping mission entry with unknown id \"{}\"", entry.id);
            continue;
        }
        out.push_back({*type, entry.accomplishedTimes, entry.rewarded});
    }
    return out;
}

void SaveData::SetRecords(std::optional<std::int32_t> score, std::optional<std::int32_t> seconds) {
    records = RecordData{seconds.value_or(0), score.value_or(0)};
}

std::map<ConsumableType, std::int32_t> SaveData::GetConsumables() const {
    return {{ConsumableType::STOP_TIME, consumableTimeStop},
            {ConsumableType::BOMB, consumableBomb},
            {ConsumableType::RAINBOW, consumableRainbow},
            {ConsumableType::AIM, consumableAim}};
}

void SaveData::SetConsumables(const std::map<ConsumableType, std::int32_t>& counts) {
    auto copy = [&](ConsumableType type, std::int32_t& member) {
        if (auto it = counts.find(type); it != counts.end()) member = it->second;
    };
    copy(ConsumableType::STOP_TIME, consumableTimeStop);
    copy(ConsumableType::BOMB, consumableBomb);
    copy(ConsumableType::RAINBOW, consumableRainbow);
    copy(ConsumableType::AIM, consumableAim);
}

std::string SaveData::ToString() const {
    return fmt::format(
        "SaveData[gold: {}, diamonds: {}, lives: {}, lifeCountdownStart: {}, "
        "infiniteLivesCountdownEnd: {}]",
        gold, diamonds, lives, lifeCountdownStart, infiniteLivesCountdownStart);
}

void SaveData::SetDefaults() {
    if (!analytics) analytics = std::make_shared<AnalyticsData>();
    records = RecordData{};
    if (userSegment.empty()) userSegment = CreateSegment();
}

bool SaveData::SameAs(const SaveData& o) const {
    const AnalyticsData none{};
    const AnalyticsData& a = analytics ? *analytics : none;
    const AnalyticsData& b = o.analytics ? *o.analytics : none;
    return userSegment == o.userSegment && playedTime == o.playedTime &&
           currentlyPlaying == o.currentlyPlaying && switchActive == o.switchActive &&
           beginnersPackBought == o.beginnersPackBought && numPurchases == o.numPurchases &&
           gold == o.gold && diamonds == o.diamonds && lives == o.lives &&
           lifeCountdownStart == o.lifeCountdownStart &&
           lifeCountdownStartLocal == o.lifeCountdownStartLocal &&
           infiniteLivesCountdownStart == o.infiniteLivesCountdownStart &&
           infiniteLivesCountdownStartLocal == o.infiniteLivesCountdownStartLocal &&
           infiniteLivesInterval == o.infiniteLivesInterval &&
           lastRouletteSpin == o.lastRouletteSpin && hasRated == o.hasRated &&
           numRatings == o.numRatings && lastRating == o.lastRating &&
           consumableBomb == o.consumableBomb && consumableAim == o.consumableAim &&
           consumableTimeStop == o.consumableTimeStop &&
           consumableRainbow == o.consumableRainbow && habilities == o.habilities &&
           levels == o.levels && missions == o.missions && missionDate == o.missionDate &&
           records == o.records && a == b && visitDays == o.visitDays &&
           lastVisit == o.lastVisit && visitGivenGifts == o.visitGivenGifts &&
           openedEggs == o.openedEggs;
}

// ---------------------------------------------------------------------------
// Writing: one JSON object, members in declaration order
// ---------------------------------------------------------------------------

namespace {

ordered_json ToObject(const SaveData& r) {
    ordered_json o = ordered_json::object();
    o["userSegment"] = r.userSegment;
    o["playedTime"] = static_cast<double>(r.playedTime);
    o["currentlyPlaying"] = r.currentlyPlaying;
    o["switchActive"] = r.switchActive;
    o["beginnersPackBought"] = r.beginnersPackBought;
    o["numPurchases"] = r.numPurchases;
    o["gold"] = r.gold;
    o["diamonds"] = r.diamonds;
    o["lives"] = r.lives;
    o["lifeCountdownStart"] = r.lifeCountdownStart;
    o["lifeCountdownStartLocal"] = r.lifeCountdownStartLocal;
    o["infiniteLivesCountdownStart"] = r.infiniteLivesCountdownStart;
    o["infiniteLivesCountdownStartLocal"] = r.infiniteLivesCountdownStartLocal;
    o["infiniteLivesInterval"] = r.infiniteLivesInterval;
    o["lastRouletteSpin"] = r.lastRouletteSpin;
    o["hasRated"] = r.hasRated;
    o["numRatings"] = r.numRatings;
    o["lastRating"] = r.lastRating;
    o["consumableBomb"] = r.consumableBomb;
    o["consumableAim"] = r.consumableAim;
    o["consumableTimeStop"] = r.consumableTimeStop;
    o["consumableRainbow"] = r.consumableRainbow;

    ordered_json habilities = ordered_json::array();
    for (const auto& h : r.habilities) {
        ordered_json e = ordered_json::object();
        e["id"] = h.id;
        e["level"] = h.level;
        habilities.push_back(std::move(e));
    }
    o["habilities"] = std::move(habilities);

    ordered_json levels = ordered_json::array();
    for (const auto& l : r.levels) {
        ordered_json e = ordered_json::object();
        e["id"] = l.id;
        e["isAvailable"] = l.isAvailable;
        e["av"] = l.av;
        e["isComplete"] = l.isComplete;
        e["cp"] = l.cp;
        levels.push_back(std::move(e));
    }
    o["levels"] = std::move(levels);

    ordered_json missions = ordered_json::array();
    for (const auto& m : r.missions) {
        ordered_json e = ordered_json::object();
        e["id"] = m.id;
        e["accomplishedTimes"] = m.accomplishedTimes;
        e["rewarded"] = m.rewarded;
        missions.push_back(std::move(e));
    }
    o["missions"] = std::move(missions);
    o["missionDate"] = r.missionDate;

    ordered_json records = ordered_json::object();
    records["timeRecord"] = r.records.timeRecord;
    records["scoreRecord"] = r.records.scoreRecord;
    o["records"] = std::move(records);

    const AnalyticsData a = r.analytics ? *r.analytics : AnalyticsData{};
    ordered_json analytics = ordered_json::object();
    analytics["gameOverCount"] = a.gameOverCount;
    analytics["continueCount"] = a.continueCount;
    analytics["consumableItemCount"] = a.consumableItemCount;
    analytics["purchaseCount"] = a.purchaseCount;
    analytics["rouletteCount"] = a.rouletteCount;
    analytics["firstWalkaroundDone"] = a.firstWalkaroundDone;
    o["analytics"] = std::move(analytics);

    o["visitDays"] = r.visitDays;
    o["lastVisit"] = r.lastVisit;
    o["visitGivenGifts"] = r.visitGivenGifts;
    o["openedEggs"] = r.openedEggs;
    return o;
}

// ---------------------------------------------------------------------------
// Reading: every member optional and type-checked. A member that is missing
// keeps its default silently (files of earlier builds); one of the wrong type
// keeps its default with a warning naming the source and the member.
// ---------------------------------------------------------------------------

class Reader {
public:
    Reader(const json& object, std::string where) : obj_(object), where_(std::move(where)) {}

    void Int(const char* key, std::int32_t& out) const {
        if (const json* v = Find(key)) {
            if (auto n = AsInt(*v)) out = *n;
            else Warn(key, "a 32-bit integer");
        }
    }
    void Bool(const char* key, bool& out) const {
        if (const json* v = Find(key)) {
            if (v->is_boolean()) out = v->get<bool>();
            else Warn(key, "a boolean");
        }
    }
    void Float(const char* key, float& out) const {
        if (const json* v = Find(key)) {
            if (v->is_number() && std::isfinite(v->get<double>()) &&
                std::fabs(v->get<double>()) <= std::numeric_limits<float>::max())
                out = static_cast<float>(v->get<double>());
            else Warn(key, "a finite number");
        }
    }
    void Text(const char* key, std::string& out) const {
        if (const json* v = Find(key)) {
            if (v->is_string()) out = v->get<std::string>();
            else Warn(key, "a text");
        }
    }
    void IntList(const char* key, std::vector<std::int32_t>& out) const {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) return Warn(key, "an array of integers");
        std::vector<std::int32_t> list;
        for (const auto& item : *v) {
            if (auto n = AsInt(item)) list.push_back(*n);
            else return Warn(key, "an array of integers");
        }
        out = std::move(list);
    }
    // Entries that are not objects are skipped; members inside are read tolerantly.
    template <class T, class ReadEntry>
    void ObjectList(const char* key, std::vector<T>& out, ReadEntry readEntry) const {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) return Warn(key, "an array");
        std::vector<T> list;
        std::size_t index = 0;
        for (const auto& item : *v) {
            std::string where = fmt::format("{}.{}[{}]", where_, key, index++);
            if (!item.is_object()) {
                spdlog::warn("{}: entry is not an object; skipped", where);
                continue;
            }
            T entry{};
            readEntry(Reader(item, where), entry);
            list.push_back(std::move(entry));
        }
        out = std::move(list);
    }
    // Returns a reader for a nested object, or nullopt (with a warning when the
    // member exists but is no object).
    std::optional<Reader> Object(const char* key) const {
        const json* v = Find(key);
        if (!v) return std::nullopt;
        if (!v->is_object()) {
            Warn(key, "an object");
            return std::nullopt;
        }
        return Reader(*v, fmt::format("{}.{}", where_, key));
    }

private:
    const json* Find(const char* key) const {
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    static std::optional<std::int32_t> AsInt(const json& v) {
        if (v.is_number_unsigned()) {
            auto n = v.get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return static_cast<std::int32_t>(n);
            return std::nullopt;
        }
        if (v.is_number_integer()) {
            auto n = v.get<std::int64_t>();
            if (n >= std::numeric_limits<std::int32_t>::min() &&
                n <= std::numeric_limits<std::int32_t>::max())
                return static_cast<std::int32_t>(n);
        }
        return std::nullopt;
    }
    void Warn(const char* key, const char* expected) const {
        spdlog::warn("{}: member \"{}\" is not {}; keeping its default", where_, key, expected);
    }

    const json& obj_;
    std::string where_;
};

void ReadInto(const json& object, SaveData& r, const std::string& where) {
    r.SetDefaults();
    Reader in(object, where);
    in.Text("userSegment", r.userSegment);
    in.Float("playedTime", r.playedTime);
    in.Bool("currentlyPlaying", r.currentlyPlaying);
    in.Bool("switchActive", r.switchActive);
    in.Bool("beginnersPackBought", r.beginnersPackBought);
    in.Int("numPurchases", r.numPurchases);
    in.Int("gold", r.gold);
    in.Int("diamonds", r.diamonds);
    in.Int("lives", r.lives);
    in.Text("lifeCountdownStart", r.lifeCountdownStart);
    in.Text("lifeCountdownStartLocal", r.lifeCountdownStartLocal);
    in.Text("infiniteLivesCountdownStart", r.infiniteLivesCountdownStart);
    in.Text("infiniteLivesCountdownStartLocal", r.infiniteLivesCountdownStartLocal);
    in.Int("infiniteLivesInterval", r.infiniteLivesInterval);
    in.Text("lastRouletteSpin", r.lastRouletteSpin);
    in.Bool("hasRated", r.hasRated);
    in.Int("numRatings", r.numRatings);
    in.Text("lastRating", r.lastRating);
    in.Int("consumableBomb", r.consumableBomb);
    in.Int("consumableAim", r.consumableAim);
    in.Int("consumableTimeStop", r.consumableTimeStop);
    in.Int("consumableRainbow", r.consumableRainbow);
    in.ObjectList("habilities", r.habilities, [](const Reader& e, HabilitySaveData& h) {
        e.Text("id", h.id);
        e.Int("level", h.level);
    });
    in.ObjectList("levels", r.levels, [](const Reader& e, LevelSaveData& l) {
        e.Int("id", l.id);
        e.Bool("isAvailable", l.isAvailable);
        e.Int("av", l.av);
        e.Bool("isComplete", l.isComplete);
        e.Int("cp", l.cp);
    });
    in.ObjectList("missions", r.missions, [](const Reader& e, MissionSaveData& m) {
        e.Text("id", m.id);
        e.Int("accomplishedTimes", m.accomplishedTimes);
        e.Bool("rewarded", m.rewarded);
    });
    in.Text("missionDate", r.missionDate);
    if (auto rec = in.Object("records")) {
        rec->Int("timeRecord", r.records.timeRecord);
        rec->Int("scoreRecord", r.records.scoreRecord);
    }
    if (auto an = in.Object("analytics")) {
        AnalyticsData& a = *r.analytics;
        an->Int("gameOverCount", a.gameOverCount);
        an->Int("continueCount", a.continueCount);
        an->Int("consumableItemCount", a.consumableItemCount);
        an->Int("purchaseCount", a.purchaseCount);
        an->Int("rouletteCount", a.rouletteCount);
        an->Bool("firstWalkaroundDone", a.firstWalkaroundDone);
    }
    in.Int("visitDays", r.visitDays);
    in.Text("lastVisit", r.lastVisit);
    in.IntList("visitGivenGifts", r.visitGivenGifts);
    in.IntList("openedEggs", r.openedEggs);
}

}  // namespace

// ---------------------------------------------------------------------------
// Stored forms
// ---------------------------------------------------------------------------

std::string SaveData::Encode(const SaveData& record) {
    // Texts that are not valid UTF-8 (a damaged source) are written with
    // replacement characters instead of throwing.
    std::string text = ToObject(record).dump(-1, ' ', false, json::error_handler_t::replace);
    return JsonHelper::ToBase64(text);
}

std::optional<SaveData> SaveData::TryDecode(std::string_view text) {
    if (text.empty()) return SaveData{};
    auto utf8 = JsonHelper::TryFromBase64(text);
    if (!utf8) {
        spdlog::warn("cloud text: not valid Base64");
        return std::nullopt;
    }
    json object = json::parse(*utf8, nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        spdlog::warn("cloud text: not a JSON object");
        return std::nullopt;
    }
    SaveData record;
    ReadInto(object, record, "cloud text");
    return record;
}

SaveData SaveData::Decode(std::string_view text) {
    if (auto record = TryDecode(text)) return std::move(*record);
    return SaveData{};
}

std::vector<std::uint8_t> SaveData::ToBytes(const SaveData& record) {
    return ordered_json::to_cbor(ToObject(record));
}

std::optional<SaveData> SaveData::FromBytes(const std::vector<std::uint8_t>& bytes) {
    json object = json::from_cbor(bytes, /*strict=*/true, /*allow_exceptions=*/false);
    if (object.is_discarded() || !object.is_object()) return std::nullopt;
    SaveData record;
    ReadInto(object, record, "savedGames.dat");
    return record;
}

}  // namespace morvessa
