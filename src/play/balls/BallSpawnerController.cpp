#include "play/balls/BallSpawnerController.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "play/balls/BallBaseController.h"
#include "play/balls/BallManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/data/Templates.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "play/balls/GameLayers.h"
#include "core/EventManager.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

namespace {
// The first batch never catches up more than this many balls in one step.
constexpr int kMaxCatchUp = 10;
constexpr float kBurstSpacing = 0.1f;
constexpr float kMinBurstDelay = 0.2f;
constexpr float kHideTime = 0.3f;
}  // namespace

void BallSpawnerController::Start() {
    auto* templates = engine().GetSystem<engine::Templates>();
    if (!templates) {
        spdlog::error("emitter \"{}\": no template system, it will release nothing", gameObject()->name);
        return;
    }
    for (const std::string* path : {&ballTemplate, &clockBallTemplate, &explosiveBallTemplate, &multicolorBallTemplate}) {
        auto loaded = templates->Load(*path);
        if (!loaded) spdlog::error("emitter \"{}\": {}", gameObject()->name, loaded.ErrorText());
    }
}

void BallSpawnerController::OnEnable() {
    if (listening_) return;
    listening_ = true;
    EventManager::StartListening(engine(), EventManager::STOP_TIME, this, [this] { Pause(); });
    EventManager::StartListening(engine(), EventManager::RESUME_TIME, this, [this] { Resume(); });
}

void BallSpawnerController::OnDisable() {
    if (!listening_) return;
    listening_ = false;
    // When the scene goes down the bus may already be on its way out; asking
    // the bus to forget us then would make it look itself up again and keep a
    // pointer to the dying object. Its listeners go with it anyway.
    auto* bus = gameObject()->scene().FindObjectOfType<EventManager>();
    if (!bus || bus->gameObject()->IsDestroyed()) return;
    EventManager::StopListening(engine(), EventManager::STOP_TIME, this);
    EventManager::StopListening(engine(), EventManager::RESUME_TIME, this);
}

void BallSpawnerController::Init() {
    OnChangeColors.Raise();
    initialTotal = deposit.initialHowMany;
    playtimeTotal = deposit.HowMany();
    StartFirstBatch();
}

void BallSpawnerController::StartFirstBatch() {
    StopRoutine(firstBatch_);
    firstBatchRunning_ = true;
    // Game time first, so the batch waits while the goal panel holds the time
    // scale at 0; then it paces itself by the wall clock at physics steps.
    firstBatch_ = Delay(0.1f, [this] {
        lastEmission = time().WallUtcMicros();
        firstBatch_ = StartRoutine([this](float) { return FirstBatchStep(); }, engine::TimeDomain::Physics);
    });
}

bool BallSpawnerController::FirstBatchStep() {
    if (initialCount < initialTotal) {
        const double intervalMs = static_cast<double>(startFrecuency * 1000.f);
        const double elapsedMs = static_cast<double>(time().WallUtcMicros() - lastEmission) / 1000.0;
        int n = intervalMs > 0.0 ? static_cast<int>(std::min(std::floor(elapsedMs / intervalMs), double(kMaxCatchUp)))
                                 : kMaxCatchUp;
        if (n >= 1) {
            for (int released = 0; released < n && initialCount < initialTotal; ++released) {
                ++initialCount;
                EmitBall();
            }
            lastEmission += static_cast<std::int64_t>(std::trunc(n * intervalMs)) * 1000;
        }
    }
    if (initialCount < initialTotal) return false;
    firstBatchRunning_ = false;
    ScheduleNextBurst();
    return true;
}

float BallSpawnerController::NextBurstDelay() const {
    float d = scheduleFrecuency / (static_cast<float>(playtimeCount / 10) * spawnFrecuencyIncrement + 1.f);
    return std::max(d, kMinBurstDelay);
}

void BallSpawnerController::ScheduleNextBurst() {
    // One schedule per emitter: a burst forced while the first batch still
    // runs (a recovering core) must not leave a second schedule behind when
    // the batch ends and starts its own. Stopping the running one from its
    // own action is harmless.
    StopRoutine(futureEmission);
    if (playtimeCount >= playtimeTotal && !deposit.repeat) {
        futureEmission = {};
        return;
    }
    futureEmission = Delay(NextBurstDelay(), [this] {
        Emit();
        ScheduleNextBurst();
    });
}

void BallSpawnerController::Emit() {
    if (finished || paused || scheduleFrecuency == 0.f) return;
    const int amount = scheduleAmount;
    for (int i = 0; i < amount; ++i) {
        auto release = [this, i, amount] {
            EmitBall();
            ++playtimeCount;
            if (i == amount - 1) OnChangeColors.Raise();
        };
        if (i == 0) release();
        else Delay(static_cast<float>(i) * kBurstSpacing, release);
    }
}

void BallSpawnerController::EmitNow() {
    StopRoutine(futureEmission);
    Emit();
    ScheduleNextBurst();
}

const std::string& BallSpawnerController::TemplateFor(BallType type) const {
    switch (type) {
        case BallType::TIME: return clockBallTemplate;
        case BallType::MULTICOLOR: return multicolorBallTemplate;
        case BallType::EXPLOSIVE: return explosiveBallTemplate;
        default: return ballTemplate;
    }
}

BallBaseController* BallSpawnerController::EmitBall() {
    if (!deposit.HasBalls()) return nullptr;
    if (emittedBalls >= maxBalls) {
        const bool wasFinished = finished;
        finished = true;
        // Later attempts of a finished emitter must not restart the shrink.
        if (hideOnEnd && !wasFinished) Hide();
        return nullptr;
    }
    if (MouthBuried()) return nullptr;
    ++emittedBalls;
    std::optional<BallSettings> settings = deposit.GetBall(engine().random());
    if (!settings) return nullptr;

    auto* templates = engine().GetSystem<engine::Templates>();
    if (!templates) return nullptr;
    auto made = templates->Instantiate(TemplateFor(settings->type), transform().position(), nullptr, gameObject()->scene());
    if (!made) {
        spdlog::error("emitter \"{}\": {}", gameObject()->name, made.ErrorText());
        return nullptr;
    }
    engine::GameObject* object = made.value();
    object->transform().SetRotation(0.f);
    auto* ball = object->GetComponent<BallBaseController>();
    if (!ball) {
        spdlog::error("emitter \"{}\": template \"{}\" holds no ball", gameObject()->name, TemplateFor(settings->type));
        object->Destroy();
        return nullptr;
    }
    ball->SetUp(*settings, ballScale);
    // x first, then y: the order of the draws is part of a seeded replay.
    engine::Random& random = engine().random();
    const int x = random.Range(-emissionForceLeft, emissionForceRight);
    const int y = random.Range(-emissionForceBottom, emissionForceTop);
    if (auto* body = object->GetComponent<engine::Rigidbody2D>())
        body->AddForce({static_cast<float>(x), static_cast<float>(y)}, engine::ForceMode::Force);
    OnChangeColors.Raise();
    return ball;
}

bool BallSpawnerController::MouthBuried() const {
    if (BallManager::scenaryBalls.size() < kCrowdedField) return false;
    const std::uint32_t balls = 1u << GameLayers::kBall;
    return engine::Physics2D::OverlapCircleAll(engine(), transform().position(), kMouthRadius, balls).size() >= kBuriedBy;
}

void BallSpawnerController::UndoFinish() {
    if (finished && hideOnEnd) Show();
    finished = false;
    if (extraBallsContinue > 0) {
        maxBalls += extraBallsContinue;
        EmitNow();
    }
}

BallColorSet BallSpawnerController::GetAvailableColors() const {
    if (emittedBalls < maxBalls) return deposit.ColorsLeft();
    return {};
}

void BallSpawnerController::Hide() {
    StopRoutine(scaleAnimation_);
    scaleAnimation_ = BehaviourExtensions::AnimateValue(
        *this, 1.f, 0.f, kHideTime, EaseMode::IN_OUT, [this](float v) { transform().localScale = {v, v}; },
        [this](float) { gameObject()->SetActive(false); });
}

void BallSpawnerController::Show() {
    gameObject()->SetActive(true);
    StopRoutine(scaleAnimation_);
    scaleAnimation_ = BehaviourExtensions::AnimateValue(
        *this, 0.f, 1.f, kHideTime, EaseMode::IN_OUT, [this](float v) { transform().localScale = {v, v}; },
        [this](float) { transform().localScale = {1.f, 1.f}; });
}

}  // namespace morvessa
