#pragma once

#include <optional>
#include <string>

#include "app/AppOptions.h"

namespace morvessa {

// The executable's sub-commands. Each returns the process exit code.
int RunGame(const AppOptions& options);
// A press held at a world point during a screenshot (shows the aim line).
struct ScreenshotAim {
    float x = 0.f;
    float y = 0.f;
};
int RunScreenshot(AppOptions options, const std::string& out, int frames, const std::string& scene,
                  std::optional<ScreenshotAim> aim = std::nullopt);
// The no-display fallback of `make run`: the start-up scene and what follows
// it for a few seconds of virtual time, one line per scene, and a screenshot.
int RunDemo(AppOptions options, double seconds);
int RunSaveShow(AppOptions options);
int RunCheckLevels(AppOptions options);
int RunSavePath(AppOptions options);
// Plays one level headless with the bot and prints the result as one JSON line.
struct SimOptions;
int RunSim(const SimOptions& options);

}  // namespace morvessa
