#pragma once

#include <memory>

#include "engine/Component.h"
#include "meta/LoadManager.h"

namespace engine {
class UIImage;
class UIText;
}

namespace morvessa {

// The loading screen's component: runs the start-up sequence on the engine's
// real frame time and shows its progress.
class StartupController : public engine::Component {
public:
    engine::UIImage* progressFill = nullptr;
    engine::UIText* statusText = nullptr;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    const LoadManager* loadManager() const { return loadManager_.get(); }

private:
    std::unique_ptr<LoadManager> loadManager_;
    float progress_ = 0.f;
};

}  // namespace morvessa
