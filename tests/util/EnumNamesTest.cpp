#include "util/EnumNames.h"

#include <cctype>
#include <set>
#include <span>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/data/FieldList.h"
#include "core/Enumerations.h"
#include "play/level/ExitOverrider.h"
#include "ui/RouletteController.h"
#include "meta/StoreService.h"
#include "play/powers/HabilityObtainer.h"

namespace morvessa {
namespace {

// Tables are usable at compile time (level templates are checked with them).
static_assert(ParseEnum<BallColor>("RED") == BallColor::RED);
static_assert(!ParseEnum<BallColor>("red").has_value());
static_assert(EnumMembers<TurboType>().size() == 3);

// One enumeration: the parser callers use and the member list they iterate.
template <class E>
struct Case {
    const char* enumName;
    std::optional<E> (*parse)(std::string_view);
    std::span<const E> members;
};

template <class E>
constexpr auto kMembersOf = EnumMembers<E>();

// Enumerations without a parser of their own.
template <class E>
Case<E> Generic(const char* enumName) {
    return {enumName, ParseEnum<E>, kMembersOf<E>};
}

const auto kCases = std::make_tuple(
    Case<BallColor>{"BallColor", ParseBallColor, kBallColorMembers},
    Case<BallType>{"BallType", ParseBallType, kBallTypeMembers},
    Case<HornType>{"HornType", ParseHornType, kHornTypeMembers},
    Case<GoalType>{"GoalType", ParseGoalType, kGoalTypeMembers},
    Case<LevelType>{"LevelType", ParseLevelType, kLevelTypeMembers},
    Case<BattleFinishType>{"BattleFinishType", ParseBattleFinishType, kBattleFinishTypeMembers},
    Case<BattleMode>{"BattleMode", ParseBattleMode, kBattleModeMembers},
    Case<BattlePlayerCount>{"BattlePlayerCount", ParseBattlePlayerCount, kBattlePlayerCountMembers},
    Case<GameState>{"GameState", ParseGameState, kGameStateMembers},
    Case<LastPlayState>{"LastPlayState", ParseLastPlayState, kLastPlayStateMembers},
    Case<HabilityType>{"HabilityType", ParseHabilityType, kHabilityTypeMembers},
    Case<HabilitySubtype>{"HabilitySubtype", ParseHabilitySubtype, kHabilitySubtypeMembers},
    Case<TurboType>{"TurboType", ParseTurboType, kTurboTypeMembers},
    Case<ConsumableType>{"ConsumableType", ParseConsumableType, kConsumableTypeMembers},
    Case<CurrencyType>{"CurrencyType", ParseCurrencyType, kCurrencyTypeMembers},
    Case<EggColor>{"EggColor", ParseEggColor, kEggColorMembers},
    Case<EggContentType>{"EggContentType", ParseEggContentType, kEggContentTypeMembers},
    Case<GiftType>{"GiftType", ParseGiftType, kGiftTypeMembers},
    Case<PowerType>{"PowerType", ParsePowerType, kPowerTypeMembers},
    Case<MissionType>{"MissionType", ParseMissionType, kMissionTypeMembers},
    Case<RecordType>{"RecordType", ParseRecordType, kRecordTypeMembers},
    Case<SettingType>{"SettingType", ParseSettingType, kSettingTypeMembers},
    Case<TutorialStep>{"TutorialStep", ParseTutorialStep, kTutorialStepMembers},
    Case<TalvenType>{"TalvenType", ParseTalvenType, kTalvenTypeMembers},
    Case<WorldID>{"WorldID", ParseWorldID, kWorldIDMembers},
    Case<ReactionEvent>{"ReactionEvent", ParseReactionEvent, kReactionEventMembers},
    Case<ScreenContext>{"ScreenContext", ParseScreenContext, kScreenContextMembers},
    Case<ExitCondition>{"ExitCondition", ParseExitCondition, kMembersOf<ExitCondition>},
    Case<ExitAction>{"ExitAction", ParseExitAction, kMembersOf<ExitAction>},
    Case<HabilityObtainer::WHEN>{"HabilityObtainer::WHEN", HabilityObtainer::ParseWhen,
                                 kMembersOf<HabilityObtainer::WHEN>},
    Generic<RouletteController::Prize>("RouletteController::Prize"),
    Generic<PurchaseFailureReason>("PurchaseFailureReason"));

template <class F>
void ForEachCase(F&& f) {
    std::apply([&](const auto&... c) { (f(c), ...); }, kCases);
}

bool IsMemberName(const std::string& name) {
    if (name.empty() || !std::isupper(static_cast<unsigned char>(name[0]))) return false;
    for (char ch : name)
        if (!(std::isupper(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch)) || ch == '_'))
            return false;
    return true;
}

// Every enumeration is stored by member name: each member must come back from
// its name, names must be distinct, and the members are the values 0..n-1 in
// declaration order (a table that skipped or reordered one would break that).
TEST(EnumNames, EveryMemberRoundTripsThroughItsName) {
    ForEachCase([](const auto& c) {
        SCOPED_TRACE(c.enumName);
        ASSERT_FALSE(c.members.empty());
        std::set<std::string> names;
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            const auto member = c.members[i];
            EXPECT_EQ(static_cast<std::size_t>(member), i);
            const std::string name = ToString(member);
            EXPECT_TRUE(IsMemberName(name)) << name;
            EXPECT_TRUE(names.insert(name).second) << name << " twice";
            EXPECT_EQ(c.parse(name), member) << name;
            EXPECT_EQ(ParseEnum<std::decay_t<decltype(member)>>(name), member) << name;
        }
    });
}

TEST(EnumNames, TextThatIsNoMemberNameParsesToNothing) {
    ForEachCase([](const auto& c) {
        SCOPED_TRACE(c.enumName);
        EXPECT_FALSE(c.parse("").has_value());
        EXPECT_FALSE(c.parse("NOT_A_MEMBER").has_value());
        EXPECT_FALSE(c.parse("0").has_value());  // numbers are not names
        for (const auto member : c.members) {
            const std::string name = ToString(member);
            std::string lower = name;
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_FALSE(c.parse(lower).has_value()) << lower;
            EXPECT_FALSE(c.parse(" " + name).has_value()) << name;
            EXPECT_FALSE(c.parse(name + "_").has_value()) << name;
            // A cut name is no match (STEP_10 cut is STEP_1, another member).
            if (auto cut = c.parse(name.substr(0, name.size() - 1))) {
                EXPECT_NE(*cut, member) << name;
            }
        }
    });
}

// A value past the last member (a damaged file, a bad cast) still prints
// something a log reader can use: its number.
TEST(EnumNames, ValueOutsideTheTablePrintsAsItsNumber) {
    ForEachCase([](const auto& c) {
        using E = std::decay_t<decltype(c.members[0])>;
        if constexpr (!std::is_same_v<E, PurchaseFailureReason>) {
            SCOPED_TRACE(c.enumName);
            const auto outside = static_cast<E>(c.members.size());
            EXPECT_FALSE(NameOf(outside).has_value());
            EXPECT_EQ(ToString(outside), std::to_string(c.members.size()));
            EXPECT_EQ(ToString(static_cast<E>(-1)), "-1");
        }
    });
    // The store reports whatever it does not know as its catch-all.
    EXPECT_EQ(ToString(static_cast<PurchaseFailureReason>(9)), "OTHER");
}

// The names players' files, level templates and analytics already carry.
TEST(EnumNames, PrintedNamesAreTheMemberNames) {
    EXPECT_EQ(ToString(BallColor::YELLOW), "YELLOW");
    EXPECT_EQ(ToString(HabilityType::GHOST_HORN), "GHOST_HORN");
    EXPECT_EQ(ToString(HabilityType::LIGHTNING), "LIGHTNING");
    EXPECT_EQ(ToString(MissionType::EXTRA_X_PRICES), "EXTRA_X_PRICES");
    EXPECT_EQ(ToString(LevelType::TURBO1), "TURBO1");
    EXPECT_EQ(ToString(TutorialStep::STEP_18), "STEP_18");
    EXPECT_EQ(ToString(WorldID::W3_CANION), "W3_CANION");
    EXPECT_EQ(ToString(ScreenContext::INFINITE_SELECTOR), "INFINITE_SELECTOR");
    EXPECT_EQ(ToString(ExitCondition::FIRST_TIME), "FIRST_TIME");
    EXPECT_EQ(ToString(PurchaseFailureReason::PAYMENT_DECLINED), "PAYMENT_DECLINED");
    EXPECT_EQ(RouletteController::PrizeName(RouletteController::Prize::TIME_X2), "TIME_X2");
    // Template fields write enumerations by the same names.
    EXPECT_EQ(engine::EnumIO<EggColor>(ParseEggColor).write(EggColor::STRIPES_BLUE_PINK), "STRIPES_BLUE_PINK");
}

}  // namespace
}  // namespace morvessa
