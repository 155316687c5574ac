#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/Component.h"

namespace {

using Log = std::vector<std::string>;

// Writes every moment it receives, prefixed with its label.
class Recorder : public engine::Component {
public:
    Recorder(Log& log, std::string label) : log_(log), label_(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

protected:
    void Note(const char* moment) { log_.push_back(label_ + ":" + moment); }
    Log& log_;
    std::string label_;
};

class LifecycleTest : public coretest::CoreTest {
protected:
    Log log;
};

TEST_F(LifecycleTest, MomentsRunInOrderFromCreationToDestruction) {
    engine::GameObject* obj = Create("hero");
    obj->AddComponent<Recorder>(log, "a");
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable"}));  // at once, before any frame

    log.clear();
    RunFrames(1);  // 16667 µs: no physics step yet
    EXPECT_EQ(log, (Log{"a:Start", "a:Update"}));

    log.clear();
    RunFrames(1);  // 33334 µs: the first 0.02 s step is owed
    EXPECT_EQ(log, (Log{"a:Update", "a:FixedUpdate"}));

    log.clear();
    obj->Destroy();
    RunFrames(1);
    // Dying objects get no more updates; OnDisable then OnDestroy at the frame's end.
    EXPECT_EQ(log, (Log{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(engine->componentCount(), 0u);
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    struct Spawner : Recorder {
        using Recorder::Recorder;
        void Update() override {
            Recorder::Update();
            if (!spawned) {
                spawned = true;
                gameObject()->scene().CreateObject("child")->AddComponent<Recorder>(log_, "new");
            }
        }
        bool spawned = false;
    };
    Create("spawner")->AddComponent<Spawner>(log, "s");
    log.clear();
    RunFrames(1);
    EXPECT_EQ(log, (Log{"s:Start", "s:Update", "new:Awake", "new:OnEnable"}));
    log.clear();
    RunFrames(1);
    EXPECT_EQ(log, (Log{"new:Start", "s:Update", "new:Update", "s:FixedUpdate", "new:FixedUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringStartStartsAndUpdatesInTheSameFrame) {
    struct Builder : Recorder {
        using Recorder::Recorder;
        void Start() override {
            Recorder::Start();
            gameObject()->scene().CreateObject("part")->AddComponent<Recorder>(log_, "part");
        }
    };
    Create("builder")->AddComponent<Builder>(log, "b");
    log.clear();
    RunFrames(1);
    EXPECT_EQ(log, (Log{"b:Start", "part:Awake", "part:OnEnable", "part:Start", "b:Update", "part:Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationOnly) {
    engine::GameObject* obj = Create("panel");
    obj->SetActive(false);
    obj->AddComponent<Recorder>(log, "p");
    RunFrames(2);
    EXPECT_TRUE(log.empty());

    obj->SetActive(true);
    EXPECT_EQ(log, (Log{"p:Awake", "p:OnEnable"}));
    log.clear();
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_EQ(log, (Log{"p:OnDisable", "p:OnEnable"}));  // no second Awake
    log.clear();
    RunFrames(1);  // third frame: a physics step is owed
    EXPECT_EQ(log, (Log{"p:Start", "p:Update", "p:FixedUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndReactivatingReenables) {
    engine::GameObject* parent = Create("parent");
    engine::GameObject* child = Create("child", parent);
    engine::GameObject* grandchild = Create("grandchild", child);
    child->AddComponent<Recorder>(log, "c");
    grandchild->AddComponent<Recorder>(log, "g");
    RunFrames(1);
    log.clear();

    parent->SetActive(false);
    EXPECT_EQ(log, (Log{"c:OnDisable", "g:OnDisable"}));
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    log.clear();
    RunFrames(1);
    EXPECT_TRUE(log.empty());  // nothing updates under an inactive parent

    // A child switched off on its own stays off when the parent comes back.
    grandchild->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(log, (Log{"c:OnEnable"}));
    log.clear();
    grandchild->SetActive(true);
    EXPECT_EQ(log, (Log{"g:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsMomentsButAwakes) {
    engine::GameObject* obj = Create("obj");
    auto* rec = obj->AddComponent<Recorder>(log, "r");
    rec->SetEnabled(false);
    log.clear();
    RunFrames(3);
    EXPECT_TRUE(log.empty());
    rec->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(log, (Log{"r:OnEnable", "r:Start", "r:Update", "r:FixedUpdate"}));
}

TEST_F(LifecycleTest, ThrowingComponentDoesNotStopTheOthers) {
    struct Faulty : engine::Component {
        void Update() override { throw std::runtime_error("broken"); }
    };
    Create("faulty")->AddComponent<Faulty>();
    Create("fine")->AddComponent<Recorder>(log, "f");
    log.clear();
    RunFrames(1);
    EXPECT_EQ(log, (Log{"f:Start", "f:Update"}));
}

TEST_F(LifecycleTest, PauseAndResumeReachEveryRunningComponent) {
    Create("a")->AddComponent<Recorder>(log, "a");
    engine::GameObject* off = Create("b");
    off->AddComponent<Recorder>(log, "b");
    off->SetActive(false);
    log.clear();
    engine->SetPaused(true);
    engine->SetPaused(true);  // no change, no second call
    engine->SetPaused(false);
    EXPECT_EQ(log, (Log{"a:Pause", "a:Resume"}));
}

TEST_F(LifecycleTest, ResumeDoesNotSimulateTheTimeAway) {
    RunFrames(1);
    engine->SetPaused(true);
    clock->Advance(10'000'000);
    engine->SetPaused(false);
    RunFrames(1);
    EXPECT_EQ(time().unscaledDeltaTimeMicros(), engine::VirtualClock::kFrameMicros);
}

// A window minimized or sent to the background simulates nothing until it is
// back: Run only listens for the way back (the systems' input step).
TEST(LifecycleRunTest, WhilePausedTheLoopRunsNoFrames) {
    struct Wakeup : engine::EngineSystem {
        int polls = 0;
        void BeginFrame(engine::Engine& eng) override {
            if (eng.paused() && ++polls == 3) eng.SetPaused(false);  // the player comes back
            else if (!eng.paused()) eng.Quit();
        }
    };
    Log log;  // outlives the engine: the recorder writes to it at shutdown
    engine::EngineConfig config;
    config.headless = true;
    config.clock = std::make_shared<engine::RealClock>();
    engine::Engine eng(config);
    auto* wakeup = eng.AddSystem(std::make_unique<Wakeup>());
    eng.scenes().activeScene().CreateObject("a")->AddComponent<Recorder>(log, "a");
    eng.SetPaused(true);
    log.clear();
    eng.Run();
    EXPECT_EQ(wakeup->polls, 3);
    // Three polls while away, then one frame after coming back (it quits in
    // it). That frame runs on the real clock: on a loaded machine it can be
    // long enough for a physics step, which says nothing about the pause.
    std::erase(log, "a:FixedUpdate");
    EXPECT_EQ(log, (Log{"a:Resume", "a:Start", "a:Update"}));
    EXPECT_EQ(eng.time().frameCount(), 1);
}

TEST_F(LifecycleTest, DeactivatedBeforeItsUpdateGetsNoUpdateThatFrame) {
    struct Switcher : engine::Component {
        engine::GameObject* target = nullptr;
        void Update() override {
            if (target) std::exchange(target, nullptr)->SetActive(false);
        }
    };
    auto* switcher = Create("switcher")->AddComponent<Switcher>();
    engine::GameObject* target = Create("target");
    target->AddComponent<Recorder>(log, "t");
    switcher->target = target;
    log.clear();
    RunFrames(1);
    // Started in the Start walk, switched off before its Update came.
    EXPECT_EQ(log, (Log{"t:Start", "t:OnDisable"}));
}

TEST_F(LifecycleTest, ShutdownDeliversTheLastMomentsInEveryScene) {
    Create("level")->AddComponent<Recorder>(log, "level");
    engine::GameObject* kept = Create("kept");
    kept->AddComponent<Recorder>(log, "kept");
    engine->scenes().DontDestroyOnLoad(kept);
    RunFrames(1);
    log.clear();
    engine.reset();
    EXPECT_EQ(log, (Log{"level:OnDisable", "level:OnDestroy", "kept:OnDisable", "kept:OnDestroy"}));
}

}  // namespace
