#pragma once

// Durable whole-file replacement and plain whole-file reads.
//
// Write() never leaves a half-written file under the real name: the bytes go to
// "<name>.tmp" in the same folder, are fsync'ed, and the tmp is renamed over the
// old file, then the folder itself is fsync'ed so the rename survives a power
// cut. On any failure the old file is untouched and the tmp is removed.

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
    // (crash, power loss). Call at start, before anything writes. Returns how
    // many were removed.
    static int CleanStrayTemps(const std::filesystem::path& folder);

    static std::filesystem::path TempPathFor(const std::filesystem::path& path);
};

// Whole file as bytes; nullopt when it does not exist or cannot be read
// (`error` says which).
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
