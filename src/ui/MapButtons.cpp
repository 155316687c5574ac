/*
 * Drops the map's buttons into place, works out which of them are locked and answers their taps. A
 * button that drops in first calls PrepareDropIn, which stores its resting place and makes it
 * transparent, then ShowUp, which passes Animate a start point and a delay. Animate calls the
 * hooks OnStartAnimation and OnFinishAnimation around the movement, where subclasses add a sound
 * or the highlight. Locks are worked out from LevelModel and EggModel. The static event
 * EggIconController::OnEggOpened joins an egg to the level buttons that wait for it.
 */
#include "ui/MapButtons.h"

#include <algorithm>
#include <cmath>

#include "content/EggSpriteProvider.h"
#include "content/LocalizationManager.h"
#include "core/LogUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "meta/EggModel.h"
#include "meta/EggProvider.h"
#include "meta/LevelModel.h"
#include "play/level/LevelConfig.h"
#include "play/level/Levels.h"
#include "ui/GenericPanel.h"
#include "ui/MainScreenViews.h"
#include "ui/anim/AnimateActionUI.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

namespace {

// The height a child's position is measured against: the fixed height of a
// rectangle that does not stretch, else its last laid-out one.
float RectHeight(const engine::RectTransform& rect) {
    if (rect.anchorMin.y == rect.anchorMax.y) return rect.sizeDelta.y;
    return rect.size().y;
}

// The state colors of a level medallion.
constexpr engine::Color kCurrentColor{1.f, 0.651f, 0.082f, 1.f};
constexpr engine::Color kCompleteColor{0.49f, 0.8f, 0.27f, 1.f};
constexpr engine::Color kLockedColor{0.62f, 0.64f, 0.7f, 1.f};

}  // namespace

// Four parabolas joined where the value touches 1; between touches it dips to 0.75, 0.9375 and
// 0.984375. For t = 0.5 the second branch applies: t becomes 0.5 - 0.5455 = -0.0455, and 7.5625 *
// t * t + 0.75 gives about 0.766. Input outside 0..1 is clamped, so a late step still yields 1.
float MapBounceOut(float t) {
    t = std::clamp(t, 0.f, 1.f);
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

std::string MapText(const char* key, std::int32_t value) {
    std::string text = LocalizationManager::GetLocalizedValue(key);
    // Just the first "{0}" is replaced (3 is its length); a text without the marker comes back
    // unchanged.
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}

// ---------------------------------------------------------------------------
// MapAnimatedButton

void MapAnimatedButton::PrepareDropIn() {
    // Must run before ShowUp, because both the path and the delay are computed from
    // originalPosition, and Animate moves the button away from it at once.
    rect = gameObject()->GetComponent<engine::RectTransform>();
    cGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!cGroup) cGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    animate = gameObject()->GetComponent<AnimateUI>();
    originalPosition = rect ? rect->anchoredPosition : transform().localPosition;
    // The drop may wait more than a second, so the button stays transparent until its first
    // animation step raises alpha.
    cGroup->alpha = 0.f;
}

// Uses the resting position, not the current one, so the result stays the same during the drop.
// With y = 450 under a parent 1800 high it is 1 - 0.25 = 0.75. Without a usable parent height it
// returns 1, which avoids a division by zero and treats the button as the lowest.
float MapAnimatedButton::GetNormalizedVariation() const {
    engine::Transform* parent = transform().parent();
    auto* parentRect = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    const float height = parentRect ? RectHeight(*parentRect) : 0.f;
    if (height <= 0.f) return 1.f;
    return 1.f - std::fabs(originalPosition.y / height);
}

void MapAnimatedButton::ShowUp() {
    const float v = GetNormalizedVariation();
    Animate(originalPosition + engine::Vec2{0.f, kDropHeight * v}, originalPosition, kDropSeconds,
            kDelayPerVariation * v, nullptr);
}

// Moves the button to init right away, waits for delay, then runs the animation. An empty cb is
// allowed.
void MapAnimatedButton::Animate(engine::Vec2 init, engine::Vec2 end, float time, float delay,
                                std::function<void()> cb) {
    auto place = [this](engine::Vec2 at) {
        if (rect) rect->anchoredPosition = at;
        else transform().localPosition = at;
    };
    place(init);
    landed_ = false;
    BehaviourExtensions::Delay(*this, delay, [this, init, end, time, place, cb = std::move(cb)] {
        OnStartAnimation();
        // Progress is linear because MapBounceOut shapes the curve; another easing here would
        // distort the bounce.
        BehaviourExtensions::AnimateValue(
            *this, 0.f, 1.f, time, EaseMode::LINEAR,
            [this, init, end, place](float t) {
                const float value = MapBounceOut(t);
                place(init + (end - init) * std::clamp(value, 0.f, 1.f));
                // Alpha follows the same bounce as the position, so the button dims slightly on
                // each rebound.
                if (cGroup) cGroup->alpha = value;
            },
            [this, end, place, cb](float) {
                place(end);
                if (cGroup) cGroup->alpha = 1.f;
                // Set before cb and OnFinishAnimation, so both already see landed() as true. The
                // exact end position and full alpha are written first as well.
                landed_ = true;
                if (cb) cb();
                OnFinishAnimation();
            });
    });
}

void MapAnimatedButton::ShowParticles() {
    if (!particles) return;
    particles->SetActive(true);
    // The tint is applied at each showing, so a later change of color takes effect the next time.
    for (engine::UIImage* spark : particles->GetComponentsInChildren<engine::UIImage>(true)) spark->color = color;
}

// The particles do not depend on the pulse: a button without an AnimateUI still gets them. The
// animate pointer is looked up in PrepareDropIn.
void MapAnimatedButton::StartHighlight() {
    ShowParticles();
    if (!animate) return;
    animate->Init();
    animate->Play();
}

void MapAnimatedButton::HideParticles() {
    if (particles) particles->SetActive(false);
}

// ---------------------------------------------------------------------------
// EggIconController

bool EggIconController::unlocked() const { return LevelModel::IsComplete(availableAtLevel); }

// Reads the egg's state once and caches it in open; from then on Press keeps the flag up to date.
// ShowUp comes last, since the landing hook relies on open.
void EggIconController::Start() {
    PrepareDropIn();
    egg = EggProvider::GetEggById(eggId);
    eggColor = egg.color();
    open = EggModel::IsEggOpened(eggId);
    if (image) image->sprite = EggSpriteProvider::GetMapSprite(eggColor, open);
    if (lockImage) lockImage->SetActive(!unlocked());
    if (auto* button = gameObject()->GetComponent<engine::UIButton>()) button->onClick.Add([this] { Press(); }, this);
    ShowUp();
}

void EggIconController::OnFinishAnimation() {
    // The lock is checked again on landing; the highlight goes to an egg that can be opened and
    // has not been.
    if (!unlocked() || open) return;
    StartHighlight();
}

// An opened egg, or one being opened, ignores taps without a message; a locked one names the level
// that frees it.
void EggIconController::Press() {
    if (open || opening_) return;
    if (!unlocked()) {
        Toast::Show(engine(), MapText("egg_available", availableAtLevel), kToastSeconds);
        return;
    }
    // open stays false until kOpenedAfter has passed, so this flag is what stops a second tap from
    // showing the panel again.
    opening_ = true;
    // The id is copied so that the panel's callback does not depend on this icon.
    const std::int32_t id = eggId;
    EggPanelController::Show(engine(), egg, [id] { EggModel::OpenEgg(id); });
    BehaviourExtensions::Delay(*this, kOpenedAfter, [this] {
        open = true;
        opening_ = false;
        // Level buttons answer by asking EggModel again, not by trusting the event alone, so they
        // depend on the model already holding this egg as opened.
        OnEggOpened.Raise(eggId);
        HideParticles();
        if (animate && animate->playing) animate->Stop();
        if (image) image->sprite = EggSpriteProvider::GetMapSprite(eggColor, true);
    });
}

// ---------------------------------------------------------------------------
// MapLevelButtonController

std::string MapLevelButtonController::IconName(LevelType type) {
    // The result is used by Refresh as a sprite name within kIconSheet. GENERIC, and a value that
    // matches no case, fall through to "generic".
    switch (type) {
        case LevelType::ANY_SCORE: return "any_score";
        case LevelType::TUTORIAL: return "tutorial";
        case LevelType::SNAKE: return "snake";
        case LevelType::MILL: return "mill";
        case LevelType::RAINBOW_HORN: return "rainbow_horn";
        case LevelType::BLACK_HORN: return "black_horn";
        case LevelType::PHANTOM_HORN: return "phantom_horn";
        case LevelType::TURBO1: return "turbo1";
        case LevelType::RAINBOW_CONSUMABLE: return "rainbow_consumable";
        case LevelType::BOMB_CONSUMABLE: return "bomb_consumable";
        case LevelType::AIM_CONSUMABLE: return "aim_consumable";
        case LevelType::TIME_CONSUMABLE: return "time_consumable";
        case LevelType::GENERIC: break;
    }
    return "generic";
}

// A level missing from the catalog is not playable. Without a Templates system there is nothing to
// check against, and the catalog entry alone is enough.
bool MapLevelButtonController::Playable() const {
    const LevelConfig* config = Levels::level().Find(levelID);
    if (!config) return false;
    auto* templates = engine().GetSystem<engine::Templates>();
    return !templates || templates->Exists(config->GetResourcePath());
}

bool MapLevelButtonController::EggOpened() const {
    // A button without an eggDependency counts as having its egg opened, so callers need no
    // separate null test.
    return !eggDependency || EggModel::IsEggOpened(eggDependency->eggId);
}

bool MapLevelButtonController::IsCurrent() const {
    return LevelModel::IsAvailable(levelID) && !LevelModel::IsComplete(levelID);
}

// The level's own lock is reported before the egg's, so the player hears first about the level to
// finish.
std::string MapLevelButtonController::LockReason() const {
    if (!LevelModel::IsAvailable(levelID)) {
        // The level before it in the unlock order is the one to finish.
        const auto& order = LevelModel::order();
        const auto at = std::find(order.begin(), order.end(), levelID);
        if (at == order.end()) return LocalizationManager::GetLocalizedValue("map_level_out_of_reach");
        // The first level has no predecessor; returning here keeps at - 1 from stepping before the
        // start of the list.
        if (at == order.begin()) return {};
        return MapText("map_level_locked", *(at - 1));
    }
    // Names the level that frees the egg, not the egg's id.
    if (!EggOpened()) return MapText("map_level_needs_egg", eggDependency->availableAtLevel);
    return {};
}

void MapLevelButtonController::ShowLockReason() {
    const std::string reason = LockReason();
    if (!reason.empty()) Toast::Show(engine(), reason, kToastSeconds);
}

void MapLevelButtonController::Start() {
    // Comes before the Playable test because the placeholder below copies rect and
    // originalPosition.
    PrepareDropIn();
    btn = gameObject()->GetComponent<engine::UIButton>();
    audioSource = gameObject()->GetComponent<engine::AudioSource>();
    if (!Playable()) {
        // Nothing to play yet: a numbered "coming soon" stands in its place.
        if (placeholder && !dot) {
            engine::Transform* parent = transform().parent();
            dot = placeholder(parent ? parent->gameObject() : *gameObject());
            if (dot) {
                if (auto* dotRect = dot->gameObject()->GetComponent<engine::RectTransform>(); dotRect && rect) {
                    // The anchors are copied along with the position, since anchoredPosition is
                    // measured from them.
                    dotRect->anchorMin = rect->anchorMin;
                    dotRect->anchorMax = rect->anchorMax;
                    dotRect->anchoredPosition = originalPosition;
                }
                dot->transform().localScale = transform().localScale;
                dot->SetUp(levelID, image ? image->color : kLockedColor);
            }
        }
        gameObject()->SetActive(false);
        return;
    }
    // Just a button that starts locked listens for eggs. One without an eggDependency may be among
    // them, but OnEggOpened returns at once for it.
    if (!LevelModel::IsAvailable(levelID) || !EggOpened()) {
        if (lockImage) lockImage->SetActive(true);
        if (btn) btn->interactable = false;
        EggIconController::OnEggOpened.Add([this](std::int32_t id) { OnEggOpened(id); }, this);
    }
    // The lock has a button of its own because btn is not interactable while the level is locked,
    // and the player still gets the reason on a tap.
    if (lockImage) {
        if (auto* lockButton = lockImage->GetComponent<engine::UIButton>())
            lockButton->onClick.Add([this] { ShowLockReason(); }, this);
    }
    Refresh();
    ShowUp();
}

// The event is static and outlives the button, while its handler holds this; leaving it registered
// would let a later egg call into a destroyed object.
void MapLevelButtonController::OnDestroy() { EggIconController::OnEggOpened.RemoveAll(this); }

void MapLevelButtonController::Paint() {
    // The lock outranks completion: a finished level whose egg is still closed is painted gray and
    // shows no complete mark.
    const bool locked = !LevelModel::IsAvailable(levelID) || !EggOpened();
    const bool complete = LevelModel::IsComplete(levelID);
    if (auto* node = gameObject()->GetComponent<engine::UIImage>())
        node->color = locked ? kLockedColor : complete ? kCompleteColor : kCurrentColor;
    if (completeMark) completeMark->SetActive(complete && !locked);
    if (btn) btn->disabledColor = {1.f, 1.f, 1.f, 1.f};  // the lock shows it; no second dimming
}

// Runs from Start and again from OnEggOpened, so each step must bear repeating. A level missing
// from the catalog is logged, and the button then keeps its look and gets no Press handler.
void MapLevelButtonController::Refresh() {
    level = Levels::level().Find(levelID);
    if (!level) {
        LogUtil::Error("MapLevelButtonController: level " + std::to_string(levelID) + " is not in the catalog");
        return;
    }
    if (text) text->text = std::to_string(levelID);
    if (image) image->SetSprite(kIconSheet, IconName(level->levelType()));
    if (timeFlag) timeFlag->SetActive(level->hasTime());
    Paint();
    if (btn) {
        // Drops the handler of an earlier Refresh first; otherwise one tap would call Press twice.
        btn->onClick.RemoveAll(this);
        btn->onClick.Add([this] { Press(); }, this);
    }
}

void MapLevelButtonController::Press() {
    // A second tap while the first one's fade runs starts nothing more; a
    // tap without lives opens the refill panel and leaves the button ready.
    if (used) return;
    if (TryStartLevel(engine(), levelID, "player1", true)) used = true;
}

// Called for whichever egg was opened; the first test lets through just the one this level waits
// for.
void MapLevelButtonController::OnEggOpened(std::int32_t eggId) {
    if (!eggDependency || eggDependency->eggId != eggId) return;
    if (dot) {
        dot->gameObject()->Destroy();
        dot = nullptr;
    }
    gameObject()->SetActive(true);
    // An egg opened ahead of its level leaves the level's own lock on.
    const bool available = LevelModel::IsAvailable(levelID);
    if (btn) btn->interactable = available;
    Refresh();
    // Leaves before the event handler is removed and before the lock is hidden, as the level is
    // still locked.
    if (!available) return;
    EggIconController::OnEggOpened.RemoveAll(this);
    if (lockImage) lockImage->SetActive(false);
    // The landing hook may have run while the egg was closed and skipped the highlight, so it is
    // started here.
    if (IsCurrent()) StartHighlight();
}

void MapLevelButtonController::OnStartAnimation() {
    if (!audioSource) return;
    engine::AudioSource* audio = audioSource;
    // Counted from the start of the drop, not from Start, so the sounds are staggered like the
    // buttons.
    BehaviourExtensions::Delay(*this, kSoundDelay, [audio] { audio->Play(); });
}

void MapLevelButtonController::OnFinishAnimation() {
    // IsCurrent looks at the level alone, so the egg needs its own test, or a level still waiting
    // for one would sparkle.
    if (IsCurrent() && EggOpened()) StartHighlight();
}

// ---------------------------------------------------------------------------
// LevelPlaceholderController

void LevelPlaceholderController::SetUp(std::int32_t levelId, engine::Color tint) {
    // The tap handler reads id when the tap comes, so SetUp may run before or after Start.
    id = levelId;
    if (text) text->text = std::to_string(levelId);
    if (image) image->color = tint;
}

void LevelPlaceholderController::Start() {
    PrepareDropIn();
    if (auto* button = gameObject()->GetComponent<engine::UIButton>()) {
        button->onClick.Add(
            [this] {
                if (!message.empty()) Toast::Show(engine(), MapText(message.c_str(), id), 2.f);
            },
            this);
    }
    ShowUp();
}

// ---------------------------------------------------------------------------
// ActiveByLevel

void ActiveByLevel::Start() {
    // Checked once: a complete level leaves the button as it was, and nothing in this class
    // enables a disabled one later. Without a lockTemplate the button is still disabled, but has
    // no badge.
    if (LevelModel::IsComplete(completeLevel)) return;
    if (auto* button = gameObject()->GetComponent<engine::UIButton>()) button->interactable = false;
    if (lockTemplate) lock = lockTemplate(*gameObject(), MapText("unlocked_at_lv", completeLevel));
}

}  // namespace morvessa
