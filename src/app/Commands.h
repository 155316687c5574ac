#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace morvessa {

// The executable's sub-commands. Each returns the process exit code.
int RunGame(const AppOptions& options);
// A press held at a world point during a screenshot (shows the aim line).
struct ScreenshotAim {
    float x = 0.f;
    float y = 0.f;
};
// Powers shown in a level screenshot: every turbo and consumable owned, the
// turbo bar full, and the bomb selected and held at a world point (its preview).
struct ScreenshotPowers {
    bool show = false;
    std::optional<ScreenshotAim> bomb;
};
// A house ad shown over the scene: its theme ("trials", "shop",
// "habilities"; empty: none) and whether it is the interstitial card
// instead of the rewarded one.
struct ScreenshotHouseAd {
    std::string theme;
    bool interstitial = false;
};
// `levelFile`: a level template anywhere on disk (a JSON file), shown in the
// level scene with the game's own templates instead of a catalog level.
int RunScreenshot(AppOptions options, const std::string& out, int frames, const std::string& scene,
                  std::optional<ScreenshotAim> aim = std::nullopt, const std::string& levelFile = "",
                  const ScreenshotPowers& powers = {}, const ScreenshotHouseAd& houseAd = {},
                  const std::string& panel = "", int world = 0);
// `world` (1..9, 0: the map's own choice) is the world the map scene shows.
// The names --panel takes (the panel opens over the scene, "main" by default).
const std::vector<std::string>& ScreenshotPanelNames();
// The no-display fallback of `make run`: the start-up scene and what follows
// it for a few seconds of virtual time, one line per scene, and a screenshot.
// The screenshot goes to `out`; without one into the data folder given, else
// to a file in the temporary folder. The printed last line names it.
int RunDemo(AppOptions options, double seconds, const std::string& out = "");
// Prints the record as indented JSON. Only reads: a file that cannot be read
// is reported (with the newest copy kept aside, if any), never moved.
int RunSaveShow(AppOptions options);
// Replaces the record with one in the JSON form `save show` prints, checked
// member by member first; the old record is kept as "savedGames.dat.bak-<time>".
int RunSaveImport(AppOptions options, const std::string& jsonFile);
int RunCheckLevels(AppOptions options);
// `edit --level N`: the level editor in a window; saves to `out` when given,
// else over the level's template. With `screenshot`, headless: the editor
// after `frames` frames is written to that PNG.
struct EditOptions {
    int level = 0;
    std::string out;
    std::string screenshot;
    int frames = 5;
};
int RunEdit(AppOptions options, const EditOptions& edit);
int RunSavePath(AppOptions options);
// `account sign-in | show | transfer-code | claim CODE | sign-out`: the
// player's cloud account on the game's server, kept in the data folder's
// settings. Signing in (or claiming a code) turns the cloud save on, signing
// out turns it off. A failure prints one line to `err` and returns non-zero.
struct AccountOptions {
    std::string action;
    std::string code;       // claim
    std::string serverUrl;  // empty: the stored "serverUrl" setting
    std::string dataDir;    // empty: the player's own
};
int RunAccount(const AccountOptions& options, std::ostream& out, std::ostream& err);

// Plays one level headless with the bot and prints the result as one JSON line.
struct SimOptions;
int RunSim(const SimOptions& options);

}  // namespace morvessa
