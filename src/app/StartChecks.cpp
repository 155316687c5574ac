/*
 * Vets a run's command-line values before the engine starts and claims its data folder. The three
 * checks put their findings into text and print nothing, so a caller can gather every problem
 * before refusing; ReportStartProblems then prints the lines and yields the exit code.
 * HoldDataFolder writes its own messages and comes last, once the run is otherwise accepted, as
 * the sim command does it.
 */
#include "app/StartChecks.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "app/GameApp.h"
#include "app/Scenes.h"
#include "engine/data/Templates.h"
#include "play/level/LevelChecker.h"
#include "play/level/LevelConfig.h"
#include "play/level/Levels.h"

namespace morvessa {

namespace fs = std::filesystem;

std::optional<std::string> CheckDataDir(const std::string& dir) {
    if (dir.empty()) return std::nullopt;
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return "--data-dir " + dir + ": is a file, not a folder";
    // This check has a side effect: a missing folder, parents included, is created here and stays
    // even when another check refuses the run.
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        return "--data-dir " + dir + ": the folder cannot be created (" +
               (ec ? ec.message() : std::string("not a folder")) + ")";
    }
    return std::nullopt;
}

std::optional<std::string> CheckScene(const std::string& scene) {
    const std::vector<std::string> names = SceneNames();
    if (std::find(names.begin(), names.end(), scene) != names.end()) return std::nullopt;
    std::string known;
    for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
    return "--scene " + scene + ": no such scene (the scenes are " + known + ")";
}

std::vector<std::string> CheckLevel(int level, std::string assetDir, const std::string& levelTemplate) {
    if (assetDir.empty()) assetDir = FindAssetDir();
    engine::Templates templates{fs::path(assetDir)};
    SetUpTemplates(templates);
    const std::string option = "--level " + std::to_string(level);

    // Level 1 has a template per player segment: every one of them must do,
    // whichever segment the record turns out to have.
    std::vector<std::pair<std::string, const LevelConfig*>> toCheck;
    if (!levelTemplate.empty()) {
        toCheck.emplace_back(levelTemplate, nullptr);
    } else {
        // Segments that share a template add it once, with the config of the first dictionary that
        // has it. If A and B give one path and C another, two templates are checked. A level
        // absent from one dictionary is still accepted when another has it.
        for (const Levels::Dictionary* dict : {&Levels::levelA(), &Levels::levelB(), &Levels::levelC()}) {
            const LevelConfig* config = dict->Find(level);
            if (!config) continue;
            const std::string path = config->GetResourcePath();
            auto same = [&path](const auto& entry) { return entry.first == path; };
            if (std::none_of(toCheck.begin(), toCheck.end(), same)) toCheck.emplace_back(path, config);
        }
        if (toCheck.empty()) return {option + ": no such level in the catalog"};
    }

    std::vector<std::string> problems;
    for (const auto& [path, config] : toCheck) {
        const std::string file = engine::Templates::FileNameFor(path);
        // A missing template gets one line and is not passed to the checker; the loop goes on, so
        // a single run reports the problems of all templates.
        if (!templates.Exists(path)) {
            problems.push_back(option + ": its template " + file + " is not among the assets in " + assetDir);
            continue;
        }
        for (const engine::TemplateError& error : CheckLevelTemplate(templates, path, config))
            problems.push_back(option + ": " + error.ToString());
    }
    return problems;
}

int ReportStartProblems(std::ostream& err, const char* command, const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) err << command << ": " << problem << "\n";
    return problems.empty() ? 0 : 2;
}

std::optional<engine::FolderLock> HoldDataFolder(std::ostream& err, const char* command, const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    engine::FolderLock lock(folder);
    switch (lock.outcome()) {
        case engine::FolderLock::Outcome::HELD: break;
        case engine::FolderLock::Outcome::BUSY:
            err << command << ": the game is already running with the data folder " << folder.string();
            if (lock.holder()) err << " (process " << *lock.holder() << ")";
            err << "; close it first, or give another --data-dir\n";
            return std::nullopt;
        case engine::FolderLock::Outcome::UNAVAILABLE:
            err << command << ": warning: the data folder is used without a lock (" << lock.error() << ")\n";
            break;
    }
    // An engaged result covers both the held lock and the unlocked fallback, so callers read
    // nullopt as busy and nothing else. The caller owns the lock and must keep it for the whole
    // run.
    return lock;
}

}  // namespace morvessa
