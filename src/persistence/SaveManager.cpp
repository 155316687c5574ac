#include "persistence/SaveManager.h"

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/Installed.h"
#include "engine/Random.h"
#include "engine/platform/AtomicFile.h"
#include "persistence/CborGuard.h"
#include "persistence/JsonHelper.h"
#include "core/LogUtil.h"
#include "util/WallClock.h"

namespace morvessa {

namespace fs = std::filesystem;

namespace {

// The record's bytes as the file writer takes them, without a copy.
std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// The one writer of the local file. Save hands it the making of the record's
// bytes from a frozen copy of the record (so the frame does not pay for the
// encoding); it keeps only the newest job not yet written (older ones are
// superseded and never written), so a burst of saves costs one or two writes
// and the file always ends with the latest record.
class SaveManager::LocalWriter {
public:
    ~LocalWriter() {
        std::unique_lock lock(mutex_);
        stop_ = true;  // the loop writes what is still pending before leaving
        wake_.notify_all();
        lock.unlock();
        if (thread_.joinable()) thread_.join();
    }

    void Submit(fs::path path, std::function<std::vector<std::uint8_t>()> makeBytes) {
        std::lock_guard lock(mutex_);
        pending_ = Job{std::move(path), std::move(makeBytes)};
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

    // Held around every write of the record file.
    std::mutex& fileLock() { return lockObject_; }

    bool lastOk() const {
        std::lock_guard lock(mutex_);
        return lastOk_;
    }

private:
    struct Job {
        fs::path path;
        std::function<std::vector<std::uint8_t>()> makeBytes;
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
                const std::vector<std::uint8_t> bytes = job.makeBytes();
                job.makeBytes = nullptr;  // the record's copy goes here, not on the main thread
                // One file write at a time, whatever happens around it.
                std::lock_guard fileLock(lockObject_);
                std::string error;
                ok = engine::AtomicFile::Write(job.path, AsText(bytes), &error);
                if (ok) LogUtil::Log("Saved the record in " + job.path.string());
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

SaveManager::State::State() : dataPath(fs::current_path()), cloud(std::make_shared<DisabledCloudSave>()) {
    // Touch the logger first so it outlives a process-wide state at exit
    // (statics die in reverse order of construction) and the last write can
    // still log.
    spdlog::default_logger_raw();
}

// The writer's own destructor writes what is still pending.
SaveManager::State::~State() = default;

SaveManager::State& SaveManager::state() { return engine::Installed<State>::Get(); }

namespace {

SaveManager::LocalWriter& Writer() {
    auto& writer = SaveManager::state().writer;
    if (!writer) writer = std::make_unique<SaveManager::LocalWriter>();
    return *writer;
}

SaveManager::State& Cfg() { return SaveManager::state(); }

double RealSeconds() {
    auto& source = Cfg().realtime;
    if (source) return source();
    return WallClock::SteadySecondsWithoutEngine();
}

void CompleteLoading() {
    SaveManager::isLoaded() = true;
    SaveManager::OnLoad().Raise();
}

bool RequireRecord(const char* step) {
    if (SaveManager::saveData()) return true;
    spdlog::warn("SaveManager: {} before any record was loaded; ignored", step);
    return false;
}

constexpr std::string_view kCorruptMark = ".corrupt-";
constexpr std::string_view kBackupMark = ".bak-";

// "savedGames.dat.corrupt-20210304T170509" (UTC), made unique if needed.
fs::path AsidePath(const fs::path& file, std::string_view mark) {
    DateTime t = DateTime::FromUnixMicros(WallClock::UtcMicros());
    std::string stamp = fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}", t.Year(), t.Month(), t.Day(),
                                    t.Hour(), t.Minute(), t.Second());
    fs::path base = file;
    base += std::string(mark) + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec); ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

void KeepAside(const fs::path& file, std::string_view why) {
    fs::path aside = AsidePath(file, kCorruptMark);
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
    // A write killed between creating and renaming its temporary file leaves
    // it behind; one another process is writing right now stays.
    if (int stray = engine::AtomicFile::CleanStrayTempsOf(LocalFilePath()); stray > 0)
        LogUtil::Log("Removed " + std::to_string(stray) + " unfinished save(s) of " + LocalFilePath().string());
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
    return initialPlayedTime() + static_cast<float>(RealSeconds());
}

void SaveManager::Save() {
    if (!RequireRecord("Save")) return;
    saveData()->playedTime = GetPlayedTime();

    // Serialize here, on the main thread: the writer only ever sees bytes, so
    // it cannot read a record the game is changing.
    SaveData::StoredForms forms = SaveData::ToStoredForms(*saveData());
    // Without a data folder (headless tools playing a fresh record) the
    // record lives in memory only; never fall back to the working directory.
    if (!dataPath().empty()) {
        Writer().Submit(LocalFilePath(), std::move(forms.fileBytes));
    }

    CloudData cloud = CloudData::FromPlayedTime(saveData()->playedTime, std::move(forms.cloudText));
    cloudSave().Save(cloud, [](CloudSaveStatus status) {
        LogUtil::Log(std::string("Cloud save result: ") + ToString(status));
    });
}

void SaveManager::Flush() {
    if (auto& writer = state().writer) writer->Flush();
}

bool SaveManager::lastWriteSucceeded() { return Writer().lastOk(); }

// ---------------------------------------------------------------------------
// Write steps: models -> record
// ---------------------------------------------------------------------------

void SaveManager::WriteInventory() {
    if (!RequireRecord("WriteInventory")) return;
    if (auto& write = hooks().writeInventory) write(*saveData());
}

void SaveManager::WriteEggs() {
    if (!RequireRecord("WriteEggs")) return;
    if (auto& eggs = hooks().openedEggs) saveData()->SetOpenedEggs(eggs());
}

void SaveManager::WriteLevels() {
    if (!RequireRecord("WriteLevels")) return;
    if (auto& write = hooks().writeLevels) write(*saveData());
}

void SaveManager::WriteMissions() {
    if (!RequireRecord("WriteMissions")) return;
    if (auto& write = hooks().writeMissions) write(*saveData());
}

void SaveManager::WriteRecords() {
    if (!RequireRecord("WriteRecords")) return;
    if (auto& write = hooks().writeRecords) write(*saveData());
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

SaveManager::FileRecord SaveManager::ReadRecordFile(const fs::path& file) {
    FileRecord read;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        read.problem = "there is no such file";
        return read;
    }
    // Not read at all when it is far too big to be a record.
    if (const auto size = fs::file_size(file, ec); !ec && size > CborGuard::kMaxBytes) {
        read.state = FileRecord::State::NOT_A_RECORD;
        read.problem = fmt::format("is not a saved record ({} bytes, more than the {} a record may have)", size,
                                   CborGuard::kMaxBytes);
        return read;
    }
    std::string error;
    std::optional<std::string> bytes = engine::ReadFile(file, &error);
    if (!bytes) {
        read.state = FileRecord::State::UNREADABLE;
        read.problem = "cannot be read (" + error + ")";
        return read;
    }
    if (bytes->empty()) {
        read.state = FileRecord::State::EMPTY;
        read.problem = "is empty";
        return read;
    }
    std::string why;
    read.record = SaveData::FromBytes(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), &why);
    if (read.record) {
        read.state = FileRecord::State::READ;
    } else {
        read.state = FileRecord::State::NOT_A_RECORD;
        read.problem = "is not a saved record (" + why + ")";
    }
    return read;
}

std::optional<fs::path> SaveManager::NewestCorruptCopy(const fs::path& file) {
    // The names carry the time they were kept aside, then "-2", "-3"... for
    // several in the same second: compare the stamp, then that number.
    const std::string prefix = file.filename().string() + std::string(kCorruptMark);
    auto order = [&prefix](const std::string& name) {
        std::string rest = name.substr(prefix.size());
        std::size_t dash = rest.find('-');
        long number = 1;
        if (dash != std::string::npos) number = std::strtol(rest.c_str() + dash + 1, nullptr, 10);
        return std::make_pair(rest.substr(0, dash), number);
    };
    std::optional<fs::path> newest;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        if (!newest || order(name) > order(newest->filename().string())) newest = entry.path();
    }
    return newest;
}

bool SaveManager::ReplaceRecordFile(const fs::path& file, const SaveData& record,
                                    std::optional<fs::path>* keptAs, std::string* error) {
    Writer().Flush();  // a save still on its way must not land over this record
    std::error_code ec;
    if (fs::exists(file, ec)) {
        fs::path backup = AsidePath(file, kBackupMark);
        if (!fs::copy_file(file, backup, ec)) {
            if (error) *error = "could not keep the old record as " + backup.string() + ": " + ec.message();
            return false;
        }
        if (keptAs) *keptAs = backup;
    }
    const std::vector<std::uint8_t> bytes = SaveData::ToBytes(record);
    std::lock_guard fileLock(Writer().fileLock());
    return engine::AtomicFile::Write(file, AsText(bytes), error);
}

std::optional<SaveData> SaveManager::LoadLocalData() {
    if (dataPath().empty()) return std::nullopt;
    const fs::path file = LocalFilePath();
    FileRecord read = ReadRecordFile(file);
    switch (read.state) {
        case FileRecord::State::UNREADABLE:
        case FileRecord::State::NOT_A_RECORD:
            KeepAside(file, read.problem);
            return std::nullopt;
        case FileRecord::State::READ:
            LogUtil::Log("Read the record " + file.string());
            return std::move(read.record);
        case FileRecord::State::MISSING:
        case FileRecord::State::EMPTY:  // nothing in it to keep
            return std::nullopt;
    }
    return std::nullopt;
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
        saveData() = std::make_shared<SaveData>(std::move(cloudData));
    } else {
        LogUtil::Log("SaveManager: local record is ahead or level; keeping it");
        saveData() = std::make_shared<SaveData>(std::move(localData));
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
        saveData() = std::make_shared<SaveData>(std::move(*local));
    } else if (cloud) {
        LogUtil::LongString(JsonHelper::FromBase64(cloudSave().GetCloudData().data));
        saveData() = std::make_shared<SaveData>(std::move(*cloud));
    } else {
        NewGame(dataPath().empty() ? std::string("No data folder: a new record in memory")
                                   : "No record in " + LocalFilePath().string() + " (nor in the cloud): a new one begins");
        if (auto& init = hooks().analyticsInitForNewPlayer) init();
    }

    initialPlayedTime() = (saveData() ? saveData()->playedTime : 0.0f) - static_cast<float>(RealSeconds());
    CompleteLoading();
}

void SaveManager::NewGame(std::string_view reason) {
    LogUtil::Log(std::string(reason));
    saveData() = std::make_shared<SaveData>();
    CompleteLoading();
}

// ---------------------------------------------------------------------------
// Deleting and resetting
// ---------------------------------------------------------------------------

namespace {

void RemoveLocalFile() {
    // A write still queued would bring the deleted record back: drop it and
    // wait for the one in progress before removing the file.
    Writer().CancelAndWait();
    // A run without a data folder keeps its record in memory: there is no
    // file of its own, and "savedGames.dat" in the working folder is not it.
    if (SaveManager::dataPath().empty()) return;
    std::error_code ec;
    fs::remove(SaveManager::LocalFilePath(), ec);
    if (ec) spdlog::error("{}: could not be deleted: {}", SaveManager::LocalFilePath().string(), ec.message());
}

}  // namespace

void SaveManager::DeleteLocal() {
    RemoveLocalFile();
    NewGame("The player deleted the record " + LocalFilePath().string());
}

void SaveManager::TakeCloudRecord(SaveData cloudRecord) {
    RemoveLocalFile();
    LogUtil::Log("SaveManager: the cloud record replaces this device's");
    saveData() = std::make_shared<SaveData>(std::move(cloudRecord));
    initialPlayedTime() = saveData()->playedTime - static_cast<float>(RealSeconds());
    isLoaded() = true;
    ResetGame();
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

}  // namespace morvessa
