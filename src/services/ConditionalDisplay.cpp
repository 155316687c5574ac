#include "services/ConditionalDisplay.h"

#include "engine/GameObject.h"
#include "services/MyGameServices.h"

namespace morvessa {

namespace {

// The desktop build stands in for the phone build whose game services it
// replaces (an account with a saved game and a leaderboard): Android's.
constexpr bool kIsIOS = false;
constexpr bool kIsAndroid = true;

}  // namespace

bool ConditionalDisplay::Evaluate() const {
    const bool platform = (kIsIOS && showIfIOS) || (kIsAndroid && showIfAndroid);
    const bool on = MyGameServices::IsActive();
    const bool service = (showIfGameServicesActive && on) || (showIfGameServicesPaused && !on);
    const bool initiated = MyGameServices::initiated();
    if (showIfGameServicesInitiated && initiated) return platform && service;
    return showIfGameServicesNotInitiated && service && platform && !initiated;
}

void ConditionalDisplay::Apply() {
    if (gameObject()) gameObject()->SetActive(Evaluate());
}

void ConditionalDisplay::Start() { Apply(); }

void ConditionalDisplay::OnChange() {
    if (changeable) Apply();
}

}  // namespace morvessa
