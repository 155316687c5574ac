/*
 * Checks a table of horn types against the expected answer, then a number cast to the enum.
 */
#include <gtest/gtest.h>

#include "core/HornTypeExtensions.h"

using namespace morvessa;

TEST(HornTypeExtensionsTest, OnlyHornsThatCarryAColorAreColored) {
    struct Case {
        HornType type;
        bool colored;
    };
    const Case cases[] = {
        {HornType::NORMAL, true},     {HornType::PHANTOM, true},  {HornType::RAINBOW, false},
        {HornType::BLACK, false},     {HornType::LIGHTNING, false}, {HornType::LASER, false},
        {HornType::DEBACLE, false},   {HornType::MULTIPLE, true}, {HornType::BOMB, true},
    };
    for (const Case& c : cases) EXPECT_EQ(HornTypeExtensions::IsColored(c.type), c.colored) << ToString(c.type);
    // A value outside the table must come out as not colored, so an unexpected number never asks
    // for a color.
    EXPECT_FALSE(HornTypeExtensions::IsColored(static_cast<HornType>(42)));
}
