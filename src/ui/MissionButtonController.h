#pragma once

#include <cstddef>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class UIButton;
class UIImage;
class UISlider;
class UIText;
}  // namespace engine

namespace morvessa {

class Mission;

// One mission of the day in the mission panel; pressing it claims the reward
// once the mission is accomplished.
class MissionButtonController : public engine::Component {
public:
    // ---- settings ----
    engine::UIText* description = nullptr;
    engine::UIText* parts = nullptr;  // "accomplished/times"
    engine::UISlider* slider = nullptr;
    engine::GameObject* rewardedNotification = nullptr;
    engine::UIText* rewardAmountText = nullptr;
    engine::UIImage* image = nullptr;  // the reward's currency

    // Which of the day's missions this button shows.
    void SetMission(std::size_t index);
    std::size_t missionIndex() const { return index_; }
    // The press: claims when possible, then refreshes.
    void Claim();
    void Refresh();

    // Builds a plain mission button under `parent` (settings wired).
    static MissionButtonController* Build(engine::GameObject& parent);

    void Awake() override;

    engine::UIImage* background() const { return background_; }

private:
    Mission* CurrentMission() const;
    engine::UIImage* background_ = nullptr;
    engine::Color normalColor_{1.f, 1.f, 1.f, 1.f};
    std::size_t index_ = 0;
};

}  // namespace morvessa
