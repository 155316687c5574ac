/*
 * Checks how a struct's declared fields are read from JSON, validated and written back.
 * DeclareFields ties a JSON key to a member, with an optional limit, parser or default, and
 * FieldList applies those declarations in ReadObject, ApplyDefaults and WriteObject. Problems are
 * collected as pairs of path and message instead of stopping the read. Settings holds the
 * different kinds of value, and Read runs one JSON text into it.
 */
#include <gtest/gtest.h>

#include "TemplateTestTypes.h"
#include "engine/data/FieldList.h"

using namespace engine;
using namespace template_test;

namespace {

struct Pouch {
    int gold = 0;
    int diamonds = 0;
    static void DeclareFields(FieldList<Pouch>& f) {
        f.Add("gold", &Pouch::gold).Min(0);
        f.Add("diamonds", &Pouch::diamonds).Min(0);
    }
};

// The initialisers matter to the tests: a key missing from the JSON leaves its member as it was,
// and the bad-value cases compare against these numbers.
struct Settings {
    bool on = true;
    int count = 3;
    float chance = 0.5f;
    std::string label = "none";
    Vec2 offset{1.f, 2.f};
    Color tint{};
    Hue hue = Hue::RED;
    std::vector<Hue> excluded;
    std::vector<float> weights;
    std::optional<std::string> name;
    Pouch pouch;
    std::vector<Pin> pins;
    int stated = 0;

    static void DeclareFields(FieldList<Settings>& f) {
        f.Add("on", &Settings::on);
        f.Add("count", &Settings::count).Range(0, 10);
        f.Add("chance", &Settings::chance).Range(0.f, 1.f);
        f.Add("label", &Settings::label).OneOf({"none", "small", "big"});
        f.Add("offset", &Settings::offset);
        f.Add("tint", &Settings::tint);
        // An enumeration needs a parser from name to value. For a list of them, as in "excluded"
        // below, the same parser is applied to one element at a time.
        f.Add("hue", &Settings::hue, ParseHue);
        f.Add("excluded", &Settings::excluded, ParseHue);
        f.Add("weights", &Settings::weights).Min(0.f);
        f.Add("name", &Settings::name);
        f.Add("pouch", &Settings::pouch);
        f.Add("pins", &Settings::pins);
        // The declared default 9 differs from the initialiser 0, so finding 9 shows that
        // ApplyDefaults wrote it.
        f.Add("stated", &Settings::stated).Default(9);
    }
};

TemplateErrors Read(const char* text, Settings& s) {
    TemplateErrors errors;
    FieldList<Settings>::Of().ReadObject(Json::parse(text), &s, "", errors);
    return errors;
}

}  // namespace

TEST(TemplateFieldsTest, ReadsEveryKindOfValue) {
    Settings s;
    // Numbers convert where nothing is lost: 7.0 is taken for an int and the integer 1 for a
    // float, while 2.5 for an int is an error in the test below.
    auto errors = Read(R"({"on": false, "count": 7.0, "chance": 1, "label": "big", "offset": {"x": -1, "y": 0.5},
        "tint": "#FF800080", "hue": "BLUE", "excluded": ["PINK", "BLUE"], "weights": [0, 2.5],
        "name": "Level_001", "pouch": {"gold": 50}, "pins": [{"index": 4, "hue": "PINK"}, {"index": 6}]})",
                       s);
    ASSERT_TRUE(errors.empty()) << FormatErrors(errors);
    EXPECT_FALSE(s.on);
    EXPECT_EQ(s.count, 7);
    EXPECT_EQ(s.chance, 1.f);
    EXPECT_EQ(s.label, "big");
    EXPECT_EQ(s.offset, Vec2(-1.f, 0.5f));
    // FromBytes takes red, green and blue as bytes but alpha as a fraction, so the hex pair 80
    // becomes 128 / 255.
    EXPECT_EQ(s.tint, Color::FromBytes(255, 128, 0, 128 / 255.f));
    EXPECT_EQ(s.hue, Hue::BLUE);
    EXPECT_EQ(s.excluded, (std::vector<Hue>{Hue::PINK, Hue::BLUE}));
    EXPECT_EQ(s.weights, (std::vector<float>{0.f, 2.5f}));
    EXPECT_EQ(s.name, "Level_001");
    EXPECT_EQ(s.pouch.gold, 50);
    ASSERT_EQ(s.pins.size(), 2u);
    EXPECT_EQ(s.pins[1].index, 6);
    // The second pin names no hue and so keeps the initialiser of Pin.
    EXPECT_EQ(s.pins[1].hue, Hue::PINK);
}

TEST(TemplateFieldsTest, BadValuesNameTheirPathAndLeaveTheMemberAlone) {
    struct Case {
        const char* json;
        const char* where;
        const char* message;
    } cases[] = {
        {R"({"count": "ten"})", "count", "expected an integer, got \"ten\""},
        // Long values are cut to 37 characters of their JSON and "...".
        {R"({"count": "abcdefghijklmnopqrstuvwxyz0123456789ABCDEF"})", "count",
         "expected an integer, got \"abcdefghijklmnopqrstuvwxyz0123456789..."},
        {R"({"count": 2.5})", "count", "expected an integer, got 2.5"},
        {R"({"count": 11})", "count", "must be at most 10, got 11"},
        {R"({"chance": -0.5})", "chance", "must be at least 0.0, got -0.5"},
        {R"({"on": 1})", "on", "expected true or false, got 1"},
        {R"({"label": "huge"})", "label", "not an allowed value, got \"huge\""},
        {R"({"offset": [1]})", "offset", "expected a vector [x, y], got [1]"},
        {R"({"hue": "GREEN"})", "hue", "unknown value \"GREEN\""},
        {R"({"excluded": ["RED", 3]})", "excluded[1]", "expected a member name (string), got 3"},
        {R"({"weights": [1, -2]})", "weights", "must be at least 0.0, got [1,-2]"},
        {R"({"pouch": {"gold": -1}})", "pouch.gold", "must be at least 0, got -1"},
        {R"({"pouch": {"silver": 1}})", "pouch", "unknown setting \"silver\""},
        {R"({"pins": [{"index": 1}, {"hue": "TEAL"}]})", "pins[1].hue", "unknown value \"TEAL\""},
        {R"({"tint": "#12345"})", "tint", "expected a color \"#RRGGBB[AA]\" or [r, g, b(, a)] in 0..1, got \"#12345\""},
        {R"({"countt": 1})", "", "unknown setting \"countt\""},
    };
    // The path goes as deep as the fault is known: a wrong element gives "excluded[1]", but a
    // limit broken inside a list is reported on the list, as with "weights" and [1,-2].
    for (const auto& c : cases) {
        Settings s;
        auto errors = Read(c.json, s);
        // Exactly one error also means that one bad value sets off no follow-up complaints.
        ASSERT_EQ(errors.size(), 1u) << c.json << "\n" << FormatErrors(errors);
        EXPECT_EQ(errors[0].where, c.where) << c.json;
        EXPECT_EQ(errors[0].message, c.message) << c.json;
        EXPECT_EQ(s.count, 3);
        EXPECT_EQ(s.pouch.gold, 0);
        EXPECT_TRUE(s.pins.empty());
        // A list is taken whole or not at all: "RED" and the pin with index 1 were fine, yet the
        // bad element after each keeps both lists empty.
        EXPECT_TRUE(s.excluded.empty());
    }
}

TEST(TemplateFieldsTest, NestedStructKeepsUnnamedMembersAndNullClearsOptional) {
    Settings s;
    s.pouch.diamonds = 4;
    s.name = "x";
    // A nested object is laid over the existing one, so diamonds stays 4; only null, not a missing
    // key, clears the optional.
    ASSERT_TRUE(Read(R"({"pouch": {"gold": 1}, "name": null})", s).empty());
    EXPECT_EQ(s.pouch.gold, 1);
    EXPECT_EQ(s.pouch.diamonds, 4);
    EXPECT_FALSE(s.name.has_value());
}

TEST(TemplateFieldsTest, DefaultsDumpWithMemberNames) {
    Settings s;
    FieldList<Settings>::Of().ApplyDefaults(s);
    EXPECT_EQ(s.stated, 9);
    Json dump = FieldList<Settings>::Of().WriteObject(s);
    EXPECT_EQ(dump["hue"], "RED");
    EXPECT_EQ(dump["count"], 3);
    EXPECT_EQ(dump["tint"], "#FFFFFFFF");
    // An unset optional is written as null, which reading turns back into unset.
    EXPECT_TRUE(dump["name"].is_null());
    EXPECT_EQ(dump["pouch"], Json::parse(R"({"gold":0,"diamonds":0})"));
    // What is written reads back to the same values.
    Settings back;
    // Moved off its initialiser so that the 3 found later can only come from the dump. The member
    // "stated" starts at 0 and proves the same with 9.
    back.count = 0;
    TemplateErrors errors;
    FieldList<Settings>::Of().ReadObject(dump, &back, "", errors);
    EXPECT_TRUE(errors.empty()) << FormatErrors(errors);
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(back.stated, 9);
}
