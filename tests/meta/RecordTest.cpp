/*
 * Pins down how score and time records compare, print and replace each other. Both kinds share
 * IsBetter, GetRecord and a type that marks the kind, and PlayerRecords holds one of each and uses
 * that type to choose the slot to compare with or overwrite.
 */
#include <gtest/gtest.h>

#include "meta/PlayerRecords.h"
#include "meta/ScoreRecord.h"
#include "meta/TimeRecord.h"

namespace morvessa {
namespace {

// For times too the larger value wins: lasting 120 seconds beats 90.
TEST(Record, GreaterIsBetterAndTiesAreNot) {
    EXPECT_TRUE(TimeRecord(120).IsBetter(TimeRecord(90)));
    EXPECT_FALSE(TimeRecord(90).IsBetter(TimeRecord(120)));
    EXPECT_FALSE(TimeRecord(90).IsBetter(TimeRecord(90)));
    EXPECT_TRUE(ScoreRecord(1200).IsBetter(ScoreRecord(1199)));
    EXPECT_FALSE(ScoreRecord(500).IsBetter(ScoreRecord(500)));
    EXPECT_FALSE(ScoreRecord(-1).IsBetter(ScoreRecord(0)));
}

// The values would win if compared as bare numbers; the differing kinds alone make the answer
// false.
TEST(Record, ComparingDifferentKindsAnswersFalse) {
    EXPECT_FALSE(ScoreRecord(1000).IsBetter(TimeRecord(1)));
    EXPECT_FALSE(TimeRecord(1000).IsBetter(ScoreRecord(1)));
}

TEST(Record, TypeIsFixedByTheKind) {
    ScoreRecord score(3);
    // Assignment must copy the value while the type stays SCORE.
    score = ScoreRecord(9);
    EXPECT_EQ(score.type, RecordType::SCORE);
    EXPECT_EQ(score.score, 9);
    EXPECT_EQ(TimeRecord().type, RecordType::TIME);
}

TEST(Record, TextForms) {
    EXPECT_EQ(ScoreRecord(1200).GetRecord(), "1200");
    EXPECT_EQ(ScoreRecord(1200).ToString(), "ScoreRecord[score: 1200]");
    EXPECT_EQ(TimeRecord(95).GetRecord(), "01:35");
    // The hours part appears only when needed: 3725 = 1 x 3600 + 2 x 60 + 5, while 95 seconds
    // stays at minutes and seconds.
    EXPECT_EQ(TimeRecord(3725).GetRecord(), "01:02:05");
    EXPECT_EQ(TimeRecord(120).ToString(), "TimeRecord[time: 02:00]");
    EXPECT_EQ(PlayerRecords(ScoreRecord(10), TimeRecord(30)).ToString(),
              "ScoreRecord[score: 10]; TimeRecord[time: 00:30]");
}

TEST(PlayerRecords, SlotsByTypeAndNewRecordDetection) {
    PlayerRecords records(ScoreRecord(100), TimeRecord(60));
    EXPECT_EQ(records.GetRecord(RecordType::SCORE).GetRecord(), "100");
    EXPECT_EQ(records.GetRecord(RecordType::TIME).GetRecord(), "01:00");
    EXPECT_EQ(records.GetRecord(RecordType::LEVELS).type, RecordType::TIME);  // any other -> time

    EXPECT_TRUE(records.IsNewRecord(ScoreRecord(101)));
    EXPECT_FALSE(records.IsNewRecord(ScoreRecord(100)));
    EXPECT_FALSE(records.IsNewRecord(TimeRecord(60)));
    EXPECT_TRUE(records.IsNewRecord(TimeRecord(61)));

    // Update takes the slot from the record's own type, so neither call may touch the other value.
    records.Update(ScoreRecord(250));
    records.Update(TimeRecord(75));
    EXPECT_EQ(records.scoreRecord.score, 250);
    EXPECT_EQ(records.timeRecord.seconds, 75);
    EXPECT_EQ(records.scoreRecord.type, RecordType::SCORE);
}

}  // namespace
}  // namespace morvessa
