/*
 * Plays lists of attribute animations on a UI element, each one between a configured value and the
 * element's resting state. The resting state is a snapshot taken before the first list runs, so
 * entering ends on it and leaving starts from it. Handles of the running animations and their end
 * timer are kept together, so a new list replaces the old one as a whole. A parent adds the timing
 * of its children: they enter with it, and leave before it does. Leaving reports its end through a
 * promise. The looping animator at the end is separate and recomputes position, rotation and scale
 * every frame.
 */
#include "ui/anim/AnimateActionUI.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "util/BehaviourExtensions.h"

namespace morvessa {

// ---- RectSnapshotData ------------------------------------------------------------------

void RectSnapshotData::PullFromTransform(const engine::RectTransform& r) {
    const engine::Transform& t = r.transform();
    localPosition = t.localPosition;
    anchoredPosition = r.anchoredPosition;
    sizeDelta = r.sizeDelta;
    anchorMin = r.anchorMin;
    anchorMax = r.anchorMax;
    pivot = r.pivot;
    localScale = t.localScale;
    localEulerAngles = t.localRotation;
}

void RectSnapshotData::PushToTransform(engine::RectTransform& r) const {
    engine::Transform& t = r.transform();
    t.localPosition = localPosition;
    r.anchoredPosition = anchoredPosition;
    r.sizeDelta = sizeDelta;
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    t.localScale = localScale;
    t.localRotation = localEulerAngles;
}

// ---- AnimateActionUI ---------------------------------------------------------------------

void AnimateActionUI::Awake() {
    cGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!cGroup) cGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    // Read before Hide can zero it, since this is the value opacity animations treat as rest.
    initialAlpha = cGroup->alpha;
    rect = gameObject()->GetComponent<engine::RectTransform>();
    if (!initiallyVisible) Hide();
}

void AnimateActionUI::Start() {
    // An Enter before the first frame has already taken the snapshot; taking it again here would
    // record values in the middle of an animation.
    if (!snapshotTaken_) TakeSnapshot();
}

void AnimateActionUI::TakeSnapshot() {
    snapshotTaken_ = true;
    if (rect) {
        initialTransform.PullFromTransform(*rect);
    } else {
        // Without a rectangle both positions hold the local one, and the anchored fields keep
        // their defaults.
        initialTransform.localPosition = initialTransform.anchoredPosition = transform().localPosition;
        initialTransform.localScale = transform().localScale;
        initialTransform.localEulerAngles = transform().localRotation;
    }
}

void AnimateActionUI::StopRunning() {
    for (engine::RoutineHandle handle : running_) StopRoutine(handle);
    running_.clear();
    animating = false;
}

void AnimateActionUI::Hide() {
    hidden = true;
    if (!cGroup) return;
    cGroup->alpha = 0.f;
    // An invisible element must not swallow clicks meant for what lies under it. The object stays
    // active, so its timers go on.
    cGroup->blocksRaycasts = false;
}

void AnimateActionUI::Show() {
    hidden = false;
    if (!cGroup) return;
    cGroup->alpha = 1.f;
    cGroup->blocksRaycasts = true;
}

void AnimateActionUI::Enter() {
    gameObject()->SetActive(true);
    if (delay == 0.f) {
        RunAnimationsIn(nullptr);
    } else {
        // Kept with the running handles, so a list started during the wait, such as a leave,
        // cancels the pending entry.
        running_.push_back(BehaviourExtensions::DelayRealtime(*this, delay, [this] { RunAnimationsIn(nullptr); }));
    }
}

void AnimateActionUI::RunAnimationsIn(std::function<void()> cb) {
    // Makes the element visible first, as the list may hold no opacity animation to do it.
    if (hidden) Show();
    RunList(true, animationsIn, std::move(cb));
}

void AnimateActionUI::RunAnimationsOut(std::function<void()> cb) { RunList(false, animationsOut, std::move(cb)); }

// Every attribute travels in the same three-number value: position and scale use x and y, rotation
// uses z and opacity uses x. Interpolate unpacks them the same way.
AnimVec3 AnimateActionUI::GetOriginalValue(AnimationAttribute attribute) const {
    switch (attribute) {
        case AnimationAttribute::POSITION: {
            // The anchored position is where a UI element rests; other
            // objects rest at their local position.
            const engine::Vec2 p = rect ? initialTransform.anchoredPosition : initialTransform.localPosition;
            return {p.x, p.y, 0.f};
        }
        case AnimationAttribute::ROTATION:
            return {0.f, 0.f, initialTransform.localEulerAngles};
        case AnimationAttribute::OPACITY:
            return {initialAlpha, 0.f, 0.f};
        case AnimationAttribute::SCALE:
            return {initialTransform.localScale.x, initialTransform.localScale.y, 1.f};
    }
    return {};
}

bool AnimateActionUI::RunList(bool isIn, const std::vector<AnimateActionConfig>& list, std::function<void()> cb) {
    // An empty list reports false and does not call cb; Leave relies on this to finish by its
    // other path.
    if (list.empty()) return false;
    if (!snapshotTaken_) TakeSnapshot();
    // What this element was playing or waiting to play gives way; other
    // timers of the component (a parent's automatic leave) keep running.
    StopRunning();
    float longest = 0.f;
    for (const AnimateActionConfig& config : list) {
        const AnimVec3 original = GetOriginalValue(config.attribute);
        AnimVec3 from = config.value;
        AnimVec3 to = original;
        // With a resting x of 100, an offset of -50 enters from 50 to 100 and leaves from 100 to
        // 50. A plain value of 0 enters from 0 to 100 and leaves from 100 to 0.
        if (config.IsOffset()) from = original + config.value;
        if (!isIn) {
            from = original;
            to = config.IsOffset() ? original + config.value : config.value;
        }
        Play(config, from, to);
        longest = std::max(longest, config.duration);
    }
    animating = true;
    // One timer as long as the longest animation ends the list: durations of 0.2 and 0.5 call cb
    // once, after 0.5 seconds. The flag is cleared first, so cb sees the element at rest.
    running_.push_back(BehaviourExtensions::DelayRealtime(*this, longest, [this, cb = std::move(cb)] {
        animating = false;
        if (cb) cb();
    }));
    return true;
}

void AnimateActionUI::Play(const AnimateActionConfig& animation, AnimVec3 from, AnimVec3 to) {
    const AnimationAttribute attribute = animation.attribute;
    // Copied into the step, so the animation does not depend on the config staying unchanged in
    // its list while it runs.
    std::function<float(float)> ease = animation.ease;
    auto step = [this, attribute, from, to, ease](float t) {
        // The routine delivers linear time and the config's own curve shapes it; with no curve set
        // the motion stays linear.
        Interpolate(attribute, from, to, ease ? ease(t) : t);
    };
    running_.push_back(
        BehaviourExtensions::AnimateRealtime(*this, 0.f, 1.f, animation.duration, EaseMode::LINEAR, step, step));
}

void AnimateActionUI::Interpolate(AnimationAttribute attribute, AnimVec3 from, AnimVec3 to, float value) {
    const AnimVec3 v = AnimVec3::Lerp(from, to, value);
    switch (attribute) {
        case AnimationAttribute::POSITION:
            if (rect) {
                rect->anchoredPosition = {v.x, v.y};
            } else {
                transform().localPosition = {v.x, v.y};
            }
            break;
        case AnimationAttribute::SCALE:
            transform().localScale = {v.x, v.y};
            break;
        case AnimationAttribute::ROTATION:
            transform().localRotation = v.z;
            break;
        case AnimationAttribute::OPACITY:
            if (cGroup) cGroup->alpha = v.x;
            break;
    }
}

SPromisePtr AnimateActionUI::Leave(bool deactivate) {
    auto promise = std::make_shared<SPromise>();
    auto finish = [this, deactivate, promise] {
        // Hides even when the list does not end at zero opacity, so the element cannot stay
        // visible or clickable after leaving.
        Hide();
        if (deactivate) gameObject()->SetActive(false);
        promise->Resolve();
    };
    if (gameObject()->activeInHierarchy() && RunList(false, animationsOut, finish)) return promise;
    // Nothing to play: gone at once. The promise settles next frame, once the
    // caller has chained on it (an action added after settling never runs).
    Hide();
    if (deactivate) gameObject()->SetActive(false);
    // Started with no owning component, because this object may just have been deactivated and the
    // promise must still settle.
    engine().routines().Start(
        nullptr,
        [promise](float) {
            promise->Resolve();
            return true;
        },
        engine::TimeDomain::Real, time().frameCount());
    return promise;
}

// ---- AnimateActionUIParent -------------------------------------------------------------------

void AnimateActionUIParent::Awake() {
    AnimateActionUI::Awake();
    // Collected once on waking, so children added later neither enter nor leave with the parent.
    animateActionChildren = gameObject()->GetComponentsInChildren<AnimateActionUIChild>(true);
}

void AnimateActionUIParent::Start() {
    AnimateActionUI::Start();
    if (!automaticShow) return;
    Hide();
    // This timer is not among the running handles, so starting a list does not cancel it.
    BehaviourExtensions::DelayRealtime(*this, delay, [this] { Enter(); });
}

void AnimateActionUIParent::Enter() {
    AnimateActionUI::Enter();
    // Counted from this call and not from the end of the entry: with delay 1 and delayLeave 3, the
    // leave begins 2 seconds after the parent's own animations start.
    if (automaticLeave) BehaviourExtensions::DelayRealtime(*this, delayLeave, [this] { Leave(false); });
    for (AnimateActionUIChild* child : animateActionChildren) child->Enter();
}

void AnimateActionUIParent::LeaveChildren() {
    // The children are hidden but kept active, so the parent's own deactivation or destruction
    // decides what becomes of them.
    for (AnimateActionUIChild* child : animateActionChildren) child->Leave(false);
}

// The children start leaving first, the parent follows after awaitChildrenLeave, and the promise
// settles once the parent is gone. The caller's promise is separate from the one of the base
// leave, as it must also wait for that delay.
SPromisePtr AnimateActionUIParent::Leave(bool deactivate) {
    auto promise = std::make_shared<SPromise>();
    LeaveChildren();
    auto leaveSelf = [this, deactivate, promise] {
        AnimateActionUI::Leave(deactivate)->Then([this, promise] {
            if (destroyAfterLeave) gameObject()->Destroy();
            promise->Resolve();
        });
    };
    // If the object is inactive or the timer is refused, no callback would ever come, so the
    // parent leaves at once and the promise still settles.
    if (!gameObject()->activeInHierarchy() ||
        !BehaviourExtensions::DelayRealtime(*this, awaitChildrenLeave, leaveSelf)) {
        leaveSelf();
    }
    return promise;
}

// ---- DataAnimateUI / AnimateUI ---------------------------------------------------------------

AnimVec3 DataAnimateUI::GetNewValue(AnimVec3 reference, float frameTime) {
    timePassed += frameTime;
    // Subtracting the period keeps the remainder, so the loop does not lose time: at 1.9 of 2
    // seconds a step of 0.3 gives 0.2, a phase of 0.1. A period of 0 keeps the phase at 0 and
    // avoids the division.
    if (time > 0.f && timePassed >= time) timePassed -= time;
    const float phase = time > 0.f ? timePassed / time : 0.f;
    switch (animationType) {
        case AnimationType::CONTINUOUS:
            // Here offset is a speed per second added to the current value. The two ping-pong
            // cases start from initialValue instead, so rounding does not build up over many
            // loops.
            return reference + offset * frameTime;
        case AnimationType::PING_PONG_START:
            return initialValue + offset * EaseUtil::Ease(phase, EaseMode::IN_OUT_REVERSED);
        case AnimationType::PING_PONG_CENTER:
            return initialValue + offset * EaseUtil::Ease(phase, EaseMode::PING_PONG);
        case AnimationType::NONE:
            break;
    }
    return reference;
}

void AnimateUI::Awake() { rect = gameObject()->GetComponent<engine::RectTransform>(); }

AnimVec3 AnimateUI::Position() const {
    const engine::Vec2 p = rect ? rect->anchoredPosition : transform().localPosition;
    return {p.x, p.y, 0.f};
}

void AnimateUI::SetPosition(AnimVec3 p) {
    if (rect) {
        rect->anchoredPosition = {p.x, p.y};
    } else {
        transform().localPosition = {p.x, p.y};
    }
}

// Must run before the loops play or Stop is called, since both work from the values stored here.
void AnimateUI::Init() {
    positionData.SetInitialValue(Position());
    rotationData.SetInitialValue({0.f, 0.f, transform().localRotation});
    const engine::Vec2 s = transform().localScale;
    scaleData.SetInitialValue({s.x, s.y, 1.f});
}

void AnimateUI::Stop() {
    playing = false;
    SetPosition(positionData.GetInitial());
    transform().localRotation = rotationData.GetInitial().z;
    const AnimVec3 s = scaleData.GetInitial();
    transform().localScale = {s.x, s.y};
}

void AnimateUI::Update() {
    if (!playing) return;
    // UI loops keep moving over a paused game (panels shown at time scale 0).
    const float dt = time().unscaledDeltaTime();
    // Each value is read back before it is advanced, because a continuous motion builds on the
    // current one and an unanimated attribute is written back unchanged.
    SetPosition(positionData.GetNewValue(Position(), dt));
    transform().localRotation = rotationData.GetNewValue({0.f, 0.f, transform().localRotation}, dt).z;
    const engine::Vec2 s = transform().localScale;
    const AnimVec3 scaled = scaleData.GetNewValue({s.x, s.y, 1.f}, dt);
    transform().localScale = {scaled.x, scaled.y};
}

}  // namespace morvessa
