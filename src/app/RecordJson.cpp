#include "app/RecordJson.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "persistence/JsonHelper.h"

namespace morvessa {

namespace {

using nlohmann::ordered_json;

ordered_json ParseCloudText(const SaveData& record) {
    return ordered_json::parse(JsonHelper::FromBase64(SaveData::Encode(record)), nullptr, false);
}

// What a valid text looks like, taken from the writer itself so it can never
// fall behind the record: a record with one entry in every list, written out.
const ordered_json& Shape() {
    static const ordered_json shape = [] {
        SaveData sample;
        sample.habilities.emplace_back();
        sample.levels.emplace_back();
        sample.missions.emplace_back();
        sample.visitGivenGifts.push_back(0);
        sample.openedEggs.push_back(0);
        return ParseCloudText(sample);
    }();
    return shape;
}

std::string Shown(const ordered_json& value) {
    std::string text = value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    constexpr std::size_t kLongest = 40;
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

std::string Member(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
}

// The first way `value` differs from `shape`, as "where: problem"; empty when
// it fits.
std::string Mismatch(const ordered_json& value, const ordered_json& shape, const std::string& where) {
    auto expected = [&](const char* what) {
        return (where.empty() ? std::string("the text") : where) + ": expected " + what + ", got " + Shown(value);
    };
    if (shape.is_object()) {
        if (!value.is_object()) return expected("an object");
        for (const auto& [key, member] : shape.items()) {
            auto it = value.find(key);
            if (it == value.end()) return Member(where, key) + ": missing";
            std::string problem = Mismatch(*it, member, Member(where, key));
            if (!problem.empty()) return problem;
        }
        for (const auto& [key, member] : value.items()) {
            (void)member;
            if (!shape.contains(key)) return Member(where, key) + ": not a member of the record";
        }
        return {};
    }
    if (shape.is_array()) {
        if (!value.is_array()) return expected("a list");
        for (std::size_t i = 0; i < value.size(); ++i) {
            std::string problem = Mismatch(value[i], shape.front(), where + "[" + std::to_string(i) + "]");
            if (!problem.empty()) return problem;
        }
        return {};
    }
    if (shape.is_boolean()) return value.is_boolean() ? std::string() : expected("a boolean");
    if (shape.is_string()) return value.is_string() ? std::string() : expected("a text");
    if (shape.is_number_float()) {
        const bool fits = value.is_number() && std::isfinite(value.get<double>()) &&
                          std::fabs(value.get<double>()) <= std::numeric_limits<float>::max();
        return fits ? std::string() : expected("a number");
    }
    // Whole numbers: the record keeps them in 32 bits.
    bool fits = false;
    if (value.is_number_unsigned()) {
        fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    } else if (value.is_number_integer()) {
        const std::int64_t n = value.get<std::int64_t>();
        fits = n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
    }
    return fits ? std::string() : expected("a whole number of 32 bits");
}

}  // namespace

std::string RecordToJson(const SaveData& record) { return ParseCloudText(record).dump(2); }

std::optional<SaveData> RecordFromJson(std::string_view text, std::string& error) {
    ordered_json value;
    try {
        value = ordered_json::parse(text);
    } catch (const ordered_json::parse_error& e) {
        error = "not valid JSON (at byte " + std::to_string(e.byte) + ")";
        return std::nullopt;
    } catch (const ordered_json::out_of_range&) {
        // A number no double can hold ("1e999") is refused by the reader itself.
        error = "not valid JSON (a number out of range)";
        return std::nullopt;
    }
    error = Mismatch(value, Shape(), "");
    if (!error.empty()) return std::nullopt;
    // Checked member by member above, so the game's own reader takes every
    // value as it is.
    std::optional<SaveData> record =
        SaveData::TryDecode(JsonHelper::ToBase64(value.dump(-1, ' ', false, ordered_json::error_handler_t::replace)));
    if (!record) error = "not a record";
    return record;
}

}  // namespace morvessa
