/*
 * Runs the launcher's queue of horns: fills it from the generator, turns a touch into a launch and
 * counts the horns spent and left. Spawn prepares the launch and creates the object, then
 * AfterSpawn pops the queue and sets stalled, which blocks further shots until OnHornUnlocked
 * clears it and tops up the queue. Colour events only set shouldPatchHorns, and the next Update
 * recolours the queued horns. SetUp comes before Init, because filling depends on the limit and
 * the generator it prepares.
 */
#include "horns/HornSpawnerController.h"

#include <algorithm>

#include "balls/BallBaseController.h"
#include "balls/BallManager.h"
#include "balls/BallSpawnerManager.h"
#include "balls/ColoredBallController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/data/Templates.h"
#include "engine/physics/Rigidbody2D.h"
#include "level/HornTypeExtensions.h"
#include "horns/HornSwitcherController.h"
#include "powers/RechargerController.h"
#include "util/LogUtil.h"

namespace morvessa {

HornSpawnerController::Hooks& HornSpawnerController::hooks() {
    static Hooks h;
    return h;
}

void HornSpawnerController::OnEnable() {
    // Keeps a repeated enable from adding the handlers twice, which would make one event act
    // twice.
    if (listening_) return;
    listening_ = true;
    BallSpawnerManager::OnChangeColors.Add([this](const BallColorSet& colors) { SetDepositColors(colors); }, this);
    IGameOverPanel::OnContinueGame.Add([this](ContinueData data) { OnContinueGame(data); }, this);
    BallBaseController::OnBallDied.Add([this](BallBaseController* ball) { CheckColorChange(ball); }, this);
    HornSwitcherController::OnHornSwitchClick.Add([this] { HornSwitch(); }, this);
    if (hooks().subscribeHornUnlocked) hooks().subscribeHornUnlocked(this, [this] { OnHornUnlocked(); });
}

void HornSpawnerController::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    BallSpawnerManager::OnChangeColors.RemoveAll(this);
    IGameOverPanel::OnContinueGame.RemoveAll(this);
    BallBaseController::OnBallDied.RemoveAll(this);
    HornSwitcherController::OnHornSwitchClick.RemoveAll(this);
    if (hooks().unsubscribeHornUnlocked) hooks().unsubscribeHornUnlocked(this);
}

// The handlers capture this, so they must be removed before the object goes; listening_ makes this
// do nothing if OnDisable already ran.
void HornSpawnerController::OnDestroy() { OnDisable(); }

void HornSpawnerController::Update() {
    if (shouldPatchHorns) PatchHorns();
}

void HornSpawnerController::SetUp(int maxHorns, const BallColorSet& depositColors, const BallColorSet& excludedColors,
                                  const LevelHornConfig& levelHornConfig, float nearBallWeight,
                                  const std::vector<HornIndex>& predefinedHorns) {
    maxHorns_ = maxHorns;
    hornGenerator.Init(hornGenerator.field.scenaryColors(), depositColors, excludedColors, levelHornConfig,
                       predefinedHorns, maxHorns, nearBallWeight);
    RefreshText();
}

void HornSpawnerController::Init() {
    FillHorns();
    // Set after the first fill, so ball and deposit colour changes before this point update the
    // generator but request no patch.
    initiated_ = true;
}

// Counts horns drawn, not horns shot. Once countPreviewHorns reaches maxHorns_ the result is null,
// and callers queue that null as an empty slot.
HornSpawnerController::HornPtr HornSpawnerController::GetHorn() {
    if (countPreviewHorns >= maxHorns_) return nullptr;
    ++countPreviewHorns;
    return hornGenerator.GetHorn();
}

void HornSpawnerController::FillHorns() {
    bool appended = false;
    // A null from GetHorn is pushed too, so the size grows on each pass and the loop ends even
    // when no horns are left to draw.
    while (static_cast<std::int32_t>(nextHorns.size()) < nextHornsMinLength) {
        nextHorns.push_back(GetHorn());
        appended = true;
    }
    if (appended) OnChangedHorn.Raise(nextHorns);
}

void HornSpawnerController::RefreshText() {
    // Recomputed from the two counts, so code that changes either one must call this: 30 allowed
    // and 12 spawned gives 18.
    availableHorns_ = maxHorns_ - countSpawnedHorns_;
    OnHornCountChanged.Raise(availableHorns_);
}

std::string HornSpawnerController::TemplateFor(HornType type) const {
    switch (type) {
        case HornType::BLACK: return blackHornTemplate;
        case HornType::LIGHTNING: return lightningHornTemplate;
        case HornType::DEBACLE: return debacleHornTemplate;
        case HornType::MULTIPLE: return multipleHornTemplate;
        case HornType::BOMB: return bombHornTemplate;
        case HornType::LASER: return laserTemplate;
        default: return hornTemplate;
    }
}

float HornSpawnerController::GetVelocity(HornType type) {
    switch (type) {
        case HornType::BLACK: return 10.f;
        case HornType::MULTIPLE: return 8.f;
        case HornType::BOMB: return 9.f;
        default: return 13.f;
    }
}

engine::Vec2 HornSpawnerController::LauncherPosition() const { return transform().position(); }

HornLaunch HornSpawnerController::PrepareLaunch(const HornPtr& horn, engine::Vec2 touchPosition) const {
    HornLaunch launch;
    launch.settings = horn;
    launch.templatePath = TemplateFor(horn->type);
    launch.position = LauncherPosition();
    const engine::Vec2 d = touchPosition - launch.position;
    const float length = d.Length();
    // A touch on the launcher itself has no direction, so rotation and velocity keep their
    // defaults and nothing is divided by a near-zero length. Otherwise d is scaled to the type's
    // speed: a BOMB with d (3, 4) has length 5 and gets (5.4, 7.2).
    if (length > 1e-5f) {
        launch.rotation = engine::Vec2::SignedAngle({0.f, 1.f}, d);
        launch.velocity = d * (GetVelocity(horn->type) / length);
    }
    launch.setVelocity = horn->type != HornType::LASER;
    launch.callSetUp =
        horn->type != HornType::LASER && horn->type != HornType::LIGHTNING && horn->type != HornType::DEBACLE;
    return launch;
}

void HornSpawnerController::Spawn(engine::Vec2 touchPosition) {
    if (paused_ || stalled) return;
    if (rechargerController && !rechargerController->CanFire()) return;
    if (nextHorns.empty() || !nextHorns.front()) {
        LogUtil::Log("Nothing to Spawn");
        return;
    }
    const HornLaunch launch = PrepareLaunch(nextHorns.front(), touchPosition);
    if (!CreateHorn(launch)) {
        // Without a horn in flight nothing would ever release the launcher:
        // keep the horn in the queue and leave every counter as it was.
        LogUtil::Error("HornSpawnerController: could not create the horn from " + launch.templatePath);
        return;
    }
    AfterSpawn();
}

engine::GameObject* HornSpawnerController::CreateHorn(const HornLaunch& launch) {
    // An installed createHorn hook replaces the whole template path below, including the rotation,
    // the velocity and the setUpHorn call.
    if (hooks().createHorn) return hooks().createHorn(*this, launch);

    auto* templates = engine().GetSystem<engine::Templates>();
    if (!templates) return nullptr;
    auto made = templates->Instantiate(launch.templatePath, launch.position, nullptr, gameObject()->scene());
    if (!made) {
        LogUtil::Error("HornSpawnerController: " + made.ErrorText());
        return nullptr;
    }
    engine::GameObject* horn = made.value();
    horn->transform().SetRotation(launch.rotation);
    if (launch.setVelocity) {
        if (auto* rb = horn->GetComponent<engine::Rigidbody2D>()) rb->SetVelocity(launch.velocity);
    }
    if (launch.callSetUp && hooks().setUpHorn) hooks().setUpHorn(*horn, launch);
    return horn;
}

void HornSpawnerController::AfterSpawn() {
    // Raised before the events, so a listener that calls Spawn from one of them is turned away.
    // The front pointer is copied before the erase because OnSpawnedHorn still has to pass it on.
    stalled = true;
    HornPtr removed = nextHorns.front();
    nextHorns.erase(nextHorns.begin());
    ++countSpawnedHorns_;
    RefreshText();
    OnSpawnedHorn.Raise(removed);
}

void HornSpawnerController::OnHornUnlocked() {
    stalled = false;
    // One shot takes one horn, so one push restores the length; past the limit that push is a
    // null. If horns added by AddHorns left the queue long enough, nothing is drawn.
    if (static_cast<std::int32_t>(nextHorns.size()) < nextHornsMinLength) nextHorns.push_back(GetHorn());
    OnChangedHorn.Raise(nextHorns);
}

void HornSpawnerController::PatchHorns() {
    shouldPatchHorns = false;
    bool changed = false;
    for (const HornPtr& horn : nextHorns) {
        // Null slots and uncoloured types are passed over. The others are recoloured in place
        // through their pointer, so whoever shares that pointer sees the new colour.
        if (!horn || !HornTypeExtensions::IsColored(horn->type)) continue;
        if (hornGenerator.ShouldChangeColor(horn->color)) {
            hornGenerator.ChangeColor(*horn);
            changed = true;
        }
    }
    if (changed) OnReplacedHorn.Raise(nextHorns);
}

void HornSpawnerController::CheckColorChange(BallBaseController* ball) {
    auto* colored = dynamic_cast<ColoredBallController*>(ball);
    if (!colored || hornGenerator.IsColoredExcluded(colored->color)) return;
    // The update stands first in the condition so that the generator learns the new colours even
    // before Init; only the patch request depends on initiated_.
    if (hornGenerator.UpdateBallColors(hornGenerator.field.scenaryColors()) && initiated_) shouldPatchHorns = true;
}

void HornSpawnerController::SetDepositColors(const BallColorSet& colors) {
    if (hornGenerator.UpdateDepositColors(colors) && initiated_) shouldPatchHorns = true;
}

void HornSpawnerController::SetForcedColors(const BallColorSet& colors) {
    // Unlike the ball and deposit handlers this does not wait for initiated_; a patch over an
    // empty queue changes nothing and raises no event.
    if (hornGenerator.UpdateForceColors(colors)) shouldPatchHorns = true;
}

// The new horns go in front and are shot first. Raising both counts by n leaves the number still
// to be drawn unchanged: 30 allowed and 12 drawn become 32 and 14 after adding 2, still 18.
void HornSpawnerController::AddHorns(const HornList& horns) {
    nextHorns.insert(nextHorns.begin(), horns.begin(), horns.end());
    const auto n = static_cast<std::int32_t>(horns.size());
    maxHorns_ += n;
    countPreviewHorns += n;
    RefreshText();
    OnReplacedHorn.Raise(nextHorns);
}

void HornSpawnerController::AddTurbo(TurboType turbo) {
    switch (turbo) {
        case TurboType::LASER: AddHorns({HornSettings::GetLaser()}); break;
        case TurboType::LIGHTNING: AddHorns({HornSettings::GetLightning()}); break;
        default: AddHorns({HornSettings::GetDebacle()}); break;
    }
}

void HornSpawnerController::AddRainbowConsumable(std::int32_t num) {
    if (num <= 0) return;
    HornPtr rainbow = HornSettings::GetMulticolor();
    // The entries all hold the same pointer, so changing one rainbow's settings in place would
    // change the whole batch.
    AddHorns(HornList(static_cast<std::size_t>(num), rainbow));
}

void HornSpawnerController::ReplaceHorns(const HornList& newHorns) {
    // Removes as many front horns as are supplied: with 5 queued and 3 new, the last 2 stay behind
    // the new ones. More new horns than queued ones make the queue longer, and the counts are not
    // touched.
    const std::size_t removed = std::min(nextHorns.size(), newHorns.size());
    nextHorns.erase(nextHorns.begin(), nextHorns.begin() + static_cast<std::ptrdiff_t>(removed));
    nextHorns.insert(nextHorns.begin(), newHorns.begin(), newHorns.end());
    // Clamped between 0 and the queue's length so the tail range below stays valid: a queue of 5
    // and a setting of 2 pass on the last two horns.
    const std::size_t k = std::min<std::size_t>(
        nextHorns.size(), static_cast<std::size_t>(std::max(0, hornGenerator.GetConsecutiveHornColors())));
    hornGenerator.InfiltrateHornColor(HornList(nextHorns.end() - static_cast<std::ptrdiff_t>(k), nextHorns.end()));
    OnReplacedHorn.Raise(nextHorns);
}

void HornSpawnerController::OnContinueGame(const ContinueData& data) {
    maxHorns_ += data.numHorns;
    hornGenerator.OnContinueGame(data);
    // Empty slots left by the old limit go first, so horns drawn under the raised limit take their
    // place; a null kept at the front would stop Spawn.
    std::erase(nextHorns, nullptr);
    while (static_cast<std::int32_t>(nextHorns.size()) < nextHornsMinLength) nextHorns.push_back(GetHorn());
    RefreshText();
    OnReplacedHorn.Raise(nextHorns);
}

void HornSpawnerController::HornSwitch() {
    // The queue's size can include null slots, so the shots left are checked as well; with one
    // shot left, a swap could bring a null to the front.
    if (availableHorns() < 2 || nextHorns.size() < 2) return;
    std::swap(nextHorns[0], nextHorns[1]);
    OnReplacedHorn.Raise(nextHorns);
}

bool HornSpawnerController::CurrentIsBouncy() const {
    return !nextHorns.empty() && nextHorns.front() && nextHorns.front()->type == HornType::LASER;
}

}  // namespace morvessa
