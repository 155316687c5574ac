#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "play/balls/BallColorSet.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "play/horns/HornGenerator.h"
#include "play/horns/HornSettings.h"
#include "play/level/IGameOverPanel.h"
#include "play/level/ILevelHornQueue.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace morvessa {

class BallBaseController;
class RechargerController;

// Everything the launcher decided about one shot; the horn object is made
// from it (by the factory hook, or from `templatePath`).
struct HornLaunch {
    std::shared_ptr<HornSettings> settings;
    // Template of the horn's type ("Prefabs/Horn", ...).
    std::string templatePath;
    // Launcher position, world units.
    engine::Vec2 position{};
    // Degrees, CCW: the horn's up axis points at the released finger.
    float rotation = 0.f;
    // World units per second; only meaningful with `setVelocity`.
    engine::Vec2 velocity{};
    // False for the laser, which moves by itself.
    bool setVelocity = true;
    // The horn's controller must be set up with the settings (false for the
    // laser, lightning and debacle horns, which carry no color).
    bool callSetUp = true;
};

// The launcher's queue of upcoming horns. Fills itself from the level's
// HornGenerator, fires the head of the queue, counts what is left, takes in
// extra horns (turbos, rainbow consumables, continues), re-colors queued
// horns whose color stopped being useful, and tells the level through the
// four static events below.
class HornSpawnerController : public engine::Component, public ILevelHornQueue {
public:
    using HornPtr = std::shared_ptr<HornSettings>;
    using HornList = std::vector<HornPtr>;

    // A horn left the launcher (its settings).
    static inline engine::Event<const HornPtr&> OnSpawnedHorn;
    // The queue advanced or was filled. Entries may be null (used up).
    static inline engine::Event<const HornList&> OnChangedHorn;
    // Entries were changed in place, inserted or swapped.
    static inline engine::Event<const HornList&> OnReplacedHorn;
    // Horns left.
    static inline engine::Event<std::int32_t> OnHornCountChanged;

    // Horns left in the running level (maxHorns - countSpawnedHorns), as of
    // the last count change; read by the switch, the aids and the controller.
    static std::int32_t AvailableHorns() { return availableHorns_; }

    // ---- hooks the horns in flight fill in ----
    struct Hooks {
        // Makes the horn object. Unset: the template is instantiated at the
        // launcher, turned, given the velocity (Rigidbody2D) and, when
        // `callSetUp`, handed to `setUpHorn`. Returns null when it failed.
        std::function<engine::GameObject*(HornSpawnerController&, const HornLaunch&)> createHorn;
        // The horn controller's SetUp(settings, false) on a made object.
        std::function<void(engine::GameObject& horn, const HornLaunch&)> setUpHorn;
        // Subscribes `onUnlocked` to the horns' "launcher may fire again"
        // event under `owner`, and removes every listener of `owner`. Unset,
        // the horns call OnHornUnlocked() themselves.
        std::function<void(const void* owner, std::function<void()> onUnlocked)> subscribeHornUnlocked;
        std::function<void(const void* owner)> unsubscribeHornUnlocked;
    };
    static Hooks& hooks();

    // ---- settings ----
    RechargerController* rechargerController = nullptr;
    std::string hornTemplate = "Prefabs/Horn";
    std::string blackHornTemplate = "Prefabs/BlackHorn";
    std::string multipleHornTemplate = "Prefabs/MultipleHorn";
    std::string bombHornTemplate = "Prefabs/BombHorn";
    std::string lightningHornTemplate = "Prefabs/LightningHorn";
    std::string debacleHornTemplate = "Prefabs/DebacleHorn";
    std::string laserTemplate = "Prefabs/Laser";
    std::int32_t nextHornsMinLength = 3;

    // ---- state ----
    HornList nextHorns;
    std::int32_t countPreviewHorns = 0;
    HornGenerator hornGenerator;
    bool stalled = false;
    bool shouldPatchHorns = false;

    // ---- ILevelHornQueue ----
    int maxHorns() const override { return maxHorns_; }
    int countSpawnedHorns() const override { return countSpawnedHorns_; }
    int availableHorns() const override { return maxHorns_ - countSpawnedHorns_; }
    void SetUp(int maxHorns, const BallColorSet& depositColors, const BallColorSet& excludedColors,
               const LevelHornConfig& levelHornConfig, float nearBallWeight,
               const std::vector<HornIndex>& predefinedHorns) override;
    void FillHorns() override;
    bool initiated() const override { return initiated_; }
    void SetInitiated(bool initiated) override { initiated_ = initiated; }
    bool paused() const override { return paused_; }
    void SetPaused(bool paused) override { paused_ = paused; }

    // ---- moments ----
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    // FillHorns, then initiated.
    void Init();
    // Fires the current horn toward a world position.
    // A release closer than this to the launcher fires nothing (no direction).
    static constexpr float kMinShotDistance = 0.05f;
    void Spawn(engine::Vec2 touchPosition);
    bool HasHornsLeft() const { return countSpawnedHorns_ < maxHorns_; }
    // Extra horns in front of the queue; they do not take from the allowance.
    void AddHorns(const HornList& horns);
    void AddTurbo(TurboType turbo);
    void AddRainbowConsumable(std::int32_t num);
    // Tutorials: the first places become `newHorns`.
    void ReplaceHorns(const HornList& newHorns);
    void SetForcedColors(const BallColorSet& colors);
    // The current horn is a laser (the aim line is then one straight segment).
    bool CurrentIsBouncy() const;

    // ---- handlers ----
    void SetDepositColors(const BallColorSet& colors);
    // The horn in flight released the launcher.
    void OnHornUnlocked();
    void OnContinueGame(const ContinueData& data);
    void CheckColorChange(BallBaseController* ball);
    void HornSwitch();

    // ---- steps ----
    HornPtr GetHorn();
    void RefreshText();
    void PatchHorns();
    std::string TemplateFor(HornType type) const;
    // Launcher position of the shot's horn.
    engine::Vec2 LauncherPosition() const;
    // How the horn at the head of the queue would leave toward `touchPosition`.
    HornLaunch PrepareLaunch(const HornPtr& horn, engine::Vec2 touchPosition) const;
    // Launch speed by type, world units per second.
    static float GetVelocity(HornType type);

    // The launcher with its queue previews, switch control, horn counter,
    // charge bar and color-blind hint, at `position` (world) in `scene`. The
    // counter and the bar go on `hudCanvas` when given (a UI canvas object).
    static HornSpawnerController* BuildLauncher(engine::Scene& scene, engine::Vec2 position,
                                                engine::GameObject* hudCanvas = nullptr);

private:
    void AfterSpawn();
    engine::GameObject* CreateHorn(const HornLaunch& launch);

    bool paused_ = true;
    bool initiated_ = false;
    std::int32_t maxHorns_ = 1;
    std::int32_t countSpawnedHorns_ = 0;
    bool listening_ = false;

    static inline std::int32_t availableHorns_ = 0;
};

}  // namespace morvessa
