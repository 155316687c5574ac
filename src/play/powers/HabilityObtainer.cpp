/*
 * Grants a hability through the player's inventory at one of two moments. With START the grant
 * happens in Awake; with END the component listens for the scene's GAME_COMPLETE between OnEnable
 * and OnDisable and grants when it arrives. Both ways meet in Obtain, which changes the player's
 * own hability object.
 */
#include "play/powers/HabilityObtainer.h"

#include "engine/data/FieldList.h"
#include "core/EventManager.h"
#include "meta/InventoryModel.h"
#include "core/LogUtil.h"

namespace morvessa {

std::optional<HabilityObtainer::WHEN> HabilityObtainer::ParseWhen(std::string_view text) {
    return ParseEnum<WHEN>(text);
}

void HabilityObtainer::DeclareFields(engine::FieldList<HabilityObtainer>& fields) {
    fields.Add("habilityType", &HabilityObtainer::habilityType, ParseHabilityType);
    fields.Add("when", &HabilityObtainer::when, ParseWhen);
}

void HabilityObtainer::Awake() {
    if (when == WHEN::START) Obtain();
}

// The level controller announces a won level on the scene's bus right after
// its own OnGameComplete, before the result is saved.
void HabilityObtainer::OnEnable() {
    // The flag keeps a repeated enable from registering a second listener, and lets OnDisable skip
    // a START component, which has registered none.
    if (when != WHEN::END || listening_) return;
    EventManager::StartListening(engine(), EventManager::GAME_COMPLETE, this, [this] { OnGameComplete(); });
    listening_ = true;
}

void HabilityObtainer::OnDisable() {
    if (!listening_) return;
    EventManager::StopListening(engine(), EventManager::GAME_COMPLETE, this);
    listening_ = false;
}

void HabilityObtainer::OnGameComplete() { Obtain(); }

void HabilityObtainer::Obtain() {
    TalvenHability* hability = InventoryModel::GetHability(habilityType);
    if (hability == nullptr) {
        LogUtil::Error("HabilityObtainer: the player has no hability " + ToString(habilityType));
        return;
    }
    hability->ObtainIt();
}

}  // namespace morvessa
