#include "ui/ExitDialog.h"

#include "engine/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "content/LocalizationManager.h"
#include "util/UiBuilder.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "ui/anim/AnimateActionUI.h"
#include "ui/anim/PanelAnimations.h"

namespace morvessa {

namespace ui = UiBuilder;
using engine::Color;

ExitDialog* ExitDialog::Build(engine::GameObject& canvas) {
    engine::GameObject* root = ui::CreateRect(&canvas, "ExitDialog", ui::kCenter, {}, {1080.f, 1920.f});
    ui::CreateVeil(root, "Veil");
    engine::UIImage* box = ui::CreateImage(root, "Box", ui::kCenter, {0.f, 0.f}, {860.f, 560.f},
                                           Color::FromBytes(37, 67, 103));
    engine::GameObject* boxObject = box->gameObject();
    auto* dialog = root->AddComponent<ExitDialog>();
    dialog->boxAnimation = AddPanelPop(*boxObject);
    dialog->messageText = ui::CreateText(boxObject, "Message", "", 54.f, ui::kTop, {0.f, -60.f}, {780.f, 280.f});
    ExitDialog* self = dialog;
    ui::CreateButton(boxObject, "YesButton", LocalizationManager::GetLocalizedValue("yes"), ui::kBottom,
                     {-200.f, 60.f}, {320.f, 140.f}, [self] { self->Yes(); }, Color::FromBytes(214, 69, 65));
    ui::CreateButton(boxObject, "NoButton", LocalizationManager::GetLocalizedValue("no"), ui::kBottom,
                     {200.f, 60.f}, {320.f, 140.f}, [self] { self->No(); }, Color::FromBytes(149, 207, 36));
    root->SetActive(false);
    return dialog;
}

void ExitDialog::Open(const std::string& message, std::function<void()> onYes, std::function<void()> onNo) {
    message_ = message;
    if (messageText) messageText->text = message;
    onYes_ = std::move(onYes);
    onNo_ = std::move(onNo);
    open_ = true;
    gameObject()->SetActive(true);
    if (boxAnimation) boxAnimation->Enter();
    // Back answers "no". Watched after the frame's updates (a routine first
    // steps the frame after it starts), so the press that opened the dialog
    // is not taken for an answer and the answer is not taken by the level
    // for a new question.
    StopRoutine(backWatch_);
    if (answersBackKey) {
        backWatch_ = StartRoutine(
            [this](float) {
                if (!open_) return true;
                auto* input = engine().GetSystem<engine::Input>();
                if (!input || !input->backPressed()) return false;
                No();
                return true;
            },
            engine::TimeDomain::Real);
    }
}

void ExitDialog::Yes() {
    if (!open_) return;
    auto action = std::move(onYes_);
    Close();
    if (action) action();
}

void ExitDialog::No() {
    if (!open_) return;
    auto action = std::move(onNo_);
    Close();
    if (action) action();
}

void ExitDialog::Close() {
    open_ = false;
    // The press that answers this question must not answer the next one.
    StopRoutine(backWatch_);
    onYes_ = nullptr;
    onNo_ = nullptr;
    if (!boxAnimation || !gameObject()->activeInHierarchy()) {
        gameObject()->SetActive(false);
        return;
    }
    // The veil keeps taps off the screen until the box has gone.
    ExitDialog* self = this;
    boxAnimation->Leave(false)->Then([self] {
        if (!self->open_) self->gameObject()->SetActive(false);
    });
}

}  // namespace morvessa
