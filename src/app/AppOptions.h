#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace morvessa {

// What the command line chose; shared by the window, headless runs and tools.
struct AppOptions {
    bool headless = false;
    std::optional<std::uint32_t> seed;
    // Empty: the default data folder. Tools that must not touch the player's
    // record leave it empty and set `persist` to false.
    std::string dataDir;
    bool persist = true;
    std::optional<std::string> language;  // "en" | "es"
    std::string serverUrl;                 // date endpoint base URL; empty = none
    std::optional<int> level;              // level the level scene loads
    std::string assetDir;                  // read-only assets
    int windowWidth = 540;
    int windowHeight = 960;
    std::string firstScene = "start";
    // A headless run of the game loop stops after this many frames (virtual
    // clock, 60 per second).
    int headlessFrames = 600;
    // Tools print their own results; the game window logs what it does.
    std::string logLevel = "info";
};

}  // namespace morvessa
