#include "app/GreedyBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "play/balls/BallBaseController.h"
#include "play/balls/BallManager.h"
#include "play/balls/ColoredBallController.h"
#include "play/balls/SpecialBalls.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/UIRaycast.h"
#include "play/horns/ClickDetectorController.h"
#include "play/horns/DrawAimerController.h"
#include "play/horns/HornController.h"
#include "play/horns/HornSettings.h"
#include "play/horns/HornSpecialControllers.h"
#include "play/horns/HornSpawnerController.h"
#include "play/level/GameController.h"
#include "play/level/GoalProvider.h"
#include "play/level/ScoreManager.h"
#include "play/powers/HabilityStatsProvider.h"
#include "play/powers/ConsumablePanelController.h"
#include "play/powers/RechargerController.h"
#include "play/powers/TurboController.h"
#include "play/level/TimerController.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/Canvas.h"
#include "ui/HelpPanel.h"

namespace morvessa {

namespace {

using engine::Vec2;

// The playfield the finger may use: the board less a thin margin, so a
// release point never lands on the frame or off the camera.
constexpr float kFieldHalfWidth = 3.2f;
constexpr float kFieldHalfHeight = 5.8f;
// The board's edges, where a predicted path is cut at the latest.
constexpr float kBoardHalfWidth = 3.375f;
constexpr float kBoardHalfHeight = 6.f;
// The horn's tip: a ball is touched when the path passes this close to its rim.
constexpr float kNeedleRadius = 0.09f;
// Balls the aim line does not reach yet count for less: the path past the
// line's end is the player's guess.
constexpr float kBeyondLineWeight = 0.6f;
// Stopping on a ball of another color before breaking anything splits it.
constexpr float kSplitPenalty = 0.4f;
// Scores closer than this are the same choice (the draw decides).
constexpr float kTieScore = 1e-4f;
constexpr float kLeavesFieldPenalty = 0.5f;
constexpr float kBombRadius = 1.2f;
constexpr int kLightningStrikes = 10;

struct Contact {
    BallBaseController* ball;
    float distance;  // along the path
};

float BallRadius(const BallBaseController& ball) {
    auto* collider = ball.gameObject()->GetComponent<engine::CircleCollider2D>();
    if (!collider) return 0.2f;
    const Vec2 scale = ball.gameObject()->transform().lossyScale();
    return collider->radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

// Where the segment a->b first comes within `r` of `c`, as a fraction of the
// segment; nullopt when it never does.
std::optional<float> FirstEntry(Vec2 a, Vec2 b, Vec2 c, float r) {
    const Vec2 d = b - a;
    const Vec2 f = a - c;
    const float cc = Vec2::Dot(f, f) - r * r;
    if (cc <= 0.f) return 0.f;
    const float aa = Vec2::Dot(d, d);
    if (aa <= 1e-12f) return std::nullopt;
    const float bb = 2.f * Vec2::Dot(f, d);
    const float disc = bb * bb - 4.f * aa * cc;
    if (disc < 0.f) return std::nullopt;
    const float t = (-bb - std::sqrt(disc)) / (2.f * aa);
    if (t < 0.f || t > 1.f) return std::nullopt;
    return t;
}

bool Usable(BallBaseController* ball) {
    if (!ball || !ball->gameObject() || ball->gameObject()->IsDestroyed()) return false;
    if (!ball->gameObject()->activeInHierarchy() || ball->IsInmune()) return false;
    if (auto* colored = dynamic_cast<ColoredBallController*>(ball)) return !colored->HasExploded();
    return true;
}

// How far along `dir` from `from` the board's edge is.
float DistanceToBoardEdge(Vec2 from, Vec2 dir) {
    float t = std::numeric_limits<float>::max();
    if (dir.x > 1e-6f) t = std::min(t, (kBoardHalfWidth - from.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, (-kBoardHalfWidth - from.x) / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (kBoardHalfHeight - from.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, (-kBoardHalfHeight - from.y) / dir.y);
    return std::max(0.f, t == std::numeric_limits<float>::max() ? 0.f : t);
}

float PathLength(const std::vector<Vec2>& points) {
    float length = 0.f;
    for (std::size_t i = 1; i < points.size(); ++i) length += Vec2::Distance(points[i - 1], points[i]);
    return length;
}

bool IsSpecialType(HornType type) {
    return type == HornType::BLACK || type == HornType::BOMB || type == HornType::MULTIPLE;
}

}  // namespace

void GreedyBot::Start() { found_ = FindParts(); }

bool GreedyBot::FindParts() {
    engine::Scene& scene = gameObject()->scene();
    if (!spawner) spawner = scene.FindObjectOfType<HornSpawnerController>();
    if (!clickDetector) clickDetector = scene.FindObjectOfType<ClickDetectorController>();
    if (!aimer) aimer = clickDetector && clickDetector->aimer ? clickDetector->aimer : scene.FindObjectOfType<DrawAimerController>();
    if (!turbo) turbo = scene.FindObjectOfType<TurboController>(true);
    if (!consumablePanel) consumablePanel = scene.FindObjectOfType<ConsumablePanelController>(true);
    return spawner && clickDetector && aimer;
}

bool GreedyBot::CanAim() const {
    if (!spawner || !clickDetector || !aimer) return false;
    GameController* game = GameController::Instance(engine());
    if (!game || game->gameState != GameState::PLAYING) return false;
    if (spawner->paused() || spawner->stalled || spawner->nextHorns.empty() || !spawner->nextHorns.front())
        return false;
    if (spawner->rechargerController && !spawner->rechargerController->CanFire()) return false;
    if (clickDetector->paused || clickDetector->isTouching) return false;
    // A flying special horn takes the next tap for itself.
    if (clickDetector->lastHorn && clickDetector->lastHorn->IsSpecial()) return false;
    return true;
}

void GreedyBot::Update() {
    if (!found_) {
        found_ = FindParts();
        if (!found_) return;
    }
    const double now = time().time();
    switch (phase_) {
        case Phase::Waiting:
            if (AnswerHelpPanel(now)) return;
            if (!CanAim()) {
                readyAt_ = -1.0;
                return;
            }
            // A moment to look at the field, as a player would.
            if (readyAt_ < 0.0) {
                if (reactionSeconds > 0.f) {
                    std::uniform_real_distribution<float> slack(0.f, 0.5f);
                    readyAt_ = now + reactionSeconds * (1.f + slack(hand_));
                } else {
                    readyAt_ = now + engine().random().Range(0.15f, 0.4f);
                }
            }
            if (now >= readyAt_ && !TryPowers()) BeginShot();
            return;
        case Phase::Dragging: StepDrag(); return;
        case Phase::ButtonHeld:
            if (auto* input = engine().GetSystem<engine::Input>()) input->InjectPointerUp(buttonScreen_);
            phase_ = pressedConsumable_ == ConsumableType::BOMB ? Phase::PlacingBomb : Phase::Waiting;
            placeFrame_ = 0;
            readyAt_ = -1.0;
            return;
        case Phase::PlacingBomb: StepPlacingBomb(); return;
        case Phase::AwaitSecondTap:
        case Phase::SecondTapHeld: StepSecondTap(); return;
    }
}

engine::Vec2 GreedyBot::ToScreen(Vec2 world) const {
    engine::Camera* camera = engine::Camera::main(engine());
    return camera ? camera->WorldToScreen(world) : world;
}

bool GreedyBot::OnPlayfield(Vec2 world) const {
    if (std::fabs(world.x) > kFieldHalfWidth || std::fabs(world.y) > kFieldHalfHeight) return false;
    // Where the HUD covers the board the finger would press a button instead.
    return !engine::UIRaycast::Raycast(engine(), ToScreen(world));
}

std::optional<engine::Vec2> GreedyBot::ReleasePoint(Vec2 launcher, Vec2 dir) const {
    for (float radius : {3.5f, 3.f, 2.5f, 2.f, 4.5f, 1.5f, 5.5f}) {
        const Vec2 point = launcher + dir * radius;
        if (OnPlayfield(point)) return point;
    }
    return std::nullopt;
}

std::vector<engine::Vec2> GreedyBot::PredictLine(Vec2 target) {
    engine::LineRenderer* line = aimer->line;
    if (!line) return {};
    // The same computation the aim line runs while the finger is down; the
    // line is put back as it was, so nothing the player sees changes.
    std::vector<Vec2> before = line->points;
    aimer->SetAim(target, spawner->CurrentIsBouncy());
    std::vector<Vec2> predicted = line->points;
    line->SetPositions(std::move(before));
    return predicted;
}

float GreedyBot::GoalWeight(BallColor color) const {
    GameController* game = GameController::Instance(engine());
    const ScoreManager* score = game ? game->scoreManager.get() : nullptr;
    if (!score || score->anyBadge) return 1.f;
    const GoalType goal = GoalProvider::GetGoalByColor(color);
    const std::int32_t target = score->GetTarget(goal);
    // Balls of colors nobody asks for still clear the field a little.
    if (target <= 0 || score->HasEnough(goal)) return 0.2f;
    const float remaining = static_cast<float>(target - score->GetScore(goal)) / static_cast<float>(target);
    return 1.f + 0.5f * std::clamp(remaining, 0.f, 1.f);
}

float GreedyBot::ScorePath(const std::vector<Vec2>& path, const HornSettings& horn) const {
    if (path.size() < 2) return 0.f;
    const float lineLength = path.size() > 2 ? PathLength(std::vector<Vec2>(path.begin(), path.end() - 1)) : 0.f;
    const std::vector<BallBaseController*> balls = BallManager::GetScenaryBalls();

    std::vector<Contact> contacts;
    for (BallBaseController* ball : balls) {
        if (!Usable(ball)) continue;
        const Vec2 center = ball->transform().position();
        const float reach = BallRadius(*ball) + kNeedleRadius;
        float covered = 0.f;
        for (std::size_t i = 1; i < path.size(); ++i) {
            const float length = Vec2::Distance(path[i - 1], path[i]);
            if (auto t = FirstEntry(path[i - 1], path[i], center, reach)) {
                contacts.push_back({ball, covered + *t * length});
                break;
            }
            covered += length;
        }
    }
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const Contact& a, const Contact& b) { return a.distance < b.distance; });

    auto weightAt = [&](const Contact& contact, BallColor color) {
        const float w = GoalWeight(color);
        return contact.distance > lineLength && lineLength > 0.f ? w * kBeyondLineWeight : w;
    };
    auto sameColorNear = [&](Vec2 center, float radius, BallColor color, const BallBaseController* skip) {
        float sum = 0.f;
        for (BallBaseController* ball : balls) {
            if (ball == skip || !Usable(ball)) continue;
            auto* colored = dynamic_cast<ColoredBallController*>(ball);
            if (!colored || colored->color != color) continue;
            if (Vec2::Distance(ball->transform().position(), center) <= radius) sum += GoalWeight(color);
        }
        return sum;
    };

    float score = 0.f;
    int broken = 0;
    for (const Contact& contact : contacts) {
        auto* colored = dynamic_cast<ColoredBallController*>(contact.ball);
        const bool multicolor = dynamic_cast<MulticolorBallController*>(contact.ball) != nullptr;
        switch (horn.type) {
            case HornType::BLACK:
                if (colored) score += weightAt(contact, colored->color);
                continue;
            case HornType::PHANTOM:
                if (colored && colored->CanBeKilled(horn.color)) score += weightAt(contact, colored->color);
                continue;
            case HornType::LASER:
                if (colored) score += weightAt(contact, colored->color);
                continue;
            case HornType::RAINBOW:
                if (colored) {
                    // The whole touching group of that color goes.
                    score += weightAt(contact, colored->color) +
                             sameColorNear(contact.ball->transform().position(), 0.9f, colored->color, contact.ball);
                } else if (multicolor) {
                    score += 0.8f;
                }
                return score;
            case HornType::LIGHTNING:
                if (colored) {
                    int others = 0;
                    for (ColoredBallController* other : BallManager::GetCachedColoredBalls())
                        if (other != colored && other->color == colored->color && Usable(other)) ++others;
                    score += GoalWeight(colored->color) * static_cast<float>(1 + std::min(others, kLightningStrikes));
                    return score;
                }
                if (multicolor) return score + 0.8f;
                continue;
            case HornType::DEBACLE:
                if (colored)
                    return score + weightAt(contact, colored->color) +
                           0.5f * sameColorNear(contact.ball->transform().position(), 1.5f, colored->color,
                                                contact.ball);
                return score + 0.5f;
            case HornType::NORMAL:
            case HornType::MULTIPLE:
            case HornType::BOMB:
                break;
        }
        if (colored && colored->CanBeKilled(horn.color)) {
            score += weightAt(contact, colored->color);
            ++broken;
            continue;
        }
        if (multicolor) return score + 0.8f;
        if (broken == 0 && colored) score -= kSplitPenalty;
        if (horn.type == HornType::BOMB) {
            score += sameColorNear(contact.ball->transform().position(), kBombRadius, horn.color, contact.ball);
        }
        return score;
    }
    return score;
}

std::vector<GreedyBot::Candidate> GreedyBot::EvaluateCandidates() {
    std::vector<Candidate> candidates;
    if (!spawner || !aimer || spawner->nextHorns.empty() || !spawner->nextHorns.front()) return candidates;
    const HornSettings& horn = *spawner->nextHorns.front();
    const Vec2 launcher = aimer->transform().position();
    const float maxLength = aimer->extraLength + HabilityStatsProvider::GetAimLength();

    for (int i = 0; i < kCandidateAngles; ++i) {
        const float angle = (static_cast<float>(i) + 0.5f) * 180.f / static_cast<float>(kCandidateAngles);
        const float radians = angle * engine::kDegToRad;
        const Vec2 dir{std::cos(radians), std::sin(radians)};
        const std::optional<Vec2> target = ReleasePoint(launcher, dir);
        if (!target) continue;

        Candidate candidate;
        candidate.angleDeg = angle;
        candidate.target = *target;
        std::vector<Vec2> line = PredictLine(*target);
        // The extra-aim consumable draws reflections past the horn's own
        // bounces; the horn stops where the plain line would end.
        const std::size_t plainPoints = static_cast<std::size_t>(HabilityStatsProvider::GetAimLines()) + 1;
        if (aimer->extraLines > 0 && line.size() > plainPoints) line.resize(plainPoints);
        // The horn leaves from the launcher itself; the drawn line starts a
        // little ahead of it.
        candidate.path.push_back(launcher);
        Vec2 lastDir = dir;
        if (line.size() >= 2) {
            candidate.path.insert(candidate.path.end(), line.begin(), line.end());
            const Vec2 tail = line.back() - line[line.size() - 2];
            if (tail.Length() > 1e-5f) lastDir = tail * (1.f / tail.Length());
        }
        // A line cut short by its length goes on straight; one that ends
        // earlier ended on something (a wall the horn may not survive).
        const bool cutByLength = line.size() < 2 || PathLength(line) + DrawAimerController::kStartOffset >= maxLength - 1e-3f;
        if (cutByLength) {
            const Vec2 from = candidate.path.back();
            const float reach = DistanceToBoardEdge(from, lastDir);
            if (reach > 1e-3f) candidate.path.push_back(from + lastDir * reach);
        }
        candidate.score = ScorePath(candidate.path, horn);
        // No wall ahead within the sweep's reach: the horn would leave the
        // field and be lost for nothing.
        if (line.empty()) candidate.score -= kLeavesFieldPenalty;
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

// ---- turbo and consumables ----------------------------------------------------

bool GreedyBot::PressButton(engine::GameObject* button) {
    auto* input = engine().GetSystem<engine::Input>();
    auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (!input || !rect || !button->activeInHierarchy()) return false;
    const engine::Rect area = rect->screenRect();
    buttonScreen_ = {area.x + area.w * 0.5f, area.y + area.h * 0.5f};
    input->InjectPointerDown(buttonScreen_);
    phase_ = Phase::ButtonHeld;
    return true;
}

std::optional<int> GreedyBot::TurboToUse() const {
    if (!turbo || !turbo->isActive || !turbo->gameObject()->activeInHierarchy()) return std::nullopt;
    // The current horn is a turbo already: fire it first.
    const HornType current = spawner->nextHorns.front()->type;
    if (current == HornType::LASER || current == HornType::LIGHTNING || current == HornType::DEBACLE) return std::nullopt;
    for (int i = turbo->availableTurboCount - 1; i >= 0; --i) {
        engine::UIButton* button = turbo->turboButtons[static_cast<std::size_t>(i)];
        if (button && button->interactable && button->gameObject()->activeInHierarchy() && turbo->IsFull(i)) return i;
    }
    return std::nullopt;
}

std::optional<GreedyBot::BombSpot> GreedyBot::BestBombSpot() const {
    const float radius = HabilityStatsProvider::GetBombRadius();
    std::vector<std::pair<Vec2, float>> balls;
    for (BallBaseController* ball : BallManager::GetScenaryBalls()) {
        if (!Usable(ball)) continue;
        auto* colored = dynamic_cast<ColoredBallController*>(ball);
        balls.emplace_back(ball->transform().position(), colored ? GoalWeight(colored->color) : 0.5f);
    }
    std::optional<BombSpot> best;
    for (const auto& [centre, weight] : balls) {
        if (!OnPlayfield(centre)) continue;
        float value = 0.f;
        for (const auto& [other, w] : balls)
            if (Vec2::Distance(centre, other) <= radius) value += w;
        if (!best || value > best->value + kTieScore) best = BombSpot{centre, value};
    }
    return best;
}

std::optional<ConsumableType> GreedyBot::ConsumableToUse() const {
    if (!consumablePanel || consumablePanel->selectedConsumable) return std::nullopt;
    if (consumableShot_ == shotsReleased) return std::nullopt;
    auto ready = [this](ConsumableType type) {
        ConsumableButtonController* button = consumablePanel->GetButton(type);
        if (!button || !button->gameObject()->activeInHierarchy()) return false;
        if (consumablePanel->IsInfinite(type))
            return std::find(triedInfinite_.begin(), triedInfinite_.end(), type) == triedInfinite_.end();
        return consumablePanel->CountOf(type) > 0;
    };
    const std::int32_t hornsLeft = spawner->availableHorns();
    if (ready(ConsumableType::AIM) && aimer && aimer->extraLines == 0) return ConsumableType::AIM;
    TimerController* timer = TimerController::Instance(engine());
    if (ready(ConsumableType::STOP_TIME) && timer && timer->active && !timer->countUp && !timer->stoped &&
        timer->secondsLeft < 20.f)
        return ConsumableType::STOP_TIME;
    if (ready(ConsumableType::BOMB)) {
        // Worth a horn or more: at least four wanted balls in one blast.
        const std::optional<BombSpot> spot = BestBombSpot();
        if (spot && spot->value >= 4.f) return ConsumableType::BOMB;
    }
    if (ready(ConsumableType::RAINBOW) && hornsLeft <= 2) return ConsumableType::RAINBOW;
    return std::nullopt;
}

bool GreedyBot::TryPowers() {
    if (const std::optional<int> lit = TurboToUse()) {
        if (PressButton(turbo->turboButtons[static_cast<std::size_t>(*lit)]->gameObject())) {
            pressedConsumable_.reset();
            ++turboPresses;
            return true;
        }
    }
    if (const std::optional<ConsumableType> use = ConsumableToUse()) {
        ConsumableButtonController* button = consumablePanel->GetButton(*use);
        if (PressButton(button->gameObject())) {
            pressedConsumable_ = *use;
            if (consumablePanel->IsInfinite(*use)) triedInfinite_.push_back(*use);
            consumableShot_ = shotsReleased;
            ++consumablePresses;
            return true;
        }
    }
    return false;
}

void GreedyBot::StepPlacingBomb() {
    auto* input = engine().GetSystem<engine::Input>();
    if (!input || !consumablePanel || consumablePanel->selectedConsumable != ConsumableType::BOMB) {
        phase_ = Phase::Waiting;
        return;
    }
    if (placeFrame_ == 0) {
        const std::optional<BombSpot> spot = BestBombSpot();
        if (!spot) {
            // Nothing left worth it: let the bomb go back (press its button again).
            PressButton(consumablePanel->GetButton(ConsumableType::BOMB)->gameObject());
            pressedConsumable_.reset();
            return;
        }
        targetWorld_ = spot->position;
        input->InjectPointerDown(ToScreen(targetWorld_));
    } else if (placeFrame_ < kDragFrames) {
        input->InjectPointerMove(ToScreen(targetWorld_));
    } else {
        input->InjectPointerUp(ToScreen(targetWorld_));
        phase_ = Phase::Waiting;
        readyAt_ = -1.0;
    }
    ++placeFrame_;
}

HelpPanel* GreedyBot::FindHelpPanel() {
    // The search looks at every component of the scenes, each frame the bot
    // waits: its answer is kept while no component has come or gone.
    const std::uint64_t attached = engine().componentsAttached(), freed = engine().objectsFreed();
    if (attached != helpPanelAttached_ || freed != helpPanelFreed_) {
        helpPanel_ = HelpPanel::SearchMe(engine());
        helpPanelAttached_ = attached;
        helpPanelFreed_ = freed;
    }
    return helpPanel_;
}

bool GreedyBot::AnswerHelpPanel(double now) {
    HelpPanel* panel = FindHelpPanel();
    if (!panel || !panel->isOpen() || !panel->positiveButton) return false;
    engine::UIButton* ok = panel->positiveButton;
    if (!ok->interactable || !ok->gameObject()->activeInHierarchy()) return false;
    // Read it first, as a player would; the panel may hold the game still,
    // so the wait is on the real clock.
    const double real = time().unscaledTime();
    if (readingUntil_ < 0.0) readingUntil_ = real + kReadingSeconds;
    if (real < readingUntil_) return true;
    readingUntil_ = -1.0;
    (void)now;
    pressedConsumable_.reset();
    // A panel opened this frame has not been laid out yet.
    if (auto* canvas = ok->gameObject()->GetComponentInParent<engine::Canvas>()) canvas->UpdateLayout();
    return PressButton(ok->gameObject());
}

bool GreedyBot::TutorialSpot(engine::Vec2& spot) const {
    if (!clickDetector || !clickDetector->clickBoundActive) return false;
    const engine::Rect& bound = clickDetector->clickBound;
    if (bound.w <= 0.f || bound.h <= 0.f) return false;
    spot = {bound.x + bound.w * 0.5f, bound.y + bound.h * 0.5f};
    return true;
}

void GreedyBot::BeginShot() {
    // A tutorial keeps the shot to one spot: press there, drag a little,
    // release on it, as its hand shows.
    if (Vec2 spot; TutorialSpot(spot)) {
        // A spot on a button (a turbo, a consumable, the horn switch) asks
        // for a tap on it, not a shot.
        if (engine::GameObject* button = engine::UIRaycast::Raycast(engine(), ToScreen(spot)).targetObject) {
            pressedConsumable_.reset();
            if (PressButton(button)) return;
        }
        targetWorld_ = spot;
        pressWorld_ = spot + Vec2{0.15f, 0.15f};
        if (auto* input = engine().GetSystem<engine::Input>()) input->InjectPointerDown(ToScreen(pressWorld_));
        dragFrame_ = 0;
        phase_ = Phase::Dragging;
        return;
    }
    std::vector<Candidate> candidates = EvaluateCandidates();
    if (candidates.empty()) {
        readyAt_ = -1.0;
        return;
    }
    float best = -std::numeric_limits<float>::max();
    for (const Candidate& c : candidates) best = std::max(best, c.score);
    std::vector<const Candidate*> top;
    for (const Candidate& c : candidates)
        if (c.score >= best - kTieScore) top.push_back(&c);
    const Candidate& chosen = *top[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(top.size())))];

    const Vec2 launcher = aimer->transform().position();
    targetWorld_ = chosen.target;
    if (aimErrorDeg > 0.f) {
        // The hand misses the chosen line by a little; a miss that would leave
        // the playfield is drawn again, as a player would not release there.
        std::normal_distribution<float> miss(0.f, aimErrorDeg);
        for (int attempt = 0; attempt < 8; ++attempt) {
            const float angle = (chosen.angleDeg + miss(hand_)) * engine::kDegToRad;
            if (auto release = ReleasePoint(launcher, Vec2{std::cos(angle), std::sin(angle)})) {
                targetWorld_ = *release;
                break;
            }
        }
    }
    // The finger goes down part of the way out and drags to the release point.
    pressWorld_ = launcher + (targetWorld_ - launcher) * 0.6f;
    if (!OnPlayfield(pressWorld_)) pressWorld_ = targetWorld_;
    if (auto* input = engine().GetSystem<engine::Input>()) input->InjectPointerDown(ToScreen(pressWorld_));
    dragFrame_ = 0;
    phase_ = Phase::Dragging;
}

void GreedyBot::StepDrag() {
    auto* input = engine().GetSystem<engine::Input>();
    if (!input) {
        phase_ = Phase::Waiting;
        return;
    }
    ++dragFrame_;
    const float t = std::min(1.f, static_cast<float>(dragFrame_) / static_cast<float>(kDragFrames));
    const Vec2 at = pressWorld_ + (targetWorld_ - pressWorld_) * t;
    input->InjectPointerMove(ToScreen(at));
    if (dragFrame_ < kDragFrames) return;

    const HornType type =
        spawner->nextHorns.empty() || !spawner->nextHorns.front() ? HornType::NORMAL : spawner->nextHorns.front()->type;
    input->InjectPointerUp(ToScreen(targetWorld_));
    ++shotsReleased;
    readyAt_ = -1.0;
    if (IsSpecialType(type)) {
        secondTapAt_ = time().time() + kSecondTapDelay;
        phase_ = Phase::AwaitSecondTap;
    } else {
        phase_ = Phase::Waiting;
    }
}

void GreedyBot::StepSecondTap() {
    auto* input = engine().GetSystem<engine::Input>();
    GenericHornController* horn = clickDetector->lastHorn;
    const bool waiting = horn && horn->IsSpecial();
    if (phase_ == Phase::SecondTapHeld) {
        input->InjectPointerUp(ToScreen(targetWorld_));
        ++secondTaps;
        phase_ = Phase::Waiting;
        return;
    }
    // The shot may not have left yet (the release is handled next frame);
    // once it has and is gone, there is nothing to tap.
    if (time().time() < secondTapAt_) return;
    if (!waiting) {
        phase_ = Phase::Waiting;
        return;
    }
    // Tap where the horn is (a bomb goes off, a multiple horn splits, a black
    // horn turns toward the finger: there, the first target stays good).
    const Vec2 hornAt = horn->transform().position();
    if (dynamic_cast<BlackHornController*>(horn) == nullptr && OnPlayfield(hornAt)) targetWorld_ = hornAt;
    if (!OnPlayfield(targetWorld_)) {
        phase_ = Phase::Waiting;
        return;
    }
    input->InjectPointerDown(ToScreen(targetWorld_));
    phase_ = Phase::SecondTapHeld;
}

}  // namespace morvessa
