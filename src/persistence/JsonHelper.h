#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace morvessa {

// Base64 (RFC 4648 standard alphabet, "=" padding, no line breaks) over the
// UTF-8 bytes of a text, and the {"Items":[...]} wrapper for record arrays.
class JsonHelper {
public:
    static std::string ToBase64(std::string_view text);
    // nullopt when the text is not valid padded Base64.
    static std::optional<std::string> TryFromBase64(std::string_view text);
    // Invalid Base64 gives "" (logged).
    static std::string FromBase64(std::string_view text);

    // Records convert through nlohmann's to_json/from_json for T.
    template <class T>
    static std::string ToJson(const std::vector<T>& items, bool prettyPrint = false) {
        nlohmann::ordered_json root;
        root["Items"] = items;
        return prettyPrint ? root.dump(4) : root.dump();
    }
    // Empty when the text is not such an object or an item does not convert.
    template <class T>
    static std::vector<T> FromJson(std::string_view text) {
        auto root = nlohmann::json::parse(text, nullptr, false);
        if (root.is_discarded() || !root.is_object() || !root.contains("Items") ||
            !root["Items"].is_array())
            return {};
        try {
            return root["Items"].template get<std::vector<T>>();
        } catch (const nlohmann::json::exception&) {
            return {};
        }
    }
    template <class T>
    static std::string ToJsonBase64(const std::vector<T>& items) {
        return ToBase64(ToJson(items));
    }
};

}  // namespace morvessa
