#pragma once

#include <memory>
#include <string>

#include "engine/Event.h"
#include "meta/ProductCatalog.h"
#include "util/EnumNames.h"

namespace morvessa {

// Why a purchase did not complete.
enum class PurchaseFailureReason {
    PRODUCT_UNAVAILABLE,
    USER_CANCELLED,
    PAYMENT_DECLINED,
    OTHER,
};
template <>
struct EnumNameTable<PurchaseFailureReason> {
    static constexpr EnumName<PurchaseFailureReason> names[] = {
        {PurchaseFailureReason::PRODUCT_UNAVAILABLE, "PRODUCT_UNAVAILABLE"},
        {PurchaseFailureReason::USER_CANCELLED, "USER_CANCELLED"},
        {PurchaseFailureReason::PAYMENT_DECLINED, "PAYMENT_DECLINED"},
        {PurchaseFailureReason::OTHER, "OTHER"}};
};
// A reason outside the table is reported as OTHER (the store's catch-all).
std::string ToString(PurchaseFailureReason reason);

// The in-app purchase service as the game sees it: a catalog, whether it has
// started, and purchases whose outcome arrives later, on the main thread,
// through the events. Exactly one outcome event follows each Purchase.
class StoreService {
public:
    virtual ~StoreService() = default;

    virtual bool IsInitialized() const = 0;
    virtual const ProductCatalog& catalog() const = 0;
    // Listed and for sale right now.
    virtual bool IsAvailableToPurchase(const std::string& productId) const;
    // Starts a purchase (raises OnPurchaseStarted first).
    virtual void Purchase(const std::string& productId) = 0;

    // The shop's condition for showing its gold section.
    bool ProductsAvailable() const { return IsInitialized() && catalog().HasAvailableProduct(); }

    engine::Event<const StoreProduct&> OnPurchaseStarted;
    engine::Event<const StoreProduct&> OnPurchaseSucceeded;
    engine::Event<const StoreProduct&, PurchaseFailureReason> OnPurchaseFailed;

    // What the game's services keep: the store of this run.
    struct State {
        std::shared_ptr<StoreService> service;
    };
    static State& state();

    // The service of this run (set by the app at start-up); null when none.
    static StoreService* Instance();
    static void SetInstance(std::shared_ptr<StoreService> service);
};

}  // namespace morvessa
