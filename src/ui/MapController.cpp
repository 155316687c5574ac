/*
 * Shows the map of the chosen world, scrolls it to the player's progress, fades over to another
 * world and points at the newest level. A world change begins with the static event
 * NextWorldController::OnChangeWorld; MapInstantiatorController hears it while enabled, and
 * JumpToWorld loads the new map before FadeIn blends it in. The chosen world, the highest level
 * seen and the intro flag are kept in the State behind state(), not in the component.
 * MapController handles the back key, the rating panel and the shop.
 */
#include "ui/MapController.h"

#include <cmath>

#include "content/LocalizationManager.h"
#include "core/GlobalState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Installed.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIText.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/WorldProvider.h"
#include "persistence/LevelData.h"
#include "services/ads/SponsoredAdManager.h"
#include "ui/DialogKeys.h"
#include "ui/MapButtons.h"
#include "ui/MenuPanel.h"
#include "ui/Navigation.h"
#include "ui/ShopController.h"
#include "ui/ViewContext.h"
#include "ui/anim/AnimateAction.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

namespace {

float FixedHeight(const engine::RectTransform& rect) {
    return rect.anchorMin.y == rect.anchorMax.y ? rect.sizeDelta.y : rect.size().y;
}

// Lays the canvas out now, so sizes set this frame count for the scroll.
void Relayout(engine::Component& component) {
    // Without a canvas above the component this does nothing.
    if (auto* canvas = component.gameObject()->GetComponentInParent<engine::Canvas>()) canvas->UpdateLayout();
}

}  // namespace

// ---------------------------------------------------------------------------
// MapInstantiatorController

MapInstantiatorController::State& MapInstantiatorController::state() {
    return engine::Installed<State>::Get();
}

// The stored world counts just while a map is enabled; otherwise the answer is the last world
// available to the player.
WorldID MapInstantiatorController::GetCurrentWorld() {
    const State& s = state();
    if (s.instance && s.currentWorldID) return *s.currentWorldID;
    return LevelModel::GetLastWorldAvailable().id;
}

void MapInstantiatorController::OnEnable() {
    state().instance = this;
    NextWorldController::OnChangeWorld.Add([this](WorldID world) { OnNewWorldSelected(world); }, this);
}

void MapInstantiatorController::OnDisable() {
    // Cleared only if it still points here, so a map enabled before this one is disabled keeps its
    // registration.
    if (state().instance == this) state().instance = nullptr;
    NextWorldController::OnChangeWorld.RemoveAll(this);
}

// Leaves currentWorldID set, which Start relies on when it dereferences it. If the last level seen
// was 12 and 13 is now unlocked, the player's chosen world gives way to the newest; if it is still
// 12, the choice stands.
void MapInstantiatorController::CalcCurrentWorld() {
    State& s = state();
    if (!s.currentWorldID) s.currentWorldID = LevelModel::GetLastWorldAvailable().id;
    // A level unlocked since the last visit: show the newest world.
    const std::int32_t last = LevelModel::GetLastUnlocked();
    if (last > s.lastAvailableLevel) {
        s.lastAvailableLevel = last;
        s.currentWorldID = LevelModel::GetLastWorldAvailable().id;
    }
}

// Positions here run from 0 at the bottom of the map to 1 at its top, the reverse of the scroll
// view's own value: 0.25 here is 0.75 there. SetScrollPosition applies the same flip.
float MapInstantiatorController::ScrollPosition() const {
    return scroll ? 1.f - scroll->normalizedPosition() : 0.f;
}

void MapInstantiatorController::SetScrollPosition(float position) {
    if (scroll) scroll->SetNormalizedPosition(1.f - position);
}

void MapInstantiatorController::ShowWorldTitle(WorldID world) {
    if (!worldTitle) return;
    // World values count from 0 and the text keys from 1, so value 0 reads "world_1".
    worldTitle->text = LocalizationManager::GetLocalizedValue("world_" + std::to_string(static_cast<int>(world) + 1));
}

// Creates the map and fits the scrolled content to its height. It leaves the previous map alone;
// removing that is the caller's task. On failure it returns null with the height and title
// unchanged.
engine::GameObject* MapInstantiatorController::LoadMap(WorldID world) {
    if (!mapFactory) return nullptr;
    engine::GameObject* map = mapFactory(*gameObject(), world);
    if (!map) return nullptr;
    map->name = WorldProvider::GetMapName(world);
    if (auto* mapRect = map->GetComponent<engine::RectTransform>()) height = FixedHeight(*mapRect);
    if (rect) rect->sizeDelta.y = height;
    ShowWorldTitle(world);
    // The new height must be laid out before a caller sets a scroll position.
    Relayout(*this);
    return map;
}

void MapInstantiatorController::Start() {
    rect = gameObject()->GetComponent<engine::RectTransform>();
    engine::Transform* parent = transform().parent();
    parentRect = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    scroll = gameObject()->GetComponentInParent<engine::UIScrollView>();
    // Must come before the next line, which reads the optional without testing it.
    CalcCurrentWorld();
    const WorldID world = *state().currentWorldID;
    currentMap = LoadMap(world);

    const float progress = LevelModel::GetProgress(world);
    State& s = state();
    if (!s.animationShown && LevelModel::GetLastUnlocked() < kIntroBelowLevel) {
        // The first visit of a new player: from the top down to where the
        // journey starts, once per run.
        introPlaying_ = true;
        // Dragging is off during the intro, so the player's finger and the animation do not
        // compete for the position.
        if (scroll) scroll->vertical = false;
        SetScrollPosition(1.f);
        BehaviourExtensions::Delay(*this, kIntroWait, [this, progress] {
            BehaviourExtensions::AnimateRealtime(
                *this, 1.f, progress, kIntroSeconds, EaseMode::IN_OUT, [this](float v) { SetScrollPosition(v); },
                [this, progress](float) {
                    if (scroll) scroll->vertical = true;
                    SetScrollPosition(progress);
                    introPlaying_ = false;
                    // Set at the end, not at the start: an intro cut short is not counted as
                    // shown.
                    state().animationShown = true;
                });
        });
        return;
    }
    SetScrollPosition(progress);
}

void MapInstantiatorController::OnNewWorldSelected(WorldID worldID) {
    const State& s = state();
    if (s.currentWorldID && worldID == *s.currentWorldID) return;
    // The order of the world ids gives the direction: going from a lower id to a higher one is
    // forward.
    JumpToWorld(worldID, s.currentWorldID.has_value() && *s.currentWorldID < worldID);
}

void MapInstantiatorController::JumpToWorld(WorldID id, bool jumpForward) {
    // A locked world is refused before the state changes, so the current map and the stored world
    // stay as they are.
    if (!LevelModel::IsWorldUnlocked(id)) return;
    forward = jumpForward;
    state().currentWorldID = id;
    // Read before LoadMap, which resizes the content and lays it out anew.
    const float position = ScrollPosition();
    if (engine::GameObject* old = currentMap) {
        // It stays under the new one while that fades in, but takes no taps.
        if (auto* group = old->GetComponent<engine::CanvasGroup>()) group->interactable = false;
        // The pointer is captured by value because currentMap will already name the new map when
        // this runs.
        BehaviourExtensions::DelayRealtime(*this, fadeTime, [old] { old->Destroy(); });
    }
    currentMap = LoadMap(id);
    if (!currentMap) return;
    // Start where the old map left the view: its bottom when going up a
    // world, its top when going down.
    const float parentHeight = parentRect ? FixedHeight(*parentRect) : 0.f;
    // The part of the new map that does not fit the view; LoadMap has already updated height. With
    // a height of 3000 and a view of 1000 it is 2000. Going forward from position 0.9 lifts the
    // map by 1800; going back from 0.25 lowers it by 1500.
    const float overflow = std::nearbyint(height - parentHeight);
    const float shift = forward ? overflow * position : -overflow * (1.f - position);
    if (auto* mapRect = currentMap->GetComponent<engine::RectTransform>())
        mapRect->anchoredPosition = {0.f, std::trunc(shift)};
    FadeIn(currentMap);
}

void MapInstantiatorController::FadeIn(engine::GameObject* map) {
    // Scrolling stays off until the fade ends, as the map sits at a temporary offset meanwhile.
    if (scroll) scroll->vertical = false;
    auto* group = map->GetComponent<engine::CanvasGroup>();
    if (!group) group = map->AddComponent<engine::CanvasGroup>();
    group->alpha = 0.f;
    // After two quick jumps the earlier fade must stop, or its last step would release the scroll
    // and clear offsets while the newer map is still fading in.
    if (fade_.valid()) StopRoutine(fade_);
    fade_ = BehaviourExtensions::AnimateRealtime(
        *this, 0.f, 1.f, fadeTime, EaseMode::LINEAR, [group](float v) { group->alpha = v; },
        [this, map, group](float) {
            group->alpha = 1.f;
            if (scroll) scroll->vertical = true;
            // The offset is exchanged for a real scroll position: cleared, laid out, then scrolled
            // to the bottom after a forward jump or to the top after a backward one. Doing it in
            // one step keeps the view from appearing to move.
            if (auto* mapRect = map->GetComponent<engine::RectTransform>()) mapRect->anchoredPosition = {};
            Relayout(*this);
            SetScrollPosition(forward ? 0.f : 1.f);
        });
}

// ---------------------------------------------------------------------------
// NextWorldController

void NextWorldController::Start() {
    // Hides the button at Start if its world is locked; nothing in this class shows it again.
    if (!LevelModel::IsWorldUnlocked(world)) gameObject()->SetActive(false);
}

void NextWorldController::TriggerChangeWorld() { OnChangeWorld.Raise(world); }

// ---------------------------------------------------------------------------
// MapPointerController

void MapPointerController::Start() {
    const std::int32_t last = LevelModel::GetLastUnlocked();
    // Players past maxLevel get no pointer.
    if (last > maxLevel) return;
    // The buttons wake this frame: look for them at the next one.
    BehaviourExtensions::Delay(*this, 0.f, [this, last] {
        levelButtons = gameObject()->GetComponentsInChildren<MapLevelButtonController>(true);
        for (MapLevelButtonController* button : levelButtons) {
            if (button->levelID != last) continue;
            // Repeats the drop delay that ShowUp uses, plus a margin, so the pointer comes after
            // the button has begun its fall. A variation of 0.5 gives 0.65 seconds plus
            // kAfterLanding.
            const float wait = MapAnimatedButton::kDelayPerVariation * button->GetNormalizedVariation() + kAfterLanding;
            BehaviourExtensions::Delay(*this, wait, [this, button] { Place(*button); });
            return;
        }
    });
}

void MapPointerController::Place(MapLevelButtonController& button) {
    // An existing pointer ends the call, so there is at most one.
    if (!pointerTemplate || pointer) return;
    engine::Transform* target = button.transform().Find("Image");
    auto* targetRect = target ? target->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    auto* own = gameObject()->GetComponent<engine::RectTransform>();
    if (!targetRect || !own) return;
    // The rectangles read below must reflect the current layout.
    Relayout(*this);
    pointer = pointerTemplate(*gameObject());
    if (!pointer) return;
    // Just above the picture, pointing at it, wherever the map has scrolled.
    const engine::Rect at = targetRect->canvasRect();
    const engine::Rect box = own->canvasRect();
    if (auto* pointerRect = pointer->GetComponent<engine::RectTransform>()) {
        pointerRect->anchorMin = pointerRect->anchorMax = {0.5f, 1.f};
        pointerRect->pivot = {0.5f, 0.f};
        // With the anchor at the top middle of this object and the pivot at the pointer's bottom
        // middle, the offset runs from one top middle to the other. A picture at x 100, y 420, 80
        // wide and high, inside a box at 0, 0 of 400 by 1000, gives 140 - 200 = -60 and 500 - 1000
        // = -500.
        pointerRect->anchoredPosition = {at.x + at.w * 0.5f - (box.x + box.w * 0.5f), at.y + at.h - (box.y + box.h)};
    }
    auto* slide = pointer->AddComponent<AnimateAction>();
    slide->animationType = AnimationType::SLIDE_IN;
    slide->offset = {30.f, 70.f};
    // Activated last, once its place and the slide's settings are in.
    pointer->SetActive(true);
}

// ---------------------------------------------------------------------------
// MapController

bool MapController::ShouldShowRating() { return SponsoredAdManager::ShouldShowRating(InventoryModel::DeviceNow()); }

void MapController::OnEnable() {
    NavigationController::OnNavigated.Add(
        [this](const std::string& previous, const std::string& scene) { OnNavigated(previous, scene); }, this);
}

void MapController::OnDisable() { NavigationController::OnNavigated.RemoveAll(this); }

void MapController::OnNavigated(const std::string& previous, const std::string& scene) {
    // Just the way back from a level to the map can bring up the rating panel; ShouldShowRating is
    // not even asked for other moves.
    if (previous == kLevelScene && scene == kMapScene && ShouldShowRating()) RatePanelController::Show();
}

void MapController::Update() {
    auto* input = engine().GetSystem<engine::Input>();
    if (!input) return;
    // While a dialog is busy the back key does not leave the map.
    if (input->backPressed() && !DialogKeys::Busy(engine())) GoBack();
    // Debug aid: X unlocks the level after the last unlocked one and does nothing when there is
    // none.
    if (GlobalState::debugging && input->KeyDown(SDLK_x)) {
        if (LevelData* next = LevelModel::GetNextLevel(LevelModel::GetLastUnlocked())) LevelModel::MakeAvailable(next->id);
    }
}

// The navigation panel takes precedence; without one, the controller goes back a single step.
void MapController::GoBack() {
    if (navigationPanel) {
        navigationPanel->VisitMainScene();
        return;
    }
    if (NavigationController* nav = NavigationController::Instance(engine())) nav->Back(1);
}

void MapController::VisitShop() {
    // Set before the shop is shown, so the context is in place when it opens. OpenShop on its own
    // leaves the context as it was.
    GlobalState::shopContext = ShopController::CTX_SHOP_OPENED;
    OpenShop();
}

void MapController::OpenShop() {
    if (shopAnimator) shopAnimator->Show();
}

void MapController::HideShop() {
    if (shopAnimator) shopAnimator->Hide();
}

}  // namespace morvessa
