/*
 * Converts between calendar text, Unix time and a single count of microseconds from year 1.
 * Parsing checks the text and the date before FromParts builds the count; the getters go the other
 * way, splitting it into whole days for the date and a remainder for the clock. Unix conversions
 * shift by a fixed number of days. Conversions from Unix time and additions that would land before
 * year 1 stop at the unset date.
 */
#include "util/DateTime.h"

#include <chrono>
#include <cstdio>

namespace morvessa {

namespace {

using namespace std::chrono;

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
const std::int64_t kEpochOffsetDays =
    (sys_days{year{1970} / January / 1} - sys_days{year{1} / January / 1}).count();

// Day 0 is 0001-01-01, so 0001-01-02 gives 1 and 1970-01-01 gives 719162. The parts are not
// checked here.
std::int64_t DaysFromCivil(int y, int m, int d) {
    return (sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}} -
            sys_days{year{1} / January / 1})
        .count();
}

year_month_day CivilFromMicros(std::int64_t micros) {
    // Division truncates toward zero, so finding the right day needs a count that is not negative.
    std::int64_t days = micros / kMicrosPerDay;
    return year_month_day{sys_days{year{1} / January / 1} + std::chrono::days{days}};
}

std::int64_t MicrosOfDay(std::int64_t micros) { return micros % kMicrosPerDay; }

// Accepts plain digits only, no sign or space, and leaves `out` untouched on failure.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

}  // namespace

DateTime DateTime::FromParts(int y, int mo, int d, int h, int mi, int s) {
    std::int64_t days = DaysFromCivil(y, mo, d);
    return DateTime(days * kMicrosPerDay +
                    (static_cast<std::int64_t>(h) * 3600 + mi * 60 + s) * kMicrosPerSecond);
}

DateTime DateTime::FromUnixMicros(std::int64_t micros) {
    std::int64_t value = micros + kEpochOffsetDays * kMicrosPerDay;
    return DateTime(value < 0 ? 0 : value);
}

std::int64_t DateTime::ToUnixMicros() const { return micros_ - kEpochOffsetDays * kMicrosPerDay; }

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    if (text.empty()) return DateTime();
    // yyyy-MM-ddTHH:mm:ss
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    int y, mo, d, h, mi, s;
    if (!ReadDigits(text, 0, 4, y) || !ReadDigits(text, 5, 2, mo) || !ReadDigits(text, 8, 2, d) ||
        !ReadDigits(text, 11, 2, h) || !ReadDigits(text, 14, 2, mi) ||
        !ReadDigits(text, 17, 2, s)) {
        return std::nullopt;
    }
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Chrono counts year 0 as valid, hence the separate y < 1, which also keeps the count from
    // going negative. ok() rejects days such as 2023-02-29.
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return FromParts(y, mo, d, h, mi, s);
}

DateTime DateTime::ParseOrUnset(std::string_view text) { return Parse(text).value_or(DateTime()); }

std::string DateTime::ToString() const {
    char buffer[32];
    // Fractions of a second are dropped, so a value read back can be slightly earlier. The unset
    // date prints as 0001-01-01T00:00:00, which parses to unset again.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", Year(), Month(), Day(),
                  Hour(), Minute(), Second());
    return buffer;
}

int DateTime::Year() const { return static_cast<int>(CivilFromMicros(micros_).year()); }
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(CivilFromMicros(micros_).month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(CivilFromMicros(micros_).day()));
}
int DateTime::Hour() const { return static_cast<int>(MicrosOfDay(micros_) / (3600 * kMicrosPerSecond)); }
int DateTime::Minute() const {
    // Whole minutes since midnight, then the remainder within the hour: 13:45 is 825 minutes, and
    // 825 % 60 is 45.
    return static_cast<int>(MicrosOfDay(micros_) / (60 * kMicrosPerSecond) % 60);
}
int DateTime::Second() const { return static_cast<int>(MicrosOfDay(micros_) / kMicrosPerSecond % 60); }

DateTime DateTime::Date() const { return DateTime(micros_ - MicrosOfDay(micros_)); }

DateTime DateTime::AddSeconds(double seconds) const {
    std::int64_t value = micros_ + static_cast<std::int64_t>(seconds * kMicrosPerSecond);
    return DateTime(value < 0 ? 0 : value);
}

DateTime DateTime::AddDays(int days) const {
    std::int64_t value = micros_ + static_cast<std::int64_t>(days) * kMicrosPerDay;
    return DateTime(value < 0 ? 0 : value);
}

double DateTime::SecondsSince(DateTime other) const {
    // Subtracts as integers first: present-day counts are beyond 2^53, where a double no longer
    // holds every whole number.
    return static_cast<double>(micros_ - other.micros_) / kMicrosPerSecond;
}

}  // namespace morvessa
