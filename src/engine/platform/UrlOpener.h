#pragma once

// Opening links (store page, social pages, mail) in the system's handler.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands `url` to the system. False when refused or it could not start.
    virtual bool Open(std::string_view url) = 0;
};

// Only http, https and mailto links with no control characters or spaces are
// ever handed on: a link is data, and "file:" or an argument starting with '-'
// could make the handler do something else entirely.
bool IsOpenableUrl(std::string_view url);

// Desktop: runs `xdg-open <url>` with posix_spawnp and an argument vector, so
// no shell ever sees the text. The child is reaped on a detached thread.
class XdgUrlOpener : public UrlOpener {
public:
    // `program` is looked up on PATH. `waitForExit` blocks until the child ends
    // (tests only; the game must never block the frame on it).
    explicit XdgUrlOpener(std::string program = "xdg-open", bool waitForExit = false);
    bool Open(std::string_view url) override;

private:
    std::string program_;
    bool waitForExit_;
};

// Remembers what it was asked to open; for tests and headless runs.
class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(std::string_view url) override;
    std::vector<std::string> opened;
    bool result = true;
};

}  // namespace engine
