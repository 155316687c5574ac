/*
 * Opens a modal panel for one gift and runs the caller's action when it closes. Show builds the
 * widgets under the canvas, activates them and fills in the gift; the button then leads through
 * Accept to Close, which destroys the object and runs the action once. The static `showing` flag,
 * shared by all panels, keeps Show from opening a second one, and mine_ marks the panel that set
 * it.
 */
#include "ui/DailyGiftPanelController.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "ui/PrizePanelWidgets.h"
#include "content/LocalizationManager.h"
#include "core/LogUtil.h"

namespace morvessa {

namespace pw = panelwidgets;

// 120 minutes give "2h", but 90 stay "90m" because the division would drop the half hour.
std::string DailyGiftPanelController::CountText(const EggContent& content) {
    if (content.type == EggContentType::INFINITE_LIVES) {
        if (content.amount % 60 == 0) return std::to_string(content.amount / 60) + "h";
        return std::to_string(content.amount) + "m";
    }
    return "x" + std::to_string(content.amount);
}

// The panel comes out inactive and without a gift; `showing` is not touched until Fill.
DailyGiftPanelController* DailyGiftPanelController::Build(engine::GameObject& parent) {
    engine::GameObject* root = nullptr;
    engine::GameObject* card = pw::MakeModal(parent, "DailyGiftPanel", {800.f, 900.f}, &root);
    root->SetActive(false);
    auto* panel = root->AddComponent<DailyGiftPanelController>();
    pw::MakeText(*card, "Title", {0.f, 330.f}, {700.f, 110.f}, LocalizationManager::GetLocalizedValue("daily_gift"),
                 60.f);
    panel->image = pw::MakeImage(*card, "Image", {0.f, 90.f}, {260.f, 260.f});
    panel->countText = pw::MakeText(*card, "Count", {0.f, -120.f}, {400.f, 100.f}, "", 56.f);
    engine::UIButton* accept = pw::MakeButton(*card, "AcceptButton", {0.f, -320.f}, {380.f, 130.f},
                                              LocalizationManager::GetLocalizedValue("collect"));
    accept->onClick.Add([panel] { panel->Accept(); }, panel);
    return panel;
}

DailyGiftPanelController* DailyGiftPanelController::Show(engine::Engine& engine, const EggContent& content,
                                                         Action closeAction) {
    if (showing) return nullptr;
    engine::GameObject* canvas = pw::FindCanvas(engine);
    if (canvas == nullptr) {
        LogUtil::Error("DailyGiftPanelController: the scene has no object tagged Canvas");
        return nullptr;
    }
    DailyGiftPanelController* panel = Build(*canvas);
    panel->gameObject()->SetActive(true);
    panel->Fill(content, std::move(closeAction));
    return panel;
}

void DailyGiftPanelController::Fill(const EggContent& content, Action closeAction) {
    showing = true;
    mine_ = true;
    closed_ = false;
    if (countText != nullptr) countText->text = CountText(content);
    if (image != nullptr) image->sprite = content.GetSprite();
    onCloseAction = std::move(closeAction);
}

void DailyGiftPanelController::Accept() { Close(); }

// closed_ is set first, so a second press, or a close action that calls Close again, returns at
// once. `showing` is cleared after the action has run, so a Show made from inside the action still
// returns null.
void DailyGiftPanelController::Close() {
    if (closed_) return;
    closed_ = true;
    gameObject()->Destroy();
    Action action = std::move(onCloseAction);
    onCloseAction = nullptr;
    if (action) action();
    if (mine_) showing = false;
    mine_ = false;
}

// Close resets mine_, so the destruction of a panel already closed leaves alone a flag that a
// newer panel has set since.
void DailyGiftPanelController::OnDestroy() {
    // Gone without being closed (scene change, quit): the gift stays ungiven
    // and is offered again at the next start; a later panel may show.
    if (mine_) showing = false;
}

}  // namespace morvessa
