// Files written by an earlier build of the game. Players keep these on their
// devices and in the cloud slot, so every later build must read them to the
// same values and write them back byte for byte (CBOR keys and cloud-text
// member order included). fixtures/MakeFullRecord.cc tells how they were made.

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "meta/InventoryModel.h"
#include "persistence/JsonHelper.h"
#include "persistence/SaveData.h"

namespace morvessa {
namespace {

// MORVESSA_TEST_DIR has to be a macro that expands to a string, so the path is fixed at compile
// time. The leading slash is added here; callers pass a bare file name such as
// savedGames-full.dat.
std::string FixturePath(const std::string& name) {
    return std::string(MORVESSA_TEST_DIR) + "/persistence/fixtures/" + name;
}

// Binary mode keeps line endings and zero bytes as stored, which the byte comparisons depend on.
// The check is EXPECT and not ASSERT because ASSERT can only be used in functions returning void;
// a missing file therefore fails the test but still yields an empty string to the caller.
std::string ReadText(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Goes through ReadText, so a missing file is reported there and gives an empty vector here. Each
// char is converted modulo 256, so a byte above 127 keeps its bit pattern even where char is
// signed.
std::vector<std::uint8_t> ReadBytes(const std::string& name) {
    const std::string text = ReadText(name);
    return {text.begin(), text.end()};
}

// One record in its two stored forms. Both files must hold the same values, since the round trip
// below compares each form with the other.
struct StoredFixture {
    const char* file;
    const char* cloudText;
};

// A pair added here gets the whole round trip; its values are checked only if a test of its own
// names them.
const StoredFixture kFixtures[] = {
    {"savedGames-2026-12.dat", "savedGames-2026-12.cloud.txt"},
    {"savedGames-full.dat", "savedGames-full.cloud.txt"},
};

TEST(StoredFormFixtures, OldFilesAndCloudTextsWriteBackUnchanged) {
    for (const StoredFixture& fixture : kFixtures) {
        // Adds the file name to failures inside the loop, which would otherwise look the same for
        // each fixture.
        SCOPED_TRACE(fixture.file);
        const std::vector<std::uint8_t> bytes = ReadBytes(fixture.file);
        const std::string cloud = ReadText(fixture.cloudText);
        // Empty input stops the test before any decoding. As with the other ASSERTs in this loop,
        // a failure leaves the whole test, so later fixtures are not tried.
        ASSERT_FALSE(bytes.empty());
        ASSERT_FALSE(cloud.empty());

        const std::optional<SaveData> fromFile = SaveData::FromBytes(bytes);
        ASSERT_TRUE(fromFile.has_value());
        // Stricter than comparing values: a renamed key, a new key order or another number width
        // fails here even if the record still loads correctly.
        EXPECT_EQ(SaveData::ToBytes(*fromFile), bytes);
        EXPECT_EQ(SaveData::Encode(*fromFile), cloud);
        // What a save writes, both made at once.
        const SaveData::StoredForms forms = SaveData::ToStoredForms(*fromFile);
        // The combined call has to agree with ToBytes and Encode called separately, or a save
        // would write something the checks above never saw.
        EXPECT_EQ(forms.fileBytes(), bytes);
        EXPECT_EQ(forms.cloudText, cloud);

        // The crossing: the record read from cloud text must produce the file's bytes. A member
        // kept in one form but lost in the other shows up here, though each form might still
        // round-trip by itself.
        const std::optional<SaveData> fromCloud = SaveData::TryDecode(cloud);
        ASSERT_TRUE(fromCloud.has_value());
        EXPECT_TRUE(fromCloud->SameAs(*fromFile));
        EXPECT_EQ(SaveData::ToBytes(*fromCloud), bytes);
        EXPECT_EQ(SaveData::Encode(*fromCloud), cloud);
    }
}

// What `morvessa save show` printed for the played record.
TEST(StoredFormFixtures, PlayedRecordShowsAsBefore) {
    const auto record = SaveData::FromBytes(ReadBytes("savedGames-2026-12.dat"));
    ASSERT_TRUE(record.has_value());
    // The cloud text is JSON in Base64. ordered_json keeps members in the order they were written;
    // plain nlohmann::json would sort them by key and hide a changed order.
    const auto shown = nlohmann::ordered_json::parse(JsonHelper::FromBase64(SaveData::Encode(*record)));
    EXPECT_EQ(shown.dump(2) + "\n", ReadText("savedGames-2026-12.show.json"));
}

// Three levels won from a new record, then saved by the game itself.
TEST(StoredFormFixtures, PlayedRecordLoadsToItsValues) {
    const auto record = SaveData::FromBytes(ReadBytes("savedGames-2026-12.dat"));
    ASSERT_TRUE(record.has_value());
    const SaveData& r = *record;
    const std::string unset = "0001-01-01T00:00:00";
    EXPECT_EQ(r.userSegment, "C");
    // Exact float equality is intended: the value is only stored and read back, never calculated,
    // so no rounding is allowed for.
    EXPECT_EQ(r.playedTime, 27.55055046081543f);
    EXPECT_FALSE(r.currentlyPlaying);
    EXPECT_TRUE(r.switchActive);
    EXPECT_EQ(r.gold, 0);
    EXPECT_EQ(r.lives, 5);
    for (const std::string* date : {&r.lifeCountdownStart, &r.lifeCountdownStartLocal,
                                    &r.infiniteLivesCountdownStart, &r.infiniteLivesCountdownStartLocal,
                                    &r.lastRouletteSpin, &r.lastRating})
        EXPECT_EQ(*date, unset);

    const std::vector<std::string> shopOrder = {
        "AIM",       "BOUNCE", "VELOCITY", "GHOST_HORN", "RAINBOW_HORN",  "BLACK_HORN", "MULTIPLE_HORN", "BOMB_HORN",
        "LIGHTNING", "LASER",  "DEBACLE",  "BOMB",       "AIM_EXTRA", "STOP_TIME",  "RAINBOW_EXTRA"};
    // Must be an ASSERT, because the loop below indexes the record by position in shopOrder.
    // Position counts: the same entries in another order fail.
    ASSERT_EQ(r.habilities.size(), shopOrder.size());
    for (std::size_t i = 0; i < shopOrder.size(); ++i)
        EXPECT_EQ(r.habilities[i], (HabilitySaveData{shopOrder[i], 0}));

    ASSERT_EQ(r.levels.size(), 110u);
    for (const LevelSaveData& level : r.levels) {
        // Winning a level opens the next one. Level 3 is expected as {3, true, 1, true, 1}, level
        // 4 as {4, true, 1, false, 0}, and level 5 onwards as closed, with zeros.
        const bool won = level.id <= 3;
        const bool open = level.id <= 4;
        EXPECT_EQ(level, (LevelSaveData{level.id, open, open ? 1 : 0, won, won ? 1 : 0})) << level.id;
    }
    // The loop takes its expected id from the level itself, so the numbering is pinned here: 110
    // entries, the last with id 110.
    EXPECT_EQ(r.levels.back().id, 110);
    // Level 4 is open but not won, so the last level is the furthest open one, not the last won.
    EXPECT_EQ(r.GetLastLevel(), 4);

    EXPECT_EQ(r.missions, (std::vector<MissionSaveData>{{"BLUE_X", 0, false}, {"MISS_0", 1, false}, {"RED_X", 0, false}}));
    EXPECT_EQ(r.missionDate, "2024-01-01T00:00:00");
    EXPECT_EQ(r.records, RecordData{});
    EXPECT_EQ(*r.analytics, AnalyticsData{});
    EXPECT_EQ(r.visitDays, 0);
    // A visit that never happened is an empty string here, unlike the dates above, which hold the
    // year 1 value. The two must not be merged, as the stored bytes would change.
    EXPECT_EQ(r.lastVisit, "");
    EXPECT_TRUE(r.visitGivenGifts.empty());
    EXPECT_TRUE(r.openedEggs.empty());
}

TEST(StoredFormFixtures, FullRecordLoadsToItsValues) {
    const auto record = SaveData::FromBytes(ReadBytes("savedGames-full.dat"));
    ASSERT_TRUE(record.has_value());
    const SaveData& r = *record;
    EXPECT_EQ(r.userSegment, "B");
    EXPECT_EQ(r.playedTime, 812.9f);
    EXPECT_TRUE(r.currentlyPlaying);
    EXPECT_TRUE(r.switchActive);
    EXPECT_TRUE(r.beginnersPackBought);
    EXPECT_EQ(r.numPurchases, 3);
    EXPECT_EQ(r.gold, 1234);
    EXPECT_EQ(r.diamonds, 56);
    EXPECT_EQ(r.lives, 2);
    EXPECT_EQ(r.lifeCountdownStart, "2021-03-04T17:05:09");
    EXPECT_EQ(r.lifeCountdownStartLocal, "2021-03-04T18:05:09");
    EXPECT_EQ(r.infiniteLivesCountdownStart, "2021-03-05T10:00:00");
    EXPECT_EQ(r.infiniteLivesCountdownStartLocal, "2021-03-05T11:00:00");
    EXPECT_EQ(r.infiniteLivesInterval, 3600);
    EXPECT_EQ(r.lastRouletteSpin, "2021-03-01T09:00:00");
    EXPECT_TRUE(r.hasRated);
    EXPECT_EQ(r.numRatings, 4);
    EXPECT_EQ(r.lastRating, "2021-02-01T09:00:00");
    // Four different numbers, so two consumables swapped while reading cannot pass.
    EXPECT_EQ(r.consumableBomb, 1);
    EXPECT_EQ(r.consumableAim, 2);
    EXPECT_EQ(r.consumableTimeStop, 3);
    EXPECT_EQ(r.consumableRainbow, 4);
    EXPECT_EQ(r.habilities, (std::vector<HabilitySaveData>{{"AIM", 2}, {"BOUNCE", 1}, {"LASER", 3}}));
    EXPECT_EQ(r.levels, (std::vector<LevelSaveData>{{1, true, 1, true, 1}, {2, true, 1, false, 0}, {3, false, 0, false, 0}}));
    EXPECT_EQ(r.missions, (std::vector<MissionSaveData>{{"RED_X", 1, true}, {"MISS_0", 2, false}}));
    EXPECT_EQ(r.missionDate, "2021-03-04T00:00:00");
    // The braces take the members in declaration order, the reverse of the arguments of
    // SetRecords: SetRecords(1200, 95) gives this same value.
    EXPECT_EQ(r.records, (RecordData{95, 1200}));
    EXPECT_EQ(*r.analytics, (AnalyticsData{1, 2, 3, 4, 5, true}));
    EXPECT_EQ(r.visitDays, 7);
    EXPECT_EQ(r.lastVisit, "2021-03-04T00:00:00");
    EXPECT_EQ(r.visitGivenGifts, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(r.openedEggs, (std::vector<std::int32_t>{10, 20}));
}

// Each member on its own: a comparison that skipped one would let a changed
// record pass for the saved one (and the save would be skipped).
TEST(StoredFormFixtures, SameAsNoticesEveryMember) {
    const auto loaded = SaveData::FromBytes(ReadBytes("savedGames-full.dat"));
    ASSERT_TRUE(loaded.has_value());
    const SaveData& base = *loaded;
    // Each change must really alter the value in the full fixture: the flags set to false are true
    // there, and levels[2].cp goes from 0 to 1. A new member of SaveData needs its own entry,
    // since nothing here notices that one is absent.
    const std::vector<std::pair<const char*, std::function<void(SaveData&)>>> changes = {
        {"userSegment", [](SaveData& r) { r.userSegment = "A"; }},
        {"playedTime", [](SaveData& r) { r.playedTime += 1.f; }},
        {"currentlyPlaying", [](SaveData& r) { r.currentlyPlaying = false; }},
        {"switchActive", [](SaveData& r) { r.switchActive = false; }},
        {"beginnersPackBought", [](SaveData& r) { r.beginnersPackBought = false; }},
        {"numPurchases", [](SaveData& r) { ++r.numPurchases; }},
        {"gold", [](SaveData& r) { ++r.gold; }},
        {"diamonds", [](SaveData& r) { ++r.diamonds; }},
        {"lives", [](SaveData& r) { ++r.lives; }},
        {"lifeCountdownStart", [](SaveData& r) { r.lifeCountdownStart = ""; }},
        {"lifeCountdownStartLocal", [](SaveData& r) { r.lifeCountdownStartLocal = ""; }},
        {"infiniteLivesCountdownStart", [](SaveData& r) { r.infiniteLivesCountdownStart = ""; }},
        {"infiniteLivesCountdownStartLocal", [](SaveData& r) { r.infiniteLivesCountdownStartLocal = ""; }},
        {"infiniteLivesInterval", [](SaveData& r) { ++r.infiniteLivesInterval; }},
        {"lastRouletteSpin", [](SaveData& r) { r.lastRouletteSpin = ""; }},
        {"hasRated", [](SaveData& r) { r.hasRated = false; }},
        {"numRatings", [](SaveData& r) { ++r.numRatings; }},
        {"lastRating", [](SaveData& r) { r.lastRating = ""; }},
        {"consumableBomb", [](SaveData& r) { ++r.consumableBomb; }},
        {"consumableAim", [](SaveData& r) { ++r.consumableAim; }},
        {"consumableTimeStop", [](SaveData& r) { ++r.consumableTimeStop; }},
        {"consumableRainbow", [](SaveData& r) { ++r.consumableRainbow; }},
        {"habilities", [](SaveData& r) { ++r.habilities[1].level; }},
        {"levels", [](SaveData& r) { r.levels[2].cp = 1; }},
        {"missions", [](SaveData& r) { r.missions[0].rewarded = false; }},
        {"missionDate", [](SaveData& r) { r.missionDate = ""; }},
        {"records", [](SaveData& r) { ++r.records.scoreRecord; }},
        {"analytics", [](SaveData& r) {
             // Copying a shared_ptr leaves both records pointing at one object, so writing through
             // it could change base as well and leave nothing to notice. The clone comes first for
             // that reason.
             r.analytics = std::make_shared<AnalyticsData>(*r.analytics);
             r.analytics->firstWalkaroundDone = false;
         }},
        {"visitDays", [](SaveData& r) { ++r.visitDays; }},
        {"lastVisit", [](SaveData& r) { r.lastVisit = ""; }},
        {"visitGivenGifts", [](SaveData& r) { r.visitGivenGifts.pop_back(); }},
        {"openedEggs", [](SaveData& r) { r.openedEggs.push_back(30); }},
    };
    // The control case: without it, a SameAs that always answered false would pass the whole loop.
    EXPECT_TRUE(SaveData(base).SameAs(base));
    for (const auto& [member, change] : changes) {
        // A fresh copy each round keeps the changes from adding up, so a failure points at exactly
        // one member.
        SaveData changed = base;
        change(changed);
        EXPECT_FALSE(changed.SameAs(base)) << member;
        // Asked both ways because lists differ in length: visitGivenGifts has two entries against
        // three, and a comparison running only over the shorter side would miss that in one
        // direction.
        EXPECT_FALSE(base.SameAs(changed)) << member;
    }
    // Analytics are compared by value: a copy that counts the same is the same.
    SaveData copied = base;
    copied.analytics = std::make_shared<AnalyticsData>(*base.analytics);
    EXPECT_TRUE(copied.SameAs(base));
}

// The inventory holds most of the record while the game runs; what it is
// built from must be what it writes back.
TEST(StoredFormFixtures, FullRecordGoesThroughTheInventoryUnchanged) {
    const auto loaded = SaveData::FromBytes(ReadBytes("savedGames-full.dat"));
    ASSERT_TRUE(loaded.has_value());
    const SaveData& full = *loaded;
    const InventoryModel model = InventoryModel::BuildFrom(full);

    // Only what the inventory does not keep comes from the loaded record.
    SaveData out;
    // A member missing both from this list and from what the inventory writes keeps its default in
    // out, and the comparison at the end fails if the fixture holds another value.
    out.userSegment = full.userSegment;
    out.playedTime = full.playedTime;
    out.levels = full.levels;
    out.missions = full.missions;
    out.missionDate = full.missionDate;
    out.visitDays = full.visitDays;
    out.lastVisit = full.lastVisit;
    out.visitGivenGifts = full.visitGivenGifts;
    out.openedEggs = full.openedEggs;
    model.WriteTo(out);
    model.WriteRecordsTo(out);

    // Comparing the pointers themselves compares addresses, so an equal copy would fail.
    EXPECT_EQ(out.analytics, full.analytics);  // shared, not copied
    // The inventory offers every hability; the stored ones lead, in their order.
    ASSERT_GE(out.habilities.size(), full.habilities.size());
    for (std::size_t i = 0; i < full.habilities.size(); ++i) EXPECT_EQ(out.habilities[i], full.habilities[i]);
    // Cut back to the three stored entries, since the extra ones would make both comparisons below
    // fail.
    out.habilities.resize(full.habilities.size());
    EXPECT_TRUE(out.SameAs(full));
    EXPECT_EQ(SaveData::ToBytes(out), ReadBytes("savedGames-full.dat"));
}

}  // namespace
}  // namespace morvessa
