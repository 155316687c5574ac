#pragma once

// Fresh game services with a loaded, empty saved record whose saves land in a
// data folder of its own, for tests of the models that write through
// SaveManager. Hold one as a fixture member: it is built before SetUp and torn
// down after TearDown, so the fixture's own hooks are set on a fresh record
// and go away with it.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "meta/GameServices.h"
#include "meta/InventoryModel.h"
#include "persistence/SaveData.h"
#include "persistence/SaveManager.h"

namespace morvessa {

struct ScratchRecord {
    // `tag` names the folder, so suites never share one; the pid keeps two
    // test runs on one machine apart.
    explicit ScratchRecord(const std::string& tag)
        : dir(std::filesystem::temp_directory_path() / ("morvessa-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);  // left over by a run that crashed
        std::filesystem::create_directories(dir);
        SaveManager::SetDataPath(dir);
        SaveManager::saveData() = std::make_shared<SaveData>();
        SaveManager::isLoaded() = true;
        InventoryModel::Instance();  // built on this record, its save hooks in place
    }

    ~ScratchRecord() {
        // A write still on the writer thread would recreate the folder (or
        // fail) after we removed it, so wait for it first.
        SaveManager::Flush();
        std::error_code ignored;  // a destructor must not throw
        std::filesystem::remove_all(dir, ignored);
    }

    ScratchRecord(const ScratchRecord&) = delete;
    ScratchRecord& operator=(const ScratchRecord&) = delete;

    GameServices services;  // first: the folder below is configured on it
    const std::filesystem::path dir;
};

}  // namespace morvessa
