/*
 * Plays the store on desktop: it loads a product catalog and answers purchases from a dialog or a
 * scripted outcome. Purchase checks the request and records it as pending, and Finish closes it
 * and reports the result through the success or failure event. The pending product is the shared
 * state that holds purchases to one at a time.
 */
#include "ui/StoreDesktopService.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "ui/StorePurchaseDialog.h"
#include "core/LogUtil.h"

namespace morvessa {

StoreDesktopService::~StoreDesktopService() {
    *alive_ = false;
    // The flag is cleared first, so a choice reported while the dialog is being torn down no
    // longer reaches this object.
    if (dialog_ != nullptr && dialog_->gameObject() != nullptr) dialog_->gameObject()->Destroy();
}

bool StoreDesktopService::Initialize(const std::filesystem::path& catalogFile) {
    std::string error;
    std::optional<ProductCatalog> loaded = ProductCatalog::Load(catalogFile, &error);
    if (!loaded) {
        lastError_ = error;
        initialized_ = false;
        // A failed load also drops the earlier catalog, so later purchases end as
        // PRODUCT_UNAVAILABLE instead of selling old entries.
        catalog_ = ProductCatalog();
        LogUtil::Error("Test store: " + error);
        return false;
    }
    Initialize(std::move(*loaded));
    return true;
}

void StoreDesktopService::Initialize(ProductCatalog catalog) {
    catalog_ = std::move(catalog);
    initialized_ = true;
    lastError_.clear();
}

void StoreDesktopService::Purchase(const std::string& productId) {
    const StoreProduct* found = catalog_.Find(productId);
    // Copied because the purchase can outlast this call while Initialize replaces the catalog. An
    // unknown id still gets a product carrying that id, so the events have something to report.
    StoreProduct product = found != nullptr ? *found : StoreProduct{productId, "", "", false, {}};
    if (pending_) {
        // One purchase at a time, as on the phone.
        LogUtil::Log("Test store: a purchase is already in progress; " + productId + " refused");
        // The refused request raises no started event, and the first purchase stays pending.
        OnPurchaseFailed.Raise(product, PurchaseFailureReason::OTHER);
        return;
    }
    OnPurchaseStarted.Raise(product);
    if (!initialized_ || found == nullptr || !found->availableToPurchase) {
        OnPurchaseFailed.Raise(product, PurchaseFailureReason::PRODUCT_UNAVAILABLE);
        return;
    }
    // Must be set before any outcome, since Finish ignores a call with nothing pending.
    pending_ = product;
    if (scriptedOutcome) {
        Finish(*scriptedOutcome);
        return;
    }

    engine::Scene* scene = nullptr;
    if (sceneForDialog) scene = sceneForDialog();
    engine::GameObject* canvas = scene != nullptr ? scene->FindWithTag("Canvas") : nullptr;
    if (canvas == nullptr) {
        LogUtil::Error("Test store: no screen to show the purchase dialog on");
        // Cleared before the event; otherwise each later purchase would be refused as already in
        // progress.
        pending_.reset();
        OnPurchaseFailed.Raise(product, PurchaseFailureReason::OTHER);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    dialog_ = StorePurchaseDialog::Open(*canvas, product, [this, alive](StorePurchaseDialog::Choice choice) {
        // The callback may outlive the service, so the weak pointer is checked before any member
        // is touched.
        if (alive.expired() || !*alive.lock()) return;
        // The dialog has already answered, so it is forgotten here and Finish does not dismiss it.
        dialog_ = nullptr;
        switch (choice) {
            case StorePurchaseDialog::Choice::BUY: Finish(Outcome::SUCCESS); break;
            case StorePurchaseDialog::Choice::DECLINE: Finish(Outcome::DECLINED); break;
            case StorePurchaseDialog::Choice::CANCEL: Finish(Outcome::CANCELLED); break;
        }
    });
}

void StoreDesktopService::Finish(Outcome outcome) {
    if (!pending_) return;
    StoreProduct product = std::move(*pending_);
    // Emptied before the events are raised, so a listener may start another purchase from its
    // handler, and a repeated Finish does nothing.
    pending_.reset();
    if (dialog_ != nullptr) {
        StorePurchaseDialog* dialog = dialog_;
        dialog_ = nullptr;
        dialog->Dismiss();
    }
    switch (outcome) {
        case Outcome::SUCCESS: OnPurchaseSucceeded.Raise(product); break;
        case Outcome::CANCELLED: OnPurchaseFailed.Raise(product, PurchaseFailureReason::USER_CANCELLED); break;
        case Outcome::DECLINED: OnPurchaseFailed.Raise(product, PurchaseFailureReason::PAYMENT_DECLINED); break;
        case Outcome::UNAVAILABLE: OnPurchaseFailed.Raise(product, PurchaseFailureReason::PRODUCT_UNAVAILABLE); break;
    }
}

}  // namespace morvessa
