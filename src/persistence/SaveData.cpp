/*
 * Converts the saved record to and from its two stored forms, Base64 of JSON text for the cloud
 * and CBOR bytes for the file, and gives typed access to its members. Both forms go through the
 * same JSON tree: ToJson builds it from the VisitFields lists, and Reader fills a record from it
 * through the same lists. Writing, reading and comparing therefore cover the same members. Damage
 * to a whole form refuses it, while damage to one member costs that member or list entry and
 * leaves a warning.
 */
#include "persistence/SaveData.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/Random.h"
#include "persistence/CborGuard.h"
#include "persistence/JsonHelper.h"
#include "persistence/SaveManager.h"

namespace morvessa {

using nlohmann::json;
using nlohmann::ordered_json;

// ---------------------------------------------------------------------------
// Small pieces
// ---------------------------------------------------------------------------

LevelSaveData LevelSaveData::From(const LevelData& level) {
    // Each flag is stored twice, as a boolean and as 1 or 0, and both must be written together or
    // the entry contradicts itself.
    return LevelSaveData{level.id, level.isAvailable, level.isAvailable ? 1 : 0, level.isComplete,
                         level.isComplete ? 1 : 0};
}

void AnalyticsData::ResetLevelData() {
    // Just these four counters start over; whatever else the struct holds is kept.
    gameOverCount = 0;
    continueCount = 0;
    consumableItemCount = 0;
    purchaseCount = 0;
}

std::string SaveData::CreateSegment() {
    static constexpr const char* kSegments[] = {"A", "B", "C"};
    // The drawn number indexes kSegments, so the range has to follow the length of that array.
    return kSegments[SaveManager::random().Range(0, 3)];
}

// Dates are stored as text and parsed again on each call, here and in the getters below.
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

// Entries with an unknown id are left out, so the result can be shorter than the list and its
// positions need not match.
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
    // Asks the entry's own methods instead of reading one field, since each flag is stored in two
    // forms.
    for (const auto& entry : levels) out.push_back({entry.id, entry.IsAvailable(), entry.IsComplete()});
    return out;
}

void SaveData::SetLevels(const std::vector<LevelData>& levelData) {
    // The stored list is replaced as a whole; levels missing from levelData are gone afterwards.
    levels.clear();
    levels.reserve(levelData.size());
    for (const auto& level : levelData) levels.push_back(LevelSaveData::From(level));
}

// Searches from the back, so the answer is the last available entry in list order, not the highest
// id. With 1 and 2 available and 3 locked it gives 2; an empty or fully locked list gives 1.
std::int32_t SaveData::GetLastLevel() const {
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (it->IsAvailable()) return it->id;
    return 1;
}

// Unknown ids are skipped with a warning, as in GetHabilities.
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
    // RecordData takes the seconds first and the score second, the reverse of the parameters. An
    // absent value is stored as 0 and cannot be told from a real 0 later.
    records = RecordData{seconds.value_or(0), score.value_or(0)};
}

// All four types are present in the result, also those with a count of zero.
std::map<ConsumableType, std::int32_t> SaveData::GetConsumables() const {
    return {{ConsumableType::STOP_TIME, consumableTimeStop},
            {ConsumableType::BOMB, consumableBomb},
            {ConsumableType::RAINBOW, consumableRainbow},
            {ConsumableType::AIM, consumableAim}};
}

// A type missing from the map keeps its present count, so a caller can update a single one; to
// clear a count, pass 0.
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

// Fills what a record needs before it is read or used. An existing analytics object and a segment
// already drawn are kept, so calling it again does not move the player to another segment; the
// records, however, are reset each time.
void SaveData::SetDefaults() {
    if (!analytics) analytics = std::make_shared<AnalyticsData>();
    records = RecordData{};
    if (userSegment.empty()) userSegment = CreateSegment();
}

namespace {

// Holds for a type whose static VisitFields accepts a callback taking a member name and a member
// pointer. ToJson and Reader::Read use it to recognise nested structs.
template <class T>
concept StoredStruct = requires { T::VisitFields([](const char*, auto) {}); };

// This trait and IsShared below pick the branch for a member's type at compile time; Element names
// the type inside.
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {
    using Element = T;
};

template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};

// A shared member stands for its value; a missing one for the default value.
template <class T>
const T& ValueOf(const std::shared_ptr<T>& shared) {
    // Static, so the reference handed out for a null pointer stays valid after the call.
    static const T none{};
    return shared ? *shared : none;
}

// Shared members are compared by content: two records with separate but equal objects are the
// same, and a null pointer equals a default object.
template <class M>
bool SameValue(const M& a, const M& b) {
    if constexpr (IsShared<M>::value) return ValueOf(a) == ValueOf(b);
    else return a == b;
}

}  // namespace

bool SaveData::SameAs(const SaveData& o) const {
    bool same = true;
    // VisitFields cannot be stopped early, but once a difference is found the && skips the
    // remaining comparisons. A member not listed in VisitFields has no influence here.
    VisitFields([&](const char*, auto member) { same = same && SameValue(this->*member, o.*member); });
    return same;
}

// ---------------------------------------------------------------------------
// Writing: one JSON object, members in the order VisitFields lists them
// ---------------------------------------------------------------------------

namespace {

// Calls itself for nested structs, list items and shared values until it reaches a plain value. An
// unsupported member type stops the build at the static_assert.
template <class M>
ordered_json ToJson(const M& value) {
    if constexpr (StoredStruct<M>) {
        // The member names are distinct, so each is appended without the
        // look-up an insert by name makes, into room made once.
        ordered_json object = ordered_json::object();
        auto& members = object.get_ref<ordered_json::object_t&>();
        std::size_t count = 0;
        // A first pass just counts the members, so that the second appends without reallocating.
        M::VisitFields([&](const char*, auto) { ++count; });
        members.reserve(count);
        M::VisitFields([&](const char* name, auto member) {
            members.ordered_json::object_t::Container::emplace_back(name, ToJson(value.*member));
        });
        return object;
    } else if constexpr (IsList<M>::value) {
        ordered_json array = ordered_json::array();
        auto& items = array.get_ref<ordered_json::array_t&>();
        items.reserve(value.size());
        for (const auto& item : value) items.push_back(ToJson(item));
        return array;
    } else if constexpr (IsShared<M>::value) {
        // A null pointer is written as a default object, so the member is present in the output
        // and comes back non-null.
        return ToJson(ValueOf(value));
    } else if constexpr (std::is_same_v<M, float>) {
        // Widening to double is exact, so a finite value returns unchanged through the cast in
        // Reader::Float.
        return static_cast<double>(value);
    } else {
        static_assert(std::is_same_v<M, bool> || std::is_same_v<M, std::int32_t> ||
                      std::is_same_v<M, std::string>, "no stored form for this member type");
        return value;
    }
}

// ---------------------------------------------------------------------------
// Reading: every member optional and type-checked. A member that is missing
// keeps its default silently (files of earlier builds); one of the wrong type
// keeps its default with a warning naming the source and the member.
// ---------------------------------------------------------------------------

class Reader {
public:
    // The object is held by reference and must outlive the reader; where is the path that warnings
    // begin with.
    Reader(const json& object, std::string where) : obj_(object), where_(std::move(where)) {}

    // Like the other readers here, leaves out untouched when the member is missing or refused, so
    // the default is whatever the caller put there.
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
            // The range is tested before the cast because converting a double beyond float's range
            // is undefined. Whole numbers are accepted too: 3 reads as 3.0.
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
        // Collected aside so that one bad item rejects the whole list and out keeps its old
        // content. ObjectList differs: it drops the bad entry and keeps the others.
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
            // The index also advances for skipped entries, so a warning such as
            // "savedGames.dat.key[2]" gives the position in the source, not in the resulting list.
            std::string where = fmt::format("{}.{}[{}]", where_, key, index++);
            if (!item.is_object()) {
                spdlog::warn("{}: entry is not an object; skipped", where);
                continue;
            }
            // Starts from the type's defaults, which members missing in this entry then keep.
            T entry{};
            readEntry(Reader(item, where), entry);
            list.push_back(std::move(entry));
        }
        out = std::move(list);
    }
    // Any stored member, by its type.
    template <class M>
    void Read(const char* key, M& out) const {
        // The branch for integer lists must stay ahead of the general list branch, which would
        // match them too and then look for VisitFields on an integer.
        if constexpr (std::is_same_v<M, std::int32_t>) {
            Int(key, out);
        } else if constexpr (std::is_same_v<M, bool>) {
            Bool(key, out);
        } else if constexpr (std::is_same_v<M, float>) {
            Float(key, out);
        } else if constexpr (std::is_same_v<M, std::string>) {
            Text(key, out);
        } else if constexpr (std::is_same_v<M, std::vector<std::int32_t>>) {
            IntList(key, out);
        } else if constexpr (IsList<M>::value) {
            ObjectList(key, out, [](const Reader& in, auto& entry) { in.Members(entry); });
        } else if constexpr (IsShared<M>::value) {
            // An object that already exists is filled in place, so other holders of the same
            // pointer see the change.
            if (!out) out = std::make_shared<typename IsShared<M>::Element>();
            Read(key, *out);
        } else {
            static_assert(StoredStruct<M>, "no stored form for this member type");
            // Without a nested object, the struct keeps all its defaults.
            if (auto nested = Object(key)) nested->Members(out);
        }
    }
    // Every listed member of a stored struct, from this object.
    template <class T>
    void Members(T& out) const {
        // The member names come from VisitFields, as they do in ToJson, so renaming one there
        // makes older files fall back to the default for it.
        T::VisitFields([&](const char* name, auto member) { Read(name, out.*member); });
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
    // Gives null for an absent key, which callers pass over silently. A key holding JSON null is
    // found, and so draws the wrong-type warning.
    const json* Find(const char* key) const {
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    // Accepts integers that fit 32 bits and refuses the rest instead of wrapping: 2147483648 gives
    // nullopt, not -2147483648. Numbers stored as floating point, such as 3.0, are refused too.
    static std::optional<std::int32_t> AsInt(const json& v) {
        // Unsigned comes first because is_number_integer is true for it as well, and a value near
        // 2^64 read as signed would turn negative and could pass the range test.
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
    // Defaults go in before reading, so stored members overwrite them and missing ones keep them.
    // A stored record without a segment thus gets a newly drawn one.
    r.SetDefaults();
    Reader(object, where).Members(r);
}

}  // namespace

// ---------------------------------------------------------------------------
// Stored forms
// ---------------------------------------------------------------------------

namespace {

// Texts that are not valid UTF-8 (a damaged source) are written with
// replacement characters instead of throwing.
std::string CloudTextOf(const ordered_json& object) {
    // Indent -1 keeps the JSON on one line, and the false leaves non-ASCII characters as UTF-8
    // instead of escaping them.
    return JsonHelper::ToBase64(object.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace

std::string SaveData::Encode(const SaveData& record) { return CloudTextOf(ToJson(record)); }

std::optional<SaveData> SaveData::TryDecode(std::string_view text) {
    // Empty text counts as a new record, not as damage; nullopt is kept for text that cannot be
    // read.
    if (text.empty()) return SaveData{};
    auto utf8 = JsonHelper::TryFromBase64(text);
    if (!utf8) {
        spdlog::warn("cloud text: not valid Base64");
        return std::nullopt;
    }
    // With exceptions off, a parse error comes back as a discarded value, which the next test
    // catches together with non-object roots.
    json object = json::parse(*utf8, nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        spdlog::warn("cloud text: not a JSON object");
        return std::nullopt;
    }
    try {
        SaveData record;
        ReadInto(object, record, "cloud text");
        return record;
    } catch (const json::exception& e) {
        spdlog::warn("cloud text: {}", e.what());
        return std::nullopt;
    }
}

// Damaged text and empty text both end in a default record here; a caller that must tell them
// apart, for instance before overwriting a save, needs TryDecode.
SaveData SaveData::Decode(std::string_view text) {
    if (auto record = TryDecode(text)) return std::move(*record);
    return SaveData{};
}

std::vector<std::uint8_t> SaveData::ToBytes(const SaveData& record) {
    return ordered_json::to_cbor(ToJson(record));
}

// Builds the JSON tree once for both forms. The cloud text is made at once, while the CBOR bytes
// wait until fileBytes is called.
SaveData::StoredForms SaveData::ToStoredForms(const SaveData& record) {
    // Shared read-only from here on: whoever lets go last frees it.
    auto object = std::make_shared<const ordered_json>(ToJson(record));
    StoredForms forms;
    forms.cloudText = CloudTextOf(*object);
    const std::size_t room = forms.cloudText.size();  // more than the bytes take
    // Captures the tree and not the record, so the record may change or go away before the call,
    // and the bytes still match the cloud text. Each call encodes a new vector.
    forms.fileBytes = [object, room] {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(room);
        ordered_json::to_cbor(*object, bytes);
        return bytes;
    };
    return forms;
}

// The reason is a phrase without a subject, such as "is empty", for the caller to put after a
// name. It is written on refusal alone; on success *why keeps its old content.
std::optional<SaveData> SaveData::FromBytes(const std::vector<std::uint8_t>& bytes, std::string* why) {
    auto refuse = [why](std::string reason) -> std::optional<SaveData> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // The decoder throws or overflows the stack on some damaged bytes: look first.
    if (auto problem = CborGuard::Check(bytes)) return refuse(*problem);
    try {
        // Strict makes leftover bytes an error, and with exceptions off an error arrives as a
        // discarded value.
        json object = json::from_cbor(bytes, /*strict=*/true, /*allow_exceptions=*/false);
        if (object.is_discarded()) return refuse("is not CBOR");
        if (!object.is_object()) return refuse("holds no record object");
        SaveData record;
        // Members of the wrong type do not refuse the record; they keep their defaults, and the
        // warnings name this source.
        ReadInto(object, record, "savedGames.dat");
        return record;
    } catch (const json::exception& e) {
        return refuse(e.what());
    }
}

}  // namespace morvessa
