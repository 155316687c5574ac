/*
 * Builds the test store's modal and turns a button press, or the loss of the dialog, into one
 * answer for the purchase. Open creates the widgets on an inactive root, stores the handler and
 * activates the root last. Choose, Dismiss and OnDestroy share onChoice_: a non-empty handler
 * means the purchase still waits for an answer, and whoever answers or drops it empties the member
 * first.
 */
#include "ui/StorePurchaseDialog.h"

#include "engine/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "ui/PrizePanelWidgets.h"
#include "content/LocalizationManager.h"

namespace morvessa {

namespace pw = panelwidgets;

StorePurchaseDialog* StorePurchaseDialog::Open(engine::GameObject& canvasObject, const StoreProduct& product,
                                               ChoiceHandler onChoice) {
    engine::GameObject* root = nullptr;
    engine::GameObject* card = pw::MakeModal(canvasObject, "TestStoreDialog", {900.f, 1000.f}, &root);
    root->SetActive(false);
    auto* dialog = root->AddComponent<StorePurchaseDialog>();
    dialog->onChoice_ = std::move(onChoice);
    dialog->noticeText = pw::MakeText(*card, "Notice", {0.f, 330.f}, {820.f, 220.f},
                                      LocalizationManager::GetLocalizedValue(kNoticeKey), 44.f);
    // A product without a title shows its id, and the price gets a second line only when there is
    // one: "Coins" at "2.99" gives "Coins\n2.99".
    std::string line = product.title.empty() ? product.id : product.title;
    if (!product.price.empty()) line += "\n" + product.price;
    dialog->productText = pw::MakeText(*card, "Product", {0.f, 90.f}, {820.f, 200.f}, line, 48.f);
    dialog->buyButton = pw::MakeButton(*card, "BuyButton", {0.f, -110.f}, {620.f, 120.f},
                                       LocalizationManager::GetLocalizedValue(kBuyKey));
    dialog->declineButton = pw::MakeButton(*card, "DeclineButton", {0.f, -250.f}, {620.f, 120.f},
                                           LocalizationManager::GetLocalizedValue(kDeclineKey));
    dialog->cancelButton = pw::MakeButton(*card, "CancelButton", {0.f, -390.f}, {620.f, 120.f},
                                          LocalizationManager::GetLocalizedValue(kCancelKey));
    dialog->buyButton->onClick.Add([dialog] { dialog->Choose(Choice::BUY); }, dialog);
    dialog->declineButton->onClick.Add([dialog] { dialog->Choose(Choice::DECLINE); }, dialog);
    dialog->cancelButton->onClick.Add([dialog] { dialog->Choose(Choice::CANCEL); }, dialog);
    root->SetActive(true);
    return dialog;
}

void StorePurchaseDialog::Choose(Choice choice) {
    if (!onChoice_) return;
    // The handler leaves the member before Destroy, so OnDestroy finds it empty and does not add a
    // CANCEL to the player's choice. The explicit null is needed because a moved-from
    // std::function has no guaranteed state.
    ChoiceHandler handler = std::move(onChoice_);
    onChoice_ = nullptr;
    gameObject()->Destroy();
    handler(choice);
}

void StorePurchaseDialog::Dismiss() {
    // Cleared before Destroy, otherwise OnDestroy would report a cancel for a purchase that has
    // already ended.
    onChoice_ = nullptr;
    gameObject()->Destroy();
}

void StorePurchaseDialog::OnDestroy() {
    // Gone without an answer (scene change): the purchase is cancelled, so
    // the store is free for the next one.
    if (onChoice_) {
        ChoiceHandler handler = std::move(onChoice_);
        onChoice_ = nullptr;
        handler(Choice::CANCEL);
    }
}

}  // namespace morvessa
