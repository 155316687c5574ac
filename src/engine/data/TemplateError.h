#pragma once

// A problem found in a template file, and the result type of instantiation.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct TemplateError {
    std::string file;     // resource path as given, e.g. "Prefabs/Levels/Level_001.json"
    std::string where;    // e.g. "components[2] (CrateSpawner).maxCrates"; may be empty
    std::string message;  // e.g. "expected an integer, got \"ten\""

    // "file: where: message" (parts that are empty are left out).
    std::string ToString() const {
        std::string out = file;
        if (!where.empty()) out += (out.empty() ? "" : ": ") + where;
        out += (out.empty() ? "" : ": ") + message;
        return out;
    }
};

using TemplateErrors = std::vector<TemplateError>;

// One error per line.
inline std::string FormatErrors(const TemplateErrors& errors) {
    std::string out;
    for (const auto& e : errors) {
        if (!out.empty()) out += '\n';
        out += e.ToString();
    }
    return out;
}

// A value or the errors that prevented it.
template <class T>
class Expected {
public:
    Expected(T value) : value_(std::move(value)) {}
    Expected(TemplateErrors errors) : errors_(std::move(errors)) {
        if (errors_.empty()) errors_.push_back({"", "", "failed"});
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T value_or(T fallback) const { return value_ ? *value_ : std::move(fallback); }
    const TemplateErrors& errors() const { return errors_; }
    std::string ErrorText() const { return FormatErrors(errors_); }

private:
    std::optional<T> value_;
    TemplateErrors errors_;
};

}  // namespace engine
