#include "app/SimRunner.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/Commands.h"
#include "app/GameApp.h"
#include "app/GreedyBot.h"
#include "app/Scenes.h"
#include "app/StartChecks.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "play/level/GameController.h"
#include "core/GlobalState.h"
#include "play/level/ILevelHornQueue.h"
#include "ui/LevelScreen.h"
#include "ui/PrizePanel.h"
#include "play/level/StarScoreManager.h"
#include "meta/InventoryModel.h"
#include "meta/LevelModel.h"
#include "meta/MissionDataDeposit.h"
#include "meta/MissionManager.h"
#include "persistence/SaveManager.h"
#include "meta/TalvenHability.h"
#include "play/powers/ConsumablePanelController.h"
#include "play/powers/ConsumableProvider.h"
#include "play/powers/TurboController.h"
#include "services/GameServicesSystem.h"
#include "services/MyGameServices.h"

namespace morvessa {

namespace {

// Real seconds the end of a level is left to play after the verdict, so the
// won level's horn bonus (1.3 s after the win) reaches the star score.
constexpr double kEndSequenceSeconds = 1.5;
// However long the game is frozen (a panel waiting for a tap), the run ends
// this many real seconds after the game-time limit would have been reached.
constexpr double kFrozenGraceSeconds = 120.0;

constexpr int kSurfaceWidth = 108;
constexpr int kSurfaceHeight = 192;

// What the level scene hands back to the runner.
struct SimScene {
    GameController* controller = nullptr;
    GreedyBot* bot = nullptr;
};

// The start-up's cloud step: signs in and fetches the cloud record (or fails,
// the service being off among the reasons), waiting for the real replies.
void LoadCloud(GameApp& app) {
    bool done = false;
    engine::ListenerId listener = MyGameServices::OnDataLoaded().Add([&done] { done = true; });
    MyGameServices::Init({}, [&done](GameServiceErrors) { done = true; });
    while (!done && MyGameServices::PendingRequests() > 0) app.gameServicesSystem().WaitForReplies();
    MyGameServices::OnDataLoaded().Remove(listener);
}

void PrepareRecord(GameApp& app, const SimOptions& options) {
    GlobalState::ResetCarriedValues();
    if (!options.dataDir.empty()) {
        if (!options.serverUrl.empty()) LoadCloud(app);
        // The game's own load: the local record (or the cloud's, by the
        // conflict rule), or a new one when none exists.
        SaveManager::Load();
    } else if (!SaveManager::saveData()) {
        SaveManager::NewGame("sim: a fresh record in memory");
    }
    InventoryModel::Reset();
    LevelModel::Reset();
    MissionManager::Reset();
    for (const auto& [type, level] : options.habilities) {
        if (TalvenHability* hability = InventoryModel::GetHability(type)) hability->LevelUp(level);
    }
    // Consumables given to the run come with their button: a player holding
    // some has the hability that shows it.
    for (const auto& [type, count] : options.consumables) {
        if (count <= 0) continue;
        InventoryModel::AddConsumable(type, count);
        TalvenHability* hability = InventoryModel::GetHability(ConsumableProvider::GetHability(type));
        if (hability && hability->level < 1) hability->ObtainIt();
    }
    GlobalState::levelID = options.level;
    if (!options.dataDir.empty() && !options.allowLocked && !LevelModel::IsAvailable(options.level)) {
        throw std::runtime_error("level " + std::to_string(options.level) + " is not unlocked in the record in " +
                                 options.dataDir + "; --allow-locked plays it anyway");
    }
}

// Real seconds a won level is given to bring up its prize panel.
constexpr double kPrizePanelWaitSeconds = 30.0;

// What a player does after a won level: taps the prize panel's Collect (the
// collected gold and the level's reward reach the inventory and the record)
// and claims every mission the level accomplished. These frames come after
// the result was read, so they do not change what the run reports.
void CollectLikeAPlayer(engine::Engine& eng, GameController& controller) {
    engine::Scene& scene = controller.gameObject()->scene();
    const double until = eng.time().unscaledTime() + kPrizePanelWaitSeconds;
    while (eng.time().unscaledTime() < until && !eng.quitRequested()) {
        PrizePanel* prize = scene.FindObjectOfType<PrizePanel>();
        if (prize && !prize->resolved() && prize->collectAction) {
            prize->Collect();
            break;
        }
        eng.RunFrame();
    }
    for (std::size_t i = 0; i < MissionManager::GetTodaysMissions().size(); ++i) MissionManager::Claim(i);
}

std::string FormatSeconds(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", seconds);
    return buffer;
}

}  // namespace

std::string SimResult::ToJson() const {
    // Written by hand: the order of the fields is part of the output.
    std::ostringstream out;
    out << "{\"level\":" << level << ",\"seed\":" << seed << ",\"result\":" << nlohmann::json(result).dump()
        << ",\"reason\":" << (reason ? nlohmann::json(*reason).dump() : std::string("null"))
        << ",\"horns_fired\":" << hornsFired << ",\"balls_broken\":" << ballsBroken
        << ",\"star_score\":" << starScore << ",\"game_seconds\":" << FormatSeconds(gameSeconds)
        << ",\"steps\":" << steps << ",\"turbos_used\":" << turbosUsed
        << ",\"consumables_used\":" << consumablesUsed << "}";
    return out.str();
}

namespace {

// "NAME=N,NAME=N" with names read by `parse`; `what` names the kind in errors.
template <class E, class Parse>
std::optional<std::map<E, std::int32_t>> ParseNamedCounts(const std::string& text, Parse parse, const char* what,
                                                          const char* valueRule, std::string& error) {
    std::map<E, std::int32_t> counts;
    std::stringstream stream(text);
    std::string entry;
    while (std::getline(stream, entry, ',')) {
        if (entry.empty()) continue;
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos) {
            error = "\"" + entry + "\": expected NAME=" + (std::string(what) == "hability" ? "LEVEL" : "COUNT");
            return std::nullopt;
        }
        const std::string name = entry.substr(0, eq);
        const std::string value = entry.substr(eq + 1);
        const std::optional<E> type = parse(name);
        if (!type) {
            error = "\"" + name + "\": not a " + what;
            return std::nullopt;
        }
        std::size_t used = 0;
        long number = -1;
        try {
            number = std::stol(value, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (value.empty() || used != value.size() || number < 0 || number > 1000) {
            error = "\"" + entry + "\": " + valueRule;
            return std::nullopt;
        }
        counts[*type] = static_cast<std::int32_t>(number);
    }
    return counts;
}

}  // namespace

std::optional<std::map<HabilityType, std::int32_t>> ParseHabilityLevels(const std::string& text,
                                                                        std::string& error) {
    return ParseNamedCounts<HabilityType>(text, ParseHabilityType, "hability", "the level must be a whole number from 0",
                                          error);
}

std::optional<std::map<ConsumableType, std::int32_t>> ParseConsumableCounts(const std::string& text,
                                                                            std::string& error) {
    return ParseNamedCounts<ConsumableType>(text, ParseConsumableType, "consumable",
                                            "the count must be a whole number from 0", error);
}

SimResult RunSimulation(const SimOptions& options) {
    if (options.bot != "greedy" && options.bot != "casual")
        throw std::runtime_error("unknown bot \"" + options.bot + "\" (known: greedy, casual)");

    AppOptions appOptions;
    appOptions.headless = true;
    appOptions.seed = options.seed;
    appOptions.dataDir = options.dataDir;
    appOptions.serverUrl = options.serverUrl;
    appOptions.persist = !options.dataDir.empty();
    appOptions.assetDir = options.assetDir;
    appOptions.level = options.level;
    appOptions.firstScene = "player1";
    appOptions.logLevel = "error";
    // Nobody looks at the frames: a small off-screen surface keeps drawing
    // cheap. The board keeps its 9:16 shape, so the camera frames it alike.
    appOptions.windowWidth = kSurfaceWidth;
    appOptions.windowHeight = kSurfaceHeight;

    SimScene sim;
    SimResult result;
    result.level = options.level;
    result.seed = options.seed;
    {
        GameApp app(appOptions);
        PrepareRecord(app, options);

        const std::string levelTemplate = options.templatePath;
        const bool casual = options.bot == "casual";
        const float aimError = options.aimSigmaDeg;
        const float reaction = options.reactionSeconds;
        const std::uint32_t seed = options.seed;
        app.SetLevelSceneBuilder([&sim, levelTemplate, casual, aimError, reaction, seed](engine::Scene& scene) {
            LevelSceneOptions sceneOptions;
            sceneOptions.levelTemplate = levelTemplate;
            GameController* controller = BuildLevelScene(scene, sceneOptions);
            sim.controller = controller;
            sim.bot = scene.CreateObject("Bot")->AddComponent<GreedyBot>();
            if (casual) {
                sim.bot->aimErrorDeg = aimError;
                sim.bot->reactionSeconds = reaction;
                sim.bot->SeedHand(seed * 2654435761u + 97u);
            }
        });

        engine::Engine& eng = app.engine();
        app.LoadScene("player1");
        const double frozenLimit = options.maxGameSeconds + kFrozenGraceSeconds;
        bool finished = false;
        while (true) {
            eng.RunFrame();
            ++result.steps;
            GameController* controller = sim.controller;
            if (controller && !controller->loadError.empty())
                throw std::runtime_error("level " + std::to_string(options.level) + ": " + controller->loadError);
            if (controller && controller->gameState == GameState::FINISHED) {
                finished = true;
                break;
            }
            if (eng.time().time() >= options.maxGameSeconds) break;
            if (eng.time().unscaledTime() >= frozenLimit) break;
            // Interrupted (Ctrl-C arrives as the engine's quit request).
            if (eng.quitRequested()) break;
        }
        result.gameSeconds = eng.time().time();

        if (finished) {
            const double until = eng.time().unscaledTime() + kEndSequenceSeconds;
            while (eng.time().unscaledTime() < until) {
                eng.RunFrame();
                ++result.steps;
            }
            result.result = sim.controller->gameOver ? "lost" : "won";
            if (sim.controller->gameOver) result.reason = sim.controller->lastGameOverReason;
        }
        if (GameController* controller = sim.controller) {
            if (controller->hornSpawner) result.hornsFired = controller->hornSpawner->countSpawnedHorns();
            if (controller->missionDataDeposit) result.ballsBroken = controller->missionDataDeposit->ballsBroken;
        }
        if (StarScoreManager* stars = StarScoreManager::Instance(eng)) result.starScore = stars->GetScore();
        if (sim.controller) {
            engine::Scene& scene = sim.controller->gameObject()->scene();
            if (auto* turbo = scene.FindObjectOfType<TurboController>(true)) result.turbosUsed = turbo->count;
            if (auto* panel = scene.FindObjectOfType<ConsumablePanelController>(true))
                result.consumablesUsed = panel->used;
        }
        if (finished && result.result == "won" && sim.controller) CollectLikeAPlayer(eng, *sim.controller);
        // The game's last saves reach the cloud before the run ends: the one
        // in flight, and one still waiting for its turn (the 30 s between
        // two cloud saves pass on the virtual clock).
        if (!options.serverUrl.empty())
            app.gameServicesSystem().Drain(eng, static_cast<int>((MyGameServices::seconds + 2.0) * 60.0));
        sim = SimScene{};
    }
    return result;
}

namespace {

const std::string& ServerNeedsDataDir() {
    static const std::string problem = "--server needs --data-dir: the cloud account is kept in that folder's settings";
    return problem;
}

}  // namespace

int RunSimCommand(const SimOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<std::string> problems;
    if (auto problem = CheckDataDir(options.dataDir)) problems.push_back(*problem);
    if (!options.serverUrl.empty() && options.dataDir.empty())
        problems.insert(problems.end(), ServerNeedsDataDir());
    std::vector<std::string> level = CheckLevel(options.level, options.assetDir, options.templatePath);
    problems.insert(problems.end(), level.begin(), level.end());
    if (int refused = ReportStartProblems(err, "sim", problems)) return refused;
    // With a data folder the run loads and saves the player's record.
    std::optional<engine::FolderLock> folder;
    if (!options.dataDir.empty()) {
        folder = HoldDataFolder(err, "sim", options.dataDir);
        if (!folder) return kDataFolderBusyExit;
    }
    try {
        SimResult result = RunSimulation(options);
        out << result.ToJson() << "\n";
        out.flush();
        return 0;
    } catch (const std::exception& e) {
        err << "sim: " << e.what() << "\n";
        return 1;
    }
}

int RunSim(const SimOptions& options) { return RunSimCommand(options, std::cout, std::cerr); }

}  // namespace morvessa
