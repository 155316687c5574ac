#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "meta/StoreService.h"

namespace engine {
class Scene;
}

namespace morvessa {

class StorePurchaseDialog;

// The desktop's stand-in for the phone's store: the catalog comes from
// assets/products.json and every purchase opens a dialog that says plainly
// that this is a test store and no money is charged; the player chooses the
// outcome (buy, decline the payment, cancel). Nothing is ever charged.
//
// Without a screen to show the dialog on (headless runs, the bot) the
// outcome comes from `scriptedOutcome`, or the purchase fails as OTHER.
class StoreDesktopService : public StoreService {
public:
    enum class Outcome { SUCCESS, CANCELLED, DECLINED, UNAVAILABLE };

    // Loads the catalog; a missing or invalid file leaves the store
    // uninitialized (the shop then shows its error section) and logs why.
    bool Initialize(const std::filesystem::path& catalogFile);
    // A catalog given directly (tests, tools).
    void Initialize(ProductCatalog catalog);

    StoreDesktopService() = default;
    ~StoreDesktopService() override;
    StoreDesktopService(const StoreDesktopService&) = delete;
    StoreDesktopService& operator=(const StoreDesktopService&) = delete;

    bool IsInitialized() const override { return initialized_; }
    const ProductCatalog& catalog() const override { return catalog_; }
    void Purchase(const std::string& productId) override;

    // Where the dialog goes (the app points it at its engine's active scene).
    // Unset or null: no screen, so only a scripted outcome can answer.
    std::function<engine::Scene*()> sceneForDialog;
    // Answer given without a dialog.
    std::optional<Outcome> scriptedOutcome;

    bool purchaseInProgress() const { return pending_.has_value(); }
    // Ends the purchase in progress with an outcome (the dialog's buttons).
    void Finish(Outcome outcome);
    const std::string& lastError() const { return lastError_; }

private:
    ProductCatalog catalog_;
    bool initialized_ = false;
    std::optional<StoreProduct> pending_;
    StorePurchaseDialog* dialog_ = nullptr;
    std::string lastError_;
    // The dialog's answer may come after this service is gone (tests, quit).
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace morvessa
