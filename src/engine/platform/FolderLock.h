#pragma once

// One writer per data folder: an flock()ed "<folder>/.lock", held as long as
// the FolderLock lives. A second game on the same folder would share its file
// names and overwrite the first one's record, so it must not start.
//
// flock locks belong to the open file, not to the process: the kernel drops
// the lock when the process ends however it ends, so a crash never leaves a
// folder locked. The file keeps the holder's process id, for the message the
// next one prints; the file itself stays (removing it would race a newcomer).

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class FolderLock {
public:
    static constexpr const char* kFileName = ".lock";

    enum class Outcome {
        HELD,         // this process holds the folder now
        BUSY,         // another process holds it
        UNAVAILABLE,  // no lock file could be made or locked (see error)
    };

    // Tries once, without waiting. The folder must exist.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Outcome outcome() const { return outcome_; }
    bool held() const { return outcome_ == Outcome::HELD; }
    // BUSY: the holder's process id as its lock file tells it, when readable.
    std::optional<long> holder() const { return holder_; }
    // UNAVAILABLE: why.
    const std::string& error() const { return error_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void Release();

    std::filesystem::path file_;
    int fd_ = -1;
    Outcome outcome_ = Outcome::UNAVAILABLE;
    std::optional<long> holder_;
    std::string error_;
};

}  // namespace engine
