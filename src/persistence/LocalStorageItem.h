#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "engine/platform/SettingsStore.h"

namespace morvessa {

// One device setting kept in the stored key-value settings. Read once when
// created (absent key -> defaultValue, which is not stored); every Set writes
// it back at once.
//   int   -> integer setting
//   float -> float setting
//   bool  -> integer 1 / 0; reads true only for exactly 1
//   other -> text setting with the value's text
template <class T>
class LocalStorageItem {
public:
    LocalStorageItem(engine::SettingsStore& store, std::string itemKey, T itemDefault)
        : key(std::move(itemKey)), defaultValue(itemDefault), value(itemDefault), store_(&store) {
        if (store_->Has(key)) value = Read();
    }

    std::string key;
    T defaultValue;
    T value;

    const T& Get() const { return value; }
    void Set(const T& newValue) {
        value = newValue;
        Write();
    }

private:
    T Read() const {
        if constexpr (std::is_same_v<T, bool>) {
            return store_->GetInt(key, 0) == 1;
        } else if constexpr (std::is_same_v<T, int>) {
            return store_->GetInt(key, defaultValue);
        } else if constexpr (std::is_same_v<T, float>) {
            return store_->GetFloat(key, defaultValue);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return store_->GetString(key, defaultValue);
        } else {
            static_assert(std::is_same_v<T, std::string>, "store this type as text yourself");
        }
    }
    void Write() {
        if constexpr (std::is_same_v<T, bool>) store_->SetInt(key, value ? 1 : 0);
        else if constexpr (std::is_same_v<T, int>) store_->SetInt(key, value);
        else if constexpr (std::is_same_v<T, float>) store_->SetFloat(key, value);
        else store_->SetString(key, fmt::format("{}", value));
        store_->Save();
    }

    engine::SettingsStore* store_;
};

}  // namespace morvessa
