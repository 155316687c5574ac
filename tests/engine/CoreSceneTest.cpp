/*
 * Checks how scenes are loaded, replaced and searched. The fixture registers builders for "main"
 * and "map"; tracked components and a listener on onSceneLoaded append to one shared log, so
 * comparing that log pins down the order of events. LoadScene merely records a request. The change
 * comes at the end of the frame, where old objects go, the builder runs and listeners are told,
 * and the new components start in the following frame. Objects given to DontDestroyOnLoad stay
 * through the change.
 */
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/Component.h"
#include "engine/Singleton.h"
#include "LogCapture.h"

namespace {

using Log = std::vector<std::string>;

// Holds the log by reference, so the vector must outlive the component, whose OnDestroy still
// writes to it.
struct Tracked : engine::Component {
    Tracked(Log& l, std::string n) : log(l), name(std::move(n)) {}
    void Start() override { log.push_back(name + ":Start"); }
    void OnDisable() override { log.push_back(name + ":OnDisable"); }
    void OnDestroy() override { log.push_back(name + ":OnDestroy"); }
    Log& log;
    std::string name;
};

class SceneTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        engine->scenes().Register("main", [this](engine::Scene& s) {
            engine::GameObject* o = s.CreateObject("menu");
            o->tag = "Menu";
            o->AddComponent<Tracked>(log, "menu");
        });
        engine->scenes().Register("map", [this](engine::Scene& s) {
            s.CreateObject("worlds")->AddComponent<Tracked>(log, "map");
        });
        engine->scenes().onSceneLoaded.Add([this](const std::string& name) { log.push_back("loaded " + name); });
    }
    Log log;
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrameAndStartsNextFrame) {
    struct Requester : engine::Component {
        void Update() override {
            // LoadScene returns true once the request is accepted, and asked then stops later
            // Updates from loading the scene again.
            if (!asked) asked = engine().scenes().LoadScene("main");
            sceneDuringFrame = engine().scenes().activeScene().name();
        }
        bool asked = false;
        std::string sceneDuringFrame;
    };
    auto* requester = Create("requester")->AddComponent<Requester>();
    // The test reads requester after the scene change, which would otherwise destroy it along with
    // the old scene.
    engine->scenes().DontDestroyOnLoad(requester->gameObject());
    RunFrames(1);
    EXPECT_EQ(requester->sceneDuringFrame, "");  // still the old scene inside the frame
    EXPECT_EQ(engine->scenes().activeScene().name(), "main");
    EXPECT_EQ(log, (Log{"loaded main"}));
    RunFrames(1);
    EXPECT_EQ(log, (Log{"loaded main", "menu:Start"}));
}

TEST_F(SceneTest, ThrowingBuilderOrListenerIsLoggedAndTheSceneStillChanges) {
    enginetest::LogCapture logged;
    engine->scenes().Register("broken", [this](engine::Scene& s) {
        s.CreateObject("half")->AddComponent<Tracked>(log, "half");
        // An int is not a std::exception, so the log can only say "unknown exception"; the object
        // made before the throw stays and starts in the next frame.
        throw 42;
    });
    engine->scenes().onSceneLoaded.Add([](const std::string&) { throw std::runtime_error("no music"); });
    ASSERT_TRUE(engine->scenes().LoadScene("broken"));
    RunFrames(2);
    EXPECT_EQ(engine->scenes().activeScene().name(), "broken");
    EXPECT_EQ(log, (Log{"loaded broken", "half:Start"}));
    EXPECT_TRUE(logged.Has("error|building scene 'broken' failed: unknown exception")) << logged.text();
    EXPECT_TRUE(logged.Has("error|onSceneLoaded of a listener failed: no music")) << logged.text();
}

TEST_F(SceneTest, ChangeDestroysOldObjectsWithTheirMomentsAndKeepsPersistentOnes) {
    engine->scenes().LoadScene("main");
    // One frame loads "main" and the next starts its menu, so the later log holds no leftover
    // menu:Start.
    RunFrames(2);
    engine::GameObject* keeper = scene().CreateObject("keeper");
    keeper->tag = "Keeper";
    engine::GameObject* keptChild = scene().CreateObject("kept child", keeper);
    keeper->AddComponent<Tracked>(log, "keeper");
    engine->scenes().DontDestroyOnLoad(keeper);
    log.clear();

    EXPECT_TRUE(engine->scenes().LoadScene("map"));
    RunFrames(1);
    // The keeper is new, so it starts within the frame; at the frame's end the old menu is
    // disabled, then destroyed, and the listener hears of the new scene last. The keeper gets
    // neither OnDisable nor OnDestroy.
    EXPECT_EQ(log, (Log{"keeper:Start", "menu:OnDisable", "menu:OnDestroy", "loaded map"}));
    EXPECT_EQ(scene().name(), "map");
    EXPECT_EQ(scene().FindWithTag("Menu"), nullptr);
    // The persistent object and its child survive and are found from the new scene.
    EXPECT_EQ(scene().FindWithTag("Keeper"), keeper);
    EXPECT_EQ(keptChild->transform().parent(), &keeper->transform());
    EXPECT_EQ(scene().FindObjectsOfType<Tracked>().size(), 2u);
    EXPECT_TRUE(keeper->scene().isPersistent());
}

TEST_F(SceneTest, UnknownSceneIsRefusedAndTheLastRequestOfAFrameWins) {
    EXPECT_FALSE(engine->scenes().LoadScene("player9"));
    EXPECT_FALSE(engine->scenes().loadPending());
    engine->scenes().LoadScene("main");
    // Replaces the pending request; "main" is never loaded, so the log has no trace of it.
    engine->scenes().LoadScene("map");
    RunFrames(1);
    EXPECT_EQ(scene().name(), "map");
    EXPECT_EQ(log, (Log{"loaded map"}));
}

TEST_F(SceneTest, PersistentChildIsDetachedKeepingItsWorldPosition) {
    engine::GameObject* parent = Create("parent");
    parent->transform().localPosition = {1.f, 2.f};
    engine::GameObject* child = Create("child", parent);
    child->transform().localPosition = {0.5f, 0.f};
    engine->scenes().DontDestroyOnLoad(child);
    EXPECT_EQ(child->transform().parent(), nullptr);
    // (1, 2) from the former parent plus its own (0.5, 0) gives (1.5, 2).
    EXPECT_EQ(child->transform().position(), (engine::Vec2{1.5f, 2.f}));
    EXPECT_EQ(scene().objectCount(), 1u);
}

TEST_F(SceneTest, FindByTagAndTypeHonoursInactiveObjects) {
    engine::GameObject* on = Create("on");
    engine::GameObject* off = Create("off");
    on->tag = off->tag = "Ball";
    on->AddComponent<Tracked>(log, "on");
    off->AddComponent<Tracked>(log, "off");
    off->SetActive(false);
    EXPECT_EQ(scene().FindObjectsWithTag("Ball"), std::vector<engine::GameObject*>{on});
    // The second argument lets inactive objects into the result; without it they are skipped.
    EXPECT_EQ(scene().FindObjectsWithTag("Ball", true).size(), 2u);
    EXPECT_EQ(scene().FindObjectsOfType<Tracked>().size(), 1u);
    EXPECT_EQ(scene().FindObjectsOfType<Tracked>(true).size(), 2u);
    EXPECT_EQ(scene().FindObjectOfType<Tracked>()->name, "on");
    EXPECT_EQ(scene().Find("off"), nullptr);
    EXPECT_EQ(scene().Find("off", true), off);
}

// --- the first instance is kept --------------------------------------------------
struct Music : engine::Component {
    static inline Music* instance = nullptr;
    bool claimed = false;
    void Awake() override { claimed = engine::ClaimInstance(this, instance); }
    // Must leave the slot alone when another instance holds it, as a rejected copy is destroyed
    // while the first lives on.
    void OnDestroy() override { engine::ReleaseInstance(this, instance); }
};

TEST_F(SceneTest, FirstInstanceIsKeptAcrossScenesAndLaterOnesRemoveThemselves) {
    engine->scenes().Register("with music", [](engine::Scene& s) { s.CreateObject("music")->AddComponent<Music>(); });
    engine->scenes().LoadScene("with music");
    RunFrames(1);
    Music* first = Music::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->claimed);

    engine->scenes().LoadScene("with music");  // its builder makes a second one
    RunFrames(1);
    EXPECT_EQ(Music::instance, first);
    EXPECT_EQ(scene().FindObjectsOfType<Music>().size(), 1u);
    EXPECT_EQ(scene().objectCount(), 0u);  // the copy took its object with it

    first->gameObject()->Destroy();
    RunFrames(1);
    EXPECT_EQ(Music::instance, nullptr);  // the slot is free for the next one
}

}  // namespace
