#pragma once

// The views of the main screen besides the shop and the menu: the hability
// list, the second hero's panel and its icon, the trial selector, the
// roulette's view and button, the refill-lives panel, the egg panel; and the
// one way a level is started (lives gate it).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "meta/Egg.h"
#include "ui/ViewContext.h"

namespace engine {
class Engine;
class GameObject;
class UIButton;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

class MainScreenController;
class RefillLivesPanelController;
class RouletteController;
class TalvenHability;

// Starts a level when the player has a life (or infinite lives); otherwise
// shows the scene's refill panel and stays. True when the level starts.
bool TryStartLevel(engine::Engine& engine, std::int32_t levelId, const char* scene = "player1", bool animated = true);

// The refill panel (hidden) under `canvas`.
RefillLivesPanelController* BuildRefillLivesPanel(engine::GameObject& canvas);

// One hability for sale: picture (opens its information), name, level, and
// the price on the buy button.
class HabilityButtonController : public engine::Component {
public:
    static inline engine::Event<TalvenHability&> OnPurchaseHability;

    TalvenHability* hability = nullptr;
    engine::UIText* nameText = nullptr;
    engine::UIText* levelText = nullptr;
    engine::UIText* priceText = nullptr;
    engine::UIImage* currencyImage = nullptr;
    engine::UIImage* image = nullptr;
    engine::GameObject* levelParticles = nullptr;
    engine::UIButton* button = nullptr;
    bool loaded = false;

    static HabilityButtonController* Build(engine::GameObject& parent);
    void SetHability(TalvenHability& hability);
    void Refresh();
    void TryToBuy();
    void ShowInfo();
    void ShowParticles();

    void Start() override;

private:
    void SetUp();
};

class HabilityListController : public engine::Component {
public:
    engine::GameObject* generalHabilitiesPanel = nullptr;
    engine::GameObject* infiniteHabilitiesPanel = nullptr;
    engine::GameObject* infiniteTitle = nullptr;
    bool showInfinte = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Keeps both lists as tall as their buttons.
    void Update() override;
    void Refresh();
    void RefreshButton(const TalvenHability& hability);
    void OnPurchaseHandler(TalvenHability& hability);
    const std::vector<HabilityButtonController*>& buttons() const { return buttons_; }

private:
    std::vector<HabilityButtonController*> buttons_;
};

// The light hero: picture, name, description and price.
class BuyTalvenPanelController : public ViewContextFaderController {
public:
    engine::UIImage* talvenImage = nullptr;
    engine::UIText* priceText = nullptr;
    engine::UIText* description = nullptr;
    engine::UIText* title = nullptr;
    void Show() override;
};

// The button that opens the light hero's panel; rests 2 s after each press.
class BuyTalvenIcon : public engine::Component {
public:
    static constexpr float kRestSeconds = 2.f;
    engine::UIImage* image = nullptr;
    void Start() override;
    void Rest();
};

// Score trial (-2), time trial (-3); the versus button stays hidden.
class InfiniteSelectorController : public ViewContextFaderController {
public:
    engine::UIButton* scoreTrialButton = nullptr;
    engine::UIButton* timeTrialButton = nullptr;
    engine::UIButton* versusTrialButton = nullptr;
    void Start() override;
};

// The roulette's view: the wheel on a child that closes itself; closing it
// steps the main screen back.
class RouletteViewController : public ViewContextFaderController {
public:
    RouletteController* roulette = nullptr;
    MainScreenController* mainController = nullptr;
    void Show() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

// Slides in on the main screen once a new day (by server time) brings a spin.
class RouletteButtonController : public engine::Component {
public:
    engine::Vec2 offset{-300.f, 0.f};
    engine::Vec2 originalPosition{};
    engine::Vec2 hiddenPosition{};
    engine::UIButton* button = nullptr;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Slide(engine::Vec2 from, engine::Vec2 to, bool easeOut);
    bool started_ = false;
};

// One item of an opened egg.
class EggPrizeBoxController : public engine::Component {
public:
    engine::UIImage* image = nullptr;
    engine::UIText* text = nullptr;
    EggContent content;
    void SetUp(const EggContent& item);
};

// An egg opening: its items appear one after another; closing pays (the
// caller's `cb`) and the boxes and the panel leave.
class EggPanelController : public engine::Component {
public:
    static constexpr float kBoxesAfter = 2.4f;  // game seconds
    static constexpr float delayOffset = 0.2f;
    engine::GameObject* prizeListParent = nullptr;
    engine::UIImage* background = nullptr;
    engine::UIImage* eggImage = nullptr;
    engine::UIImage* eggHead = nullptr;  // the cap knocked off when it opens
    engine::UIButton* closeButton = nullptr;
    Egg egg;
    std::function<void()> cb;
    // The world whose egg background shows; unset: the world on the map.
    std::optional<WorldID> world;

    static EggPanelController* Show(engine::Engine& engine, const Egg& egg, std::function<void()> cb);
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Close();
    WorldID BackgroundWorld() const;
    const std::vector<EggPrizeBoxController*>& boxes() const { return boxes_; }

private:
    std::vector<EggPrizeBoxController*> boxes_;
    bool closed_ = false;
};

}  // namespace morvessa
