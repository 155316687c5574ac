#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "play/level/LevelPanels.h"
#include "core/Enumerations.h"

namespace engine {
class GameObject;
}

namespace morvessa {

class ElementCurrencyController;
class ElementScoreController;
class ScoreManager;

// The score panel at the top of the level: one entry per goal and the
// currency collected. Its object carries the tag "ScorePanel"; gifts fly to
// its position.
class ScorePanelController : public engine::Component, public ILevelScorePanel {
public:
    engine::GameObject* entryContainer = nullptr;  // where goal entries are laid out
    ElementCurrencyController* elementCurrency = nullptr;
    std::vector<ElementScoreController*> elementScoreList;

    static ScorePanelController* Instance(engine::Engine& engine);
    // The panel (entries row and currency display) under a UI parent,
    // anchored at the top of the screen.
    static ScorePanelController* Create(engine::GameObject* parent);

    // Counting manager: one ANY_BADGE entry with its current count. Otherwise
    // one entry per non-zero target, in the target's order, showing it.
    void Init(const ScoreManager& scoreManager) override;
    // To the first entry of `goal`; nothing when there is none.
    void ShowScore(GoalType goal, std::int32_t value, bool complete) override;
    void ShowCurrency(CurrencyType currency, std::int32_t amount) override;
    // World position of the panel, or none without a panel in the scene.
    static std::optional<engine::Vec2> GetPosition(engine::Engine& engine);

    void OnDestroy() override;

private:
    void AddEntry(GoalType goal, std::int32_t score);

    static inline ScorePanelController* instance_ = nullptr;
};

}  // namespace morvessa
