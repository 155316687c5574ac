/*
 * Supplies the parts of the store service that need no concrete store: the purchase check, the
 * failure names and access to the service installed for this run.
 */
#include "meta/StoreService.h"

#include "engine/Installed.h"

namespace morvessa {

std::string ToString(PurchaseFailureReason reason) {
    return std::string(NameOf(reason).value_or("OTHER"));
}

bool StoreService::IsAvailableToPurchase(const std::string& productId) const {
    // The catalog is consulted only once the service has started.
    if (!IsInitialized()) return false;
    const StoreProduct* product = catalog().Find(productId);
    return product != nullptr && product->availableToPurchase;
}

StoreService::State& StoreService::state() { return engine::Installed<State>::Get(); }

// The pointer is borrowed; the state holds the shared ownership, so do not keep it across
// SetInstance.
StoreService* StoreService::Instance() { return state().service.get(); }

void StoreService::SetInstance(std::shared_ptr<StoreService> service) { state().service = std::move(service); }

}  // namespace morvessa
