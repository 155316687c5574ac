#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvessa {

// One payout line of a store product: a subtype text ("Gold", "Bomb", ...)
// and the store's quantity (a decimal; the game truncates it).
struct ProductPayoutLine {
    std::string subtype;
    double quantity = 0.0;
};

struct StoreProduct {
    std::string id;      // "mv_gold_s"
    std::string title;   // as the store gives it, e.g. "Gold pouch (Morvessa)"
    std::string price;   // display price, e.g. "0,99 €"
    // False: listed but not for sale right now.
    bool availableToPurchase = true;
    std::vector<ProductPayoutLine> payouts;  // in catalog order
};

// The store's product list, read from a JSON file:
//   {"products": [{"id": "mv_gold_s", "title": "...", "price": "...",
//                  "available": true, "payouts": [{"subtype": "Gold", "quantity": 500}]}]}
// Loading checks every field and names the file and field of the first error.
class ProductCatalog {
public:
    std::vector<StoreProduct> products;

    const StoreProduct* Find(std::string_view id) const;
    bool HasAvailableProduct() const;

    // nullopt with `error` set ("products.json: products[1].payouts[0].quantity: ...").
    static std::optional<ProductCatalog> Parse(std::string_view text, std::string_view fileName,
                                               std::string* error = nullptr);
    static std::optional<ProductCatalog> Load(const std::filesystem::path& file, std::string* error = nullptr);
    // "products.json" under the asset folder.
    static constexpr const char* kFileName = "products.json";
};

}  // namespace morvessa
