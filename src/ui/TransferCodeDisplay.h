#pragma once

// The settings panel's transfer code: a one-time code, valid for ten minutes,
// with which the player's second device signs in to this cloud account
// ("morvessa account claim CODE" there). Shows the code with the time it has
// left, then that it expired; the button asks for a new one (which replaces
// the old).

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace morvessa {

struct TransferCode;

class TransferCodeDisplay : public engine::Component {
public:
    engine::UIText* codeText = nullptr;
    engine::UIText* detailText = nullptr;

    void Start() override;
    void Update() override;

    // Asks the game services for a new code.
    void Request();

    // The code shown, "" while none is; real seconds it has left.
    const std::string& code() const { return code_; }
    double secondsLeft() const;
    bool expired() const { return !code_.empty() && secondsLeft() <= 0.0; }

    // "ABCD-EFGH": two halves read more easily off a screen.
    static std::string Spaced(const std::string& code);
    // "9:41"
    static std::string Clock(double seconds);

private:
    void Show(const TransferCode& code);
    void Refresh();

    std::string code_;
    double expiresAt_ = 0.0;
    std::string status_;
    std::shared_ptr<TransferCodeDisplay*> alive_ = std::make_shared<TransferCodeDisplay*>(this);
};

// Builds the piece inside `parent` (a canvas or a panel of one), 900 x 440
// canvas units centred at `position`, and asks for a code at its first frame.
// The settings panel calls this where it shows the cloud account.
TransferCodeDisplay* AddTransferCodeDisplay(engine::GameObject* parent, engine::Vec2 position = {});

}  // namespace morvessa
