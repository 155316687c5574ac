#pragma once

// The settings panel's cloud save: the switch that signs in to the game's
// server, a line saying how the account stands, the one-time code that takes
// the record to another computer, a box to type such a code here, and
// deleting the game. The dialogs, toasts and the restart that the cloud
// service needs are the game's own (see GameUi).

#include <cstddef>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "services/CloudServicesController.h"

namespace engine {
class Engine;
class GameObject;
class UIButton;
class UIText;
}  // namespace engine

namespace morvessa {

class IGameServicePlatform;
class SettingsToggleController;
class TextInputField;
class TransferCodeDisplay;

class SettingsCloudSection : public engine::Component {
public:
    static constexpr std::size_t kCodeLength = 8;
    static constexpr float kToastSeconds = 2.f;
    static constexpr float kWidth = 900.f;
    static constexpr float kHeight = 880.f;

    CloudServicesController* controller = nullptr;
    SettingsToggleController* cloudToggle = nullptr;
    engine::UIText* status = nullptr;
    // Shown while signed in with the service on: the code, or the button for one.
    engine::GameObject* codeSlot = nullptr;
    engine::UIButton* codeButton = nullptr;
    engine::UIText* codeHint = nullptr;
    TransferCodeDisplay* codeDisplay = nullptr;
    engine::UIText* offHint = nullptr;  // in the slot's place while it is hidden
    // Shown when there is a server to claim a code from.
    engine::GameObject* claimRow = nullptr;
    TextInputField* claimInput = nullptr;
    engine::UIButton* claimButton = nullptr;
    engine::UIButton* deleteButton = nullptr;

    // Builds the section inside `card`, its top edge `top` units below the
    // card's top.
    static SettingsCloudSection* Build(engine::GameObject& card, float top);
    // The cloud service's dialogs as the game shows them: the confirmation
    // dialog, the toast, and navigation's restart at the main screen.
    static CloudServicesController::Ui GameUi(engine::Engine& engine);
    // A code as typed: letters in upper case, digits; anything else dropped.
    static char AcceptCodeChar(char c);

    // Shows the code for another device, asking for one when none is valid.
    void ShowTransferCode();
    // Moves this device to the account of `code` (shown on the other device)
    // and offers that account's record by the usual rule.
    void Claim(const std::string& code);
    bool claiming() const { return claiming_; }
    // The line under the switch.
    std::string StatusText() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Claimed(bool ok, const std::string& error);
    void SignInAgain();
    void Toast(const std::string& text) const;

    bool wantCode_ = false;
    bool claiming_ = false;
    // The platform the claim goes through (the service's own may be signed in
    // to the account being left); kept until the next claim.
    std::shared_ptr<IGameServicePlatform> claimPlatform_;
    std::shared_ptr<SettingsCloudSection*> alive_ = std::make_shared<SettingsCloudSection*>(this);
};

}  // namespace morvessa
