/*
 * Ties the stored window choices to the engine's input and window, and handles the shortcut keys
 * and the "paused" veil. A change goes through DesktopWindowSettings::Set, which stores it and
 * then calls Apply; Apply reads the choices back from the store, so the store is the one source
 * for them. The keys component applies them once at Start and then polls the input each frame. The
 * veil is built hidden in the persistent scene and follows the engine's pause calls.
 */
#include "ui/DesktopWindow.h"

#include <utility>

#include "content/LocalizationManager.h"
#include "core/MyColors.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIText.h"
#include "persistence/LocalStorage.h"
#include "ui/MenuPanel.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace ui = UiBuilder;

namespace {

// Without a settings store the default is returned, so callers need no null check of their own.
bool Stored(engine::Engine& engine, const char* key, bool defaultValue) {
    engine::SettingsStore* store = DesktopSettings::Store(engine);
    return store ? store->GetBool(key, defaultValue) : defaultValue;
}

// Null when the engine has no renderer; Apply then leaves the window part out.
SDL_Window* WindowOf(engine::Engine& engine) {
    engine::Renderer* renderer = engine.renderer();
    return renderer ? renderer->device().window() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// DesktopWindowSettings

bool DesktopWindowSettings::Fullscreen(engine::Engine& engine) { return Stored(engine, kFullscreenKey, false); }
bool DesktopWindowSettings::PauseOnFocusLoss(engine::Engine& engine) {
    return Stored(engine, kPauseOnFocusLossKey, true);
}
bool DesktopWindowSettings::ConfineMouse(engine::Engine& engine) { return Stored(engine, kConfineMouseKey, true); }

// The value reaches the window and input only by way of the store. With no store nothing is kept,
// and Apply puts the defaults in force again.
void DesktopWindowSettings::Set(engine::Engine& engine, const char* key, bool value) {
    if (engine::SettingsStore* store = DesktopSettings::Store(engine)) {
        store->SetBool(key, value);
        store->Save();
    }
    Apply(engine);
}

void DesktopWindowSettings::Apply(engine::Engine& engine) {
    if (auto* input = engine.GetSystem<engine::Input>()) {
        input->SetPauseOnFocusLoss(PauseOnFocusLoss(engine));
        input->SetConfineWhileHeld(ConfineMouse(engine));
    }
    SDL_Window* window = WindowOf(engine);
    const bool fullscreen = Fullscreen(engine);
    // The window is asked for its present mode first, so changing another choice, such as the
    // mouse confinement, does not switch the mode again.
    if (window && engine::WindowControl::IsFullscreen(window) != fullscreen)
        engine::WindowControl::SetFullscreen(window, fullscreen);
}

// ---------------------------------------------------------------------------
// DesktopKeysController

void DesktopKeysController::Start() { DesktopWindowSettings::Apply(engine()); }

void DesktopKeysController::Update() {
    auto* input = engine().GetSystem<engine::Input>();
    if (!input) return;
    if (input->fullscreenPressed()) ToggleFullscreen();
    // An "m" typed into a text field is a letter, not a shortcut.
    if (input->KeyDown(SDLK_m) && !input->textInputActive()) ToggleMute();
}

// Flips the stored choice, not the window's present mode: stored off becomes on, and Apply then
// brings the window in line.
void DesktopKeysController::ToggleFullscreen() {
    DesktopWindowSettings::Set(engine(), DesktopWindowSettings::kFullscreenKey,
                               !DesktopWindowSettings::Fullscreen(engine()));
}

// Does nothing until LocalStorage is initialized, since the new state is derived from the stored
// one. The setting must be written before ApplySound and the toggles' Refresh, so that both come
// after the change.
void DesktopKeysController::ToggleMute() {
    if (!LocalStorage::IsInitialized()) return;
    LocalStorage::SetSetting(SettingType::SOUND, !LocalStorage::GetSetting(SettingType::SOUND));
    DesktopSettings::ApplySound(engine());
    // An open settings list shows the new state.
    for (auto* toggle : engine().scenes().activeScene().FindObjectsOfType<SettingsToggleController>())
        toggle->Refresh();
}

// ---------------------------------------------------------------------------
// PausedOverlayController

void PausedOverlayController::Awake() {
    engine::Scene& scene = engine().scenes().persistentScene();
    overlay = ui::CreateCanvas(scene, "PausedOverlay", kSortingOrder);
    ui::CreateVeil(overlay, "Veil", 0.65f);
    ui::CreateText(overlay, "Title", LocalizationManager::GetLocalizedValue("paused"), 120.f, ui::kCenter,
                   {0.f, 60.f}, {1000.f, 180.f}, MyColors::LIGHT_TITLE)
        ->bold = true;
    ui::CreateText(overlay, "Hint", LocalizationManager::GetLocalizedValue("paused_hint"), 52.f, ui::kCenter,
                   {0.f, -90.f}, {1000.f, 120.f});
    overlay->SetActive(false);
}

void PausedOverlayController::OnApplicationPause(bool paused) {
    if (!overlay) return;
    if (paused) {
        // The texts may have loaded, or changed language, since the last time.
        for (const auto& [child, key] : {std::pair{"Title", "paused"}, std::pair{"Hint", "paused_hint"}}) {
            // The children are found by the names given in Awake, so a rename there must be
            // repeated here. A child or text that is not found is skipped, and the veil still
            // shows.
            engine::Transform* t = overlay->transform().Find(child);
            if (auto* text = t ? t->gameObject().GetComponent<engine::UIText>() : nullptr)
                text->text = LocalizationManager::GetLocalizedValue(key);
        }
    }
    overlay->SetActive(paused);
}

// The overlay is an object of its own in the persistent scene, not a child of this component's
// object, so it has to be destroyed explicitly.
void PausedOverlayController::OnDestroy() {
    if (overlay) overlay->Destroy();
    overlay = nullptr;
}

engine::GameObject* CreateDesktopWindow(engine::Engine& engine) {
    engine::GameObject* object = engine.scenes().persistentScene().CreateObject("DesktopWindow");
    object->AddComponent<DesktopKeysController>();
    object->AddComponent<PausedOverlayController>();
    return object;
}

}  // namespace morvessa
