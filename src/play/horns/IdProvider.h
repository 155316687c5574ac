#pragma once

#include <cstdint>

namespace morvessa {

// Hands out horn ids: one counter for the whole process, from 0. Ids only
// tell horns apart in logs and effects; nothing stores them.
class IdProvider {
public:
    IdProvider() = delete;

    static inline std::int32_t counter = 0;

    // The current counter, then one more.
    static std::int32_t GetNewId();
};

}  // namespace morvessa
