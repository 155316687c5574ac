#include "persistence/SaveManager.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/Random.h"
#include "engine/platform/AtomicFile.h"
#include "persistence/JsonHelper.h"
#include "core/LogUtil.h"

namespace morvessa {

namespace fs = std::filesystem;

std::shared_ptr<SaveData> SaveManager::saveData;
bool SaveManager::isLoaded = false;
float SaveManager::initialPlayedTime = 0.0f;

namespace {

// The one writer of the local file. Save hands it finished bytes; it keeps
// only the newest bytes not yet written (older ones are superseded and never
// written), so a burst of saves costs one or two writes and the file always
// ends with the latest record.
class LocalWriter {
public:
    ~LocalWriter() {
        std::unique_lock lock(mutex_);
        stop_ = true;  // the loop writes what is still pending before leaving
        wake_.notify_all();
        lock.unlock();
        if (thread_.joinable()) thread_.join();
    }

    void Submit(fs::path path, std::string bytes) {
        std::lock_guard lock(mutex_);
        pending_ = Job{std::move(path), std::move(bytes)};
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        wake_.notify_all();
    }

    // Drops bytes not yet started and waits for a write in progress.
    void CancelAndWait() {
        std::unique_lock lock(mutex_);
        pending_.reset();
        idle_.wait(lock, [this] { return !busy_; });
    }

    void Flush() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !busy_ && !pending_; });
    }

    bool lastOk() const {
        std::lock_guard lock(mutex_);
        return lastOk_;
    }

private:
    struct Job {
        fs::path path;
        std::string bytes;
    };

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
            if (!pending_) return;  // stopping with nothing left
            Job job = std::move(*pending_);
            pending_.reset();
            busy_ = true;
            lock.unlock();

            bool ok;
            {
                // One file write at a time, whatever happens around it.
                std::lock_guard fileLock(lockObject_);
                LogUtil::Log("File saved in location: " + job.path.parent_path().string());
                std::string error;
                ok = engine::AtomicFile::Write(job.path, job.bytes, &error);
                if (ok) LogUtil::Log("Finished saving file");
                else spdlog::error("{}: could not be written: {}", job.path.string(), error);
            }

            lock.lock();
            busy_ = false;
            lastOk_ = ok;
            idle_.notify_all();
        }
    }

    mutable std::mutex mutex_;
    std::mutex lockObject_;
    std::condition_variable wake_, idle_;
    std::optional<Job> pending_;
    bool busy_ = false;
    bool stop_ = false;
    bool lastOk_ = true;
    std::thread thread_;
};

LocalWriter& Writer() {
    // Touch the logger first so it outlives the writer at exit (statics die in
    // reverse order of construction) and the last write can still log.
    static const bool loggerReady = (spdlog::default_logger_raw(), true);
    (void)loggerReady;
    static LocalWriter writer;
    return writer;
}

struct Config {
    fs::path dataPath = fs::current_path();
    std::shared_ptr<ICloudSave> cloud = std::make_shared<DisabledCloudSave>();
    std::function<double()> realtime;
    engine::Random* random = nullptr;
    SaveManager::ModelHooks hooks;
};

Config& Cfg() {
    static Config config;
    return config;
}

double SteadySecondsSinceFirstUse() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RealSeconds() {
    auto& source = Cfg().realtime;
    if (source) return source();
    return SteadySecondsSinceFirstUse();
}

void CompleteLoading() {
    SaveManager::isLoaded = true;
    SaveManager::OnLoad.Raise();
}

bool RequireRecord(const char* step) {
    if (SaveManager::saveData) return true;
    spdlog::warn("SaveManager: {} before any record was loaded; ignored", step);
    return false;
}

// "savedGames.dat.corrupt-20210304T170509", made unique if needed.
fs::path CorruptCopyPath(const fs::path& file) {
    auto now = std::chrono::system_clock::now();
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    DateTime t = DateTime::FromUnixMicros(micros);
    std::string stamp = fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}", t.Year(), t.Month(), t.Day(),
                                    t.Hour(), t.Minute(), t.Second());
    fs::path base = file;
    base += ".corrupt-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec); ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

void KeepAside(const fs::path& file, std::string_view why) {
    fs::path aside = CorruptCopyPath(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec)
        spdlog::error("{}: {}; could not be moved aside to {}: {}", file.string(), why, aside.string(),
                      ec.message());
    else
        spdlog::warn("{}: {}; kept as {}", file.string(), why, aside.filename().string());
}

}  // namespace

// ---------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------

void SaveManager::SetDataPath(const fs::path& folder) {
    Writer().Flush();  // never switch folders under a write in progress
    Cfg().dataPath = folder;
    if (folder.empty()) return;  // in memory only: nothing to read, nothing to write
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A write killed between creating and renaming its temporary file leaves it behind.
    fs::path stray = engine::AtomicFile::TempPathFor(LocalFilePath());
    if (fs::remove(stray, ec)) LogUtil::Log("Removed unfinished save " + stray.string());
}

const fs::path& SaveManager::dataPath() { return Cfg().dataPath; }

fs::path SaveManager::LocalFilePath() { return Cfg().dataPath / kFileName; }

void SaveManager::SetCloudSave(std::shared_ptr<ICloudSave> cloud) {
    Cfg().cloud = cloud ? std::move(cloud) : std::make_shared<DisabledCloudSave>();
}

ICloudSave& SaveManager::cloudSave() { return *Cfg().cloud; }

void SaveManager::SetRealtimeSource(std::function<double()> secondsSinceStart) {
    Cfg().realtime = std::move(secondsSinceStart);
}

void SaveManager::SetRandomSource(engine::Random* random) { Cfg().random = random; }

engine::Random& SaveManager::random() {
    if (Cfg().random) return *Cfg().random;
    static engine::Random fallback;
    return fallback;
}

SaveManager::ModelHooks& SaveManager::hooks() { return Cfg().hooks; }

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------

float SaveManager::GetPlayedTime() {
    return initialPlayedTime + static_cast<float>(RealSeconds());
}

void SaveManager::Save() {
    if (!RequireRecord("Save")) return;
    saveData->playedTime = GetPlayedTime();

    // Serialize here, on the main thread: the writer only ever sees bytes, so
    // it cannot read a record the game is changing.
    std::vector<std::uint8_t> bytes = SaveData::ToBytes(*saveData);
    // Without a data folder (headless tools playing a fresh record) the
    // record lives in memory only; never fall back to the working directory.
    if (!dataPath().empty()) Writer().Submit(LocalFilePath(), std::string(bytes.begin(), bytes.end()));

    CloudData cloud = CloudData::FromPlayedTime(saveData->playedTime, SaveData::Encode(*saveData));
    cloudSave().Save(cloud, [](CloudSaveStatus status) {
        LogUtil::Log(std::string("Cloud save result: ") + ToString(status));
    });
}

void SaveManager::Flush() { Writer().Flush(); }

bool SaveManager::lastWriteSucceeded() { return Writer().lastOk(); }

// ---------------------------------------------------------------------------
// Write steps: models -> record
// ---------------------------------------------------------------------------

void SaveManager::WriteInventory() {
    if (!RequireRecord("WriteInventory")) return;
    if (auto& write = hooks().writeInventory) write(*saveData);
}

void SaveManager::WriteEggs() {
    if (!RequireRecord("WriteEggs")) return;
    if (auto& eggs = hooks().openedEggs) saveData->SetOpenedEggs(eggs());
}

void SaveManager::WriteLevels() {
    if (!RequireRecord("WriteLevels")) return;
    if (auto& write = hooks().writeLevels) write(*saveData);
}

void SaveManager::WriteMissions() {
    if (!RequireRecord("WriteMissions")) return;
    if (auto& write = hooks().writeMissions) write(*saveData);
}

void SaveManager::WriteRecords() {
    if (!RequireRecord("WriteRecords")) return;
    if (auto& write = hooks().writeRecords) write(*saveData);
}

void SaveManager::WriteAll() {
    WriteInventory();
    WriteEggs();
    WriteLevels();
    WriteMissions();
    WriteRecords();
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

std::optional<SaveData> SaveManager::LoadLocalData() {
    if (dataPath().empty()) return std::nullopt;
    const fs::path file = LocalFilePath();
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    LogUtil::Log("File location: " + dataPath().string());

    std::string error;
    std::optional<std::string> bytes = engine::ReadFile(file, &error);
    if (!bytes) {
        KeepAside(file, "cannot be read (" + error + ")");
        return std::nullopt;
    }
    if (bytes->empty()) return std::nullopt;  // nothing in it to keep

    std::optional<SaveData> record =
        SaveData::FromBytes(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    if (!record) KeepAside(file, "is not a saved record");
    return record;
}

bool SaveManager::CloudWins(const SaveData& local, const SaveData& cloud) {
    std::int32_t localLevel = local.GetLastLevel();
    std::int32_t cloudLevel = cloud.GetLastLevel();
    if (cloudLevel != localLevel) return cloudLevel > localLevel;
    return cloud.playedTime > local.playedTime;
}

void SaveManager::ResolveConflict(SaveData localData, SaveData cloudData) {
    if (CloudWins(localData, cloudData)) {
        LogUtil::Log("SaveManager: cloud record is ahead; using it");
        saveData = std::make_shared<SaveData>(std::move(cloudData));
    } else {
        LogUtil::Log("SaveManager: local record is ahead or level; keeping it");
        saveData = std::make_shared<SaveData>(std::move(localData));
    }
}

void SaveManager::Load() {
    std::optional<SaveData> local = LoadLocalData();
    std::optional<SaveData> cloud;
    if (cloudSave().HasData()) {
        CloudData cloudData = cloudSave().GetCloudData();
        LogUtil::Log(cloudData.ToString());
        cloud = SaveData::TryDecode(cloudData.data);
        if (!cloud) spdlog::warn("SaveManager: cloud record cannot be decoded; ignoring it");
    }

    if (local && cloud) {
        ResolveConflict(std::move(*local), std::move(*cloud));
    } else if (local) {
        saveData = std::make_shared<SaveData>(std::move(*local));
    } else if (cloud) {
        LogUtil::LongString(JsonHelper::FromBase64(cloudSave().GetCloudData().data));
        saveData = std::make_shared<SaveData>(std::move(*cloud));
    } else {
        NewGame("File didn't exist");
        if (auto& init = hooks().analyticsInitForNewPlayer) init();
    }

    initialPlayedTime = (saveData ? saveData->playedTime : 0.0f) - static_cast<float>(RealSeconds());
    CompleteLoading();
}

void SaveManager::NewGame(std::string_view reason) {
    LogUtil::Log(std::string(reason));
    saveData = std::make_shared<SaveData>();
    CompleteLoading();
}

// ---------------------------------------------------------------------------
// Deleting and resetting
// ---------------------------------------------------------------------------

void SaveManager::DeleteLocal() {
    // A write still queued would bring the deleted record back: drop it and
    // wait for the one in progress before removing the file.
    Writer().CancelAndWait();
    std::error_code ec;
    fs::remove(LocalFilePath(), ec);
    if (ec) spdlog::error("{}: could not be deleted: {}", LocalFilePath().string(), ec.message());
    NewGame("User delted game");
}

void SaveManager::ResetGame() {
    auto& h = hooks();
    if (h.resetInventory) h.resetInventory();
    if (h.resetLevels) h.resetLevels();
    if (h.resetMissions) h.resetMissions();
    if (h.resetEggs) h.resetEggs();
}

void SaveManager::DeleteCloud(std::function<void(bool)> callback) {
    cloudSave().Delete(std::move(callback));
}

void SaveManager::DeleteGame(std::function<void(bool)> callback) {
    DeleteLocal();
    ResetGame();
    DeleteCloud(std::move(callback));
}

void SaveManager::ResetForTests() {
    Writer().Flush();
    saveData.reset();
    isLoaded = false;
    initialPlayedTime = 0.0f;
    Config& config = Cfg();
    config.cloud = std::make_shared<DisabledCloudSave>();
    config.realtime = nullptr;
    config.random = nullptr;
    config.hooks = ModelHooks{};
    OnLoad.Clear();
}

}  // namespace morvessa
