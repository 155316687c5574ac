#include "meta/StoreService.h"

namespace morvessa {

namespace {

std::shared_ptr<StoreService>& Slot() {
    static std::shared_ptr<StoreService> service;
    return service;
}

}  // namespace

std::string ToString(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PRODUCT_UNAVAILABLE: return "PRODUCT_UNAVAILABLE";
        case PurchaseFailureReason::USER_CANCELLED: return "USER_CANCELLED";
        case PurchaseFailureReason::PAYMENT_DECLINED: return "PAYMENT_DECLINED";
        case PurchaseFailureReason::OTHER: return "OTHER";
    }
    return "OTHER";
}

bool StoreService::IsAvailableToPurchase(const std::string& productId) const {
    if (!IsInitialized()) return false;
    const StoreProduct* product = catalog().Find(productId);
    return product != nullptr && product->availableToPurchase;
}

StoreService* StoreService::Current() { return Slot().get(); }

void StoreService::SetCurrent(std::shared_ptr<StoreService> service) { Slot() = std::move(service); }

}  // namespace morvessa
