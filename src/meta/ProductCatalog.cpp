/*
 * Reads the store's products from JSON text and looks them up by id. Load reads the file and hands
 * its text to Parse, which checks the root, then each product and its payout lines in order. The
 * first problem ends parsing with an error text and no catalog, so callers never receive a partly
 * filled one.
 */
#include "meta/ProductCatalog.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace morvessa {

namespace {

using nlohmann::json;

// Returns false so that a check can report and fail in one statement. The text has the form "file:
// field: reason", and a null error pointer just drops it.
bool Fail(std::string* error, std::string_view file, const std::string& field, const std::string& why) {
    if (error != nullptr) *error = std::string(file) + ": " + field + ": " + why;
    return false;
}

bool ReadString(const json& obj, const char* key, std::string& out, bool required, std::string_view file,
                const std::string& where, std::string* error) {
    auto it = obj.find(key);
    // A missing optional key succeeds and leaves out at its previous value; a key that is present
    // must be a string even when optional.
    if (it == obj.end()) return required ? Fail(error, file, where + "." + key, "missing") : true;
    if (!it->is_string()) return Fail(error, file, where + "." + key, "must be a text");
    out = it->get<std::string>();
    return true;
}

}  // namespace

// The pointer refers to an element of products, so it is valid only while that vector is alive and
// unchanged. The match is exact, including case.
const StoreProduct* ProductCatalog::Find(std::string_view id) const {
    for (const StoreProduct& p : products)
        if (p.id == id) return &p;
    return nullptr;
}

bool ProductCatalog::HasAvailableProduct() const {
    for (const StoreProduct& p : products)
        if (p.availableToPurchase) return true;
    return false;
}

std::optional<ProductCatalog> ProductCatalog::Parse(std::string_view text, std::string_view file, std::string* error) {
    // The false argument turns off parse exceptions; bad text yields a discarded value, tested
    // next.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        Fail(error, file, "(file)", "not valid JSON");
        return std::nullopt;
    }
    if (!root.is_object()) {
        Fail(error, file, "(file)", "must be an object");
        return std::nullopt;
    }
    auto list = root.find("products");
    if (list == root.end() || !list->is_array()) {
        Fail(error, file, "products", list == root.end() ? "missing" : "must be a list");
        return std::nullopt;
    }
    ProductCatalog catalog;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        // Indexes count from zero, so the second product's first payout is reported as
        // products[1].payouts[0].
        const std::string where = "products[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            Fail(error, file, where, "must be an object");
            return std::nullopt;
        }
        StoreProduct product;
        // The || chain stops at the first failure, so the error is not overwritten by a later
        // field. Only the price may be absent.
        if (!ReadString(entry, "id", product.id, true, file, where, error) ||
            !ReadString(entry, "title", product.title, true, file, where, error) ||
            !ReadString(entry, "price", product.price, false, file, where, error))
            return std::nullopt;
        if (product.id.empty()) {
            Fail(error, file, where + ".id", "must not be empty");
            return std::nullopt;
        }
        // insert reports false in second when the id is already there, which keeps ids unique and
        // Find unambiguous.
        if (!ids.insert(product.id).second) {
            Fail(error, file, where + ".id", "repeats \"" + product.id + "\"");
            return std::nullopt;
        }
        // Without the key the product keeps its default of being for sale; a null or a number is
        // rejected.
        if (auto a = entry.find("available"); a != entry.end()) {
            if (!a->is_boolean()) {
                Fail(error, file, where + ".available", "must be true or false");
                return std::nullopt;
            }
            product.availableToPurchase = a->get<bool>();
        }
        auto payouts = entry.find("payouts");
        // The list must be present but may be empty, giving a product that pays nothing.
        if (payouts == entry.end() || !payouts->is_array()) {
            Fail(error, file, where + ".payouts", payouts == entry.end() ? "missing" : "must be a list");
            return std::nullopt;
        }
        for (std::size_t k = 0; k < payouts->size(); ++k) {
            const json& line = (*payouts)[k];
            const std::string at = where + ".payouts[" + std::to_string(k) + "]";
            if (!line.is_object()) {
                Fail(error, file, at, "must be an object");
                return std::nullopt;
            }
            ProductPayoutLine payout;
            if (!ReadString(line, "subtype", payout.subtype, true, file, at, error)) return std::nullopt;
            auto q = line.find("quantity");
            // Integers and decimals both pass, and both are read as double below.
            if (q == line.end() || !q->is_number()) {
                Fail(error, file, at + ".quantity", q == line.end() ? "missing" : "must be a number");
                return std::nullopt;
            }
            payout.quantity = q->get<double>();
            // Zero is accepted; only negative quantities are refused.
            if (payout.quantity < 0) {
                Fail(error, file, at + ".quantity", "must not be negative");
                return std::nullopt;
            }
            product.payouts.push_back(std::move(payout));
        }
        catalog.products.push_back(std::move(product));
    }
    return catalog;
}

std::optional<ProductCatalog> ProductCatalog::Load(const std::filesystem::path& file, std::string* error) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error != nullptr) *error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file reaches Parse as empty text and is reported there as not valid JSON.
    return Parse(text.str(), file.string(), error);
}

}  // namespace morvessa
