#pragma once

// The four device settings that live outside the saved record.
//   SOUND "soundActive" (default true), NOTIFICATION "notificationsActive"
//   (true), CLOUD_SERVICE "cloudServiceActive" (drawn 50/50 at each app start
//   until the player sets it), COLOR_BLINDNESS "colorblindnessActive" (false).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Event.h"
#include "core/Enumerations.h"
#include "persistence/LocalStorageItem.h"

namespace morvessa {

class LocalStorage {
public:
    // What the game's services keep: the settings once Init ran, and the
    // listeners.
    struct State {
        std::unique_ptr<LocalStorage> instance;
        engine::Event<SettingType> onSettingsChange;
    };
    static State& state();

    // Builds the singleton over the platform's settings (app start; tests).
    // Draws the cloud-service default anew.
    static void Init(engine::SettingsStore& store);
    static bool IsInitialized();

    // The item's value; false for any other id (and before Init).
    static bool GetSetting(SettingType settingId);
    // Sets and stores the item, then raises OnSettingsChange; any other id
    // only raises the event.
    static void SetSetting(SettingType settingId, bool value);

    // The setting that changed (the sound player listens).
    static engine::Event<SettingType>& OnSettingsChange() { return state().onSettingsChange; }

private:
    explicit LocalStorage(engine::SettingsStore& store);
    LocalStorageItem<bool>* Item(SettingType settingId);

    LocalStorageItem<bool> sound_;
    LocalStorageItem<bool> notification_;
    LocalStorageItem<bool> cloudService_;
    LocalStorageItem<bool> colorBlindness_;
};

}  // namespace morvessa
