/*
 * Runs the cloud part of the settings panel: sign-in, choosing between the cloud and the local
 * record, and deleting the game. A change of the CLOUD_SERVICE setting leads to
 * OnGameServicesChange, which starts the sign-in; the record then arrives through the data-loaded
 * event in CloudDataLoaded. Listeners are added in OnEnable and removed in OnDisable, so events
 * reach the panel just while it is enabled. Replacing or deleting a record waits for the yes
 * callback given to Ask, and both end in RestartAtMain when they succeed.
 */
#include "services/CloudServicesController.h"

#include "content/LocalizationManager.h"
#include "core/LogUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "persistence/LocalStorage.h"
#include "persistence/SaveManager.h"
#include "services/ConditionalDisplay.h"
#include "services/MyGameServices.h"

namespace morvessa {

namespace {

constexpr float kToastSeconds = 2.f;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, as an empty text is found at every position.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

void CloudServicesController::OnEnable() {
    // `this` is also the key under which OnDisable removes the listener; without it the callback
    // could outlive the panel.
    MyGameServices::OnDataLoaded().Add([this] { CloudDataLoaded(); }, this);
    LocalStorage::OnSettingsChange().Add([this](SettingType setting) { OnSettingChange(setting); }, this);
}

void CloudServicesController::OnDisable() {
    MyGameServices::OnDataLoaded().RemoveAll(this);
    LocalStorage::OnSettingsChange().RemoveAll(this);
}

void CloudServicesController::OnSettingChange(SettingType settingId) {
    if (settingId == SettingType::CLOUD_SERVICE) OnGameServicesChange();
}

void CloudServicesController::OnGameServicesChange() {
    if (!MyGameServices::IsActive()) {
        RefreshConditionals();
        return;
    }
    // Shown before Init, so that an answer given during the call still hides it last.
    ShowLoader(true);
    // The fetched record comes through OnDataLoaded.
    MyGameServices::Init({}, [this](GameServiceErrors error) {
        ShowLoader(false);
        Toast(GetErrorMessage(error));
        RefreshConditionals();
    });
}

void CloudServicesController::CloudDataLoaded() {
    ShowLoader(false);
    const auto& fetched = MyGameServices::state().cloudData;
    // With nothing fetched an empty text is decoded, and the comparison below still has a record
    // to work on.
    SaveData cloud = SaveData::Decode(fetched ? fetched->data : std::string());
    const SaveData local = SaveManager::saveData() ? *SaveManager::saveData() : SaveData();
    if (!SaveManager::CloudWins(local, cloud)) {
        Toast("OK");
        RefreshConditionals();
        return;
    }
    std::string text = LocalizationManager::GetLocalizedValue("load_cloud_data_confirmation");
    text = ReplaceAll(ReplaceAll(text, "{0}", std::to_string(cloud.GetLastLevel())), "{1}",
                      std::to_string(local.GetLastLevel()));
    // The answer comes later, so the record is captured by copy and not by reference to this
    // function's local.
    Ask(text, [this, cloud] {
        SaveManager::TakeCloudRecord(cloud);
        // Taking it removed this device's file: write the new record at once,
        // or switching the service off before the next save would lose it.
        SaveManager::Save();
        RestartAtMain();
    });
    // Runs without waiting for the answer: the sign-in state has changed whether or not the record
    // is taken.
    RefreshConditionals();
}

std::string CloudServicesController::GetErrorMessage(GameServiceErrors error) {
    // The starting value also serves a number outside the enumeration, which the switch lets
    // through.
    const char* key = "play_service_error_unknown";
    switch (error) {
        case GameServiceErrors::NO_INTERNET: key = "play_service_error_no_internet"; break;
        case GameServiceErrors::FAILED: key = "play_service_error_failed"; break;
        case GameServiceErrors::IN_PROGRESS: key = "play_service_error_in_progress"; break;
        case GameServiceErrors::NO_GAME_SERVICE_APP: key = "play_service_error_no_app_android"; break;
        case GameServiceErrors::CANCELED: key = "play_service_error_canceled"; break;
        case GameServiceErrors::INACTIVE: key = "play_service_error_inactive"; break;
        case GameServiceErrors::UNKNOWN: break;
    }
    return LocalizationManager::GetLocalizedValue(key);
}

void CloudServicesController::RefreshConditionals() {
    if (!gameObject()) return;
    // ConditionalDisplay hides an item by deactivating the object it sits on, so the search has to
    // reach inactive objects too, or a hidden item could not come back.
    for (ConditionalDisplay* item : gameObject()->scene().FindObjectsOfType<ConditionalDisplay>(true)) item->OnChange();
}

void CloudServicesController::OpenLeaderboard() { MyGameServices::ShowLeaderboard(); }

void CloudServicesController::DeleteGame() {
    // Read once and captured, so the deletion matches the question the player was shown even if
    // the setting changes meanwhile.
    const bool on = MyGameServices::IsActive();
    Ask(LocalizationManager::GetLocalizedValue(on ? "delete_game_confirmation" : "delete_game_local_confirmation"),
        [this, on] {
            if (!on) {
                SaveManager::DeleteLocal();
                SaveManager::ResetGame();
                RestartAtMain();
                return;
            }
            // Stays on after a success, since the restart leaves this screen; only a failure takes
            // it off again.
            ShowLoader(true);
            SaveManager::DeleteGame([this](bool ok) {
                LogUtil::Log(std::string("Try to delete game. Result successful: ") + (ok ? "True" : "False"));
                if (ok) {
                    RestartAtMain();
                } else {
                    ShowLoader(false);
                    Toast("ERROR");
                }
            });
        });
}

void CloudServicesController::ShowLoader(bool shown) {
    if (loader) loader->SetActive(shown);
}

void CloudServicesController::Toast(const std::string& text) {
    if (ui.toast) ui.toast(text, kToastSeconds);
    else LogUtil::Log("Toast: " + text);
}

void CloudServicesController::Ask(const std::string& text, std::function<void()> yes) {
    // The empty function gives the dialog something to call on "no".
    if (ui.ask) ui.ask(text, std::move(yes), [] {});
    else LogUtil::Log("No dialog to ask \"" + text + "\"; taken as no");
}

void CloudServicesController::RestartAtMain() {
    // The host's own restart is preferred; loading the scene is the fallback.
    if (ui.restartAtMain) ui.restartAtMain();
    else engine().scenes().LoadScene("main");
}

}  // namespace morvessa
