/*
 * Formats a level's progress as one line of text, with its flags spelled True or False.
 */
#include "persistence/LevelData.h"

#include <fmt/format.h>

namespace morvessa {

std::string LevelData::ToString() const {
    return fmt::format("LevelData[id: {}, isAvailable: {}, isComplete: {}]", id,
                       isAvailable ? "True" : "False", isComplete ? "True" : "False");
}

}  // namespace morvessa
