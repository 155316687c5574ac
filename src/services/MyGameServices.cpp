/*
 * Runs sign-in, the throttled cloud save and the leaderboard calls over one platform object, with
 * everything kept in the shared State. Init makes the platform; its success answer marks the
 * services signed in and fetches the cloud record, and before that the account operations do not
 * reach the platform. A save goes out at once or waits in a single slot that Tick empties, so Tick
 * has to keep running, also to deliver the platform's answers. GameServicesCloudSave forwards its
 * calls here.
 */
#include "services/MyGameServices.h"

#include <utility>

#include "core/LogUtil.h"
#include "engine/Installed.h"
#include "persistence/LocalStorage.h"
#include "util/WallClock.h"

namespace morvessa {

MyGameServices::State& MyGameServices::state() { return engine::Installed<State>::Get(); }

// In seconds, like lastSave and the save interval: 2,500,000 microseconds from WallClock become
// 2.5.
double MyGameServices::Now() {
    if (state().now) return state().now();
    return static_cast<double>(WallClock::UtcMicros()) / 1e6;
}

bool MyGameServices::IsActive() {
    if (state().cloudSetting) return state().cloudSetting();
    return LocalStorage::GetSetting(SettingType::CLOUD_SERVICE);
}

bool MyGameServices::SignedInAndOn() { return state().initiated && IsActive() && state().platform; }

bool MyGameServices::HasData() { return IsActive() && state().cloudData && state().cloudData->HasData(); }

void MyGameServices::Init(std::function<void()> success, std::function<void(GameServiceErrors)> failure) {
    State& s = state();
    if (!IsActive()) {
        if (failure) failure(GameServiceErrors::INACTIVE);
        return;
    }
    if (s.initiated) {
        if (success) success();
        // A fetch still under way raises it itself when it arrives.
        if (s.dataLoaded) s.onDataLoaded.Raise();
        return;
    }
    // One platform for the run: a second Init while the first signs in is
    // told IN_PROGRESS by it.
    if (!s.platform) s.platform = s.makePlatform ? s.makePlatform() : std::make_shared<MockGameServicePlatform>();
    // Held weakly so that a callback stored by the platform does not keep that same platform
    // alive.
    std::weak_ptr<IGameServicePlatform> platform = s.platform;
    s.platform->Init(
        [success, platform] {
            State& st = state();
            if (st.platform != platform.lock()) return;  // answered for another run of the services
            // Set before Load because a platform may answer at once: OnDataLoaded handlers then
            // already find the services signed in. In that case they also run before `success`.
            st.initiated = true;
            st.platform->Load([platform](CloudData data) {
                State& now = state();
                if (now.platform != platform.lock()) return;
                now.cloudData = std::move(data);
                // True for an empty record as well, which is what Load gives when nothing is
                // stored or the fetch fails. HasData therefore looks into the record itself.
                now.dataLoaded = true;
                now.onDataLoaded.Raise();
            });
            if (success) success();
        },
        [failure](GameServiceErrors error) {
            LogUtil::Log(std::string("MyGameServices error: ") + ToString(error));
            if (failure) failure(error);
        });
}

// Needs a platform, which both callers check through SignedInAndOn. The slot is emptied before the
// platform is called: an immediate answer may save again, and clearing afterwards would wipe that
// new waiting save.
void MyGameServices::SendNow(const CloudData& data, std::function<void(GameServiceSaveStatus)> cb) {
    State& s = state();
    s.lastSave = Now();
    s._saveData.reset();
    s._cb = nullptr;
    s.platform->Save(data, std::move(cb));
}

void MyGameServices::Save(const CloudData& data, std::function<void(GameServiceSaveStatus)> cb) {
    if (!SignedInAndOn()) return;
    State& s = state();
    // The first save passes at once, since lastSave starts at minus infinity. After a save sent at
    // 100 s, one at 110 s waits, and another at 120 s takes its place while the first is told
    // CANCELED.
    if (Now() - s.lastSave > seconds) {
        SendNow(data, std::move(cb));
        return;
    }
    // Too soon: this one waits its turn, and replaces one already waiting.
    if (s._saveData && s._cb) {
        auto replaced = std::move(s._cb);
        replaced(GameServiceSaveStatus::CANCELED);
    }
    s._saveData = data;
    s._cb = std::move(cb);
}

void MyGameServices::Tick() {
    State& s = state();
    if (s.platform) s.platform->Poll();
    // With the last save at 100 s, the waiting one goes out from 130 s on. Save itself needs more
    // than 30 s, so a call at exactly 130 s is queued and left to this check.
    if (!s._saveData || Now() - s.lastSave < seconds) return;
    if (!SignedInAndOn()) return;  // switched off meanwhile: it waits for the switch
    // Moved into a local because SendNow clears the slot before it hands its data on; a reference
    // into the slot would by then point at a destroyed record.
    CloudData data = std::move(*s._saveData);
    SendNow(data, std::move(s._cb));
}

std::size_t MyGameServices::PendingRequests() {
    return state().platform ? state().platform->pending() : 0;
}

// The answer goes to the caller alone; the cached record stays as sign-in fetched it.
void MyGameServices::Load(std::function<void(CloudData)> cb) {
    if (SignedInAndOn()) state().platform->Load(std::move(cb));
}

void MyGameServices::DeleteGame(std::function<void(bool)> cb) {
    if (!SignedInAndOn()) {
        if (cb) cb(true);
        return;
    }
    std::weak_ptr<IGameServicePlatform> platform = state().platform;
    state().platform->Delete([cb, platform](bool ok) {
        // A failed delete keeps the cached record, so HasData goes on reporting it.
        if (ok && state().platform == platform.lock()) state().cloudData.reset();
        if (cb) cb(ok);
    });
}

void MyGameServices::UpdateLeaderboardLevel(std::int32_t value) {
    if (SignedInAndOn()) state().platform->UpdateLeaderboard(state().LEADERBOARD_LEVEL, value);
}

void MyGameServices::ShowLeaderboard() {
    if (SignedInAndOn()) state().platform->ShowLeaderboard();
}

void MyGameServices::RequestTransferCode(std::function<void(TransferCode)> cb) {
    if (!SignedInAndOn()) {
        if (cb) cb(TransferCode{"", 0, IsActive() ? "not signed in" : "the cloud service is off"});
        return;
    }
    state().platform->RequestTransferCode(std::move(cb));
}

// ---------------------------------------------------------------------------

bool GameServicesCloudSave::HasData() const { return MyGameServices::HasData(); }

// Returns a copy, empty before the first fetch and after a delete. The setting is not consulted
// here; HasData does that.
CloudData GameServicesCloudSave::GetCloudData() const {
    const auto& data = MyGameServices::state().cloudData;
    return data ? *data : CloudData{};
}

void GameServicesCloudSave::Save(const CloudData& data, std::function<void(CloudSaveStatus)> onResult) {
    MyGameServices::Save(data, std::move(onResult));
}

void GameServicesCloudSave::Delete(std::function<void(bool)> callback) {
    MyGameServices::DeleteGame(std::move(callback));
}

}  // namespace morvessa
