/*
 * Keeps one object with four boolean settings in the installed State and reaches it through static
 * functions. Init has to run first; until then reads give false and writes reach no store. Item
 * maps an id to its stored item for both reading and writing.
 */
#include "persistence/LocalStorage.h"

#include <algorithm>
#include <utility>

#include "engine/Installed.h"
#include "engine/Random.h"
#include "persistence/SaveManager.h"

namespace morvessa {

namespace {

std::unique_ptr<LocalStorage>& Slot() { return LocalStorage::state().instance; }

}  // namespace

LocalStorage::State& LocalStorage::state() { return engine::Installed<State>::Get(); }

LocalStorage::LocalStorage(engine::SettingsStore& store)
    : sound_(store, "soundActive", true),
      notification_(store, "notificationsActive", true),
      // Not stored: until the player chooses, every start may come up either way.
      cloudService_(store, "cloudServiceActive", SaveManager::random().Range(0, 2) == 1),
      colorBlindness_(store, "colorblindnessActive", false) {}

void LocalStorage::Init(engine::SettingsStore& store) {
    // A repeated Init reads the store anew and destroys the previous object, but the listeners in
    // State stay.
    Slot().reset(new LocalStorage(store));
}

bool LocalStorage::IsInitialized() { return Slot() != nullptr; }

LocalStorageItem<bool>* LocalStorage::Item(SettingType settingId) {
    switch (settingId) {
        case SettingType::SOUND: return &sound_;
        case SettingType::NOTIFICATION: return &notification_;
        case SettingType::CLOUD_SERVICE: return &cloudService_;
        case SettingType::COLOR_BLINDNESS: return &colorBlindness_;
    }
    // Reached for an id that matches none of the cases; callers must test for null.
    return nullptr;
}

bool LocalStorage::GetSetting(SettingType settingId) {
    if (!Slot()) return false;
    auto* item = Slot()->Item(settingId);
    return item && item->Get();
}

void LocalStorage::SetSetting(SettingType settingId, bool value) {
    if (Slot())
        if (auto* item = Slot()->Item(settingId)) item->Set(value);
    // Raised after the write, so a listener that calls GetSetting sees the new value. It goes out
    // even when the value is unchanged.
    OnSettingsChange().Raise(settingId);
}

}  // namespace morvessa
