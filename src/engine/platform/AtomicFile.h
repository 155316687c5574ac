#pragma once

// Durable whole-file replacement and plain whole-file reads.
//
// Write() never leaves a half-written file under the real name: the bytes go to
// "<name>.<pid>.tmp" in the same folder, are fsync'ed, and the tmp is renamed
// over the old file, then the folder itself is fsync'ed so the rename survives
// a power cut. On any failure the old file is untouched and the tmp is removed.
// The writer's process id in the name keeps two processes off each other's
// tmp, and lets the clean-up at start tell an abandoned tmp from one another
// process is still writing. Within one process, writes of one file must not
// overlap (the save writer and the settings store each write one at a time).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    static constexpr std::string_view kTempSuffix = ".tmp";

    // Replaces `path` with `bytes`. Returns false and fills `error` (when given)
    // on failure. The new file gets `mode` (before the umask); 0600 keeps it
    // to the user alone (settings that hold an account's token).
    static bool Write(const std::filesystem::path& path, std::string_view bytes,
                      std::string* error = nullptr, unsigned mode = 0644);

    // Removes "*.tmp" files left in `folder` by a write that was interrupted
    // (crash, power loss): those of processes no longer running, those that
    // name no writer, and this process's own (call at start, before anything
    // of this process writes). A tmp of another running process is left
    // alone. Returns how many were removed.
    static int CleanStrayTemps(const std::filesystem::path& folder);
    // The same for the tmps of the one file `path`.
    static int CleanStrayTempsOf(const std::filesystem::path& path);

    // The tmp a write of `path` by this process uses.
    static std::filesystem::path TempPathFor(const std::filesystem::path& path);
    // The tmp a write of `path` by process `pid` uses.
    static std::filesystem::path TempPathFor(const std::filesystem::path& path, long pid);
    // Whether `tmp` (a file name ending in ".tmp") belongs to no other running
    // writer and may be removed at start.
    static bool IsAbandonedTemp(const std::filesystem::path& tmp);
};

// Whole file as bytes; nullopt when it does not exist or cannot be read
// (`error` says which).
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
