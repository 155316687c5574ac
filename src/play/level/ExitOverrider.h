#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "util/EnumNames.h"

namespace engine {
template <class T>
class FieldList;
}

namespace morvessa {

enum class ExitCondition : int {
    FIRST_TIME = 0,
    ALWAYS = 1,
};

enum class ExitAction : int {
    GOTO_MAIN = 0,
};

template <>
struct EnumNameTable<ExitCondition> {
    static constexpr EnumName<ExitCondition> names[] = {{ExitCondition::FIRST_TIME, "FIRST_TIME"},
                                                        {ExitCondition::ALWAYS, "ALWAYS"}};
};
template <>
struct EnumNameTable<ExitAction> {
    static constexpr EnumName<ExitAction> names[] = {{ExitAction::GOTO_MAIN, "GOTO_MAIN"}};
};
std::optional<ExitCondition> ParseExitCondition(std::string_view text);
std::optional<ExitAction> ParseExitAction(std::string_view text);

// Optional part of a level template: on a first visit the level's exit goes
// past the map straight back to the main screen (the first levels, played
// before the player has seen the map).
class ExitOverrider : public engine::Component {
public:
    ExitCondition condition = ExitCondition::FIRST_TIME;
    ExitAction action = ExitAction::GOTO_MAIN;

    static void DeclareFields(engine::FieldList<ExitOverrider>& fields);

    void Start() override;
    // Whether these settings install an override for a visit that is (or is
    // not) a repeat of a completed level.
    bool Overrides(bool repeatingLevel) const;
};

}  // namespace morvessa
