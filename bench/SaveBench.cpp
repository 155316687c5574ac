// What a save costs the frame that asks for it: the record's members frozen
// and handed to the writer thread, and the cloud copy encoded; not the file's
// bytes nor the disk write, which the writer makes on its own time.
// bench/goals.sh reads the median against its goal.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "meta/GameServices.h"
#include "persistence/LevelData.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"

namespace {

using morvessa::SaveManager;

// A record well into the game: every level of several worlds played, a
// shelf of eggs opened, missions under way.
std::shared_ptr<morvessa::SaveData> PlayedRecord() {
    auto record = std::make_shared<morvessa::SaveData>();
    std::vector<morvessa::LevelData> levels;
    for (int id = 1; id <= 200; ++id) levels.push_back({id, id <= 150, id < 150});
    record->SetLevels(levels);
    for (int egg = 1; egg <= 40; ++egg) record->openedEggs.push_back(egg);
    for (int i = 0; i < 12; ++i)
        record->missions.push_back({"MISSION_" + std::to_string(i), i * 3, i % 2 == 0});
    return record;
}

void BM_SaveMainThread(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("morvessa-savebench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        morvessa::GameServices services;
        SaveManager::SetDataPath(dir);
        SaveManager::saveData() = PlayedRecord();
        SaveManager::isLoaded() = true;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            SaveManager::Save();
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            // The writer finishes outside the timed part, so every round
            // hands over to an idle writer as a frame usually does.
            SaveManager::Flush();
        }
        state.counters["ok"] = SaveManager::lastWriteSucceeded();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveMainThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
