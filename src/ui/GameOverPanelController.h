#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routines.h"
#include "core/Enumerations.h"
#include "play/level/IGameOverPanel.h"
#include "core/CurrencyAmount.h"

namespace engine {
class GameObject;
class UIButton;
class UIText;
}  // namespace engine

namespace morvessa {

class AnimateActionUI;
class GameOverItemController;
class Level;
class ScoreManager;
class ShopController;

// The panel a lost story level shows: why it was lost, each goal with what
// was reached, and one way on chosen by the level — a free retry in the first
// levels, a continue bought with gold where the level allows one, otherwise a
// retry bought with gold — plus, beside the bought offers, a give-up button.
// A bought continue raises OnContinueGame (inherited from IGameOverPanel) with
// what it grants; each continue of the visit raises the next price.
//
// Lives in the level scene, inactive until shown. Its header sits in a group
// of its own under the canvas so that a shop opened over the panel can slide
// in between the two and leave the header on top.
class GameOverPanelController : public engine::Component, public IGameOverPanel {
public:
    // Which way on the panel offers.
    enum class Offer { NONE, FREE_RETRY, CONTINUE, PAID_RETRY };

    // ---- settings, wired by Build (or by hand) ----
    // Creates the shop over the panel (under the given canvas) when the
    // player cannot pay. Unset: the game's shop.
    std::function<ShopController*(engine::GameObject& canvas)> shopTemplate;
    engine::UIButton* retryButton = nullptr;
    engine::UIButton* giveUpButton = nullptr;
    // Shown with the free retry: leaves like the give-up.
    engine::UIButton* backButton = nullptr;
    AnimateActionUI* boxAnimation = nullptr;
    engine::UIButton* continueButton = nullptr;
    engine::UIText* continueText = nullptr;
    engine::UIText* continuePrice = nullptr;
    engine::UIText* gameOverReasonText = nullptr;
    // Creates one goal entry under the given parent. Unset: GameOverItemController::Build.
    std::function<GameOverItemController*(engine::GameObject& parent)> gameOverItemTemplate;
    engine::GameObject* continuePanel = nullptr;
    engine::GameObject* clockAid = nullptr;
    engine::UIText* hornNum = nullptr;
    engine::UIText* clockNum = nullptr;
    engine::GameObject* scorePanel = nullptr;
    engine::GameObject* header = nullptr;

    // ---- run-time ----
    CurrencyAmount amount;
    // Taken from the level controller at the first Show when not set.
    Level* level = nullptr;
    // Continues bought through this panel in this visit of the level scene.
    std::int32_t continuedTimes = 0;

    // Services outside level play. Unset ones are skipped, except `exit`,
    // which falls back to GameController::OnExit.
    struct Hooks {
        // Analytics: a continue (or bought retry) was paid; the visit's count.
        std::function<void(std::int32_t times)> gameContinued;
        // Leaving after a give-up.
        std::function<void()> exit;
    };
    static Hooks& hooks();

    // Builds the panel (inactive) under `canvas`, with its header group after
    // it, and wires the buttons.
    static GameOverPanelController* Build(engine::GameObject& canvas);

    // `gameOverReason` is already localized.
    void Show(const ScoreManager& scoreManager, const std::string& gameOverReason) override;

    // The buttons.
    void GiveUp();
    void Continue();
    void Retry();

    Offer offer() const { return offer_; }
    // The shop opened by the last unpaid press, while it is up.
    ShopController* openShop() const { return openShop_; }
    // Entries created by the last Show, in order.
    const std::vector<GameOverItemController*>& items() const { return items_; }

    void OnDestroy() override;
    void Update() override;

private:
    void ChooseOffer();
    void ShowGoals(const ScoreManager& scoreManager);
    void AddItem(GoalType goal, std::int32_t amount, std::int32_t target);
    void PlayShow();
    void PlayLeave();
    void OpenShop();
    void ReloadLevel();
    void RebuildLayout();
    engine::GameObject* ShopParent();

    Offer offer_ = Offer::NONE;
    bool leaving_ = false;
    std::int64_t shownFrame_ = -1;
    engine::RoutineHandle fade_;
    ShopController* openShop_ = nullptr;
    std::vector<GameOverItemController*> items_;
};

}  // namespace morvessa
