// The world map in the running game (headless app, virtual clock), driven by
// injected input: the buttons per progress, the locked levels' reasons, the
// eggs, the drop-in, scrolling by wheel and drag, the first run's scroll, the
// world switches and the rating prompt's rule.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIText.h"
#include "engine/data/Templates.h"
#include "content/EggSpriteProvider.h"
#include "meta/EggModel.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/LifeManager.h"
#include "meta/World.h"
#include "play/level/Levels.h"
#include "ui/GenericPanel.h"
#include "ui/MainScreenViews.h"
#include "ui/MapButtons.h"
#include "ui/MapController.h"
#include "ui/MenuPanel.h"
#include "ui/RefillLivesPanelController.h"
#include "ui/Navigation.h"
#include "ui/anim/AnimateActionUI.h"

namespace morvessa {
namespace {

// Each test gets an app of its own with a fresh record. The usual order is Play for progress, then
// OpenMap, then taps or scrolls, because the map builds its buttons from the progress it finds on
// loading.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override { MakeApp(); }
    void TearDown() override {
        // The app goes first, so nothing it does on shutdown can overwrite the globals restored
        // after it.
        app.reset();
        GlobalState::lastPlayState = savedPlayState;
        GlobalState::levelID = savedLevel;
        GlobalState::shopContext = savedShopContext;
    }
    void MakeApp() {
        // Destroys the old app before building the next one, so two never exist together. Tests
        // call this again when a case needs a record without earlier progress.
        app.reset();
        AppOptions options;
        options.headless = true;
        options.persist = false;  // a new player's record, in memory
        options.logLevel = "off";
        options.seed = 1;
        app = std::make_unique<GameApp>(options);
    }
    engine::Engine& eng() { return app->engine(); }
    engine::Scene& scene() { return eng().scenes().activeScene(); }
    double Now() { return eng().time().unscaledTime(); }
    void RunSeconds(double seconds) {
        // Time is counted in whole frames, so this can run up to one frame past the end. Tests
        // that need exact moments measure from a start time.
        const double end = Now() + seconds;
        while (Now() < end) eng().RunFrame();
    }
    // Levels 1..upTo won, the one after them open.
    static void Play(int upTo) {
        // Works in order from level 1 and only ever adds progress. Play(0) changes nothing and
        // leaves a new player's record.
        for (int id = 1; id <= upTo; ++id) {
            LevelModel::MakeComplete(id);
            LevelModel::UnLockNext(id);
        }
    }
    // The map, settled: its buttons have landed.
    void OpenMap() {
        // Marks the first visit's long scroll as already played, so it doesn't hold the map while
        // a test works on it.
        MapInstantiatorController::state().animationShown = true;
        app->LoadScene("map");
        // A button waits 1.3 s times its variation and then falls for about half a second, so a
        // variation of 1 lands well before 2.5 s.
        RunSeconds(2.5);
    }
    MapInstantiatorController* Maps() { return MapInstantiatorController::state().instance; }
    MapLevelButtonController* Button(int id) {
        // Inactive objects are searched too, since levels without a template have a button that is
        // switched off.
        for (auto* b : scene().FindObjectsOfType<MapLevelButtonController>(true))
            if (b->levelID == id) return b;
        return nullptr;
    }
    EggIconController* Egg(int id) {
        for (auto* e : scene().FindObjectsOfType<EggIconController>(true))
            if (e->eggId == id) return e;
        return nullptr;
    }
    engine::Canvas* MapCanvas() {
        engine::GameObject* canvas = scene().FindWithTag("Canvas");
        return canvas ? canvas->GetComponent<engine::Canvas>() : nullptr;
    }
    engine::Vec2 Centre(engine::GameObject& object) {
        // The layout is brought up to date first, as the rectangle would otherwise still be the
        // one from before the last scroll.
        if (engine::Canvas* canvas = MapCanvas()) canvas->UpdateLayout();
        const engine::Rect r = object.GetComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    // Scrolls the map so `object` sits in the middle of the screen.
    void Reveal(engine::GameObject& object) {
        engine::UIScrollView* scroll = Maps()->scroll;
        const float screenMiddle = eng().input().screenSize().y * 0.5f;
        // Object positions are in screen pixels and the scroll offset is in canvas units, so the
        // distance is divided by the scale. At a scale of 2, an object 300 pixels below the middle
        // needs 150 more offset.
        const float scale = MapCanvas()->scaleFactor();
        scroll->SetContentOffset(scroll->contentOffset() + (Centre(object).y - screenMiddle) / scale);
        eng().RunFrame();
    }
    void TapOn(engine::GameObject& object) {
        Reveal(object);
        // The centre is worked out again after the scroll, so the tap still hits when the list
        // couldn't bring the object all the way to the middle.
        Tap(Centre(object));
    }
    void Tap(engine::Vec2 at) {
        // Down and up at the same point within one frame make a tap with no movement, which the
        // scroll view can't take for a drag.
        eng().input().InjectPointerDown(at);
        eng().input().InjectPointerUp(at);
        eng().RunFrame();
    }
    Toast* ShownToast() { return scene().FindObjectOfType<Toast>(); }

    std::unique_ptr<GameApp> app;
    // These initialisers run when the fixture is constructed, before SetUp builds an app, so they
    // hold the values from before the test.
    LastPlayState savedPlayState = GlobalState::lastPlayState;
    std::int32_t savedLevel = GlobalState::levelID;
    std::string savedShopContext = GlobalState::shopContext;
};

// The states a level button can be in. LOCKED waits for the level before it, while BEHIND_EGG has
// that level won but an egg still closed.
enum class Shown { COMPLETE, CURRENT, LOCKED, BEHIND_EGG };

TEST_F(MapTest, EachButtonShowsItsLevelsProgress) {
    struct Case {
        int won;
        int level;
        Shown shown;
    };
    const Case cases[] = {
        {2, 1, Shown::COMPLETE}, {2, 2, Shown::COMPLETE}, {2, 3, Shown::CURRENT}, {2, 4, Shown::LOCKED},
        {2, 10, Shown::LOCKED},  {0, 1, Shown::CURRENT},  {5, 5, Shown::COMPLETE}, {5, 6, Shown::BEHIND_EGG},
        {5, 7, Shown::LOCKED},
    };
    // No case has -1 levels won, so the first one always builds a map. The nine cases are grouped
    // by levels won and need only three apps.
    int built = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE("won " + std::to_string(c.won) + ", level " + std::to_string(c.level));
        if (built != c.won) {
            // Progress can't be taken back, and going from 2 levels won to 0 needs a new record.
            MakeApp();
            Play(c.won);
            OpenMap();
            built = c.won;
        }
        MapLevelButtonController* b = Button(c.level);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->landed());
        const bool playable = c.shown == Shown::COMPLETE || c.shown == Shown::CURRENT;
        EXPECT_EQ(b->btn->interactable, playable);
        EXPECT_EQ(b->lockImage->activeSelf(), !playable);
        EXPECT_EQ(b->completeMark->activeSelf(), c.shown == Shown::COMPLETE);
        // Only the next level to play sparkles and pulses.
        EXPECT_EQ(b->particles->activeSelf(), c.shown == Shown::CURRENT);
        EXPECT_EQ(b->animate->playing, c.shown == Shown::CURRENT);
        EXPECT_EQ(b->text->text, std::to_string(c.level));
        switch (c.shown) {
            case Shown::LOCKED:
                // The reason names the level to win first: level 4 with two won points to level 3.
                EXPECT_EQ(b->LockReason(), MapText("map_level_locked", c.level - 1));
                break;
            case Shown::BEHIND_EGG:
                ASSERT_NE(b->eggDependency, nullptr);
                // With five levels won, level 6 is next in line but its egg is closed, so the
                // reason names the level at which that egg becomes available.
                EXPECT_EQ(b->LockReason(), MapText("map_level_needs_egg", b->eggDependency->availableAtLevel));
                break;
            default:
                EXPECT_EQ(b->LockReason(), "");
        }
    }
}

TEST_F(MapTest, ATappedLockedLevelOrEggSaysWhyAndStartsNothing) {
    Play(2);
    OpenMap();
    struct Case {
        std::string object;
        std::string message;
    };
    const Case cases[] = {
        {"Level4", MapText("map_level_locked", 3)},
        {"Egg1", MapText("egg_available", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        engine::GameObject* target = scene().Find(c.object);
        ASSERT_NE(target, nullptr);
        // Takes away the toast of the case before and runs a frame, so the one found after the tap
        // belongs to this tap.
        for (Toast* old : scene().FindObjectsOfType<Toast>()) old->gameObject()->Destroy();
        eng().RunFrame();
        TapOn(*target);
        Toast* toast = ShownToast();
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->key, c.message);
        // Gives a wrongly started level time to show itself, as a scene change or a running fade.
        RunSeconds(0.5);
        EXPECT_EQ(scene().name(), "map");
        EXPECT_FALSE(NavigationController::instance && NavigationController::instance->fading());
    }
}

TEST_F(MapTest, WithoutLivesALevelOpensTheRefillAndStartsOnceLivesAreBack) {
    Play(1);
    OpenMap();
    // Sets the lives directly, which skips the normal way of losing them. The assertion after it
    // makes sure the lives manager agrees.
    InventoryModel::Instance().lives = 0;
    ASSERT_FALSE(LifeManager::HasLives());
    int started = 0;
    // Counts only departures for the level scene. The handler is registered under `this`, which is
    // the key it is removed by.
    NavigationController::OnStartedNavigation.Add([&](const std::string&, const std::string& to) {
        if (to == "player1") ++started;
    }, this);
    engine::GameObject* level = Button(2)->gameObject();
    TapOn(*level);
    RunSeconds(0.5);
    EXPECT_EQ(started, 0);
    ASSERT_NE(RefillLivesPanelController::instance, nullptr);
    EXPECT_TRUE(RefillLivesPanelController::instance->visible());

    InventoryModel::Instance().lives = GlobalState::maxLives;
    // The panel is put away first, as it would otherwise lie over the level button and take the
    // tap.
    RefillLivesPanelController::instance->Hide();
    RunSeconds(0.5);
    // The map still stands where TapOn scrolled it, so the button can be hit without revealing it
    // again.
    Tap(Centre(*level));
    Tap(Centre(*level));  // a second tap while the screen fades
    NavigationController::OnStartedNavigation.RemoveAll(this);
    // Two taps, one start: once the fade has begun, a further tap must not start the level again.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(GlobalState::levelID, 2);
}

TEST_F(MapTest, ShortOfGoldTheRefillOpensTheMapsOwnShopOverIt) {
    Play(1);
    OpenMap();
    InventoryModel::Instance().lives = 0;
    // The test rests on a new player's gold being less than the price. If the starting gold were
    // raised, it would stop here instead of failing further on.
    ASSERT_LT(InventoryModel::GetGold(), GlobalState::fillLivesPrice);
    TapOn(*Button(2)->gameObject());
    RunSeconds(0.5);
    RefillLivesPanelController* refill = RefillLivesPanelController::instance;
    ASSERT_NE(refill, nullptr);
    ASSERT_TRUE(refill->visible());
    // The panel is fixed on the screen and isn't part of the scrolled map, so Tap is used without
    // Reveal.
    Tap(Centre(*refill->button->gameObject()));
    RunSeconds(0.5);
    EXPECT_EQ(scene().name(), "map") << "the shop opens here, not on the main screen";
    EXPECT_FALSE(NavigationController::instance && NavigationController::instance->fading());
    EXPECT_EQ(GlobalState::shopContext, "life_refill");
    auto* map = scene().FindObjectOfType<MapController>();
    ASSERT_NE(map, nullptr);
    engine::GameObject* shop = map->shopAnimator->gameObject();
    EXPECT_TRUE(shop->activeSelf());
    EXPECT_TRUE(refill->visible()) << "the refill waits under the shop";
    // The shop is drawn over the refill panel: the later sibling.
    const auto& siblings = shop->transform().parent()->children();
    // Gives an object's position among the shared parent's children. Later children are drawn on
    // top, so the larger index is the one in front.
    const auto at = [&](engine::GameObject* o) {
        return std::find(siblings.begin(), siblings.end(), &o->transform()) - siblings.begin();
    };
    EXPECT_GT(at(shop), at(refill->gameObject()));
    EXPECT_EQ(InventoryModel::Instance().lives, 0) << "nothing bought yet";
}

TEST_F(MapTest, OpeningTheEggUnlocksTheLevelBehindIt) {
    Play(5);
    OpenMap();
    MapLevelButtonController* six = Button(6);
    EggIconController* egg = Egg(1);
    ASSERT_NE(egg, nullptr);
    // Level 5 is won and level 6 would be open, but for the egg between them.
    ASSERT_FALSE(six->btn->interactable);
    EXPECT_FALSE(egg->lockImage->activeSelf()) << "its level is complete";
    EXPECT_TRUE(egg->particles->activeSelf());

    TapOn(*egg->gameObject());
    auto* panel = scene().FindObjectOfType<EggPanelController>();
    ASSERT_NE(panel, nullptr);
    // At 1.5 s the egg must still be closed, and at 2.2 s open, which brackets the 2 s delay. The
    // level button follows without the map being loaded again.
    RunSeconds(1.5);
    EXPECT_FALSE(six->btn->interactable) << "the egg opens 2 s after the tap";
    RunSeconds(0.7);
    EXPECT_TRUE(egg->open);
    EXPECT_TRUE(six->btn->interactable);
    EXPECT_FALSE(six->lockImage->activeSelf());
    EXPECT_TRUE(six->particles->activeSelf());
    EXPECT_FALSE(egg->particles->activeSelf());

    // Read after the egg has opened but before the panel closes, so the three added rainbows are
    // shown to arrive with the closing.
    const std::int32_t before = InventoryModel::GetConsumables()[ConsumableType::RAINBOW];
    panel->Close();
    EXPECT_TRUE(EggModel::IsEggOpened(1));
    EXPECT_EQ(InventoryModel::GetConsumables()[ConsumableType::RAINBOW], before + 3);
    // Waits for the panel to be gone, so the next tap reaches the egg and a panel found after it
    // could only be a new one.
    RunSeconds(1.5);
    Tap(Centre(*egg->gameObject()));
    EXPECT_EQ(scene().FindObjectOfType<EggPanelController>(), nullptr) << "an opened egg ignores taps";
}

TEST_F(MapTest, TheEggPanelShowsTheBackgroundOfTheWorldOnTheMap) {
    struct Case {
        int played;
        WorldID world;
        const char* background;
    };
    // One app serves all the cases, and Play only adds progress, so the rows have to go upward: 0,
    // 10 and 25 levels won lead to worlds 1, 2 and 3.
    const Case cases[] = {
        {0, WorldID::W1_HILLS, "egg_background_0"},
        {10, WorldID::W2_SUNSHINE, "egg_background_1"},
        {25, WorldID::W3_CANION, "egg_background_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        Play(c.played);
        OpenMap();
        ASSERT_EQ(MapInstantiatorController::GetCurrentWorld(), c.world);
        // The namespace is spelled out because inside this fixture plain Egg means the helper
        // method, not the type.
        EggPanelController* panel = EggPanelController::Show(eng(), morvessa::Egg{}, nullptr);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->BackgroundWorld(), c.world);
        EXPECT_EQ(EggSpriteProvider::BackgroundName(panel->BackgroundWorld()), c.background);
        panel->Close();
    }
    // A world named by the caller wins over the map's.
    EggPanelController* panel = EggPanelController::Show(eng(), morvessa::Egg{}, nullptr);
    panel->world = WorldID::W7_PATH;
    EXPECT_EQ(panel->BackgroundWorld(), WorldID::W7_PATH);
}

TEST_F(MapTest, LevelsWithoutATemplateStandAsComingSoon) {
    // Winning the ten levels of the first world opens the second, which the map then shows by
    // itself.
    Play(10);
    OpenMap();
    ASSERT_NE(Maps(), nullptr);
    EXPECT_EQ(Maps()->currentMap->name, "map2") << "the newest world";
    const World* world = LevelModel::GetWorld(WorldID::W2_SUNSHINE);
    ASSERT_NE(world, nullptr);
    for (std::int32_t id : world->levels) {
        SCOPED_TRACE(id);
        // Asks the template store instead of listing levels here, so the test stays right when
        // more levels get a template.
        const bool ships = app->templates().Exists(Levels::level().at(id).GetResourcePath());
        MapLevelButtonController* button = Button(id);
        ASSERT_NE(button, nullptr) << "every level of the world is listed";
        EXPECT_EQ(button->gameObject()->activeSelf(), ships);
        engine::GameObject* placeholder = scene().Find("Placeholder" + std::to_string(id));
        // Each level has either an active button or a placeholder, never both and never neither.
        EXPECT_EQ(placeholder != nullptr, !ships);
        if (placeholder) {
            EXPECT_EQ(button->dot->id, id);
        }
    }
}

TEST_F(MapTest, ButtonsDropInTheLowerOnesFromHigherAndLater) {
    // The curve must begin at 0 and end at exactly 1, or a button would jump at the start or come
    // to rest beside its place.
    EXPECT_EQ(MapBounceOut(0.f), 0.f);
    EXPECT_FLOAT_EQ(MapBounceOut(1.f), 1.f);
    Play(3);
    MapInstantiatorController::state().animationShown = true;
    // OpenMap isn't used here, because it would wait until every button had landed.
    app->LoadScene("map");
    MapLevelButtonController* low = nullptr;
    MapLevelButtonController* high = nullptr;
    // Buttons appear and get their rect within the first frames. The loop stops as soon as they
    // have, to catch them before any has started to fall.
    for (int frame = 0; frame < 3 && !(low && low->rect); ++frame) {
        eng().RunFrame();
        low = Button(1);
        high = Button(10);
    }
    ASSERT_TRUE(low && low->rect && high && high->rect);
    const double start = Now();
    const float vLow = low->GetNormalizedVariation();
    const float vHigh = high->GetNormalizedVariation();
    // The gap makes the later checks possible: 1.3 times 0.45 is 0.585 s, so the low button is
    // still waiting when the high one is checked 0.55 s after its own wait.
    ASSERT_GT(vLow, vHigh + 0.45f);
    // While waiting, a button hangs above its place by 200 times its variation and is invisible. A
    // larger variation thus means both a higher start and a longer wait.
    EXPECT_FLOAT_EQ(low->rect->anchoredPosition.y, low->originalPosition.y + 200.f * vLow);
    EXPECT_EQ(low->cGroup->alpha, 0.f);

    // Halfway through the high one's fall.
    RunSeconds(1.3 * vHigh + 0.25 - (Now() - start));
    EXPECT_LT(high->rect->anchoredPosition.y, high->originalPosition.y + 200.f * vHigh);
    EXPECT_GT(high->cGroup->alpha, 0.f);
    EXPECT_FALSE(high->landed());

    // Each wait is reckoned from `start`, with the time already passed taken off, so frame
    // overruns don't add up.
    RunSeconds(1.3 * vHigh + 0.55 - (Now() - start));
    EXPECT_TRUE(high->landed());
    EXPECT_FALSE(low->landed()) << "lower buttons wait longer";
    EXPECT_FLOAT_EQ(low->rect->anchoredPosition.y, low->originalPosition.y + 200.f * vLow) << "not yet falling";

    RunSeconds(1.3 * vLow + 0.55 - (Now() - start));
    EXPECT_TRUE(low->landed());
    // The final position must be exactly the original, with nothing of the fall left over.
    EXPECT_EQ(low->rect->anchoredPosition, low->originalPosition);
    EXPECT_EQ(low->cGroup->alpha, 1.f);
}

TEST_F(MapTest, TheWheelAndADragScrollTheMap) {
    Play(3);
    OpenMap();
    engine::UIScrollView* scroll = Maps()->scroll;
    ASSERT_NE(scroll, nullptr);
    // Without this the list would glide on after an input, and the exact offsets compared here
    // would not hold.
    scroll->inertia = false;
    const engine::Vec2 middle = Centre(*scroll->gameObject());
    const float start = scroll->contentOffset();
    // Leaves room in both directions, so neither the wheel steps nor the drag is cut short at an
    // end of the list.
    ASSERT_GT(start, 400.f);
    ASSERT_LT(start, scroll->maxOffset() - 400.f);

    eng().input().InjectWheel(middle, 1.f);  // away from the player: up the list, toward its top
    eng().RunFrame();
    EXPECT_FLOAT_EQ(scroll->contentOffset(), start - scroll->wheelStep);
    // Two steps back from one step above the start end one step below it: start - step + 2 * step.
    eng().input().InjectWheel(middle, -2.f);
    eng().RunFrame();
    EXPECT_FLOAT_EQ(scroll->contentOffset(), start + scroll->wheelStep);

    // A drag that starts on a locked level scrolls and says nothing.
    engine::GameObject* locked = Button(7)->gameObject();
    Reveal(*locked);
    const float before = scroll->contentOffset();
    const engine::Vec2 from = Centre(*locked);
    eng().input().InjectPointerDown(from);
    eng().RunFrame();
    // Moves up in five steps of 20 pixels, a frame for each, as a finger would. One jump of 100
    // would not show that the map follows along.
    for (int step = 1; step <= 5; ++step) {
        eng().input().InjectPointerMove(from - engine::Vec2{0.f, 20.f * step});
        eng().RunFrame();
    }
    // Read while the finger is still down, so the result is the drag alone and nothing the release
    // may add.
    const float dragged = scroll->contentOffset();
    eng().input().InjectPointerUp(from - engine::Vec2{0.f, 100.f});
    eng().RunFrame();
    // The pointer moved 100 screen pixels, which is 100 divided by the scale in the list's own
    // units: 50 at a scale of 2.
    EXPECT_NEAR(dragged - before, 100.f / MapCanvas()->scaleFactor(), 0.5f) << "finger up, map up";
    EXPECT_EQ(ShownToast(), nullptr);

    // Under a dialog the wheel leaves the map alone.
    RefillLivesPanelController::Show();
    // Lets the dialog finish opening before the wheel is turned over it.
    RunSeconds(0.5);
    const float covered = scroll->contentOffset();
    eng().input().InjectWheel(middle, 1.f);
    eng().RunFrame();
    EXPECT_EQ(scroll->contentOffset(), covered);
}

TEST_F(MapTest, TheFirstVisitScrollsFromTheTopToTheProgressOnce) {
    // The flag lives outside the scene and survives a reload, so it is set here explicitly and not
    // assumed.
    MapInstantiatorController::state().animationShown = false;
    app->LoadScene("map");  // a new player: level 1 only
    RunSeconds(1.5);
    ASSERT_NE(Maps(), nullptr);
    // The position is 1 at the top of a world and 0 at its bottom, the end where the first level
    // lies.
    EXPECT_NEAR(Maps()->ScrollPosition(), 1.f, 1e-4f) << "waits at the top";
    RunSeconds(1.0);
    // Progress within the world uses the same 0 to 1 scale, so it is also the position at which
    // the scroll must end.
    const float progress = LevelModel::GetProgress(WorldID::W1_HILLS);
    EXPECT_TRUE(Maps()->introPlaying());
    EXPECT_GT(Maps()->ScrollPosition(), progress + 0.1f) << "on its way down from the top";
    EXPECT_FALSE(Maps()->scroll->vertical) << "the player waits for the scroll";
    // That makes 5.7 s since loading: the scroll waits more than 1.5 s, is under way at 2.5 s and
    // must be over by now.
    RunSeconds(3.2);
    EXPECT_FALSE(Maps()->introPlaying());
    EXPECT_TRUE(Maps()->scroll->vertical);
    EXPECT_NEAR(Maps()->ScrollPosition(), progress, 1e-4f);
    EXPECT_TRUE(MapInstantiatorController::state().animationShown);

    app->LoadScene("map");
    // Two frames are far less than the opening wait, so a map already at the progress can't have
    // scrolled there.
    eng().RunFrame();
    eng().RunFrame();
    EXPECT_FALSE(Maps()->introPlaying()) << "once per run";
    EXPECT_NEAR(Maps()->ScrollPosition(), progress, 1e-4f);
}

TEST_F(MapTest, TheWorldSwitchesLeadToOpenWorldsOnly) {
    Play(10);
    OpenMap();
    ASSERT_EQ(Maps()->currentMap->name, "map2");
    EXPECT_EQ(scene().Find("NextWorldButton"), nullptr) << "world 3 is still locked";
    engine::GameObject* prev = scene().Find("PrevWorldButton");
    ASSERT_NE(prev, nullptr);
    TapOn(*prev);
    // The new map becomes the current one with the tap itself, while the old one is still in the
    // scene until the fade is over.
    ASSERT_EQ(Maps()->currentMap->name, "map1");
    EXPECT_FALSE(Maps()->scroll->vertical) << "while the new map fades in";
    RunSeconds(1.2);
    // Inactive objects are included in this search, so the old map must really be gone and not
    // just hidden.
    EXPECT_EQ(scene().Find("map2", true), nullptr) << "the old map goes once the new one is in";
    EXPECT_TRUE(Maps()->scroll->vertical);
    // Going back arrives at the end of the older world and going on at the start of the newer one,
    // as if the worlds were one long road.
    EXPECT_NEAR(Maps()->ScrollPosition(), 1.f, 1e-4f) << "a world back opens at its top";
    EXPECT_EQ(MapInstantiatorController::GetCurrentWorld(), WorldID::W1_HILLS);

    engine::GameObject* next = scene().Find("NextWorldButton");
    ASSERT_NE(next, nullptr);
    TapOn(*next);
    RunSeconds(1.2);
    EXPECT_EQ(Maps()->currentMap->name, "map2");
    EXPECT_NEAR(Maps()->ScrollPosition(), 0.f, 1e-4f) << "a world ahead opens at its bottom";

    // A locked world is never jumped to.
    Maps()->JumpToWorld(WorldID::W3_CANION, true);
    EXPECT_EQ(Maps()->currentMap->name, "map2");

    // The map keeps the world looked at, until a new level opens.
    NextWorldController::OnChangeWorld.Raise(WorldID::W1_HILLS);
    RunSeconds(1.2);
    app->LoadScene("map");
    RunSeconds(0.1);
    EXPECT_EQ(Maps()->currentMap->name, "map1");
    // New progress outweighs the remembered world, so the next load shows world 3 and not the one
    // last looked at.
    Play(25);
    app->LoadScene("map");
    RunSeconds(0.1);
    EXPECT_EQ(Maps()->currentMap->name, "map3");
}

TEST_F(MapTest, TheRatingPromptIsDueOnlyWhenEveryConditionHolds) {
    // A fixed moment keeps the hours since the last prompt exact, whatever the real date.
    const DateTime now = DateTime::FromParts(2024, 6, 10, 12, 0, 0);
    InventoryModel::deviceNow() = [now] { return now; };
    struct Case {
        const char* what;
        LastPlayState last;
        int won;
        bool rated;
        int asked;
        double hoursSinceAsked;
        bool due;
    };
    // The first two rows are due. Each of the others breaks exactly one condition, close to its
    // limit where there is one: 13 levels instead of 14, a third prompt already shown, 47 hours
    // where 49 are enough.
    const Case cases[] = {
        {"all hold", LastPlayState::SUCCESS, 14, false, 0, 1e6, true},
        {"asked twice, 49 h ago", LastPlayState::SUCCESS, 14, false, 2, 49, true},
        {"a lost level", LastPlayState::FAIL, 14, false, 0, 1e6, false},
        {"level 15 not open", LastPlayState::SUCCESS, 13, false, 0, 1e6, false},
        {"already rated", LastPlayState::SUCCESS, 14, true, 0, 1e6, false},
        {"asked three times", LastPlayState::SUCCESS, 14, false, 3, 1e6, false},
        {"asked 47 h ago", LastPlayState::SUCCESS, 14, false, 1, 47, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeApp();
        // Set again after the app has been built, so the fixed time holds for the case whatever
        // the start-up does to the clock.
        InventoryModel::deviceNow() = [now] { return now; };
        Play(c.won);
        InventoryModel& inventory = InventoryModel::Instance();
        inventory.hasRated = c.rated;
        inventory.numRatings = c.asked;
        // The hours are turned into seconds and counted back from `now`. A million hours, over a
        // century, stands for a prompt so long ago that the wait can't matter.
        inventory.lastRating = now.AddSeconds(-c.hoursSinceAsked * 3600.0);
        GlobalState::lastPlayState = c.last;
        EXPECT_EQ(MapController::ShouldShowRating(), c.due);

        // Back from a level the panel opens when due; from elsewhere never.
        OpenMap();
        ASSERT_NE(RatePanelController::instance, nullptr);
        // Arriving from the main screen is tried first, while the panel is still closed. In the
        // other order a panel opened by the level would spoil this check.
        NavigationController::OnNavigated.Raise("main", "map");
        EXPECT_FALSE(RatePanelController::instance->gameObject()->activeSelf());
        NavigationController::OnNavigated.Raise("player1", "map");
        EXPECT_EQ(RatePanelController::instance->gameObject()->activeSelf(), c.due);
    }
}

TEST_F(MapTest, TheMapsShopOpensOnceTheFirstLevelsAreBehind) {
    // One level won is just too few and two just enough, so the pair pins down where the gate
    // opens.
    for (int won : {1, 2}) {
        SCOPED_TRACE(won);
        MakeApp();
        Play(won);
        OpenMap();
        engine::GameObject* shop = scene().Find("ShopButton");
        ASSERT_NE(shop, nullptr);
        auto* gate = shop->GetComponent<ActiveByLevel>();
        EXPECT_EQ(shop->GetComponent<engine::UIButton>()->interactable, won >= 2);
        // The lock object exists only while the gate is closed, so it must be there exactly when
        // the button can't be pressed.
        EXPECT_EQ(gate->lock != nullptr, won < 2);
        if (won >= 2) {
            Tap(Centre(*shop));  // fixed at the bottom of the screen
            RunSeconds(0.5);
            EXPECT_EQ(GlobalState::shopContext, "shop_opened");
            EXPECT_TRUE(scene().Find("ShopPanel") != nullptr);
        }
    }
}

TEST_F(MapTest, AtTheTopOfAWorldTheNextWorldSwitchClearsTheWorldsNameAndTheLastLevel) {
    Play(30);
    OpenMap();
    auto rect = [](engine::GameObject& o) { return o.GetComponent<engine::RectTransform>()->screenRect(); };
    // The comparisons are strict, so rectangles that only touch at an edge don't count as
    // overlapping.
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    // The newest world's top shows what lies ahead; an older world's, the way on.
    for (const char* name : {"WorldAhead", "NextWorldButton"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "NextWorldButton") {
            engine::GameObject* back = scene().Find("PrevWorldButton");
            ASSERT_NE(back, nullptr);
            TapOn(*back);
            // Waits for the change of world and for the new map's buttons to land, since a button
            // still in the air would be measured in the wrong place.
            RunSeconds(2.5);
        }
        engine::UIScrollView* scroll = Maps()->scroll;
        ASSERT_NE(scroll, nullptr);
        scroll->SetContentOffset(0.f);  // the top of the world
        eng().RunFrame();
        engine::GameObject* top = scene().Find(name);
        engine::GameObject* banner = scene().Find("WorldBanner");
        ASSERT_NE(top, nullptr);
        ASSERT_NE(banner, nullptr);
        // The offset has just changed, and the rectangles compared below must come from the new
        // layout.
        MapCanvas()->UpdateLayout();
        EXPECT_FALSE(overlap(rect(*top), rect(*banner))) << "not hidden under the world's name";
        // The world's last level sits below it, its egg icon included.
        MapLevelButtonController* last = nullptr;
        // Only active buttons are searched this time, so a last level without a template, whose
        // button is off, isn't measured.
        for (auto* b : scene().FindObjectsOfType<MapLevelButtonController>())
            if (!last || b->levelID > last->levelID) last = b;
        ASSERT_NE(last, nullptr);
        // Screen y grows downward, so the last level's upper edge must be at or beyond the lower
        // edge of the switch above it.
        EXPECT_GE(rect(*last->gameObject()).y, rect(*top).y + rect(*top).h);
    }
}

}  // namespace
}  // namespace morvessa
