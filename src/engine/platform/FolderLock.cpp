#include "engine/platform/FolderLock.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace engine {
namespace {

std::optional<long> ReadPid(int fd) {
    char buf[32];
    ssize_t n;
    do n = ::pread(fd, buf, sizeof buf, 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return std::nullopt;
    const char* end = buf + n;
    while (end > buf && (end[-1] == '\n' || end[-1] == ' ')) --end;
    long pid = 0;
    auto [at, ec] = std::from_chars(buf, end, pid);
    if (ec != std::errc() || at != end || pid <= 0) return std::nullopt;
    return pid;
}

void WritePid(int fd) {
    const std::string text = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fd, 0) != 0) return;
    // Only a hint for the next process's message: a short write changes nothing.
    [[maybe_unused]] ssize_t n = ::pwrite(fd, text.data(), text.size(), 0);
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) : file_(folder / kFileName) {
    // O_CLOEXEC: a program the game starts (the URL opener) must not inherit
    // the lock and keep the folder locked after the game has gone.
    do fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        error_ = "cannot open " + file_.string() + ": " + std::strerror(errno);
        return;
    }
    int rc;
    do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc < 0 && errno == EINTR);
    if (rc == 0) {
        outcome_ = Outcome::HELD;
        WritePid(fd_);
        return;
    }
    if (errno == EWOULDBLOCK) {
        outcome_ = Outcome::BUSY;
        holder_ = ReadPid(fd_);
    } else {
        error_ = "cannot lock " + file_.string() + ": " + std::strerror(errno);
    }
    ::close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() { Release(); }

FolderLock::FolderLock(FolderLock&& other) noexcept
    : file_(std::move(other.file_)),
      fd_(std::exchange(other.fd_, -1)),
      outcome_(std::exchange(other.outcome_, Outcome::UNAVAILABLE)),
      holder_(other.holder_),
      error_(std::move(other.error_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        file_ = std::move(other.file_);
        fd_ = std::exchange(other.fd_, -1);
        outcome_ = std::exchange(other.outcome_, Outcome::UNAVAILABLE);
        holder_ = other.holder_;
        error_ = std::move(other.error_);
    }
    return *this;
}

void FolderLock::Release() {
    if (fd_ < 0) return;
    // Closing the only descriptor of the open file drops the flock.
    ::close(fd_);
    fd_ = -1;
}

}  // namespace engine
