/*
 * Checks conversion between date values, fixed-width text and Unix microseconds, plus arithmetic
 * on dates. Failed parsing is seen in two ways: Parse gives an empty result, while ParseOrUnset
 * gives the unset date.
 */
#include <gtest/gtest.h>

#include "util/DateTime.h"

using morvessa::DateTime;

TEST(DateTimeTest, UnsetDateRoundTripsThroughText) {
    DateTime unset;
    EXPECT_TRUE(unset.IsUnset());
    EXPECT_EQ(unset.ToString(), "0001-01-01T00:00:00");
    EXPECT_EQ(DateTime::Parse("0001-01-01T00:00:00"), unset);
    EXPECT_EQ(DateTime::Parse(""), unset);
}

TEST(DateTimeTest, ParsesAndFormatsThePattern) {
    auto d = DateTime::Parse("2021-03-04T17:05:09");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Year(), 2021);
    EXPECT_EQ(d->Month(), 3);
    EXPECT_EQ(d->Day(), 4);
    EXPECT_EQ(d->Hour(), 17);
    EXPECT_EQ(d->Minute(), 5);
    EXPECT_EQ(d->Second(), 9);
    EXPECT_EQ(d->ToString(), "2021-03-04T17:05:09");
    // Date keeps the day and zeroes the time.
    EXPECT_EQ(d->Date().ToString(), "2021-03-04T00:00:00");
}

TEST(DateTimeTest, RejectsMalformedText) {
    // In order: a day February lacks, a space instead of T, missing zero padding, hour 24, no date
    // at all, and a trailing zone letter.
    for (const char* bad : {"2021-02-30T00:00:00", "2021-03-04 17:05:09", "2021-3-4T17:05:09",
                            "2021-03-04T24:00:00", "garbage", "2021-03-04T17:05:09Z"}) {
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
        EXPECT_TRUE(DateTime::ParseOrUnset(bad).IsUnset()) << bad;
    }
}

TEST(DateTimeTest, UnixConversionAndArithmetic) {
    DateTime epoch = DateTime::FromUnixMicros(0);
    EXPECT_EQ(epoch.ToString(), "1970-01-01T00:00:00");
    EXPECT_EQ(epoch.ToUnixMicros(), 0);
    // In 1970, 59 days are 31 + 28, giving March 1; 3725 s are 1 h 2 min 5 s.
    DateTime later = epoch.AddSeconds(86400.0 * 59 + 3725);  // crosses the end of February
    EXPECT_EQ(later.ToString(), "1970-03-01T01:02:05");
    EXPECT_DOUBLE_EQ(later.SecondsSince(epoch), 86400.0 * 59 + 3725);
    EXPECT_EQ(DateTime::FromParts(2024, 2, 28).AddDays(1).ToString(), "2024-02-29T00:00:00");
    // Going back from the unset date stays there.
    EXPECT_TRUE(DateTime().AddSeconds(-10).IsUnset());
}
