#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace morvessa {

// Developer logging. Silent in a store build: lines are written only while
// GlobalState::debugging or GlobalState::isTesterVersion is set.
class LogUtil {
public:
    LogUtil() = delete;

    static bool Enabled();

    static void Log(std::string_view text);
    static void Error(std::string_view text);
    // Logcat-style viewers cut long lines; split into pieces of at most
    // kMaxPiece characters, one line each.
    static void LongString(std::string_view text);

    // name + "List[" + items joined with ", " + "]" on one line.
    template <class List>
    static void LogList(const List& list, std::string_view name) {
        if (!Enabled()) return;
        std::string line(name);
        line += "List[";
        bool first = true;
        for (const auto& item : list) {
            if (!first) line += ", ";
            first = false;
            line += ItemText(item);
        }
        line += "]";
        Log(line);
    }

    static constexpr std::size_t kMaxPiece = 1000;

private:
    template <class T>
    static std::string ItemText(const T& item) {
        if constexpr (std::is_same_v<T, bool>) {
            return item ? "True" : "False";
        } else if constexpr (std::is_enum_v<T>) {
            return ToString(item);  // enumerations print their member names
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(item));
        } else {
            return fmt::format("{}", item);
        }
    }
};

}  // namespace morvessa
