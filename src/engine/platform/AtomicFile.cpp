#include "engine/platform/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string Errno(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // no progress and no error: treat as a full disk
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

int FsyncRetry(int fd) {
    int rc;
    do rc = ::fsync(fd);
    while (rc < 0 && errno == EINTR);
    return rc;
}

bool FsyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int rc = FsyncRetry(fd);
    ::close(fd);
    return rc == 0;
}

bool IsTempName(const std::string& name) {
    return name.size() > AtomicFile::kTempSuffix.size() && name.ends_with(AtomicFile::kTempSuffix);
}

// The writer's process id from "<name>.<pid>.tmp"; nullopt when the name has
// no process id (a tmp of an older build, or someone else's file).
std::optional<long> WriterOf(std::string_view name) {
    name.remove_suffix(AtomicFile::kTempSuffix.size());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view tag = name.substr(dot + 1);
    long pid = 0;
    auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), pid);
    if (ec != std::errc() || end != tag.data() + tag.size() || pid <= 0) return std::nullopt;
    return pid;
}

bool ProcessRuns(long pid) {
    // EPERM: it runs, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& path, long pid) {
    std::filesystem::path tmp = path;
    tmp += "." + std::to_string(pid) + std::string(kTempSuffix);
    return tmp;
}

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& path) {
    return TempPathFor(path, static_cast<long>(::getpid()));
}

bool AtomicFile::IsAbandonedTemp(const std::filesystem::path& tmp) {
    const std::string name = tmp.filename().string();
    if (!IsTempName(name)) return false;
    const std::optional<long> writer = WriterOf(name);
    return !writer || *writer == static_cast<long>(::getpid()) || !ProcessRuns(*writer);
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                       unsigned mode) {
    if (path.empty() || !path.has_filename()) {
        SetError(error, "no file name given");
        return false;
    }
    const std::filesystem::path tmp = TempPathFor(path);
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";

    int fd;
    do fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Nothing of ours exists yet; in particular never remove what blocks the name.
        SetError(error, Errno("cannot create", tmp));
        return false;
    }
    auto fail = [&](std::string text) {
        SetError(error, std::move(text));
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    // A stray temporary file reused by O_TRUNC keeps its old mode: a file that
    // must stay private must not inherit a readable one. (Only ever narrowed,
    // so the umask still has its say.)
    if ((mode & 077) == 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        return fail(Errno("cannot set the mode of", tmp));
    if (!WriteAll(fd, bytes)) return fail(Errno("cannot write", tmp));
    if (FsyncRetry(fd) != 0) return fail(Errno("cannot sync", tmp));
    int rc = ::close(fd);
    fd = -1;
    // Linux closes the descriptor even when close reports EINTR; other errors
    // (NFS, quota) mean the data may not be there.
    if (rc != 0 && errno != EINTR) return fail(Errno("cannot close", tmp));
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail(Errno("cannot replace", path));
    if (!FsyncFolder(folder)) {
        // The new content is in place; only its durability across a power cut is
        // uncertain. Report it but do not call the write failed.
        SetError(error, Errno("cannot sync folder", folder));
    }
    return true;
}

namespace {

// Removes the abandoned tmps in `folder` whose names start with `prefix`.
int CleanTemps(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code ec;
    int removed = 0;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const auto& entry = *it;
        std::error_code typeEc;
        if (!entry.is_regular_file(typeEc)) continue;
        if (!entry.path().filename().string().starts_with(prefix)) continue;
        if (AtomicFile::IsAbandonedTemp(entry.path())) {
            std::error_code rmEc;
            if (std::filesystem::remove(entry.path(), rmEc)) ++removed;
        }
    }
    return removed;
}

}  // namespace

int AtomicFile::CleanStrayTemps(const std::filesystem::path& folder) { return CleanTemps(folder, ""); }

int AtomicFile::CleanStrayTempsOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return CleanTemps(folder, path.filename().string() + ".");
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error) {
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetError(error, Errno("cannot open", path));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        SetError(error, Errno("cannot read", path));
        return std::nullopt;
    }
    std::string out;
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, Errno("cannot read", path));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace engine
