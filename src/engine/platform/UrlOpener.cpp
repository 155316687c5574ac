/*
 * Checks a link against a short list of schemes, then starts a separate program with it, waiting
 * for that program's end only when told to. XdgUrlOpener::Open asks IsOpenableUrl first, spawns
 * the child and hands its pid to Reap. True means that the child was started; its exit status is
 * dropped. The recording variant makes no check and just stores the text.
 */
#include "engine/platform/UrlOpener.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "engine/platform/Log.h"

extern char** environ;

namespace engine {
namespace {

// Lowers only `text`, so `prefix` must already be in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

void Reap(pid_t pid) {
    int status = 0;
    // Tried again when a signal interrupts the wait; giving up there would leave the ended child a
    // zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > 2048) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else if (StartsWithNoCase(url, "mailto:")) rest = url.substr(7);
    else return false;
    return !rest.empty();
}

XdgUrlOpener::XdgUrlOpener(std::string program, bool waitForExit)
    : program_(std::move(program)), waitForExit_(waitForExit) {}

bool XdgUrlOpener::Open(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warn("refused to open link \"{}\"", url);
        return false;
    }
    std::string program = program_;
    std::string arg(url);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
    if (rc != 0) {
        Log::Warn("cannot start {}: {}", program_, std::strerror(rc));
        return false;
    }
    if (waitForExit_) {
        Reap(pid);
    } else {
        // Reap off the main thread so the frame never waits on the browser.
        std::thread(Reap, pid).detach();
    }
    return true;
}

bool RecordingUrlOpener::Open(std::string_view url) {
    opened.emplace_back(url);
    return result;
}

}  // namespace engine
