#pragma once

#include <string>

#include "engine/Event.h"

namespace morvessa {

class ScoreManager;

// What one bought continue grants.
struct ContinueData {
    int numHorns = 0;
    int seconds = 0;
};

// The panel a lost story level shows, as the level controller sees it. The
// panel raises OnContinueGame when the player buys a continue; the level
// controller, the timer, the emitters and the horn queue each take their
// share, in the order they subscribed (the controller first, the emitters
// after it).
class IGameOverPanel {
public:
    virtual ~IGameOverPanel() = default;

    // `gameOverReason` is already localized.
    virtual void Show(const ScoreManager& scoreManager, const std::string& gameOverReason) = 0;

    static inline engine::Event<ContinueData> OnContinueGame;
};

}  // namespace morvessa
