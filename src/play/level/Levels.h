#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "play/level/LevelConfig.h"

namespace morvessa {

// The level catalog built into the game: every level id with its labels and
// template name. Three variants, one per user segment, differing only in the
// template of level 1. Built on first use, never changed afterwards.
class Levels {
public:
    Levels() = delete;

    // Id -> entry, iterated in insertion order (-2, -3, then 1..130).
    class Dictionary {
    public:
        const LevelConfig* Find(std::int32_t id) const;
        bool Contains(std::int32_t id) const { return Find(id) != nullptr; }
        // The entry of `id`; throws std::out_of_range for an id the catalog lacks.
        const LevelConfig& at(std::int32_t id) const;
        std::size_t size() const { return entries_.size(); }
        std::vector<LevelConfig>::const_iterator begin() const { return entries_.begin(); }
        std::vector<LevelConfig>::const_iterator end() const { return entries_.end(); }

    private:
        friend class Levels;
        void Add(LevelConfig config);
        std::vector<LevelConfig> entries_;
        std::unordered_map<std::int32_t, std::size_t> index_;
    };

    // The dictionary of the player's segment in the loaded saved record: "A",
    // "B", anything else -> C. Without a loaded record it logs an error and
    // answers segment C.
    static const Dictionary& level();
    static const Dictionary& ForSegment(std::string_view userSegment);

    static const Dictionary& levelA();
    static const Dictionary& levelB();
    static const Dictionary& levelC();

    // Story ids 1..110 in catalog order: the levels that unlock one after
    // another (the rest exist but are not reached from the map yet).
    static std::vector<std::int32_t> UnlockOrder();
    static constexpr std::int32_t kLastUnlockableLevel = 110;

private:
    static Dictionary Build(const char* firstLevelName);
};

}  // namespace morvessa
