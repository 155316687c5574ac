#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "core/Enumerations.h"

namespace morvessa {

// One headless play of a level by the bot, on the virtual clock.
struct SimOptions {
    std::int32_t level = 1;
    std::uint32_t seed = 1;
    // "greedy": the best shot, perfectly aimed. "casual": the same choice
    // through a human hand (aim error and reaction time below).
    std::string bot = "greedy";
    float aimSigmaDeg = 1.5f;
    float reactionSeconds = 0.8f;
    // Hability levels given to the player before the level starts.
    std::map<HabilityType, std::int32_t> habilities;
    // Consumables put in the player's stock (their habilities obtained too).
    std::map<ConsumableType, std::int32_t> consumables;
    // Game seconds after which an undecided level counts as "unfinished".
    double maxGameSeconds = 600.0;
    // Empty: a fresh record that lives in memory only. Otherwise the
    // player's record is loaded from here and saved when the game saves.
    std::string dataDir;
    // A level template file to play instead of the catalog's entry (tests,
    // level design); the level id still comes from `level`.
    std::string templatePath;
    std::string assetDir;
    // The game's server: with the cloud service on in the data folder's
    // settings (morvessa account sign-in), the record is loaded from and
    // saved to the cloud as the game does. Needs a data folder.
    std::string serverUrl;
    // With a data folder, a level the record has not unlocked is refused
    // unless this is set (playing it would mark it complete out of order).
    bool allowLocked = false;
};

// What one play ended in.
struct SimResult {
    std::int32_t level = 0;
    std::uint32_t seed = 0;
    std::string result = "unfinished";  // "won" | "lost" | "unfinished"
    std::optional<std::string> reason;  // game-over reason key when lost
    std::int32_t hornsFired = 0;
    std::int32_t ballsBroken = 0;
    std::int64_t starScore = 0;
    double gameSeconds = 0.0;
    std::int64_t steps = 0;  // engine frames run
    std::int32_t turbosUsed = 0;
    std::int32_t consumablesUsed = 0;

    // {"level":N,"seed":S,"result":...,"reason":...,"horns_fired":H,
    //  "balls_broken":B,"star_score":X,"game_seconds":T,"steps":K,
    //  "turbos_used":U,"consumables_used":C}
    std::string ToJson() const;
};

// "AIM=1,BOUNCE=2": hability names as the game spells them, levels >= 0.
// Returns nullopt and fills `error` on a bad entry.
std::optional<std::map<HabilityType, std::int32_t>> ParseHabilityLevels(const std::string& text,
                                                                        std::string& error);

// "BOMB=2,AIM=1": consumable names as the game spells them, counts >= 0.
std::optional<std::map<ConsumableType, std::int32_t>> ParseConsumableCounts(const std::string& text,
                                                                            std::string& error);

// Plays the level and returns what happened. Throws std::runtime_error when
// the level cannot be played at all (unknown bot, level that does not load).
SimResult RunSimulation(const SimOptions& options);

// The `sim` command: checks the options before the engine starts (data
// folder, level and its template), runs the simulation and prints its JSON line to `out`.
// Returns the process exit code.
int RunSimCommand(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace morvessa
