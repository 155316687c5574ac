#pragma once

// The world map: one world at a time as a tall vertical scroll of level
// buttons, the buttons that switch to a neighbouring world, the pointer that
// shows a beginner where to tap, and the scene's controller (back, the shop,
// and the rating prompt on the way back from a won level).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Enumerations.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Routines.h"

namespace engine {
class GameObject;
class RectTransform;
class UIScrollView;
class UIText;
}  // namespace engine

namespace morvessa {

class MapLevelButtonController;
class NavigationPanelController;
class ViewContextController;

// On the scroll's content: loads the current world's map under itself and
// keeps the scroll where the player's progress is.
class MapInstantiatorController : public engine::Component {
public:
    // What a run of the game keeps across visits of the map.
    struct State {
        MapInstantiatorController* instance = nullptr;
        bool animationShown = false;
        std::optional<WorldID> currentWorldID;
        std::int32_t lastAvailableLevel = 0;
    };
    static State& state();

    static constexpr float kIntroWait = 2.f;      // game seconds before the first run's scroll
    static constexpr float kIntroSeconds = 3.f;   // real seconds of that scroll
    static constexpr std::int32_t kIntroBelowLevel = 3;

    // Builds a world's map (what "Prefabs/Maps/" + its map name holds) under
    // `parent`: a rectangle as wide as the screen whose height is the map's.
    using MapFactory = std::function<engine::GameObject*(engine::GameObject& parent, WorldID world)>;

    // ---- settings ----
    MapFactory mapFactory;
    float fadeTime = 1.f;
    engine::UIText* worldTitle = nullptr;  // the shown world's name (optional)

    // ---- state ----
    engine::GameObject* currentMap = nullptr;
    engine::RectTransform* rect = nullptr;
    engine::RectTransform* parentRect = nullptr;
    float height = 0.f;
    engine::UIScrollView* scroll = nullptr;
    bool forward = false;

    // The world shown, or without a map on screen the last world available.
    static WorldID GetCurrentWorld();
    void OnNewWorldSelected(WorldID worldID);
    void JumpToWorld(WorldID id, bool jumpForward);

    // 0 at the bottom of the map, 1 at its top.
    float ScrollPosition() const;
    void SetScrollPosition(float position);
    // The introduction's scroll is running.
    bool introPlaying() const { return introPlaying_; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void CalcCurrentWorld();
    engine::GameObject* LoadMap(WorldID world);
    void FadeIn(engine::GameObject* map);
    void ShowWorldTitle(WorldID world);
    engine::RoutineHandle fade_;
    bool introPlaying_ = false;
};

// A button that opens a neighbouring world; hidden while that world is locked.
class NextWorldController : public engine::Component {
public:
    static inline engine::Event<WorldID> OnChangeWorld;

    WorldID world = WorldID::W1_HILLS;

    void TriggerChangeWorld();
    void Start() override;
};

// Shows a beginner the next level to tap, just after its button has landed.
class MapPointerController : public engine::Component {
public:
    static constexpr float kAfterLanding = 0.5f;

    std::int32_t maxLevel = 5;
    // Makes the pointer under `parent`.
    std::function<engine::GameObject*(engine::GameObject& parent)> pointerTemplate;
    std::vector<MapLevelButtonController*> levelButtons;

    engine::GameObject* pointer = nullptr;

    void Start() override;

private:
    void Place(MapLevelButtonController& button);
};

// The map scene's own controller.
class MapController : public engine::Component {
public:
    static constexpr const char* kLevelScene = "player1";
    static constexpr const char* kMapScene = "map";

    // The shop over the map.
    ViewContextController* shopAnimator = nullptr;
    NavigationPanelController* navigationPanel = nullptr;

    // The rating prompt is due on this return from a level.
    static bool ShouldShowRating();
    void GoBack();
    void VisitShop();
    void OpenShop();
    void HideShop();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnNavigated(const std::string& previous, const std::string& scene);
};

}  // namespace morvessa
