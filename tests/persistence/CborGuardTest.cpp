/*
 * Checks the guard that scans the raw CBOR bytes of a save record before they are decoded. Check
 * gives no value for acceptable bytes and otherwise a reason, which SaveData::FromBytes hands on
 * as its own. The inputs run from the shared damaged records through hand-written items to each
 * cut of a real record, and the depth limit is tried from both sides.
 */
#include "persistence/CborGuard.h"

#include <gtest/gtest.h>

#include "persistence/DamagedRecords.h"
#include "persistence/SaveData.h"

namespace morvessa {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns the optional into text, so that a pass can be compared and printed in the same way as a
// refusal.
std::string Reason(const Bytes& bytes) { return CborGuard::Check(bytes).value_or("<passed>"); }

TEST(CborGuard, DamagedRecordsAreRefusedBeforeDecodingWithTheirReason) {
    for (const auto& damaged : testing::DamagedRecords()) {
        SCOPED_TRACE(damaged.name);
        std::optional<std::string> problem = CborGuard::Check(damaged.bytes);
        ASSERT_TRUE(problem.has_value());
        EXPECT_NE(problem->find(damaged.reason), std::string::npos) << *problem;

        std::string why;
        EXPECT_FALSE(SaveData::FromBytes(damaged.bytes, &why).has_value());
        // The same wording from FromBytes shows that the guard refused the bytes, not the decoder
        // after it.
        EXPECT_EQ(why, *problem);
    }
}

TEST(CborGuard, RealRecordsAndWellFormedItemsPass) {
    SaveData record;
    record.gold = 77;
    record.missions = {{"RED_X", 1, true}};
    record.visitGivenGifts = {1, 2, 3};
    const Bytes bytes = SaveData::ToBytes(record);
    EXPECT_EQ(CborGuard::Check(bytes), std::nullopt);
    ASSERT_TRUE(SaveData::FromBytes(bytes).has_value());
    EXPECT_EQ(SaveData::FromBytes(bytes)->gold, 77);

    // The guard judges form only, so items that are no save record pass too. Between them they use
    // definite and indefinite lengths, a tag and an empty key.
    const std::vector<Bytes> wellFormed = {
        {0x00},                                            // 0
        {0x3B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // the smallest negative integer
        {0xFB, 0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18},  // pi as a double
        {0x80},                                            // []
        {0x9F, 0x01, 0x82, 0x02, 0x03, 0xFF},              // [_ 1, [2, 3]]
        {0xBF, 0x61, 'a', 0x01, 0xFF},                     // {_ "a": 1}
        {0x7F, 0x61, 'a', 0x62, 'b', 'c', 0xFF},           // (_ "a", "bc")
        {0xC1, 0x1A, 0x51, 0x4B, 0x67, 0xB0},              // a tagged time
        {0xA1, 0x60, 0xF6},                                // {"": null}
    };
    for (std::size_t i = 0; i < std::size(wellFormed); ++i) EXPECT_EQ(Reason(wellFormed[i]), "<passed>") << "item " << i;
}

TEST(CborGuard, MalformedHeadsAreNamed) {
    struct Case {
        Bytes bytes;
        const char* reason;
    };
    // Byte positions count from 0. Declared sizes are held against the bytes left before any item
    // is read: 0xA2 opens 2 pairs, which need at least 4 bytes, so 3 are too few. Likewise 0x63
    // wants 3 characters and finds 2.
    const Case cases[] = {
        {{}, "is empty"},
        {{0xFF}, "stray end marker at byte 0"},
        {{0x82, 0x01, 0xFF}, "stray end marker at byte 2"},
        {{0x1C}, "reserved header 0x1c at byte 0"},
        {{0x81, 0x1F}, "malformed number at byte 1"},
        {{0xDF, 0x00}, "malformed tag at byte 0"},
        {{0x7F, 0x01, 0xFF}, "broken string piece at byte 1"},
        {{0x5F, 0x5F, 0xFF, 0xFF}, "broken string piece at byte 1"},
        {{0x19, 0x01}, "ends in the middle of an item"},
        {{0x9F, 0x01}, "ends in the middle of an item"},
        {{0x63, 'a', 'b'}, "declares a string of 3 bytes at byte 0 with only 2 left"},
        {{0xA2, 0x01, 0x02, 0x03}, "declares 2 pairs at byte 0 with only 3 bytes left"},
        {{0x00, 0x00}, "bytes after the record's end (1 of them)"},
        {testing::Repeated(0xC1, 1000, 0x00), "nests deeper than 64 levels"},
        {testing::Repeated(0x9F, 1000, 0xFF), "nests deeper than 64 levels"},
    };
    for (const Case& c : cases) EXPECT_NE(Reason(c.bytes).find(c.reason), std::string::npos) << Reason(c.bytes);
}

TEST(CborGuard, NestingIsBoundedAtTheLimitExactly) {
    const std::size_t limit = static_cast<std::size_t>(CborGuard::kMaxDepth);
    // Each 0x81 opens an array of one item, so this is a 0 inside exactly limit arrays; one more
    // array is refused below.
    EXPECT_EQ(CborGuard::Check(testing::Repeated(0x81, limit, 0x00)), std::nullopt);
    EXPECT_NE(CborGuard::Check(testing::Repeated(0x81, limit + 1, 0x00)), std::nullopt);
    // At the limit the decoder is safe to run: the bytes are merely no record.
    std::string why;
    EXPECT_FALSE(SaveData::FromBytes(testing::Repeated(0x81, limit, 0x00), &why).has_value());
    EXPECT_EQ(why, "holds no record object");
    // Smaller limits apply too.
    EXPECT_NE(CborGuard::Check(Bytes{0x81, 0x81, 0x00}, CborGuard::kMaxBytes, 1), std::nullopt);
    EXPECT_NE(CborGuard::Check(Bytes{0x00, 0x00}, 1), std::nullopt);
}

TEST(CborGuard, EveryCutOfARecordIsRefusedWithoutThrowing) {
    SaveData record;
    record.levels.assign(20, LevelSaveData{3, true, 1, false, 0});
    record.lastVisit = "2021-03-04T00:00:00";
    const Bytes whole = SaveData::ToBytes(record);
    // Starts at 1 because zero bytes are refused as empty, a reason not accepted here, and stops
    // before the full size because the whole record is valid.
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        std::string why;
        EXPECT_FALSE(SaveData::FromBytes(part, &why).has_value()) << cut;
        // Cut between items or inside a string that then does not fit.
        const bool cutShort = why.find("ends in the middle of an item") != std::string::npos ||
                              why.find(" left") != std::string::npos;
        // The word "left" ends the reason given when a declared length exceeds the bytes that
        // remain.
        EXPECT_TRUE(cutShort) << cut << ": " << why;
    }
}

}  // namespace
}  // namespace morvessa
