/*
 * Keeps the launcher's queue of coming horns, fires the front one toward a touch and builds the
 * launcher's objects in the scene. SetUp stores the horn limit and prepares the generator; Init
 * follows and fills the queue. A shot runs through Spawn, PrepareLaunch, CreateHorn and
 * AfterSpawn, which sets stalled to block further shots until OnHornUnlocked clears it and tops up
 * the queue. OnChangedHorn reports an advance of the queue and OnReplacedHorn an edit in place.
 * Color changes only raise shouldPatchHorns, and the next Update does the recoloring.
 */
#include "play/horns/HornSpawnerController.h"

#include "core/MyTags.h"

#include <algorithm>

#include "play/balls/BallBaseController.h"
#include "play/balls/BallManager.h"
#include "play/balls/BallSpawnerManager.h"
#include "play/balls/ColoredBallController.h"
#include "engine/Installed.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/data/Templates.h"
#include "engine/physics/Rigidbody2D.h"
#include "core/HornTypeExtensions.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "play/horns/ColorblindPreviewController.h"
#include "play/horns/HornPreviewController.h"
#include "play/horns/HornSwitcherController.h"
#include "play/horns/NumHornsController.h"
#include "play/powers/RechargerController.h"
#include "util/UiBuilder.h"
#include "core/LogUtil.h"

namespace morvessa {

HornSpawnerController::Hooks& HornSpawnerController::hooks() { return engine::Installed<Hooks>::Get(); }

void HornSpawnerController::OnEnable() {
    // The flag keeps a repeated call from adding every handler twice. Each handler is registered
    // under this object, which is the key OnDisable uses to remove it.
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

// The handlers capture this object, so they must be gone before it is. If it was already disabled,
// the flag turns this into a no-op.
void HornSpawnerController::OnDestroy() { OnDisable(); }

void HornSpawnerController::Update() {
    // Waiting for Update merges requests: several balls dying before it runs lead to one pass over
    // the queue and at most one event.
    if (shouldPatchHorns) PatchHorns();
}

// Has to run before Init, because GetHorn hands out nothing beyond maxHorns_. The scenery colors
// are read from the generator's field here, so that field must be ready by now.
void HornSpawnerController::SetUp(int maxHorns, const BallColorSet& depositColors, const BallColorSet& excludedColors,
                                  const LevelHornConfig& levelHornConfig, float nearBallWeight,
                                  const std::vector<HornIndex>& predefinedHorns) {
    maxHorns_ = maxHorns;
    hornGenerator.random = &engine().random();
    hornGenerator.Init(hornGenerator.field.scenaryColors(), depositColors, excludedColors, levelHornConfig,
                       predefinedHorns, maxHorns, nearBallWeight);
    RefreshText();
}

void HornSpawnerController::Init() {
    FillHorns();
    // Set after the queue is filled. Until then, ball and deposit color changes reach the
    // generator but request no patch, as there are no queued horns to recolor.
    initiated_ = true;
}

// countPreviewHorns counts horns handed to the queue, not horns fired. Once it reaches maxHorns_
// the result is null, and callers still queue that null as an empty place.
HornSpawnerController::HornPtr HornSpawnerController::GetHorn() {
    if (countPreviewHorns >= maxHorns_) return nullptr;
    ++countPreviewHorns;
    return hornGenerator.GetHorn();
}

void HornSpawnerController::FillHorns() {
    bool appended = false;
    // Null entries count toward the length, so the loop ends even when the horns run out. With a
    // minimum of 3 and only 2 horns allowed, the queue becomes horn, horn, null.
    while (static_cast<std::int32_t>(nextHorns.size()) < nextHornsMinLength) {
        nextHorns.push_back(GetHorn());
        appended = true;
    }
    if (appended) OnChangedHorn.Raise(nextHorns);
}

void HornSpawnerController::RefreshText() {
    // Counts the horns not yet fired, including those waiting in the queue: 20 allowed and 3 fired
    // leaves 17.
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
        // Normal, rainbow and phantom horns share this one template.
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

// Works out everything about a shot without touching the queue, so a launch that fails later has
// nothing to undo. The horn must not be null.
HornLaunch HornSpawnerController::PrepareLaunch(const HornPtr& horn, engine::Vec2 touchPosition) const {
    HornLaunch launch;
    launch.settings = horn;
    launch.templatePath = TemplateFor(horn->type);
    launch.position = LauncherPosition();
    const engine::Vec2 d = touchPosition - launch.position;
    const float length = d.Length();
    // Guards the division below; with almost no distance the launch keeps its default rotation and
    // velocity.
    if (length > 1e-5f) {
        launch.rotation = engine::Vec2::SignedAngle({0.f, 1.f}, d);
        // Scales the direction to the type's speed, so a farther touch does not fire faster. For a
        // normal horn and an offset of (3, 4), the length is 5 and the velocity is (7.8, 10.4),
        // which is 13 long.
        launch.velocity = d * (GetVelocity(horn->type) / length);
    }
    launch.setVelocity = horn->type != HornType::LASER;
    // Lightning and debacle horns skip the set-up hook but still get a velocity; a laser gets
    // neither.
    launch.callSetUp =
        horn->type != HornType::LASER && horn->type != HornType::LIGHTNING && horn->type != HornType::DEBACLE;
    return launch;
}

void HornSpawnerController::Spawn(engine::Vec2 touchPosition) {
    // Stalled stays set while a fired horn holds the launcher, so a second touch is dropped and
    // not remembered.
    if (paused_ || stalled) return;
    if (rechargerController && !rechargerController->CanFire()) return;
    // A null at the front means the horns have run out, even though the queue still has entries.
    if (nextHorns.empty() || !nextHorns.front()) {
        LogUtil::Log("Nothing to Spawn");
        return;
    }
    // Released on the launcher itself, the shot has no direction: the horn
    // would stand there for ever and the level would wait for it. Nothing
    // is fired.
    if ((touchPosition - LauncherPosition()).Length() < kMinShotDistance) return;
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
    // An installed hook takes over creation completely, including rotation, velocity and set-up.
    // Its null result counts as a failed shot, just as it does below.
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
    // Runs last, so the hook receives a horn that is already turned and moving.
    if (launch.callSetUp && hooks().setUpHorn) hooks().setUpHorn(*horn, launch);
    return horn;
}

void HornSpawnerController::AfterSpawn() {
    // Set before the events go out, so a listener that calls Spawn again is refused.
    stalled = true;
    // This copy keeps the horn alive for the event after its queue entry is erased.
    HornPtr removed = nextHorns.front();
    nextHorns.erase(nextHorns.begin());
    ++countSpawnedHorns_;
    RefreshText();
    // Only the departure is announced here. The previews advance later, when OnHornUnlocked raises
    // OnChangedHorn.
    OnSpawnedHorn.Raise(removed);
}

void HornSpawnerController::OnHornUnlocked() {
    stalled = false;
    // One shot frees one place, so one draw is enough. With a minimum of 3, a queue that extra
    // horns had stretched to 5 has 4 left after a shot, and nothing is drawn.
    if (static_cast<std::int32_t>(nextHorns.size()) < nextHornsMinLength) nextHorns.push_back(GetHorn());
    // Raised even when nothing was drawn, because the front horn has left and the previews still
    // have to move up.
    OnChangedHorn.Raise(nextHorns);
}

// Recolors queued horns whose color the generator no longer wants, skipping empty places and
// uncolored types. The objects are edited in place, so the pointers in the queue stay the same and
// the event is what makes the previews redraw.
void HornSpawnerController::PatchHorns() {
    shouldPatchHorns = false;
    bool changed = false;
    for (const HornPtr& horn : nextHorns) {
        if (!horn || !HornTypeExtensions::IsColored(horn->type)) continue;
        if (hornGenerator.ShouldChangeColor(horn->color)) {
            hornGenerator.ChangeColor(*horn);
            changed = true;
        }
    }
    if (changed) OnReplacedHorn.Raise(nextHorns);
}

void HornSpawnerController::CheckColorChange(BallBaseController* ball) {
    // A null ball or one without a color gives null here and is ignored.
    auto* colored = dynamic_cast<ColoredBallController*>(ball);
    if (!colored || hornGenerator.IsColoredExcluded(colored->color)) return;
    // The generator call stands first in the condition so that it runs even before Init; only the
    // patch request depends on initiated_. SetDepositColors relies on the same order.
    if (hornGenerator.UpdateBallColors(hornGenerator.field.scenaryColors()) && initiated_) shouldPatchHorns = true;
}

void HornSpawnerController::SetDepositColors(const BallColorSet& colors) {
    if (hornGenerator.UpdateDepositColors(colors) && initiated_) shouldPatchHorns = true;
}

void HornSpawnerController::SetForcedColors(const BallColorSet& colors) {
    // Does not wait for initiated_: if the queue is still empty at the next Update, PatchHorns
    // finds nothing to change.
    if (hornGenerator.UpdateForceColors(colors)) shouldPatchHorns = true;
}

// Puts bonus horns in front, so they are fired next. Raising both counters by the same amount
// leaves the generator's share alone: with 20 allowed, 8 handed out and 5 fired, adding 2 gives 22
// and 10, so 12 are still to be generated while the horns left to fire go from 15 to 17.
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
    // All the new places hold the same pointer, so editing one of these horns in place would
    // change every one of them.
    AddHorns(HornList(static_cast<std::size_t>(num), rainbow));
}

// Takes as many horns off the front as it puts there: A, B, C with X, Y becomes X, Y, C. A list
// longer than the queue replaces all of it and makes it longer. The horn counters do not change.
void HornSpawnerController::ReplaceHorns(const HornList& newHorns) {
    const std::size_t removed = std::min(nextHorns.size(), newHorns.size());
    nextHorns.erase(nextHorns.begin(), nextHorns.begin() + static_cast<std::ptrdiff_t>(removed));
    nextHorns.insert(nextHorns.begin(), newHorns.begin(), newHorns.end());
    // Limits the tail to what the queue holds and treats a negative count as 0, which keeps the
    // iterator arithmetic below in range. A count of 5 with 3 queued horns gives 3.
    const std::size_t k = std::min<std::size_t>(
        nextHorns.size(), static_cast<std::size_t>(std::max(0, hornGenerator.GetConsecutiveHornColors())));
    hornGenerator.InfiltrateHornColor(HornList(nextHorns.end() - static_cast<std::ptrdiff_t>(k), nextHorns.end()));
    OnReplacedHorn.Raise(nextHorns);
}

void HornSpawnerController::OnContinueGame(const ContinueData& data) {
    // The limit has to rise before the queue is refilled, or GetHorn would go on returning null.
    maxHorns_ += data.numHorns;
    hornGenerator.OnContinueGame(data);
    // Empty places left from running out would otherwise sit ahead of the new horns and block
    // Spawn. A queue of three nulls is emptied here and then drawn afresh.
    std::erase(nextHorns, nullptr);
    while (static_cast<std::int32_t>(nextHorns.size()) < nextHornsMinLength) nextHorns.push_back(GetHorn());
    RefreshText();
    OnReplacedHorn.Raise(nextHorns);
}

void HornSpawnerController::HornSwitch() {
    // The queue length alone is not enough, since empty places count in it. With one horn left, a
    // swap would bring a null to the front.
    if (availableHorns() < 2 || nextHorns.size() < 2) return;
    std::swap(nextHorns[0], nextHorns[1]);
    OnReplacedHorn.Raise(nextHorns);
}

bool HornSpawnerController::CurrentIsBouncy() const {
    return !nextHorns.empty() && nextHorns.front() && nextHorns.front()->type == HornType::LASER;
}

// ---- the launcher as the level scene shows it -------------------------------

namespace {

constexpr int kQueueSortingOrder = 30;
// Canvas units (1080 x 1920 reference) per world unit (12 units tall board).
constexpr float kCanvasPerWorld = 1920.f / 12.f;

engine::SpriteRenderer* AddSprite(engine::GameObject* obj, engine::SpriteRef sprite, engine::Color color, int order) {
    auto* r = obj->AddComponent<engine::SpriteRenderer>(std::move(sprite));
    r->color = color;
    r->sortingOrder = order;
    return r;
}

// A world point as an offset from the canvas centre.
engine::Vec2 CanvasOffset(const engine::Engine& engine, engine::Vec2 world) {
    // Without a main camera the world origin is taken as the canvas center.
    engine::Vec2 cameraPos{};
    if (engine::Camera* cam = engine::Camera::main(engine)) cameraPos = cam->transform().position();
    // The factor is 1920 / 12 = 160, so a point 2 units right of the camera lands 320 canvas units
    // from the center.
    return (world - cameraPos) * kCanvasPerWorld;
}

HornPreviewController* AddPreview(engine::Scene& scene, engine::GameObject* parent, const char* name,
                                  std::int32_t offset, engine::Vec2 position, float scale) {
    engine::GameObject* obj = scene.CreateObject(name, parent);
    obj->transform().SetPosition(position);
    obj->transform().localScale = {scale, scale};
    // Starts fully transparent; the blue sprite is a stopgap until Refresh picks the real one.
    // Subtracting the offset draws nearer places over farther ones, at orders 30, 29 and 28.
    AddSprite(obj, engine::SpriteSheets::Get("horns", "blue"), {1.f, 1.f, 1.f, 0.f}, kQueueSortingOrder - offset);
    auto* preview = obj->AddComponent<HornPreviewController>();
    preview->offset = offset;
    return preview;
}

// A soft halo behind the current horn while it is a turbo horn.
engine::GameObject* AddTurboGlow(engine::Scene& scene, engine::GameObject* parent, const char* name,
                                 const char* sprite, engine::Color tint) {
    engine::GameObject* glow = scene.CreateObject(name, parent);
    glow->transform().localScale = {1.35f, 1.35f};
    // Order 25 puts the glow behind all three previews. It stays inactive until the first
    // preview's Refresh switches it on for a matching horn.
    AddSprite(glow, engine::SpriteSheets::Get("horns", sprite), tint, kQueueSortingOrder - 5);
    glow->SetActive(false);
    return glow;
}

}  // namespace

// Builds the launcher, its previews, the switch control, the color hint and the HUD parts, and
// returns the queue component. SetUp and Init are left to the caller. Without a hudCanvas it
// creates a canvas of its own.
HornSpawnerController* HornSpawnerController::BuildLauncher(engine::Scene& scene, engine::Vec2 position,
                                                            engine::GameObject* hudCanvas) {
    engine::GameObject* launcher = scene.CreateObject("Launcher");
    launcher->tag = MyTags::HORN_SPAWNER;
    launcher->transform().SetPosition(position);
    // The queue wakes with its parts wired.
    launcher->SetActive(false);
    auto* queue = launcher->AddComponent<HornSpawnerController>();

    engine::GameObject* places = scene.CreateObject("HornQueue", launcher);
    HornPreviewController* p0 = AddPreview(scene, places, "Current", 0, position, 1.f);
    HornPreviewController* p1 = AddPreview(scene, places, "Next", 1, position + engine::Vec2{0.95f, -0.3f}, 0.7f);
    HornPreviewController* p2 =
        AddPreview(scene, places, "AfterNext", 2, position + engine::Vec2{1.6f, -0.5f}, 0.5f);
    // Each preview slides to the place one nearer the front. The current one gets no target
    // because it never slides.
    p1->moveTo = &p0->transform();
    p2->moveTo = &p1->transform();
    p2->isLast = true;
    p0->lightningParticle =
        AddTurboGlow(scene, p0->gameObject(), "LightningGlow", "lightning", {1.f, 0.95f, 0.4f, 0.45f});
    p0->laserParticle = AddTurboGlow(scene, p0->gameObject(), "LaserGlow", "laser", {1.f, 0.3f, 0.3f, 0.45f});
    p0->debacleParticle = AddTurboGlow(scene, p0->gameObject(), "DebacleGlow", "debacle", {0.5f, 0.8f, 1.f, 0.45f});

    // The switch control: a disc between the current and the next horn.
    const engine::Vec2 switchPos = position + engine::Vec2{0.55f, -0.75f};
    engine::GameObject* control = scene.CreateObject("HornSwitch", places);
    control->transform().SetPosition(switchPos);
    control->transform().localScale = {0.45f, 0.45f};
    AddSprite(control, engine::SpriteSheets::Get("player_sprites", "ball_white"), {0.55f, 0.75f, 1.f, 0.9f},
              kQueueSortingOrder - 3);
    auto* switcher = control->AddComponent<HornSwitcherController>();
    switcher->preview1 = p0;
    switcher->preview2 = p1;

    // The color-blind hint: a bubble above the current horn.
    engine::GameObject* bubble = scene.CreateObject("ColorblindHint", places);
    bubble->transform().SetPosition(position + engine::Vec2{-0.75f, 0.9f});
    bubble->transform().localScale = {0.55f, 0.55f};
    auto* hint = bubble->AddComponent<ColorblindPreviewController>();
    hint->dialog = AddSprite(bubble, engine::SpriteSheets::Get("player_sprites", "ball_white"),
                             {1.f, 1.f, 1.f, 0.95f}, kQueueSortingOrder + 1);
    engine::GameObject* symbol = scene.CreateObject("Symbol", bubble);
    symbol->transform().localScale = {0.7f, 0.7f};
    hint->gift = AddSprite(symbol, engine::SpriteSheets::Get("player_sprites", "score_blue"), {1.f, 1.f, 1.f, 1.f},
                           kQueueSortingOrder + 2);

    // HUD parts by the launcher: the tap area of the switch, the counter and
    // the charge bar.
    engine::GameObject* canvas = hudCanvas ? hudCanvas : UiBuilder::CreateCanvas(scene, "LauncherHud", 5);
    engine::GameObject* hud = UiBuilder::CreateRect(canvas, "LauncherHud", UiBuilder::kCenter,
                                                    CanvasOffset(scene.engine(), position), {1.f, 1.f});
    // The hud rect already sits at the launcher, so only the distance from there is converted:
    // (0.55, -0.75) becomes (88, -120). This lays the invisible button over the disc drawn in the
    // world, and the two must move together.
    const engine::Vec2 switchOffset = (switchPos - position) * kCanvasPerWorld;
    engine::UIButton* tap = UiBuilder::CreateButton(hud, "SwitchTap", "", UiBuilder::kCenter, switchOffset,
                                                    {150.f, 150.f}, [switcher] { switcher->Switch(); },
                                                    {1.f, 1.f, 1.f, 0.f});
    (void)tap;

    engine::UIText* counter = UiBuilder::CreateText(hud, "NumHorns", "0", 64.f, UiBuilder::kCenter,
                                                    {-190.f, -70.f}, {180.f, 90.f});
    counter->bold = true;
    counter->gameObject()->AddComponent<NumHornsController>()->text = counter;

    engine::UIImage* back = UiBuilder::CreateImage(hud, "ChargeBar", UiBuilder::kCenter, {0.f, -130.f},
                                                   {260.f, 26.f}, {0.f, 0.f, 0.f, 0.45f});
    engine::UIImage* fill = UiBuilder::CreateImage(back->gameObject(), "Fill", UiBuilder::kCenter, {0.f, 0.f},
                                                   {0.f, 0.f}, {1.f, 1.f, 1.f, 1.f});
    auto* fillRect = fill->gameObject()->GetComponent<engine::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the fill over the whole bar, whatever
    // the bar's size.
    fillRect->anchorMin = {0.f, 0.f};
    fillRect->anchorMax = {1.f, 1.f};
    fillRect->pivot = {0.f, 0.5f};
    fillRect->sizeDelta = {0.f, 0.f};
    fillRect->anchoredPosition = {0.f, 0.f};
    auto* slider = back->gameObject()->AddComponent<engine::UISlider>();
    // The bar only displays the charge; the player cannot drag it.
    slider->interactable = false;
    slider->fillRect = fillRect;
    slider->SetValue(1.f, false);
    auto* bar = back->gameObject()->AddComponent<RechargerController>();
    bar->slider = slider;
    bar->fill = fill;
    // Spawn asks this component whether it may fire. Left null, the check is skipped and no charge
    // is needed.
    queue->rechargerController = bar;

    // Comes last because the previews read their offset on being enabled to choose which events to
    // follow.
    launcher->SetActive(true);
    return queue;
}

}  // namespace morvessa
