/*
 * Gives four special balls their reactions to horns, blasts and vanishing. The explosive and clock
 * balls build on the colored ball: they call its version of a step first and then add their own
 * sprite, blast or flying time label. The multicolor and black balls answer horns themselves in
 * OnInteract, which leads through Die to a reward or a penalty chosen by positiveAction. Results
 * leave through static events such as OnExploded and OnAddTime, so listeners need no pointer to
 * the ball. A ball that shrinks is destroyed only after the animation time, while an explosive
 * blast removes its ball at once.
 */
#include "play/balls/SpecialBalls.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <spdlog/spdlog.h>

#include "content/SpriteProvider.h"
#include "core/GlobalState.h"
#include "core/MyTags.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/data/Templates.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "play/balls/BallController.h"
#include "play/balls/BallEffects.h"
#include "play/balls/BlastReach.h"
#include "play/balls/ColorProvider.h"
#include "play/balls/DarkHoleController.h"
#include "util/BehaviourExtensions.h"
#include "util/Vector2Utils.h"

namespace morvessa {

namespace {

// The explosive and clock balls show their kind in their color.
engine::SpriteRef SpecialSprite(const char* kind, BallColor color, bool vulnerable) {
    // A vulnerable ball shows neither kind nor color, as one shared sprite replaces both.
    if (vulnerable) return SpriteProvider::GetBallVulnerableSprite();
    return engine::SpriteSheets::Get("player_sprites", std::string(kind) + SpriteProvider::ColorName(color));
}

// Carries a detached label: it flies and grows, fades, and goes.
class FlyingLabel : public engine::Component {
public:
    // Start position and scale are read once and each step is computed from them, so rounding does
    // not build up. With growTo 2 the scale factor is 1.5 halfway through. The lifeTime has to
    // cover both flight and fade, since the destroy ends whatever is still running.
    void Fly(engine::Vec2 to, float time, float growTo, float fadeTime, float lifeTime) {
        const engine::Vec2 from = transform().position();
        const engine::Vec2 startScale = transform().localScale;
        BehaviourExtensions::AnimateValue(*this, 0.f, 1.f, time, EaseMode::IN_OUT, [this, from, to, startScale, growTo](float t) {
            transform().SetPosition(from + (to - from) * t);
            transform().localScale = startScale * (1.f + (growTo - 1.f) * t);
        });
        std::vector<engine::SpriteRenderer*> sprites = gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
        BehaviourExtensions::AnimateValue(*this, 1.f, 0.f, fadeTime, EaseMode::LINEAR, [sprites](float alpha) {
            for (engine::SpriteRenderer* sprite : sprites) sprite->color = sprite->color.WithAlpha(alpha);
        });
        BehaviourExtensions::Delay(*this, lifeTime, [this] { gameObject()->Destroy(); });
    }
};

}  // namespace

// --- explosive ---------------------------------------------------------------

void ExplosiveBallController::Start() {
    // The type is set after the base Start, so nothing assigned there can replace it.
    ColoredBallController::Start();
    type = BallType::EXPLOSIVE;
}

void ExplosiveBallController::Refresh() {
    // The base refresh comes first, so the special sprite is the one that stays.
    ColoredBallController::Refresh();
    if (image) image->sprite = SpecialSprite("explosive_ball_", color, vulnerable);
}

void ExplosiveBallController::Explode(bool positiveAction) {
    // Only a positive action sets off the blast; otherwise the ball just shrinks away and its
    // neighbours are left alone.
    ColoredBallController::Explode(positiveAction);
    if (!positiveAction) {
        // The broken event comes once, when the shrink ends.
        StartDestroyAnimation();
        return;
    }
    Blast();
}

// Kills the colored balls in reach that this ball's color may kill, strikes the bars, then reports
// and removes the ball. With the default settings and a scale of 2 the radius is 0.1 x 2 x 4 =
// 0.8.
void ExplosiveBallController::Blast() {
    const float r = BlastRadius();
    const engine::Vec2 at = transform().position();
    BallEffects::Spawn(*this, explosionEffect, at, {r, r}, ColorProvider::GetRGBColor(color));

    // The reach is gathered once, before any ball dies, so the deaths below do not change who is
    // hit.
    const BlastReach reach = BlastReach::Find(engine(), at, r, gameObject());
    std::int32_t count = 0;
    for (BallBaseController* ball : reach.balls) {
        auto* colored = dynamic_cast<ColoredBallController*>(ball);
        // Three filters: the ball must be a colored controller, carry a colored ball's tag and
        // accept a kill by this color.
        if (!colored || !MyTags::IsColoredBall(ball->gameObject()->tag) || !colored->CanBeKilled(color)) continue;
        ++count;
        // Another explosive ball dies kChainDelay later but is counted now; its own blast then
        // reports a separate count.
        colored->Die(true, dynamic_cast<ExplosiveBallController*>(colored) ? kChainDelay : 0.f);
    }
    reach.ExplodeBars();
    // The combo is capped and the score count is not: with a cap of 5, seven broken balls raise 5
    // here and 7 below. Both events are raised even for a count of 0.
    OnDidCombo.Raise(std::min(count, GlobalState::maxBallExplodedCombo));
    OnExploded.Raise(count);
    // This path has no shrink animation to send the broken event, so it is raised here, before the
    // ball is removed.
    FireOnBallBroken();
    DestroyMe();
}

void ExplosiveBallController::CreateDestroyExplosion() {
    ColoredBallController::CreateDestroyExplosion();
    // The burst is sized at half the ball's scale, so a scale of 1.2 gives 0.6 on both axes.
    const float s = scale * 0.5f;
    BallEffects::Spawn(*this, destroyEffect, transform().position(), {s, s}, ColorProvider::GetRGBColor(color));
}

void ExplosiveBallController::InvalidHit() { OnDie(false); }

// --- clock -------------------------------------------------------------------

void ClockBallController::Awake() {
    // A label set beforehand is kept; the child is searched for only when there is none. Without
    // either the ball still works and simply sends no label.
    if (!gift)
        if (engine::Transform* label = transform().Find("TimeLabel")) gift = &label->gameObject();
    ColoredBallController::Awake();
}

void ClockBallController::Start() {
    ColoredBallController::Start();
    type = BallType::TIME;
}

void ClockBallController::Refresh() {
    ColoredBallController::Refresh();
    if (image) image->sprite = SpecialSprite("clock_ball_", color, vulnerable);
}

void ClockBallController::Explode(bool positiveAction) {
    // Both outcomes shrink the ball, but only a positive one adds time. The label leaves before
    // the shrink starts, so it neither shrinks nor disappears with the ball.
    ColoredBallController::Explode(positiveAction);
    if (positiveAction) {
        SendLabel();
        OnAddTime.Raise(seconds);
    }
    StartDestroyAnimation();
}

void ClockBallController::SendLabel() {
    if (!gift) return;
    engine::GameObject* label = gift;
    // Cleared first, so the ball gives its label away once and a second call does nothing.
    gift = nullptr;
    // Without a parent the label outlives the ball and from here on is owned by its FlyingLabel,
    // which destroys it after 1.5 seconds.
    label->transform().SetParent(nullptr, true);
    label->SetActive(true);
    // It doubles in size on its way and fades over half a second.
    label->AddComponent<FlyingLabel>()->Fly(kTimerPoint, kLabelFlightTime, 2.f, 0.5f, 1.5f);
}

void ClockBallController::CreateDestroyExplosion() {
    ColoredBallController::CreateDestroyExplosion();
    const float s = scale * 0.5f;
    BallEffects::Spawn(*this, destroyEffect, transform().position(), {s, s}, ColorProvider::GetRGBColor(color));
}

void ClockBallController::InvalidHit() { OnDie(false); }

// --- multicolor ----------------------------------------------------------------

void MulticolorBallController::Start() {
    // The type is set before Refresh, so the refresh already sees it.
    type = BallType::MULTICOLOR;
    Refresh();
}

HitResult MulticolorBallController::OnInteract(const HornHit& horn) {
    HitResult result;
    result.wasValid = true;
    // A phantom horn gets a valid result without a collision, and the ball stays alive.
    if (horn.type != HornType::PHANTOM) {
        Die(true);
        result.hasCollided = true;
    }
    return result;
}

void MulticolorBallController::OnDie(bool positiveAction) {
    BallBaseController::OnDie(positiveAction);
    // The burst runs before the shrink, while the ball still has its full scale to hand to the new
    // balls.
    if (positiveAction) Burst();
    ShrinkAndDestroy();
}

// Vanishing gives no burst; the ball only shrinks away.
void MulticolorBallController::OnVanish() {
    BallBaseController::OnVanish();
    ShrinkAndDestroy();
}

// Builds the whole list of new balls first, because the angle between them depends on how many
// there are. They all start at this ball's position and are pushed outwards in a ring.
void MulticolorBallController::Burst() {
    std::vector<BallSettings> list;
    auto add = [&list](std::int32_t count, BallColor color, bool prize) {
        std::optional<GiftData> gift;
        // A prize gives each ball of that color its own score gift; without one the gift stays
        // empty.
        if (prize) {
            GiftData score;
            score.type = GiftType::SCORE;
            score.color = color;
            gift = score;
        }
        // A count of zero or less adds no balls of that color.
        for (std::int32_t i = 0; i < count; ++i) list.emplace_back(BallType::NORMAL, color, gift);
    };
    add(blueNum, BallColor::BLUE, bluePrize);
    add(redNum, BallColor::RED, redPrize);
    add(pinkNum, BallColor::PINK, pinkPrize);
    add(yellowNum, BallColor::YELLOW, yellowPrize);
    add(greenNum, BallColor::GREEN, greenPrize);
    // Also keeps the division by the list size below from dividing by zero.
    if (list.empty()) return;

    auto* templates = engine().GetSystem<engine::Templates>();
    if (!templates) return;
    const engine::Vec2 at = transform().position();
    // Whole degrees: the default five balls get a step of 72 and fly at 0, 72, 144, 216 and 288.
    const int step = 360 / static_cast<int>(list.size());
    std::vector<BallBaseController*> made;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto object = templates->Instantiate(ballTemplate, at, nullptr, gameObject()->scene());
        if (!object) {
            spdlog::error("multicolor burst: {}", object.ErrorText());
            return;
        }
        auto* ball = object.value()->GetComponent<BallBaseController>();
        if (!ball) {
            spdlog::error("multicolor burst: template \"{}\" holds no ball", ballTemplate);
            object.value()->Destroy();
            return;
        }
        // The settings and this ball's scale are applied before the push.
        ball->SetUp(list[i], scale);
        const engine::Vec2 direction = Vector2Utils::AngleToVector(static_cast<float>(step * static_cast<int>(i)));
        // A ball without a rigidbody is still kept; it just gets no push.
        if (auto* body = object.value()->GetComponent<engine::Rigidbody2D>())
            body->AddForce(direction * explosionForce, engine::ForceMode::Force);
        made.push_back(ball);
    }
    // Announced once with the full set, after each ball has been set up.
    FireOnGenerate(this, std::move(made));
}

// Shrinks to a fifth of the scale, then spawns the effect and destroys the ball when the same
// animation time has passed.
void MulticolorBallController::ShrinkAndDestroy() {
    TweenScale(scale, scale * 0.2f, animationTime, BallEase::InOutSine);
    Delay(animationTime, [this] {
        BallEffects::Spawn(*this, explosionEffect, transform().position(), {scale * 0.5f, scale * 0.5f}, std::nullopt);
        DestroyMe();
    });
}

// --- black -------------------------------------------------------------------

void BallBlackController::Start() {
    type = BallType::BLACK;
    Refresh();
}

HitResult BallBlackController::OnInteract(const HornHit& horn) {
    // The kill is without reward, while the result below reports a collision for a phantom horn
    // too.
    if (horn.type != HornType::PHANTOM) Die(false);
    HitResult result;
    result.wasValid = true;
    result.hasCollided = true;
    return result;
}

void BallBlackController::OnDie(bool positiveAction) {
    BallBaseController::OnDie(positiveAction);
    // A rewarded kill shows particles and leaves no hole. The hole otherwise appears at once,
    // under the ball while it shrinks.
    if (positiveAction)
        BallEffects::Spawn(*this, darkParticlesEffect, transform().position(), {scale * 0.5f, scale * 0.5f},
                           engine::Color{0.25f, 0.12f, 0.35f, 1.f});
    else
        LeaveDarkHole();
    TweenScale(scale, scale * 0.2f, animationTime, BallEase::InOutSine);
    Delay(animationTime, [this] { DestroyMe(); });
}

void BallBlackController::OnVanish() {
    // Goes straight to OnDie instead of through Die, so vanishing ends like a kill without reward,
    // dark hole included.
    inmune = true;
    OnDie(false);
}

// The hole gets no parent and lives in the ball's scene, so it stays when the ball is destroyed.
void BallBlackController::LeaveDarkHole() {
    auto* templates = engine().GetSystem<engine::Templates>();
    engine::GameObject* hole = nullptr;
    if (templates && !darkHoleTemplate.empty()) {
        auto made = templates->Instantiate(darkHoleTemplate, transform().position(), nullptr, gameObject()->scene());
        if (made) hole = made.value();
        else spdlog::warn("black ball: {}", made.ErrorText());
    }
    // Covers a missing template system, an empty template name and a failed instantiation, so the
    // penalty does not depend on the prefab.
    if (!hole) hole = DarkHoleController::CreatePlain(gameObject()->scene(), transform().position());
    // The scale is set for both kinds of hole.
    if (auto* controller = hole->GetComponent<DarkHoleController>()) controller->scale = darkHoleScale;
}

}  // namespace morvessa
