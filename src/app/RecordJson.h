#pragma once

// The player's record as readable JSON: what `save show` and `save export`
// print and what `save import` reads back.

#include <optional>
#include <string>
#include <string_view>

#include "persistence/SaveData.h"

namespace morvessa {

// Indented JSON, members in the stored order, ending without a newline.
std::string RecordToJson(const SaveData& record);

// Reads text in the form RecordToJson writes. Every member must be there with
// the type the game writes (whole numbers in 32 bits, texts, booleans, lists
// of entries) and no other member may appear; otherwise nullopt, and `error`
// names the member: "levels[2].isComplete: expected a boolean, got 1".
std::optional<SaveData> RecordFromJson(std::string_view text, std::string& error);

}  // namespace morvessa
