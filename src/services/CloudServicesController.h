#pragma once

// The settings panel's cloud section: switching the cloud service on signs
// in and offers the cloud record when it is ahead of this device's (same rule
// as the start-up: further in the levels, or as far and played longer);
// deleting the game removes it here and in the cloud.
//
// The panel that hosts it gives it its dialogs through `ui`; a missing toast
// is only logged, a missing question counts as "no" (nothing is replaced or
// deleted without the player's yes), and a missing restart loads "main".

#include <functional>
#include <string>

#include "core/Enumerations.h"
#include "engine/Component.h"
#include "services/GameServiceTypes.h"

namespace engine {
class GameObject;
}

namespace morvessa {

class CloudServicesController : public engine::Component {
public:
    struct Ui {
        std::function<void(const std::string& text, float seconds)> toast;
        // The confirmation dialog (with a veil and two buttons).
        std::function<void(const std::string& text, std::function<void()> yes, std::function<void()> no)> ask;
        // Back to the main screen with a fresh navigation stack.
        std::function<void()> restartAtMain;
    };

    // Busy indicator shown while the service works.
    engine::GameObject* loader = nullptr;
    Ui ui;

    void OnEnable() override;
    void OnDisable() override;

    void OnSettingChange(SettingType settingId);
    void OnGameServicesChange();
    void CloudDataLoaded();
    static std::string GetErrorMessage(GameServiceErrors error);
    void RefreshConditionals();
    void OpenLeaderboard();
    void DeleteGame();

private:
    void ShowLoader(bool shown);
    void Toast(const std::string& text);
    void Ask(const std::string& text, std::function<void()> yes);
    void RestartAtMain();
};

}  // namespace morvessa
