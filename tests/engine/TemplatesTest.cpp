/*
 * Builds scene objects from JSON template files and checks the outcome, from component settings
 * and nesting to the exact error texts. A test hands a path to Templates, which loads and
 * validates the file and then gives back either the new object or a list of errors. Component
 * types have to be registered first, because a file refers to them by name. TemplatesTest reads
 * ready-made fixture files, while GeneratedTemplates writes its JSON to a temporary folder before
 * loading it. Each test gets a new fixture object, so templates parsed in one are not kept for the
 * next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TemplateTestTypes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/Templates.h"

using namespace engine;
using namespace template_test;

namespace {

// A component with several kinds of setting that also records its state when Awake runs. Comparing
// the record with the final values shows whether settings and children were in place before Awake.
class TestSpinner : public Component {
public:
    float speed = 1.f;
    int maxBalls = 5;
    std::string mode = "slow";
    Hue hue = Hue::RED;
    std::vector<Pin> pins;

    // What the component saw when it woke up.
    float speedAtAwake = -1.f;
    // The -1 in both records means Awake has not run; neither a speed, which is at least 0, nor a
    // child count can reach it.
    int childrenAtAwake = -1;

    // The two Awake records are left undeclared, so a template cannot set them and they do not
    // show up in the dumped defaults.
    static void DeclareFields(FieldList<TestSpinner>& f) {
        f.Add("speed", &TestSpinner::speed).Min(0.f);
        f.Add("maxBalls", &TestSpinner::maxBalls).Range(0, 100);
        f.Add("mode", &TestSpinner::mode).OneOf({"slow", "fast"});
        f.Add("hue", &TestSpinner::hue, ParseHue);
        f.Add("pins", &TestSpinner::pins);
    }
    void Awake() override {
        speedAtAwake = speed;
        childrenAtAwake = transform().childCount();
    }
};

class TestMarker : public Component {};

class TestThrower : public Component {
public:
    // The exception text is matched word for word in the test of failed building, so change both
    // together.
    TestThrower() { throw std::runtime_error("no physics here"); }
};

// Supplies an engine with its scene, and a Templates whose registry already knows the test
// components and the engine's own.
class TemplatesTest : public ::testing::Test {
protected:
    // The directory macro must expand to a string literal, since it is joined to the next one by
    // adjacency.
    TemplatesTest() : templates(MORVESSA_TEST_DIR "/engine/fixtures") {
        templates.registry().Register<TestSpinner>("TestSpinner");
        // A component without DeclareFields is registered with nullptr in place of its field
        // declarations; its defaults then dump as an empty object.
        templates.registry().Register<TestMarker>("TestMarker", nullptr);
        templates.registry().Register<TestThrower>("TestThrower", nullptr);
        RegisterEngineComponents(templates.registry());
    }
    Scene& scene() { return engine.scenes().activeScene(); }

    // Members are destroyed in reverse order, so the templates go before the engine and its scene.
    Engine engine;
    Templates templates;
};

}  // namespace

TEST_F(TemplatesTest, BuildsChildrenComponentsSettingsAndDefaults) {
    auto made = templates.Instantiate("Prefabs/TestBall", nullptr, scene());
    // This has to be an ASSERT: value() below may be used only when the result holds an object.
    // The other tests follow the same pattern.
    ASSERT_TRUE(made) << made.ErrorText();
    GameObject* ball = made.value();
    EXPECT_EQ(ball->name, "TestBall");
    EXPECT_EQ(ball->tag, "Ball");
    EXPECT_EQ(ball->layer, 3);
    EXPECT_TRUE(ball->activeSelf());
    EXPECT_NE(ball->GetComponent<TestMarker>(), nullptr);

    auto* spinner = ball->GetComponent<TestSpinner>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->speed, 2.5f);
    EXPECT_EQ(spinner->hue, Hue::BLUE);
    // The values 5 and "slow" are the initialisers of TestSpinner, unlike speed and hue, which
    // differ from theirs and so must come from the template.
    EXPECT_EQ(spinner->maxBalls, 5);
    EXPECT_EQ(spinner->mode, "slow");
    ASSERT_EQ(spinner->pins.size(), 1u);
    EXPECT_EQ(spinner->pins[0].index, 4);
    EXPECT_EQ(spinner->pins[0].hue, Hue::PINK);
    // Awake ran once the settings and the whole tree were in place.
    EXPECT_EQ(spinner->speedAtAwake, 2.5f);
    EXPECT_EQ(spinner->childrenAtAwake, 1);

    ASSERT_EQ(ball->transform().childCount(), 1);
    GameObject& glow = ball->transform().GetChild(0)->gameObject();
    EXPECT_EQ(glow.name, "Glow");
    EXPECT_EQ(glow.tag, "Untagged");
    EXPECT_FALSE(glow.activeSelf());
    EXPECT_EQ(glow.transform().localPosition, Vec2(0.f, 0.5f));
    EXPECT_EQ(glow.transform().localRotation, 90.f);
    EXPECT_EQ(glow.transform().localScale, Vec2(2.f, 2.f));
    auto* glowSpinner = glow.GetComponent<TestSpinner>();
    ASSERT_NE(glowSpinner, nullptr);
    EXPECT_EQ(glowSpinner->speed, 1.f);
    EXPECT_EQ(glowSpinner->speedAtAwake, -1.f);  // inactive: not awake yet
}

TEST_F(TemplatesTest, PlacedAtAWorldPositionUnderAParent) {
    GameObject* board = scene().CreateObject("Board");
    // An offset and scaled parent makes world and local positions differ, so a mix-up of the two
    // cannot pass unnoticed.
    board->transform().localPosition = {10.f, 0.f};
    board->transform().localScale = {2.f, 2.f};

    auto made = templates.Instantiate("Prefabs/TestBall", Vec2{1.f, 2.f}, board, scene());
    ASSERT_TRUE(made) << made.ErrorText();
    Transform& t = made.value()->transform();
    EXPECT_EQ(t.parent(), &board->transform());
    EXPECT_NEAR(t.position().x, 1.f, 1e-5f);
    EXPECT_NEAR(t.position().y, 2.f, 1e-5f);
    // Local position is the world position less the parent's, over its scale: (1 - 10) / 2 = -4.5
    // and (2 - 0) / 2 = 1.
    EXPECT_NEAR(t.localPosition.x, -4.5f, 1e-5f);
    EXPECT_NEAR(t.localPosition.y, 1.f, 1e-5f);

    // The parent-only form uses the parent's scene.
    auto second = templates.Instantiate("Prefabs/TestBall", Vec2{0.f, 0.f}, *board);
    ASSERT_TRUE(second) << second.ErrorText();
    EXPECT_EQ(board->transform().childCount(), 2);
}

TEST_F(TemplatesTest, NestedInstanceLaysItsSettingsOverTheUsedTemplate) {
    // TestLevel holds an instance of another template. Settings given on the instance are laid
    // over those of the template it uses, component by component of the same type and in order.
    auto made = templates.Instantiate("Prefabs/TestLevel", nullptr, scene());
    ASSERT_TRUE(made) << made.ErrorText();
    GameObject* level = made.value();
    EXPECT_EQ(level->name, "Level");
    EXPECT_EQ(level->GetComponent<TestSpinner>()->maxBalls, 9);
    EXPECT_EQ(level->GetComponent<TestSpinner>()->mode, "fast");
    ASSERT_EQ(level->transform().childCount(), 2);

    GameObject& ball = level->transform().GetChild(0)->gameObject();
    EXPECT_EQ(ball.name, "BlueBall");
    EXPECT_EQ(ball.tag, "Ball");  // from the used template
    EXPECT_EQ(ball.layer, 3);
    EXPECT_EQ(ball.transform().localPosition, Vec2(1.f, 2.f));
    auto spinners = ball.GetComponents<TestSpinner>();
    ASSERT_EQ(spinners.size(), 2u);
    // First entry changed the used template's spinner, keeping what it did not name.
    EXPECT_EQ(spinners[0]->speed, 7.f);
    EXPECT_EQ(spinners[0]->hue, Hue::BLUE);
    EXPECT_EQ(spinners[0]->pins.size(), 1u);
    // Awake saw 7, not the 2.5 of a plain TestBall, so the instance's settings are applied before
    // anything wakes.
    EXPECT_EQ(spinners[0]->speedAtAwake, 7.f);
    // The second had no spinner left to change and added one.
    EXPECT_EQ(spinners[1]->maxBalls, 1);
    // An added component starts from the initialisers of its type (speed 1) and copies nothing
    // from the spinner before it.
    EXPECT_EQ(spinners[1]->speed, 1.f);
    EXPECT_NE(ball.GetComponent<TestMarker>(), nullptr);

    // Children of the used template come first and those of the instance are appended, so indices
    // into the used template stay valid.
    ASSERT_EQ(ball.transform().childCount(), 2);
    EXPECT_EQ(ball.transform().GetChild(0)->gameObject().name, "Glow");
    EXPECT_EQ(ball.transform().GetChild(1)->gameObject().name, "Extra");
    EXPECT_EQ(level->transform().GetChild(1)->gameObject().tag, "Wall");
}

TEST_F(TemplatesTest, TemplateWhoseRootIsAnInstance) {
    auto made = templates.Instantiate("Prefabs/TestVariant", nullptr, scene());
    ASSERT_TRUE(made) << made.ErrorText();
    // The name comes through from the used template even though the file is called TestVariant;
    // the tag is replaced.
    EXPECT_EQ(made.value()->name, "TestBall");
    EXPECT_EQ(made.value()->tag, "Variant");
    auto* spinner = made.value()->GetComponent<TestSpinner>();
    EXPECT_EQ(spinner->mode, "fast");
    EXPECT_EQ(spinner->speed, 2.5f);
    // A single spinner shows that "fast" was laid over the existing component and did not add a
    // second one.
    EXPECT_EQ(made.value()->GetComponents<TestSpinner>().size(), 1u);
}

TEST_F(TemplatesTest, ErrorsNameTheFileAndTheField) {
    // An error reads as file, path to the node or setting, then message. The file is the one that
    // holds the fault, not the one asked for: BadNested is reported against WrongType.json, and
    // CycleA against CycleB.json, whose reference closes the loop. In FarAway, 1e+39 is beyond the
    // float range of about 3.4e38, while -2000 fits a float but breaks the limit of 1000 on
    // positions.
    struct Case {
        const char* path;
        std::vector<std::string> errors;
    } cases[] = {
        {"Prefabs/Bad/WrongType",
         {"Prefabs/Bad/WrongType.json: components[2] (TestSpinner).maxBalls: expected an integer, got \"ten\""}},
        {"Prefabs/Bad/UnknownComponent",
         {"Prefabs/Bad/UnknownComponent.json: components[2] (BallSpawnerControler): unknown component "
          "\"BallSpawnerControler\""}},
        {"Prefabs/Bad/UnknownSetting",
         {"Prefabs/Bad/UnknownSetting.json: children[0].components[0] (TestSpinner): unknown setting \"maxBall\""}},
        {"Prefabs/Bad/OutOfRange",
         {"Prefabs/Bad/OutOfRange.json: components[0] (TestSpinner).mode: not an allowed value, got \"warp\"",
          "Prefabs/Bad/OutOfRange.json: components[0] (TestSpinner).speed: must be at least 0.0, got -1"}},
        {"Prefabs/Bad/MissingReference",
         {"Prefabs/Bad/MissingReference.json: children[1].template: template \"Prefabs/Nope\" not found"}},
        {"Prefabs/Bad/CycleA",
         {"Prefabs/Bad/CycleB.json: children[0].template: template uses itself: Prefabs/Bad/CycleA -> "
          "Prefabs/Bad/CycleB -> Prefabs/Bad/CycleA"}},
        {"Prefabs/Bad/BadNested",
         {"Prefabs/Bad/WrongType.json: components[2] (TestSpinner).maxBalls: expected an integer, got \"ten\""}},
        {"Prefabs/Bad/BadNodeKeys",
         {"Prefabs/Bad/BadNodeKeys.json: children: expected an array, got {}",
          "Prefabs/Bad/BadNodeKeys.json: layer: unknown layer \"NoSuchLayer\"",
          "Prefabs/Bad/BadNodeKeys.json: unknown key \"nmae\"",
          "Prefabs/Bad/BadNodeKeys.json: position: expected a vector [x, y], got [1,\"2\"]"}},
        {"Prefabs/Bad/EngineSettings",
         {"Prefabs/Bad/EngineSettings.json: components[0] (CircleCollider2D).radius: must be at least 0.0, got -0.3",
          "Prefabs/Bad/EngineSettings.json: components[1] (Rigidbody2D).bodyType: unknown value \"Floating\"",
          "Prefabs/Bad/EngineSettings.json: components[2] (SpriteRenderer).sprite: unknown sprite "
          "\"no_such_sprite\" in sheet \"player_sprites\""}},
        {"Prefabs/Bad/EnabledNotBool",
         {"Prefabs/Bad/EnabledNotBool.json: components[0] (TestMarker).enabled: expected true or false, got \"no\""}},
        {"Prefabs/Bad/FarAway",
         {"Prefabs/Bad/FarAway.json: children[0].position: expected a vector [x, y] of finite numbers in float range, "
          "got [1e+39,1]",
          "Prefabs/Bad/FarAway.json: children[1].components[0] (BoxCollider2D).size: expected a vector [x, y] of "
          "finite numbers in float range, got [1e+39,1]",
          "Prefabs/Bad/FarAway.json: children[1].position: x and y must be within 1000.0 of the origin, got "
          "[-2000,0.5]",
          "Prefabs/Bad/FarAway.json: children[3].components[0] (TestSpinner).speed: expected a finite number in "
          "float range, got 1e+39"}},
        {"../secrets", {"../secrets.json: not a resource path inside the asset folder"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& e : templates.Validate(c.path)) got.push_back(e.ToString());
        // Whole lists are compared, so the order of errors counts. Within one object it follows
        // the names of the keys, not the declarations: "mode" comes before "speed" although
        // TestSpinner declares speed first.
        EXPECT_EQ(got, c.errors) << c.path;
    }
}

TEST_F(TemplatesTest, MissingAndMalformedFiles) {
    auto missing = templates.Validate("Prefabs/Nope");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].file, "Prefabs/Nope.json");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "starts with" test; the rest of the message is left open.
    EXPECT_EQ(missing[0].message.rfind("template not found", 0), 0u) << missing[0].message;

    auto malformed = templates.Validate("Prefabs/Bad/Malformed");
    ASSERT_EQ(malformed.size(), 1u);
    EXPECT_EQ(malformed[0].file, "Prefabs/Bad/Malformed.json");
    EXPECT_NE(malformed[0].message.find("malformed JSON"), std::string::npos);
    // The line number must survive into the message, so that a broken file can be mended without
    // searching for the spot.
    EXPECT_NE(malformed[0].message.find("line 4"), std::string::npos) << malformed[0].message;
}

TEST_F(TemplatesTest, FailedInstantiationBuildsNothing) {
    GameObject* parent = scene().CreateObject("Parent");
    // Counted after the parent is made, so that any rise comes from Instantiate. BadNested and
    // MissingReference have their fault in a nested template or a later child, so the whole tree
    // must be checked before the first object is created.
    const std::size_t before = scene().objectCount();
    for (const char* path : {"Prefabs/Bad/BadNested", "Prefabs/Bad/MissingReference", "Prefabs/Nope",
                             "Prefabs/Bad/Malformed", "Prefabs/Bad/CycleA"}) {
        auto made = templates.Instantiate(path, Vec2{0.f, 0.f}, parent, scene());
        EXPECT_FALSE(made) << path;
        EXPECT_FALSE(made.errors().empty());
        EXPECT_EQ(scene().objectCount(), before) << path;
        EXPECT_EQ(parent->transform().childCount(), 0);
    }
}

TEST_F(TemplatesTest, LayerNamesAndEngineComponents) {
    // The resolver turns a layer name into its number, with -1 for a name it does not know. It is
    // set before the first Validate because the loaded definition holds the resolved number, here
    // 8, and is then kept.
    templates.SetLayerResolver([](std::string_view name) { return name == "Scenary" ? 8 : -1; });
    EXPECT_TRUE(templates.Validate("Prefabs/TestNamedLayer").empty());
    auto def = templates.Load("Prefabs/TestNamedLayer");
    ASSERT_TRUE(def);
    EXPECT_EQ(def.value()->root.layer, 8);
    // Parsed once and kept.
    EXPECT_EQ(templates.Load("Prefabs/TestNamedLayer").value().get(), def.value().get());
}

TEST_F(TemplatesTest, DefaultsCanBeDumped) {
    // One failing type must not spoil the dump: TestThrower, whose constructor throws, is listed
    // as null next to the others.
    Json all = templates.registry().DumpDefaults();
    EXPECT_EQ(all["TestSpinner"], Json::parse(R"({"speed":1.0,"maxBalls":5,"mode":"slow","hue":"RED","pins":[]})"));
    EXPECT_EQ(all["TestMarker"], Json::object());
    EXPECT_TRUE(all["TestThrower"].is_null());
    // Exact comparison works because 0.5 has an exact binary form, as float and as double.
    EXPECT_EQ(all["CircleCollider2D"]["radius"], 0.5);
    EXPECT_EQ(all["Rigidbody2D"]["bodyType"], "Dynamic");
    for (const char* type : {"BoxCollider2D", "SpriteRenderer", "UIText", "RectTransform", "AudioSource"})
        EXPECT_TRUE(templates.registry().Find(type)) << type;
}

TEST_F(TemplatesTest, ComponentsCanStartDisabled) {
    auto made = templates.Instantiate("Prefabs/TestDisabled", nullptr, scene());
    ASSERT_TRUE(made) << made.ErrorText();
    auto* spinner = made.value()->GetComponent<TestSpinner>();
    // Starting disabled concerns one component: its settings are still applied, as speed 3 shows,
    // and the marker on the same object stays enabled.
    EXPECT_FALSE(spinner->enabled());
    EXPECT_EQ(spinner->speed, 3.f);
    EXPECT_TRUE(made.value()->GetComponent<TestMarker>()->enabled());
}

TEST_F(TemplatesTest, AComponentThatCannotBeMadeIsReportedNotFatal) {
    // Here the failure comes while objects are being built, because the constructor of TestThrower
    // throws. Instantiate turns the exception into a single error that carries its text. Unlike
    // the failures found by validation, this can leave objects behind, so the test asks that the
    // remaining roots be marked as destroyed, not that the scene be unchanged.
    auto made = templates.Instantiate("Prefabs/TestThrows", Vec2{0.f, 0.f}, nullptr, scene());
    ASSERT_FALSE(made);
    ASSERT_EQ(made.errors().size(), 1u);
    EXPECT_EQ(made.errors()[0].ToString(), "Prefabs/TestThrows.json: building failed: no physics here");
    // What was built is on its way out.
    for (GameObject* obj : scene().rootObjects()) EXPECT_TRUE(obj->IsDestroyed()) << obj->name;
}

namespace {

// A throw-away asset folder for generated templates.
class GeneratedTemplates : public ::testing::Test {
protected:
    // The folder carries the name of the running test, which keeps the tests of this fixture
    // apart. Clearing it first removes what an interrupted run left, since the destructor would
    // not have run then.
    GeneratedTemplates()
        : root_(std::filesystem::temp_directory_path() /
                ("morvessa-templates-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
          templates(root_) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Prefabs");
    }
    // The body runs before the members are destroyed, so root_ can still be used here.
    ~GeneratedTemplates() override { std::filesystem::remove_all(root_); }

    void Write(const std::string& name, const std::string& json) {
        // The stream is a temporary that ends with this statement, which closes the file; its
        // content is complete before a test loads it.
        std::ofstream(root_ / "Prefabs" / (name + ".json")) << json;
    }
    // Gives the errors as plain strings, so that a test can compare them with a list of literals.
    std::vector<std::string> Errors(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& e : templates.Validate("Prefabs/" + name)) out.push_back(e.ToString());
        return out;
    }

    // Must stay above the templates member: members are initialised in the order they are
    // declared, and templates is built from this path.
    std::filesystem::path root_;
    Templates templates;
};

// A chain of objects `levels` children deep below the root.
std::string Chain(int levels) {
    std::string json;
    // Opens every link first and closes them after the end object. Chain(1) gives {"name": "Link",
    // "children": [{"name": "End"}]}. A loop in place of recursion lets the text reach 100000
    // levels without using up the stack.
    for (int i = 0; i < levels; ++i) json += R"({"name": "Link", "children": [)";
    json += R"({"name": "End"})";
    for (int i = 0; i < levels; ++i) json += "]}";
    return json;
}

// Path of the children list that belongs to the object `levels` steps below the root:
// ChildrenPath(1) is "children[0].children".
std::string ChildrenPath(int levels) {
    std::string path;
    for (int i = 0; i < levels; ++i) path += "children[0].";
    return path + "children";
}

}  // namespace

TEST_F(GeneratedTemplates, ChildrenNestingIsBoundedNamingThePath) {
    // A level of children costs two levels of JSON, an object and an array, so Chain(n) nests 2n +
    // 1 deep. Chain(64) gives 129 and Chain(65) gives 131, both under the 256 allowed for values,
    // so those two meet only the limit on children.
    Write("Deep64", Chain(64));
    Write("Deep65", Chain(65));
    Write("Deepest", Chain(100000));

    EXPECT_TRUE(Errors("Deep64").empty());
    // GeneratedTemplates has no engine of its own, and only this test needs a scene.
    Engine engine;
    auto made = templates.Instantiate("Prefabs/Deep64", nullptr, engine.scenes().activeScene());
    ASSERT_TRUE(made) << made.ErrorText();
    int depth = 0;
    // Steps down through the first child until an object has none, counting 64 steps from the root
    // to the end object.
    for (Transform* t = &made.value()->transform(); t->childCount() > 0; t = t->GetChild(0)) ++depth;
    EXPECT_EQ(depth, 64);

    // The path is that of the list on the 64th object below the root, because its entries would be
    // the first at level 65.
    EXPECT_EQ(Errors("Deep65"),
              (std::vector<std::string>{"Prefabs/Deep65.json: " + ChildrenPath(64) +
                                        ": children nested deeper than 64 levels"}));
    // At 200001 levels of JSON both limits are broken, and the one on values is reported first.
    // The second error shows that the upper part of the file is still checked.
    EXPECT_EQ(Errors("Deepest"),
              (std::vector<std::string>{"Prefabs/Deepest.json: values nested deeper than 256 levels",
                                        "Prefabs/Deepest.json: " + ChildrenPath(64) +
                                            ": children nested deeper than 64 levels"}));
}

TEST_F(GeneratedTemplates, DeeplyNestedValuesAreRefusedWithoutRecursingIntoThem) {
    // One value of 100000 arrays inside each other, used once where a string belongs and once as a
    // component setting.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    Write("DeepName", R"({"name": )" + deep + "}");
    Write("DeepSetting", R"({"components": [{"type": "TestSpinner", "pins": )" + deep + "}]}");
    // This fixture's constructor registers no components, so the type is added before the file
    // that uses it is validated.
    templates.registry().Register<TestSpinner>("TestSpinner");

    const auto name = Errors("DeepName");
    ASSERT_EQ(name.size(), 2u);
    EXPECT_EQ(name[0], "Prefabs/DeepName.json: values nested deeper than 256 levels");
    // Only the start of the message is compared; how much of the long value is shown stays open.
    EXPECT_EQ(name[1].rfind("Prefabs/DeepName.json: name: expected a string, got [[[[", 0), 0u) << name[1];
    const auto setting = Errors("DeepSetting");
    // Guards the access to setting[0]. Just the first error is fixed here, so further ones about
    // the same setting are allowed.
    ASSERT_FALSE(setting.empty());
    EXPECT_EQ(setting[0], "Prefabs/DeepSetting.json: values nested deeper than 256 levels");
}
