#pragma once

// What the command line asks for, checked before the engine starts: a run
// that cannot do what was asked stops at once with a line naming the option,
// instead of starting into an empty scene.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/FolderLock.h"

namespace morvessa {

// A --data-dir that names a file, or a folder that cannot be created. An
// empty value (the default folder) is not checked here.
std::optional<std::string> CheckDataDir(const std::string& dir);
// A --scene that names no registered scene.
std::optional<std::string> CheckScene(const std::string& scene);
// A --level the game cannot play: no catalog entry, a template missing from
// `assetDir` (empty: the game's own assets), or a template with errors (one
// line per error, naming the file and the field). With `levelTemplate` that
// template is checked instead of the catalog's.
std::vector<std::string> CheckLevel(int level, std::string assetDir, const std::string& levelTemplate = "");

// Prints each problem as "<command>: <problem>" on `err`. Returns the exit
// code: 0 without problems, 2 otherwise.
int ReportStartProblems(std::ostream& err, const char* command, const std::vector<std::string>& problems);

// The exit code of a run refused because another process holds its data folder.
constexpr int kDataFolderBusyExit = 3;

// Takes the lock of `folder` (created when missing) for a run that writes to
// it. When another process holds it, prints one line "<command>: the game is
// already running with the data folder ..." on `err` and returns nullopt: the
// run must not start. A folder that cannot be locked at all (no lock support)
// is used unlocked, with a warning line.
std::optional<engine::FolderLock> HoldDataFolder(std::ostream& err, const char* command,
                                                 const std::filesystem::path& folder);

}  // namespace morvessa
