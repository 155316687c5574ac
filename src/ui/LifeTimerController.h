#pragma once

// The countdown next to the lives balance: "mm:ss" to the next life, the
// localized "FULL" when the lives are full, and the infinity icon in place of
// the lives count while infinite lives run. Follows LifeManager's reports.
//
// Settings (found by path below this object when not set directly):
// countdownText ("CountdownText"), livesText ("LivesText"), infiniteImage
// ("InfiniteImage").

#include <string>

#include "engine/Component.h"

namespace engine {
class GameObject;
class UIText;
template <class T>
class FieldList;
}  // namespace engine

namespace morvessa {

class LifeTimerController : public engine::Component {
public:
    engine::UIText* countdownText = nullptr;
    engine::UIText* livesText = nullptr;
    engine::GameObject* infiniteImage = nullptr;
    std::string countdownTextPath = "CountdownText";
    std::string livesTextPath = "LivesText";
    std::string infiniteImagePath = "InfiniteImage";

    float seconds = 0.f;

    static constexpr const char* kFullKey = "FULL";

    static void DeclareFields(engine::FieldList<LifeTimerController>& fields);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnTimeLeftCalc(float secondsLeft);
    void OnInfiniteLivesActive(bool active);
    bool infiniteShown() const { return infinite_; }

private:
    void SetIcon(bool infinite);

    bool infinite_ = false;
};

}  // namespace morvessa
