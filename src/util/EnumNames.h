#pragma once

// Member names of the game's enumerations, from one table per enumeration.
//
// An enumeration gets its names by specializing EnumNameTable next to it:
//
//     template <>
//     struct EnumNameTable<BallColor> {
//         static constexpr EnumName<BallColor> names[] = {{BallColor::PINK, "PINK"}, ...};
//     };
//
// and then has ToString(value), ParseEnum<E>(text) and EnumMembers<E>() (the
// members in table order). The names are what save files, level templates and
// analytics carry, so a table entry is never renamed.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace morvessa {

template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

template <class E>
struct EnumNameTable;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNameTable<E>::names; };

// The member's name; nullopt for a value outside the table.
template <NamedEnum E>
constexpr std::optional<std::string_view> NameOf(E value) {
    for (const EnumName<E>& entry : EnumNameTable<E>::names)
        if (entry.value == value) return entry.name;
    return std::nullopt;
}

// The member's name; a value outside the table (a damaged file, a cast) prints
// as its number, so logs still say what it was.
template <NamedEnum E>
std::string ToString(E value) {
    if (auto name = NameOf(value)) return std::string(*name);
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// Exact, case-sensitive member name.
template <NamedEnum E>
constexpr std::optional<E> ParseEnum(std::string_view text) {
    for (const EnumName<E>& entry : EnumNameTable<E>::names)
        if (entry.name == text) return entry.value;
    return std::nullopt;
}

template <NamedEnum E>
constexpr auto EnumMembers() {
    constexpr std::size_t count = std::size(EnumNameTable<E>::names);
    std::array<E, count> members{};
    for (std::size_t i = 0; i < count; ++i) members[i] = EnumNameTable<E>::names[i].value;
    return members;
}

}  // namespace morvessa
