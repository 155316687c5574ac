#include "meta/StoreService.h"

namespace morvessa {

namespace {

std::shared_ptr<StoreService>& Slot() {
    static std::shared_ptr<StoreService> service;
    return service;
}

}  // namespace

std::string ToString(PurchaseFailureReason reason) {
    return std::string(NameOf(reason).value_or("OTHER"));
}

bool StoreService::IsAvailableToPurchase(const std::string& productId) const {
    if (!IsInitialized()) return false;
    const StoreProduct* product = catalog().Find(productId);
    return product != nullptr && product->availableToPurchase;
}

StoreService* StoreService::Current() { return Slot().get(); }

void StoreService::SetCurrent(std::shared_ptr<StoreService> service) { Slot() = std::move(service); }

}  // namespace morvessa
