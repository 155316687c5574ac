#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "play/horns/HornSettings.h"

namespace engine {
template <class T>
class FieldList;
}

namespace morvessa {

// A horn pinned to a position of the level's horn sequence: it replaces the
// horn handed out when the generator has created `index` horns.
class HornIndex {
public:
    std::int32_t index = 0;
    std::shared_ptr<HornSettings> horn = std::make_shared<HornSettings>();
    // True for horns a module scattered (the generator may re-color them);
    // false for the level's own.
    bool alterable = false;

    HornIndex() = default;
    HornIndex(std::int32_t index, std::shared_ptr<HornSettings> horn, bool alterable)
        : index(index), horn(std::move(horn)), alterable(alterable) {}

    bool IsInalterable() const { return !alterable; }
    // A deep copy that is never alterable, whatever the original was.
    HornIndex Clone() const;
    // "HORN(index: 3, settings: HornSettings(type: RAINBOW, color: BLUE);)"
    std::string ToString() const;

    // Template settings: {"index": 3, "horn": {"type": "RAINBOW"}}. Pinned
    // horns written in a level are the level's own, so `alterable` is not a
    // setting.
    static void DeclareFields(engine::FieldList<HornIndex>& fields);
};

}  // namespace morvessa
