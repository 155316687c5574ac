// morvessa-levels: builds the level templates from their descriptions, and
// measures how hard the levels are.
//
//   morvessa-levels                 writes assets/Prefabs/Levels/<name>.json
//   morvessa-levels --check         only compares; exit 1 when a template is stale
//   morvessa-levels sweep [--seeds N] [--jobs J] [--out docs/difficulty.md]

#include <filesystem>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>

#include "Sweep.h"
#include "app/LevelGenerator.h"

// Without a subcommand this generates or checks the templates; with sweep it plays levels and
// returns before any generation. The exit code is 0 on success, 1 when a template is stale or
// can't be written, and 2 when generation reports errors.
int main(int argc, char** argv) {
    const std::filesystem::path assets = MORVESSA_ASSET_DIR;
    // The default inputs are found relative to the asset folder, as its sibling tools/levelgen, so
    // they don't depend on the working directory.
    const std::filesystem::path tool = assets.parent_path() / "tools" / "levelgen";
    std::string descriptions = (tool / "levels").string();
    std::string worlds = (tool / "worlds.json").string();
    std::string out = (assets / "Prefabs" / "Levels").string();
    bool check = false;

    CLI::App cli{"Build the level templates from their descriptions"};
    cli.add_option("--descriptions", descriptions, "Folder of level descriptions")->capture_default_str();
    cli.add_option("--worlds", worlds, "The worlds' themes")->capture_default_str();
    cli.add_option("--out", out, "Folder the templates go to")->capture_default_str();
    cli.add_flag("--check", check, "Compare with the templates in --out instead of writing them");

    levelgen::SweepOptions sweepOptions;
    // By default the game is expected in the same folder as this tool; --morvessa overrides it.
    sweepOptions.morvessa = (std::filesystem::absolute(argv[0]).parent_path() / "morvessa").string();
    sweepOptions.levelsDir = assets / "Prefabs" / "Levels";
    std::string report;
    CLI::App* sweep = cli.add_subcommand("sweep", "Play every level with the greedy bot and print the figures");
    sweep->add_option("--seeds", sweepOptions.seeds, "Seeds per level (1..N)")->capture_default_str();
    sweep->add_option("--jobs", sweepOptions.jobs, "Plays at a time")->capture_default_str();
    sweep->add_option("--first", sweepOptions.firstLevel, "First level")->capture_default_str();
    sweep->add_option("--last", sweepOptions.lastLevel, "Last level")->capture_default_str();
    sweep->add_option("--morvessa", sweepOptions.morvessa, "The game's executable")->capture_default_str();
    sweep->add_option("--report", report, "Markdown file for the figures (default: standard output)");
    // The defaults must be set before this point, because parsing overwrites only the options that
    // were given. On --help or a bad argument the macro returns from main.
    CLI11_PARSE(cli, argc, argv);

    if (*sweep) {
        // Progress goes to standard error, so a report sent to standard output can be redirected
        // without progress lines mixed in.
        auto figures = levelgen::Sweep(sweepOptions, std::cerr);
        if (report.empty()) {
            levelgen::WriteReport(figures, sweepOptions, std::cout);
        } else {
            std::ofstream file(report);
            levelgen::WriteReport(figures, sweepOptions, file);
        }
        return 0;
    }

    std::vector<std::string> errors;
    auto levels = morvessa::levelgen::GenerateAll(descriptions, worlds, errors);
    for (const std::string& e : errors) std::cerr << e << "\n";
    // One faulty description stops the whole run before WriteAll, so the output folder never gets
    // a partly updated set. All the errors are printed first, so they can be fixed together.
    if (!errors.empty()) {
        std::cerr << "morvessa-levels: " << errors.size() << " problems; nothing written\n";
        return 2;
    }
    std::vector<std::string> stale;
    // The same call serves both modes. The list it fills holds outdated templates when checking
    // and failed writes otherwise, which is why the messages below choose their wording by the
    // flag.
    const int count = morvessa::levelgen::WriteAll(levels, out, check, stale);
    for (const std::string& s : stale) std::cerr << (check ? "stale: " : "cannot write: ") << s << "\n";
    std::cout << "morvessa-levels: " << count << " templates " << (check ? "compared" : "written") << ", "
              << stale.size() << (check ? " stale" : " failed") << "\n";
    // A non-empty list fails the run in either mode, so a build script can use --check as a gate.
    return stale.empty() ? 0 : 1;
}
