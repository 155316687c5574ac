/*
 * Checks the save record and its two stored forms: CBOR bytes for the file, and Base64 around
 * compact JSON for the cloud. Round trips send a filled record through ToBytes and FromBytes or
 * through Encode and Decode and compare the members. Other tests feed older, wrongly typed or
 * damaged input, to separate what falls back to defaults from what is refused whole. The rest
 * covers the record's accessors, CloudData, and the Base64 and list functions of JsonHelper.
 */
#include "persistence/SaveData.h"

#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "persistence/CloudData.h"
#include "persistence/JsonHelper.h"

namespace morvessa {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Every member away from its default, so a member the stored forms drop or
// confuse shows up as a difference.
SaveData FullRecord() {
    SaveData r;
    r.userSegment = "B";
    // This value has no exact float form, so the later exact comparison notices any rounding on
    // the way.
    r.playedTime = 812.9f;
    r.currentlyPlaying = true;
    r.switchActive = true;
    r.beginnersPackBought = true;
    r.numPurchases = 3;
    r.gold = 1234;
    r.diamonds = 56;
    r.lives = 2;
    r.lifeCountdownStart = "2021-03-04T17:05:09";
    r.lifeCountdownStartLocal = "2021-03-04T18:05:09";
    r.infiniteLivesCountdownStart = "2021-03-05T10:00:00";
    r.infiniteLivesCountdownStartLocal = "2021-03-05T11:00:00";
    r.infiniteLivesInterval = 3600;
    r.lastRouletteSpin = "2021-03-01T09:00:00";
    r.hasRated = true;
    r.numRatings = 4;
    r.lastRating = "2021-02-01T09:00:00";
    r.consumableBomb = 1;
    r.consumableAim = 2;
    r.consumableTimeStop = 3;
    r.consumableRainbow = 4;
    r.habilities = {{"AIM", 2}, {"BOUNCE", 1}};
    // The two levels differ in completion, so swapped entries or mixed-up pairs show.
    r.levels = {LevelSaveData{1, true, 1, true, 1}, LevelSaveData{2, true, 1, false, 0}};
    r.missions = {{"RED_X", 1, true}, {"MISS_0", 0, false}};
    r.missionDate = "2021-03-04T00:00:00";
    r.records = RecordData{95, 1200};
    *r.analytics = AnalyticsData{1, 2, 3, 4, 5, true};
    r.visitDays = 7;
    r.lastVisit = "2021-03-04T00:00:00";
    r.visitGivenGifts = {1, 2, 3};
    r.openedEggs = {10, 20};
    return r;
}

// Undoes only the Base64 layer, so that tests can look at the JSON text itself.
std::string CloudJson(const SaveData& r) {
    return JsonHelper::FromBase64(SaveData::Encode(r));
}

TEST(SaveData, NewRecordHasTheDefaults) {
    SaveData r;
    EXPECT_EQ(r.lives, 5);
    EXPECT_EQ(r.gold, 0);
    EXPECT_EQ(r.diamonds, 0);
    for (auto [type, count] : r.GetConsumables()) EXPECT_EQ(count, 0) << ToString(type);
    EXPECT_TRUE(r.habilities.empty() && r.levels.empty() && r.missions.empty());
    EXPECT_TRUE(r.visitGivenGifts.empty() && r.openedEggs.empty());
    for (const std::string* date : {&r.lifeCountdownStart, &r.lifeCountdownStartLocal,
                                    &r.infiniteLivesCountdownStart, &r.infiniteLivesCountdownStartLocal,
                                    &r.lastRouletteSpin, &r.lastRating, &r.missionDate, &r.lastVisit})
        EXPECT_EQ(*date, "");
    // The segment is drawn when the record is made, so only membership in the set can be checked.
    EXPECT_TRUE(r.userSegment == "A" || r.userSegment == "B" || r.userSegment == "C");
    ASSERT_NE(r.analytics, nullptr);
    EXPECT_EQ(*r.analytics, AnalyticsData{});
    // An empty date string reads as an unset DateTime, not as an error.
    EXPECT_TRUE(r.GetLastVisit().IsUnset());
}

TEST(SaveData, SegmentsAreAllDrawn) {
    std::set<std::string> seen;
    // Were the draw even, a letter would be missing after 200 tries with a chance of about 3 x
    // (2/3)^200, so a failure here means a letter is not drawn.
    for (int i = 0; i < 200; ++i) seen.insert(SaveData::CreateSegment());
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));
}

TEST(SaveData, CloudTextIsCompactJsonInDeclaredOrder) {
    std::string text = CloudJson(FullRecord());
    // No value in FullRecord contains a space, so any whitespace found would come from the
    // formatting.
    EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos) << text;
    // ordered_json keeps the order of the text; plain json sorts its keys and would hide a wrong
    // order.
    ordered_json o = ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto& [key, value] : o.items()) keys.push_back(key);
    const std::vector<std::string> expected = {
        "userSegment", "playedTime", "currentlyPlaying", "switchActive", "beginnersPackBought",
        "numPurchases", "gold", "diamonds", "lives", "lifeCountdownStart", "lifeCountdownStartLocal",
        "infiniteLivesCountdownStart", "infiniteLivesCountdownStartLocal", "infiniteLivesInterval",
        "lastRouletteSpin", "hasRated", "numRatings", "lastRating", "consumableBomb", "consumableAim",
        "consumableTimeStop", "consumableRainbow", "habilities", "levels", "missions", "missionDate",
        "records", "analytics", "visitDays", "lastVisit", "visitGivenGifts", "openedEggs"};
    EXPECT_EQ(keys, expected);
    // Availability and completion are each written twice, as a flag and as a number, here true
    // with 1 and false with 0.
    EXPECT_EQ(o["levels"][1].dump(), R"({"id":2,"isAvailable":true,"av":1,"isComplete":false,"cp":0})");
    EXPECT_EQ(o["records"].dump(), R"({"timeRecord":95,"scoreRecord":1200})");
    EXPECT_EQ(o["habilities"][0].dump(), R"({"id":"AIM","level":2})");
    EXPECT_EQ(o["missions"][0].dump(), R"({"id":"RED_X","accomplishedTimes":1,"rewarded":true})");
    EXPECT_EQ(o["analytics"].dump(),
              R"({"gameOverCount":1,"continueCount":2,"consumableItemCount":3,"purchaseCount":4,)"
              R"("rouletteCount":5,"firstWalkaroundDone":true})");
    EXPECT_EQ(o["openedEggs"].dump(), "[10,20]");
}

TEST(SaveData, BothStoredFormsGiveBackEveryMember) {
    const SaveData original = FullRecord();
    SaveData viaCloud = SaveData::Decode(SaveData::Encode(original));
    auto viaFile = SaveData::FromBytes(SaveData::ToBytes(original));
    ASSERT_TRUE(viaFile.has_value());
    for (const SaveData* back : {&viaCloud, &*viaFile}) {
        EXPECT_TRUE(back->SameAs(original));
        EXPECT_EQ(back->playedTime, 812.9f);  // exact float, not a rounded cousin
        EXPECT_EQ(back->levels, original.levels);
        EXPECT_EQ(*back->analytics, *original.analytics);
        EXPECT_NE(back->analytics, original.analytics);  // a new object, not shared
    }
    // The comparison itself notices a single changed member.
    SaveData changed = original;
    // Copying the record copies only the shared pointer. Without a new object the change below
    // would reach original too, and the two would still compare equal.
    changed.analytics = std::make_shared<AnalyticsData>(*original.analytics);
    changed.analytics->rouletteCount = 6;
    EXPECT_FALSE(changed.SameAs(original));
}

TEST(SaveData, EmptyCloudTextIsANewRecordAndGarbageIsRefused) {
    // Empty text means that nothing was saved yet, so it gives a new record, while unreadable text
    // gives none.
    SaveData fresh = SaveData::Decode("");
    EXPECT_EQ(fresh.lives, 5);
    EXPECT_TRUE(fresh.levels.empty());
    // Each text fails at a different point: characters outside the Base64 alphabet, a length that
    // is no multiple of 4, valid JSON that is an array, and an object cut off after its key.
    const std::vector<std::string> bads = {"not base64!", "AAA", JsonHelper::ToBase64("[1,2]"),
                                           JsonHelper::ToBase64("{\"gold\":")};
    for (const std::string& bad : bads) {
        EXPECT_FALSE(SaveData::TryDecode(bad).has_value()) << bad;
    }
}

// A file written before several members existed: they read as the defaults.
TEST(SaveData, FileOfAnOlderVersionLoadsWithDefaults) {
    // The levels carry only id, av and cp, and records lacks timeRecord, so missing members are
    // tried inside nested objects as well.
    json old = {{"playedTime", 50.5},
                {"gold", 77},
                {"lives", 3},
                {"levels", json::array({{{"id", 1}, {"av", 1}, {"cp", 1}}, {{"id", 2}, {"av", 1}}})},
                {"records", {{"scoreRecord", 10}}}};
    auto r = SaveData::FromBytes(json::to_cbor(old));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->gold, 77);
    EXPECT_EQ(r->lives, 3);
    EXPECT_EQ(r->playedTime, 50.5f);
    EXPECT_TRUE(r->openedEggs.empty());
    EXPECT_TRUE(r->visitGivenGifts.empty());
    EXPECT_EQ(r->lastVisit, "");
    EXPECT_EQ(r->lastRating, "");
    // A missing segment is drawn as for a new record, not left empty.
    EXPECT_TRUE(r->userSegment == "A" || r->userSegment == "B" || r->userSegment == "C");
    ASSERT_NE(r->analytics, nullptr);
    EXPECT_EQ(*r->analytics, AnalyticsData{});
    EXPECT_EQ(r->records, (RecordData{0, 10}));
    // Entries of the older form carried only av/cp.
    ASSERT_EQ(r->levels.size(), 2u);
    EXPECT_TRUE(r->levels[0].IsAvailable() && r->levels[0].IsComplete());
    EXPECT_TRUE(r->levels[1].IsAvailable() && !r->levels[1].IsComplete());
    // Level 2 is available but not complete, which is enough to count as the last level.
    EXPECT_EQ(r->GetLastLevel(), 2);
}

TEST(SaveData, WrongTypedMembersKeepTheirDefaults) {
    // Numbers out of range count as wrong too: 5000000000 is beyond the 32-bit maximum of
    // 2147483647, and 1e20 is far beyond it. Neither is clamped or wrapped; the default stays.
    json bad = {{"gold", "lots"},
                {"diamonds", 9},
                {"lives", 1e20},
                {"numPurchases", 5000000000LL},
                {"hasRated", 1},
                {"playedTime", "long"},
                {"levels", 5},
                {"habilities", json::array({7, {{"id", "AIM"}, {"level", "x"}}, {{"id", "BOUNCE"}, {"level", 2}}})},
                {"openedEggs", json::array({1, "two"})},
                {"analytics", "none"},
                {"records", {{"timeRecord", true}, {"scoreRecord", 40}}}};
    auto r = SaveData::FromBytes(json::to_cbor(bad));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->gold, 0);
    EXPECT_EQ(r->diamonds, 9);
    // The default of lives is 5, so this also shows that a bad value is not simply read as 0.
    EXPECT_EQ(r->lives, 5);
    EXPECT_EQ(r->numPurchases, 0);
    EXPECT_FALSE(r->hasRated);
    EXPECT_EQ(r->playedTime, 0.0f);
    EXPECT_TRUE(r->levels.empty());
    ASSERT_EQ(r->habilities.size(), 2u);  // the non-object entry is skipped
    // An entry that is an object is kept even when one member is bad; only that member falls back,
    // here level to 0.
    EXPECT_EQ(r->habilities[0], (HabilitySaveData{"AIM", 0}));
    EXPECT_EQ(r->habilities[1], (HabilitySaveData{"BOUNCE", 2}));
    // Lists of plain numbers are stricter than lists of objects: one bad element drops the whole
    // list, including the valid 1.
    EXPECT_TRUE(r->openedEggs.empty());
    // The wrong type leaves the default object in place, so readers may still follow the pointer.
    ASSERT_NE(r->analytics, nullptr);
    EXPECT_EQ(r->records, (RecordData{0, 40}));
}

TEST(SaveData, BytesThatAreNoRecordAreRefused) {
    std::vector<std::uint8_t> full = SaveData::ToBytes(FullRecord());
    // The third and fourth cases are valid CBOR whose outer item is no object; the last two are a
    // real record cut in half and one byte short.
    std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {0xFF, 0x00, 0x13},
        json::to_cbor(json::array({1, 2})),
        json::to_cbor(json("text")),
        std::vector<std::uint8_t>(full.begin(), full.begin() + full.size() / 2),
        std::vector<std::uint8_t>(full.begin(), full.end() - 1),
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(SaveData::FromBytes(cases[i]).has_value()) << "case " << i;
}

TEST(SaveData, LastLevelWalksFromTheEnd) {
    SaveData r;
    // With no levels at all the answer is 1, the first level.
    EXPECT_EQ(r.GetLastLevel(), 1);
    // Walking back from the end, 14 and 13 are skipped as unavailable and 12 is the first match.
    // The id is returned, not the position in the list.
    r.levels = {LevelSaveData{11, true, 1, true, 1}, LevelSaveData{12, false, 1, false, 0},
                LevelSaveData{13, false, 0, false, 0}, LevelSaveData{14, false, 0, false, 0}};
    EXPECT_EQ(r.GetLastLevel(), 12);  // available through av alone
    // No entry is available, so the result falls back to 1 and not to the id 3.
    r.levels = {LevelSaveData{3, false, 0, false, 0}};
    EXPECT_EQ(r.GetLastLevel(), 1);
}

TEST(SaveData, LevelsKeepBothMembersOfEachPair) {
    SaveData r;
    // One flag fills both members of a pair: available true becomes true and 1, complete false
    // becomes false and 0.
    r.SetLevels({{3, true, false}, {4, false, false}});
    EXPECT_EQ(r.levels[0], (LevelSaveData{3, true, 1, false, 0}));
    EXPECT_EQ(r.levels[1], (LevelSaveData{4, false, 0, false, 0}));
    EXPECT_EQ(r.GetLevels(), (std::vector<LevelData>{{3, true, false}, {4, false, false}}));
    // Either member of a pair is enough to set it, so cp alone means complete. It does not make
    // the level available.
    LevelSaveData onlyCp{5, false, 0, false, 1};
    EXPECT_TRUE(onlyCp.IsComplete());
    EXPECT_FALSE(onlyCp.IsAvailable());
}

// SetHabilities accepts any list whose elements have these two members, so the test needs no real
// hability.
struct FakeHability {
    HabilityType type;
    std::int32_t level;
};
// Plays the same part for SetMissions, which reads these three members.
struct FakeMission {
    MissionType type;
    std::int32_t accomplishedTimes;
    bool hasBeenRewarded;
};

TEST(SaveData, HabilitiesAndMissionsGoByMemberName) {
    SaveData r;
    r.SetHabilities(std::vector<FakeHability>{{HabilityType::GHOST_HORN, 1}, {HabilityType::AIM, 3}});
    // The name of the enum member is stored, GHOST_HORN, and not the id GHOST that TalvenHability
    // carries.
    EXPECT_EQ(r.habilities, (std::vector<HabilitySaveData>{{"GHOST_HORN", 1}, {"AIM", 3}}));
    // An unknown name between two known ones must be skipped without shifting or dropping its
    // neighbours.
    r.habilities.insert(r.habilities.begin() + 1, HabilitySaveData{"FLYING_HORN", 2});
    auto back = r.GetHabilities();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].type, HabilityType::GHOST_HORN);
    EXPECT_EQ(back[1].type, HabilityType::AIM);
    EXPECT_EQ(back[1].level, 3);

    r.SetMissions(std::vector<FakeMission>{{MissionType::PINK_X, 1, true}},
                  DateTime::FromParts(2021, 3, 4, 17, 5, 9));
    // Only the day is kept: 17:05:09 is cut to midnight.
    EXPECT_EQ(r.missionDate, "2021-03-04T00:00:00");
    EXPECT_EQ(r.missions, (std::vector<MissionSaveData>{{"PINK_X", 1, true}}));
    r.missions.push_back({"NOT_A_MISSION", 0, false});
    auto missions = r.GetMissions();
    ASSERT_EQ(missions.size(), 1u);
    EXPECT_EQ(missions[0].type, MissionType::PINK_X);
    EXPECT_TRUE(missions[0].rewarded);
}

TEST(SaveData, RecordsConsumablesAndText) {
    SaveData r;
    // The score comes first in the call, but RecordData holds the time first, hence 95 before 1200
    // below.
    r.SetRecords(1200, 95);
    EXPECT_EQ(r.records, (RecordData{95, 1200}));
    // Without a score, 0 is stored; the earlier 1200 is overwritten, not kept.
    r.SetRecords(std::nullopt, 30);
    EXPECT_EQ(r.records, (RecordData{30, 0}));

    // The four counts differ and stand in another order than the members, so a mixed-up assignment
    // would show.
    r.SetConsumables({{ConsumableType::STOP_TIME, 1}, {ConsumableType::BOMB, 2},
                      {ConsumableType::RAINBOW, 3}, {ConsumableType::AIM, 4}});
    EXPECT_EQ(r.consumableTimeStop, 1);
    EXPECT_EQ(r.consumableBomb, 2);
    EXPECT_EQ(r.consumableRainbow, 3);
    EXPECT_EQ(r.consumableAim, 4);
    EXPECT_EQ(r.GetConsumables().at(ConsumableType::RAINBOW), 3);

    r.gold = 7;
    r.lifeCountdownStart = "2021-03-04T17:05:09";
    EXPECT_EQ(r.ToString(),
              "SaveData[gold: 7, diamonds: 0, lives: 5, lifeCountdownStart: 2021-03-04T17:05:09, "
              "infiniteLivesCountdownEnd: ]");
    EXPECT_EQ(r.GetLifeCountdownStart(), DateTime::FromParts(2021, 3, 4, 17, 5, 9));
}

TEST(CloudData, PlayedTimeIsCutToWholeSeconds) {
    CloudData c = CloudData::FromPlayedTime(812.9f, "abc");
    // The fraction is cut off, not rounded: 812.9 becomes 812, which is 13 x 60 + 32 and prints as
    // 00:13:32.
    EXPECT_EQ(c.playedTime.count(), 812);
    EXPECT_TRUE(c.HasData());
    EXPECT_EQ(c.ToString(), "CloudData(playedTime: 00:13:32, data: abc)");
    EXPECT_FALSE(CloudData().HasData());
    // Negative time is raised to 0.
    EXPECT_EQ(CloudData::FromPlayedTime(-3.0f, "").playedTime.count(), 0);
}

TEST(JsonHelper, Base64FollowsRfc4648) {
    // Inputs of 1, 2 and 3 bytes end in two, one and no padding signs. The last entry is ñ, whose
    // two UTF-8 bytes lie above 0x7F.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xC3\xB1", "w7E="},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(JsonHelper::ToBase64(plain), encoded);
        EXPECT_EQ(JsonHelper::FromBase64(encoded), plain);
    }
    // In turn: too short, data after the padding, too much padding, a line break, a sign from the
    // URL alphabet, and padding at the front. Decoding is strict, so none of it is ignored.
    for (std::string_view bad : {"Zg=", "Zg==Zg==", "Z===", "Zm9v\n", "Zm-v", "=Zm9"})
        EXPECT_FALSE(JsonHelper::TryFromBase64(bad).has_value()) << bad;
}

// A minimal element type with its own JSON conversions, for trying the list functions.
struct Item {
    int n = 0;
    bool operator==(const Item&) const = default;
};
// The JSON library finds both functions through the namespace of Item, so they must stay beside
// it. Writing uses ordered_json and reading uses json, which are different types.
void to_json(ordered_json& j, const Item& i) { j = ordered_json{{"n", i.n}}; }
// at() throws when "n" is missing, which the list test below relies on.
void from_json(const json& j, Item& i) { i.n = j.at("n").get<int>(); }

TEST(JsonHelper, ItemsWrapper) {
    std::vector<Item> items = {{1}, {2}};
    EXPECT_EQ(JsonHelper::ToJson(items), R"({"Items":[{"n":1},{"n":2}]})");
    EXPECT_EQ(JsonHelper::FromJson<Item>(JsonHelper::ToJson(items)), items);
    // The element has "m" instead of "n", so its conversion throws; the caller gets an empty list
    // and no exception.
    EXPECT_TRUE(JsonHelper::FromJson<Item>("{\"Items\":[{\"m\":1}]}").empty());
    EXPECT_EQ(JsonHelper::FromBase64(JsonHelper::ToJsonBase64(items)), JsonHelper::ToJson(items));
}

}  // namespace
}  // namespace morvessa
