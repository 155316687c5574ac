/*
 * Builds a veiled card in code, with title, message and close button, and wires the button to the
 * panel's own closing. The caller builds it first and may then add close actions, which decide
 * what a press does. The actions are held in an event that is emptied when the component is
 * destroyed.
 */
#include "ui/ShopPlaceholderPanel.h"

#include "engine/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "core/MyColors.h"
#include "content/LocalizationManager.h"
#include "util/UiBuilder.h"

namespace morvessa {

namespace ui = UiBuilder;

namespace {
// The texts file may not carry these keys yet; show readable words rather
// than the bare key.
std::string Localized(const char* key, const char* fallback) {
    // A lookup that hands back the key itself counts as missing, so "shop" coming back as "shop"
    // shows "Shop".
    std::string value = LocalizationManager::GetLocalizedValue(key);
    return value == key ? std::string(fallback) : value;
}
}  // namespace

ShopPlaceholderPanel* ShopPlaceholderPanel::Build(engine::GameObject& parent) {
    engine::GameObject* root = ui::CreateRect(&parent, "ShopPlaceholderPanel", ui::kCenter, {}, {1080.f, 1920.f});
    ui::CreateVeil(root, "Veil", 0.75f);
    auto* shop = root->AddComponent<ShopPlaceholderPanel>();
    engine::UIImage* panel =
        ui::CreateImage(root, "Panel", ui::kCenter, {}, {880.f, 620.f}, MyColors::DARK_TITLE);
    ui::CreateText(panel->gameObject(), "Title", Localized("shop", "Shop"), 72.f, ui::kTop, {0.f, -50.f},
                   {800.f, 110.f}, MyColors::LIGHT_TITLE)
        ->bold = true;
    ui::CreateText(panel->gameObject(), "Message", Localized("shop_not_open", "The shop is not open yet."), 50.f,
                   ui::kCenter, {0.f, 20.f}, {780.f, 200.f});
    ShopPlaceholderPanel* self = shop;
    shop->closeButton = ui::CreateButton(panel->gameObject(), "CloseButton", Localized("close", "Close"),
                                         ui::kBottom, {0.f, 50.f}, {380.f, 140.f}, [self] { self->Close(); },
                                         MyColors::DANGER);
    return shop;
}

void ShopPlaceholderPanel::AddCloseAction(std::function<void()> action) {
    // An empty function is dropped: stored, it would make the list non-empty and keep Close from
    // hiding the panel.
    if (action) closeActions_.Add(std::move(action));
}

void ShopPlaceholderPanel::Close() {
    if (closeActions_.size() == 0) {
        gameObject()->SetActive(false);
        return;
    }
    // The panel stays active on this path, so an added action must hide it if it should go.
    closeActions_.Raise();
}

void ShopPlaceholderPanel::OnDestroy() { closeActions_.Clear(); }

}  // namespace morvessa
