/*
 * Animates the hero in code. Taps and callers only record state: SetTrigger a clip to play once,
 * SetBool a lasting condition such as walking. Update turns that state into a height, scale and
 * tilt for the body child, while Move shifts the root object, so both can run at once. Walks,
 * moves and clips are timed in real time rather than game time.
 */
#include "play/horns/TalvenAnimationController.h"

#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSheets.h"
#include "play/horns/LookAt.h"

namespace morvessa {

namespace {

// Length of each clip, seconds, and how it moves the body: height of the
// hop, stretch of the rise.
struct Clip {
    float length;
    float hop;
    float stretch;
};

// A name without a clip gets length 0, which Update ends in the same frame.
Clip ClipOf(const std::string& name) {
    if (name == TalvenAnimationController::JUMP) return {0.45f, 0.35f, 0.f};
    if (name == TalvenAnimationController::HIGH_JUMP) return {0.7f, 0.8f, 0.f};
    if (name == TalvenAnimationController::RISE) return {0.6f, 0.f, 0.25f};
    return {0.f, 0.f, 0.f};
}

}  // namespace

void TalvenAnimationController::Awake() {
    if (!body) body = transform().Find("Body");
}

void TalvenAnimationController::OnEnable() {
    if (listening_) return;
    listening_ = true;
    if (auto* input = engine().GetSystem<engine::Input>()) input->AddPointerHandler(this);
}

void TalvenAnimationController::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    if (auto* input = engine().GetSystem<engine::Input>()) input->RemovePointerHandler(this);
}

void TalvenAnimationController::OnPointerClick(const engine::PointerEventData& event) {
    if (HitsTap(event.worldPosition)) MakeFanfare();
}

// A box around the root, edges included; the body's hop does not move it.
bool TalvenAnimationController::HitsTap(engine::Vec2 world) const {
    const engine::Vec2 d = world - transform().position();
    return std::abs(d.x) <= tapHalfSize.x && std::abs(d.y) <= tapHalfSize.y;
}

void TalvenAnimationController::MakeFanfare() {
    // 0 to 4 gives JUMP, 5 to 9 RISE, and 10 upward HIGH_JUMP.
    const int r = engine().random().Range(0, 15);
    if (r < 5) SetTrigger(JUMP);
    else if (r < 10) SetTrigger(RISE);
    else SetTrigger(HIGH_JUMP);
}

void TalvenAnimationController::Walk(float time) {
    SetBool(WALKING, true);
    // Without this, the timer of an earlier walk would end the new one too soon.
    StopRoutine(walkStop_);
    walkStop_ = Delay(time, [this] { SetBool(WALKING, false); }, engine::TimeDomain::Real);
}

void TalvenAnimationController::Move(engine::Vec2 init, engine::Vec2 end, float time) {
    StopRoutine(move_);
    transform().SetPosition(init);
    // Also keeps a zero time out of the division below.
    if (time <= 0.f) {
        transform().SetPosition(end);
        return;
    }
    // Shared, because the count must outlive this call and be changed inside a lambda that
    // captures by value.
    auto elapsed = std::make_shared<float>(0.f);
    move_ = StartRoutine(
        [this, init, end, time, elapsed](float dt) {
            *elapsed += dt;
            if (*elapsed >= time) {
                transform().SetPosition(end);
                return true;
            }
            transform().SetPosition(engine::Vec2::Lerp(init, end, *elapsed / time));
            return false;
        },
        engine::TimeDomain::Real);
}

// Replaces a clip still running, and starts over if it is the same one. lastTrigger_ stays set
// after the clip is over.
void TalvenAnimationController::SetTrigger(const std::string& name) {
    lastTrigger_ = name;
    playing_ = name;
    clipTime_ = 0.f;
}

void TalvenAnimationController::SetBool(const std::string& name, bool value) { bools_[name] = value; }

bool TalvenAnimationController::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void TalvenAnimationController::Update() {
    if (!body) return;
    const float dt = time().unscaledDeltaTime();
    float y = 0.f;
    float sx = 1.f;
    float sy = 1.f;
    float tilt = 0.f;
    if (GetBool(WALKING)) {
        walkPhase_ += dt * 9.f;
        // The absolute sine lifts the body twice per full swing of the tilt, once for each side.
        y += std::abs(std::sin(walkPhase_)) * 0.08f;
        tilt = std::sin(walkPhase_) * 6.f;
    } else {
        walkPhase_ = 0.f;
    }
    if (!playing_.empty()) {
        const Clip clip = ClipOf(playing_);
        clipTime_ += dt;
        const float t = clip.length > 0.f ? std::min(1.f, clipTime_ / clip.length) : 1.f;
        // Half a sine: 0 at both ends, 1 in the middle. A JUMP reaches 0.35 after 0.225 s; a RISE
        // peaks at 1.25 in height and 0.875 in width.
        const float arc = std::sin(t * std::numbers::pi_v<float>);
        y += clip.hop * arc;
        sy += clip.stretch * arc;
        sx -= clip.stretch * 0.5f * arc;
        if (t >= 1.f) playing_.clear();
    }
    // Written whole from the rest pose, so nothing accumulates and other changes to these values
    // are overwritten.
    body->localPosition = {0.f, y};
    body->localScale = {sx, sy};
    body->localRotation = tilt;
}

engine::GameObject* TalvenAnimationController::CreateHero(engine::Scene& scene, engine::GameObject* parent) {
    engine::GameObject* hero = scene.CreateObject("Talven", parent);
    engine::GameObject* shadow = scene.CreateObject("Shadow", hero);
    shadow->transform().localPosition = {0.f, -0.5f};
    auto* shadowSprite = shadow->AddComponent<engine::SpriteRenderer>(engine::SpriteSheets::GetSingle("Particles/soft"));
    shadowSprite->size = {0.9f, 0.22f};
    shadowSprite->color = {0.f, 0.f, 0.f, 0.35f};
    shadowSprite->sortingOrder = 1;
    engine::GameObject* body = scene.CreateObject("Body", hero);
    auto* figure = body->AddComponent<engine::SpriteRenderer>(
        engine::SpriteSheets::Get("talvens_complete", "talvens_complete_light"));
    figure->size = {1.1f, 1.1f};
    figure->sortingOrder = 6;
    // The eyes follow the finger while the player aims.
    auto* eyes = body->AddComponent<LookAt>();
    // LookAt reads these in its Start, and the frames must run left, middle, right to match its
    // bands.
    eyes->sheet = "talvens_complete";
    eyes->frames = {"talvens_complete_light_look_left", "talvens_complete_light_look_ahead",
                    "talvens_complete_light_look_right"};
    // Added after the body exists, since Awake looks it up by name.
    hero->AddComponent<TalvenAnimationController>();
    return hero;
}

}  // namespace morvessa
