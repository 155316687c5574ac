#pragma once

#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "core/Enumerations.h"

namespace engine {
template <class T>
class FieldList;
}

namespace morvessa {

// Placed in a level: grants the first level of a hability when the level
// starts or when it is won. A hability the player already has keeps its level.
class HabilityObtainer : public engine::Component {
public:
    enum class WHEN { START = 0, END = 1 };

    HabilityType habilityType = HabilityType::AIM;
    WHEN when = WHEN::START;

    static std::optional<WHEN> ParseWhen(std::string_view text);
    static void DeclareFields(engine::FieldList<HabilityObtainer>& fields);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // ObtainIt() of the player's hability of habilityType (logged when the
    // player's list has none).
    void Obtain();

private:
    void OnGameComplete();
    bool listening_ = false;
};

template <>
struct EnumNameTable<HabilityObtainer::WHEN> {
    static constexpr EnumName<HabilityObtainer::WHEN> names[] = {{HabilityObtainer::WHEN::START, "START"},
                                                                 {HabilityObtainer::WHEN::END, "END"}};
};

}  // namespace morvessa
