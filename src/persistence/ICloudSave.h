#pragma once

#include <functional>
#include <string>

#include "persistence/CloudData.h"

namespace morvessa {

enum class CloudSaveStatus { SUCCESS, CANCELED, FAILED };

inline const char* ToString(CloudSaveStatus status) {
    switch (status) {
        case CloudSaveStatus::SUCCESS: return "SUCCESS";
        case CloudSaveStatus::CANCELED: return "CANCELED";
        default: return "FAILED";
    }
}

// The cloud side of saving as the save manager sees it. The game-services
// layer implements it; every callback arrives on the main thread.
class ICloudSave {
public:
    virtual ~ICloudSave() = default;

    // The cloud service setting is on and a non-empty cloud text was loaded.
    virtual bool HasData() const = 0;
    // What the cloud slot held when it was loaded ("" / 0 when nothing).
    virtual CloudData GetCloudData() const = 0;
    // May defer or drop saves that come too close together; does nothing while
    // the service is off (then `onResult` may never run).
    virtual void Save(const CloudData& data, std::function<void(CloudSaveStatus)> onResult) = 0;
    virtual void Delete(std::function<void(bool success)> callback) = 0;
};

// Stand-in used until the game-services layer is plugged in, and whenever the
// player has no cloud account: holds nothing, uploads nothing. Deleting the
// nothing it holds succeeds, as a switched-off service answers.
class DisabledCloudSave final : public ICloudSave {
public:
    bool HasData() const override { return false; }
    CloudData GetCloudData() const override { return {}; }
    void Save(const CloudData&, std::function<void(CloudSaveStatus)>) override {}
    void Delete(std::function<void(bool)> callback) override {
        if (callback) callback(true);
    }
};

}  // namespace morvessa
