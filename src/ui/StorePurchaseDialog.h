#pragma once

#include <functional>

#include "engine/Component.h"
#include "meta/ProductCatalog.h"

namespace engine {
class GameObject;
class UIButton;
class UIText;
}  // namespace engine

namespace morvessa {

// The desktop test store's purchase dialog. Its first line states that this
// is a test store and that nothing is charged; then the product, its price
// and three buttons: buy (test), decline the payment (test), cancel.
class StorePurchaseDialog : public engine::Component {
public:
    enum class Choice { BUY, DECLINE, CANCEL };
    using ChoiceHandler = std::function<void(Choice)>;

    engine::UIText* noticeText = nullptr;
    engine::UIText* productText = nullptr;
    engine::UIButton* buyButton = nullptr;
    engine::UIButton* declineButton = nullptr;
    engine::UIButton* cancelButton = nullptr;

    // Localization keys of the dialog's texts.
    static constexpr const char* kNoticeKey = "test_store_notice";
    static constexpr const char* kBuyKey = "test_store_buy";
    static constexpr const char* kDeclineKey = "test_store_decline";
    static constexpr const char* kCancelKey = "cancel";

    // Builds the dialog under `canvasObject`; `onChoice` runs once.
    static StorePurchaseDialog* Open(engine::GameObject& canvasObject, const StoreProduct& product,
                                     ChoiceHandler onChoice);
    // Runs the handler once and removes the dialog.
    void Choose(Choice choice);
    // Removes the dialog without answering (the purchase ended elsewhere).
    void Dismiss();

    void OnDestroy() override;

private:
    ChoiceHandler onChoice_;
};

}  // namespace morvessa
