#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace morvessa {

// Which eggs the player has opened. One model per run of the game's
// services, built from the saved record on first use and rebuilt by Reset
// (new or deleted game).
class EggModel {
public:
    EggModel() = delete;

    // What the game's services keep: the opened ids, none until first use.
    struct State {
        std::optional<std::vector<std::int32_t>> opened;
    };
    static State& state();

    static bool IsEggOpened(std::int32_t id);
    // Adds the id once; a repeated id is ignored.
    static void AddOpenedEgg(std::int32_t id);
    // The live list (what WriteEggs stores).
    static std::vector<std::int32_t>& GetOpenedEggs();
    // Rebuilds from SaveManager's current record (empty without one).
    static void Reset();

    // The egg icon's closing callback: pays the egg, marks it opened, then
    // WriteEggs, WriteInventory and Save. An egg already opened pays nothing
    // and returns false, so no egg can be opened twice.
    static bool OpenEgg(std::int32_t id);

    // Fills SaveManager's openedEggs and resetEggs hooks (where empty).
    static void InstallSaveHooks();

private:
    static std::vector<std::int32_t>& List();
};

}  // namespace morvessa
