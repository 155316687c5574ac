#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvessa {

// A calendar date-time without a zone, at whole-microsecond resolution.
// Counts microseconds from 0001-01-01T00:00:00, so the default value is the
// "unset date" that stands for a missing timestamp throughout the game.
class DateTime {
public:
    constexpr DateTime() = default;

    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0);
    // Microseconds since the Unix epoch, as the clocks give them.
    static DateTime FromUnixMicros(std::int64_t micros);
    std::int64_t ToUnixMicros() const;

    // "yyyy-MM-ddTHH:mm:ss". Empty text reads as the unset date; anything that
    // is not a valid date in that pattern gives nullopt.
    static std::optional<DateTime> Parse(std::string_view text);
    // Parse, treating invalid text like empty text (the unset date).
    static DateTime ParseOrUnset(std::string_view text);
    std::string ToString() const;

    bool IsUnset() const { return micros_ == 0; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    // The same day at 00:00:00.
    DateTime Date() const;

    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(int days) const;
    // this − other in seconds (fractional).
    double SecondsSince(DateTime other) const;
    std::int64_t Micros() const { return micros_; }

    auto operator<=>(const DateTime&) const = default;

private:
    constexpr explicit DateTime(std::int64_t micros) : micros_(micros) {}
    std::int64_t micros_ = 0;
};

}  // namespace morvessa
