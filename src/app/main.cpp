// morvessa: the game, its headless runs and its support tools.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "content/GameIdentity.h"
#include "app/Commands.h"
#include "app/GameApp.h"
#include "app/CrashReport.h"
#include "app/LevelsReport.h"
#include "app/SimRunner.h"
#include "engine/platform/DesktopPlatform.h"

// Describes the whole command line, parses it once, then hands over to one function whose result
// is the exit code. Options are bound to local variables and option structs, so nothing runs until
// parsing has succeeded. The icon request is served first, then the crash handler is installed.
// The sim, levels-report and account commands come next because they have option structs of their
// own; after them the shared seed, language and level are copied into AppOptions for the remaining
// commands. With no sub-command the game itself starts.
int main(int argc, char** argv) {
    using morvessa::AppOptions;
    CLI::App cli{"Morvessa: aim, bounce and break the colored balls."};
    // None or one: without a sub-command the game runs, and two at once are refused, so the tests
    // after parsing can come in any order as far as the choice goes.
    cli.require_subcommand(0, 1);
    // Lets a general option stand after a sub-command, as in "edit --level 3 --data-dir d".
    // Sub-commands take this setting over when they are created, so it must be set before the
    // first add_subcommand.
    cli.fallthrough();

    AppOptions options;
    // Seed and level stay out of `options` until it is known that they were given: a 0 here could
    // be the default or a typed "--seed 0", and only count() tells them apart.
    std::uint32_t seed = 0;
    std::string language;
    int level = 0;
    cli.add_option("--seed", seed, "Seed for the shared random source (reproducible runs)");
    cli.add_option("--data-dir", options.dataDir, "Folder for the saved record and settings");
    cli.add_option("--lang", language, "Language of the texts")->check(CLI::IsMember({"en", "es"}));
    cli.add_option("--server", options.serverUrl,
                   "Base URL of the game's server (date, cloud account); else the stored \"serverUrl\" setting");
    cli.add_option("--level", level, "Level the level scene loads");
    cli.add_flag("--headless", options.headless, "Run without a window (dummy video and audio)");
    cli.add_option("--frames", options.headlessFrames, "With --headless: frames to run before exiting")
        ->capture_default_str();
    cli.add_option("--scene", options.firstScene, "Scene to start with")->capture_default_str();
    std::string writeIcon;
    cli.add_option("--write-icon", writeIcon, "Write the game's icon (256-pixel PNG) to this file and exit");

    std::string shotOut;
    // Separate from the general --frames, which belongs to --headless; after "screenshot" the name
    // means this one.
    int shotFrames = 60;
    std::string shotScene;
    CLI::App* shot = cli.add_subcommand("screenshot", "Render frames off screen and write a portrait PNG");
    shot->add_option("--out", shotOut, "PNG file to write")->required();
    shot->add_option("--frames", shotFrames, "Frames to run first (virtual clock)")->capture_default_str();
    shot->add_option("--scene", shotScene, "Scene to show");
    std::string shotPanel;
    shot->add_option("--panel", shotPanel, "Panel to open over the scene (main by default): shop, habilities, "
                                           "missions, roulette, eggs, settings, refill-lives, daily-gift, trials, "
                                           "leaderboard");
    // Shares its variable with the general --level, so the level may be given before or after
    // "screenshot"; the code after parsing looks at both counts.
    shot->add_option("--level", level, "Level the level scene loads");
    // 0 means not given, which the range check below keeps free by refusing anything outside 1 to
    // 9.
    int shotWorld = 0;
    shot->add_option("--world", shotWorld, "With --scene map: the world to show (1 to 9)")->check(CLI::Range(1, 9));
    std::string shotLevelFile;
    shot->add_option("--level-file", shotLevelFile, "Level template file (JSON) to show with the game's templates");
    // Empty or exactly two numbers: "--aim 1.5,2" is split at the comma, and any other count is a
    // parse error. --bomb works the same way.
    std::vector<float> aim;
    bool shotPowers = false;
    std::vector<float> shotBomb;
    shot->add_flag("--powers", shotPowers, "In a level: every turbo and consumable owned, the turbo bar full");
    shot->add_option("--bomb", shotBomb, "In a level: the bomb selected and held at this world point (X,Y)")
        ->delimiter(',')
        ->expected(2);
    morvessa::ScreenshotHouseAd shotHouseAd;
    shot->add_option("--house-ad", shotHouseAd.theme, "Show a house ad card over the scene (trials, shop, habilities)")
        ->check(CLI::IsMember({"trials", "shop", "habilities"}));
    shot->add_flag("--house-ad-interstitial", shotHouseAd.interstitial,
                   "With --house-ad: the interstitial card instead of the rewarded one");
    shot->add_option("--aim", aim, "Hold a press at this world point (X,Y) to show the aim line")
        ->delimiter(',')
        ->expected(2);

    double demoSeconds = 10.0;
    CLI::App* demo = cli.add_subcommand("demo", "Headless demo: the start-up scene and what follows");
    demo->add_option("--seconds", demoSeconds, "Virtual seconds to run")->capture_default_str();
    std::string demoOut;
    demo->add_option("--out", demoOut, "PNG file for the closing screenshot (default: the data folder given, "
                                       "else the temporary folder)");

    morvessa::EditOptions editOptions;
    CLI::App* edit = cli.add_subcommand("edit", "Level editor: P plays the level, E returns, Ctrl+S saves");
    // Goes into editOptions and not the shared `level`, so choosing a level to edit does not also
    // change the first scene further down.
    edit->add_option("--level", editOptions.level, "Level to edit")->required();
    edit->add_option("--out", editOptions.out, "Save here instead of over the level's template");
    edit->add_option("--screenshot", editOptions.screenshot, "Headless: write the editor as a PNG and exit");

    CLI::App* checkLevels = cli.add_subcommand("check-levels", "Validate every level template the catalog names");

    CLI::App* save = cli.add_subcommand("save", "The player's saved record");
    // A bare "save" is a parse error, so the code at the end tests only its sub-commands.
    // "account" follows the same rule.
    save->require_subcommand(1);
    CLI::App* saveShow = save->add_subcommand("show", "Print the current record as indented JSON");
    CLI::App* savePath = save->add_subcommand("path", "Print where the record is kept");
    CLI::App* saveExport = save->add_subcommand("export", "Print the record as the JSON that \"save show\" prints");
    std::string importFile;
    CLI::App* saveImport = save->add_subcommand("import", "Replace the record with one from a JSON file");
    saveImport->add_option("FILE", importFile, "JSON in the form \"save export\" prints")->required();

    morvessa::AccountOptions accountOptions;
    CLI::App* account = cli.add_subcommand("account", "The cloud account on the game's server (--server URL)");
    account->require_subcommand(1);
    CLI::App* accountSignIn =
        account->add_subcommand("sign-in", "Sign in (a new anonymous account the first time); turns the cloud save on");
    CLI::App* accountShow = account->add_subcommand("show", "Print the account, its cloud save and leaderboard place");
    CLI::App* accountCode =
        account->add_subcommand("transfer-code", "Print a one-time code (10 minutes) for signing in another device");
    CLI::App* accountClaim =
        account->add_subcommand("claim", "Sign in to the account of a transfer code; turns the cloud save on");
    accountClaim->add_option("CODE", accountOptions.code, "The code the other device printed")->required();
    CLI::App* accountSignOut = account->add_subcommand("sign-out", "Forget the account here; turns the cloud save off");

    morvessa::SimOptions simOptions;
    // Kept as raw text here and parsed after the command line, so a mistake in the list gets its
    // own message and exit code 2.
    std::string simHabilities;
    std::string simConsumables;
    CLI::App* sim = cli.add_subcommand("sim", "Play a level headless with a bot and print the result as JSON");
    sim->add_option("--level", simOptions.level, "Level to play")->required();
    // A second --seed beside the general one, with its own count; which of them wins is settled
    // where the sim starts.
    sim->add_option("--seed", simOptions.seed, "Seed for the shared random source")->capture_default_str();
    sim->add_option("--bot", simOptions.bot, "Who plays: greedy (a perfect hand) or casual (a human one)")
        ->check(CLI::IsMember({"greedy", "casual"}))
        ->capture_default_str();
    sim->add_option("--aim-sigma", simOptions.aimSigmaDeg, "Casual bot: aim error, one sigma in degrees")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    sim->add_option("--reaction", simOptions.reactionSeconds, "Casual bot: seconds before each shot")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    sim->add_option("--habilities", simHabilities, "Hability levels, e.g. AIM=1,BOUNCE=2");
    sim->add_option("--consumables", simConsumables,
                    "Consumables in stock, e.g. BOMB=2,STOP_TIME=1 (their buttons shown)");
    sim->add_option("--max-game-seconds", simOptions.maxGameSeconds, "Game seconds before the run counts as unfinished")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    // Level designers and tests: a level template (resource path inside the assets) instead of the catalog's.
    sim->add_option("--template", simOptions.templatePath, "Level template to play")->group("");
    sim->add_flag("--allow-locked", simOptions.allowLocked,
                  "With --data-dir: play the level even if the record has not unlocked it");

    morvessa::LevelsReportOptions reportOptions;
    std::string reportLevels;
    CLI::App* levelsReport = cli.add_subcommand(
        "levels-report", "Play every level with the greedy and the casual bot; write levels.csv and difficulty.png");
    levelsReport->add_option("--seeds", reportOptions.seeds, "Seeds per level and bot (1..N)")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    levelsReport->add_option("--jobs", reportOptions.jobs, "Plays at a time (default: one per core)")
        ->check(CLI::PositiveNumber);
    levelsReport->add_option("--out", reportOptions.out, "Folder for levels.csv and difficulty.png")
        ->capture_default_str();
    // Text such as "5-12", split into first and last level after parsing. Left out, the range in
    // reportOptions keeps its defaults and the trials setting is not touched.
    levelsReport->add_option("--levels", reportLevels, "Only these story levels, A-B (no endless trials)");
    levelsReport->add_option("--aim-sigma", reportOptions.aimSigmaDeg, "Casual bot: aim error, one sigma in degrees")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();

    // On a bad command line this macro prints the message and returns from main with the parser's
    // exit code. --help leaves through it too, so no work may be done above it.
    CLI11_PARSE(cli, argc, argv);
    // Wins over any sub-command on the same line, and ends before the crash handler is set up.
    if (!writeIcon.empty()) return morvessa::WriteGameIcon(writeIcon) ? 0 : 1;

    // From here an error nothing handles ends the run with a crash report in
    // the data folder and one line on stderr, and saves nothing on the way out.
    morvessa::CrashReport::InstallHandler(options.dataDir.empty() ? engine::DesktopPlatform::DefaultDataDir(morvessa::kAppName)
                                                                  : std::filesystem::path(options.dataDir));

    // A sub-command tests true when it was on the command line. The sim takes only the data
    // folder, server and seed from the general options; others, such as --lang, do not reach it.
    if (*sim) {
        std::string error;
        // An empty result means the text could not be read, and `error` then holds the reason.
        auto habilities = morvessa::ParseHabilityLevels(simHabilities, error);
        if (!habilities) {
            std::cerr << "sim: --habilities: " << error << "\n";
            return 2;
        }
        simOptions.habilities = *habilities;
        auto consumables = morvessa::ParseConsumableCounts(simConsumables, error);
        if (!consumables) {
            std::cerr << "sim: --consumables: " << error << "\n";
            return 2;
        }
        simOptions.consumables = *consumables;
        simOptions.dataDir = options.dataDir;
        simOptions.serverUrl = options.serverUrl;
        // "--seed" before the sub-command seeds the run as well, like every
        // other command; the sub-command's own wins when both are given.
        if (cli.count("--seed") && !sim->count("--seed")) simOptions.seed = seed;
        return morvessa::RunSim(simOptions);
    }

    if (*levelsReport) {
        if (!reportLevels.empty()) {
            if (!morvessa::ParseLevelRange(reportLevels, reportOptions.firstLevel, reportOptions.lastLevel)) {
                std::cerr << "levels-report: --levels: expected A-B with 1 <= A <= B, got \"" << reportLevels << "\"\n";
                return 2;
            }
            // A chosen range covers story levels only, so asking for one also leaves the endless
            // trials out.
            reportOptions.trials = false;
        }
        // The plays run in this very program.
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        reportOptions.morvessa = ec ? std::filesystem::absolute(argv[0]).string() : self.string();
        return morvessa::RunLevelsReportCommand(reportOptions, std::cout, std::cerr);
    }

    if (*account) {
        accountOptions.serverUrl = options.serverUrl;
        accountOptions.dataDir = options.dataDir;
        // "account" requires exactly one sub-command, so exactly one pair matches and sets the
        // action. The names must be the ones RunAccount knows.
        for (const auto& [command, action] : {std::pair{accountSignIn, "sign-in"}, std::pair{accountShow, "show"},
                                              std::pair{accountCode, "transfer-code"}, std::pair{accountClaim, "claim"},
                                              std::pair{accountSignOut, "sign-out"}})
            if (*command) accountOptions.action = action;
        return morvessa::RunAccount(accountOptions, std::cout, std::cerr);
    }

    // From here on the general options count for every command left. Each is copied only when
    // given, so otherwise AppOptions keeps its own default.
    if (cli.count("--seed")) options.seed = seed;
    if (!language.empty()) options.language = language;
    if (cli.count("--level") || shot->count("--level")) options.level = level;
    // A level can only be shown in the level scene, so --level overrides a --scene given with it.
    if (options.level) options.firstScene = "player1";

    if (*shot) {
        // Stays empty without --aim, which is different from a press held at 0,0.
        std::optional<morvessa::ScreenshotAim> held;
        if (aim.size() == 2) held = morvessa::ScreenshotAim{aim[0], aim[1]};
        morvessa::ScreenshotPowers powers;
        powers.show = shotPowers;
        if (shotBomb.size() == 2) powers.bomb = morvessa::ScreenshotAim{shotBomb[0], shotBomb[1]};
        const bool levelScene = options.level || !shotLevelFile.empty();
        // The scene is chosen in order: --scene as given, then the level scene for a level or
        // level file, then the map for --world, then main for --panel. "--world 3 --panel shop"
        // thus opens the shop over the map. With none of them the name stays empty and is passed
        // on like that.
        std::string scene = shotScene.empty() && levelScene ? "player1" : shotScene;
        if (scene.empty() && shotWorld) scene = "map";
        if (scene.empty() && !shotPanel.empty()) scene = "main";
        return morvessa::RunScreenshot(options, shotOut, shotFrames, scene, held, shotLevelFile, powers, shotHouseAd,
                                       shotPanel, shotWorld);
    }
    if (*demo) return morvessa::RunDemo(options, demoSeconds, demoOut);
    if (*edit) return morvessa::RunEdit(options, editOptions);
    if (*checkLevels) return morvessa::RunCheckLevels(options);
    // Both names lead to the same call, so exported text has exactly the form that show prints.
    if (*saveShow || *saveExport) return morvessa::RunSaveShow(options);
    if (*saveImport) return morvessa::RunSaveImport(options, importFile);
    if (*savePath) return morvessa::RunSavePath(options);
    // Reached only without a sub-command; --headless and --frames travel inside `options`.
    return morvessa::RunGame(options);
}
