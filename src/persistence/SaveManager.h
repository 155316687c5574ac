#pragma once

// The persistence facade: holds the current saved record, copies the models
// into it (the Write* steps), stores it in "savedGames.dat" in the data folder
// and in the cloud, loads it at start-up and resolves local/cloud conflicts.
//
// Saving: the record is serialized to bytes on the main thread (so the writer
// never reads a record the game is changing); one writer thread replaces the
// file atomically with the latest bytes. A crash or kill at any moment leaves
// the old or the new record on disk, never a torn one.
//
// Main thread only, except the internal writer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "persistence/ICloudSave.h"
#include "persistence/SaveData.h"

namespace engine {
class Random;
}

namespace morvessa {

class SaveManager {
public:
    SaveManager() = delete;

    static constexpr std::string_view kFileName = "savedGames.dat";

    // Models that live outside this folder plug their parts in here. An unset
    // hook makes its write step (or reset) do nothing.
    struct ModelHooks {
        std::function<std::vector<std::int32_t>()> openedEggs;        // WriteEggs
        std::function<void(SaveData&)> writeMissions;                 // WriteMissions (SetMissions)
        std::function<void(SaveData&)> writeLevels;                   // WriteLevels (SetLevels)
        std::function<void(SaveData&)> writeInventory;                // WriteInventory
        std::function<void(SaveData&)> writeRecords;                  // WriteRecords
        std::function<void()> resetInventory, resetLevels, resetMissions, resetEggs;  // ResetGame
        std::function<void()> analyticsInitForNewPlayer;              // Load, no record anywhere
    };

    // The one writer of the local file, on a thread of its own (defined with
    // the save flow).
    class LocalWriter;

    // Everything the save flow keeps between calls. The game's services own
    // one; a fresh one has no record, no listeners and the default sources.
    // Destroying it waits for the pending local write.
    struct State {
        State();
        ~State();
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        // The current record; null until loading has finished.
        std::shared_ptr<SaveData> saveData;
        bool isLoaded = false;
        // initialPlayedTime + real seconds since start = total played time.
        float initialPlayedTime = 0.0f;
        std::filesystem::path dataPath;
        std::shared_ptr<ICloudSave> cloud;
        std::function<double()> realtime;
        engine::Random* random = nullptr;  // SetRandomSource
        ModelHooks hooks;
        engine::Event<> onLoad;
        std::unique_ptr<LocalWriter> writer;  // started by the first local save
    };
    // The state of the installed services.
    static State& state();

    // ---- the state, by the names the game knows it by ----
    static std::shared_ptr<SaveData>& saveData() { return state().saveData; }
    static bool& isLoaded() { return state().isLoaded; }
    static float& initialPlayedTime() { return state().initialPlayedTime; }

    // ---- configuration (app start-up; tests) ----
    // The data folder (the app passes --data-dir or the platform's folder).
    // Removes a stray "savedGames.dat.tmp" left by an interrupted write.
    static void SetDataPath(const std::filesystem::path& folder);
    static const std::filesystem::path& dataPath();
    static std::filesystem::path LocalFilePath();
    // Null restores the disabled (no-op) cloud save.
    static void SetCloudSave(std::shared_ptr<ICloudSave> cloud);
    static ICloudSave& cloudSave();
    // Real (unscaled) seconds since the app started. The app points this at
    // its engine's clock; unset, a steady clock.
    static void SetRealtimeSource(std::function<double()> secondsSinceStart);
    // Where the records and settings draw their random first values (a new
    // player's segment, the cloud switch before the player chooses). The app
    // points this at its engine's source, so a seeded run draws them in the
    // same order as ever; it must outlive its use (null unsets it). Unset
    // (support commands, tests without an app), a source of this layer seeded
    // from the device, as a fresh install would be.
    static void SetRandomSource(engine::Random* random);
    static engine::Random& random();

    static ModelHooks& hooks();

    // Raised each time loading or a new game completes.
    static engine::Event<>& OnLoad() { return state().onLoad; }

    // ---- flow ----
    static void Load();
    static void Save();
    static float GetPlayedTime();

    static void WriteInventory();
    static void WriteEggs();
    static void WriteLevels();
    static void WriteMissions();
    static void WriteRecords();
    static void WriteAll();

    static void NewGame(std::string_view reason);
    // True when the cloud record should replace the local one: further in the
    // unlock order, or as far with more played time.
    static bool CloudWins(const SaveData& local, const SaveData& cloud);
    static void ResolveConflict(SaveData localData, SaveData cloudData);
    static void DeleteGame(std::function<void(bool)> callback);
    static void DeleteLocal();
    static void ResetGame();
    static void DeleteCloud(std::function<void(bool)> callback);
    // The player chose the cloud's record over this device's: the local file
    // goes, `cloudRecord` becomes current (its played time goes on from its
    // own) and the models are rebuilt from it.
    static void TakeCloudRecord(SaveData cloudRecord);

    // The local record, or nullopt when the file is missing, empty or not a
    // record. An unreadable file is first renamed to
    // "savedGames.dat.corrupt-<time>" so it is never overwritten.
    static std::optional<SaveData> LoadLocalData();

    // What a record file holds, found by reading it only: nothing is renamed,
    // written or logged (the support commands look at a record this way).
    struct FileRecord {
        enum class State { MISSING, EMPTY, UNREADABLE, NOT_A_RECORD, READ };
        State state = State::MISSING;
        std::optional<SaveData> record;  // READ only
        std::string problem;             // why it could not be read, for messages
    };
    static FileRecord ReadRecordFile(const std::filesystem::path& file);
    // The newest "<file>.corrupt-<time>" copy kept aside next to `file`.
    static std::optional<std::filesystem::path> NewestCorruptCopy(const std::filesystem::path& file);
    // Puts `record` in `file` at once through the same atomic replacement every
    // save uses. An existing file is first copied to "<file>.bak-<time>"
    // (returned in `keptAs`); when that copy fails nothing is replaced.
    static bool ReplaceRecordFile(const std::filesystem::path& file, const SaveData& record,
                                  std::optional<std::filesystem::path>* keptAs, std::string* error);

    // Blocks until every handed-over write has reached the disk (or failed).
    // For shutdown and tests; the game never needs to call it mid-frame.
    static void Flush();
    // Outcome of the last local write, for diagnostics.
    static bool lastWriteSucceeded();
};

}  // namespace morvessa
