#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routines.h"
#include "util/SPromise.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace morvessa {

// A position, rotation or scale as the animations blend it: x and y in the
// plane, z the rotation about the screen axis (degrees) or unused.
struct AnimVec3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    friend AnimVec3 operator+(AnimVec3 a, AnimVec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend AnimVec3 operator-(AnimVec3 a, AnimVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend AnimVec3 operator*(AnimVec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    bool operator==(const AnimVec3&) const = default;
    static AnimVec3 Lerp(AnimVec3 a, AnimVec3 b, float t) { return a + (b - a) * t; }
};

enum class AnimationAttribute { POSITION = 0, SCALE = 1, ROTATION = 2, OPACITY = 3 };

// One property animation of an enter or leave list.
struct AnimateActionConfig {
    AnimationAttribute attribute = AnimationAttribute::POSITION;
    AnimVec3 value{};
    float duration = 0.2f;
    // From 0 to 1; linear when unset.
    std::function<float(float)> ease;

    // A position is given as an offset from where the element rests; the
    // other attributes as absolute values.
    bool IsOffset() const { return attribute == AnimationAttribute::POSITION; }
};

// What a rectangle looked like, to read the resting values back from.
struct RectSnapshotData {
    engine::Vec2 localPosition{};
    engine::Vec2 anchoredPosition{};
    engine::Vec2 sizeDelta{};
    engine::Vec2 anchorMin{};
    engine::Vec2 anchorMax{};
    engine::Vec2 pivot{};
    engine::Vec2 localScale{1.f, 1.f};
    float localEulerAngles = 0.f;

    void PullFromTransform(const engine::RectTransform& rect);
    void PushToTransform(engine::RectTransform& rect) const;
};

// A UI element that enters and leaves with configured lists of property
// animations, on real time. Its "local position" is the anchored position.
class AnimateActionUI : public engine::Component {
public:
    // ---- settings ----
    std::vector<AnimateActionConfig> animationsIn;
    std::vector<AnimateActionConfig> animationsOut;
    float delay = 0.f;
    bool initiallyVisible = true;

    // ---- state ----
    engine::CanvasGroup* cGroup = nullptr;
    engine::RectTransform* rect = nullptr;
    bool animating = false;
    bool hidden = false;
    RectSnapshotData initialTransform;
    float initialAlpha = 1.f;

    void Awake() override;
    void Start() override;

    virtual void Enter();
    virtual void RunAnimationsIn(std::function<void()> cb);
    // Resolves once the out list has played and the element is hidden (at
    // once when there is nothing to play).
    virtual SPromisePtr Leave(bool deactivate);
    virtual void RunAnimationsOut(std::function<void()> cb);

    void Show();
    void Hide();
    void Play(const AnimateActionConfig& animation, AnimVec3 from, AnimVec3 to);
    void Interpolate(AnimationAttribute attribute, AnimVec3 from, AnimVec3 to, float value);
    AnimVec3 GetOriginalValue(AnimationAttribute attribute) const;

protected:
    // False (and `cb` never runs) for an empty list.
    bool RunList(bool isIn, const std::vector<AnimateActionConfig>& list, std::function<void()> cb);
    void TakeSnapshot();
    void StopRunning();
    bool snapshotTaken_ = false;
    std::vector<engine::RoutineHandle> running_;
};

// Marks the elements an AnimateActionUIParent drives.
class AnimateActionUIChild : public AnimateActionUI {};

// A panel's root: shows itself (and its marked children) on its own, may
// leave on its own, and can wait for its children before leaving.
class AnimateActionUIParent : public AnimateActionUI {
public:
    bool automaticShow = true;
    bool automaticLeave = false;
    float delayLeave = 0.f;
    float awaitChildrenLeave = 0.f;
    bool destroyAfterLeave = false;
    std::vector<AnimateActionUIChild*> animateActionChildren;

    void Awake() override;
    void Start() override;
    void Enter() override;
    SPromisePtr Leave(bool deactivate) override;
    void LeaveChildren();
};

// Looping movement of one property (position, rotation or scale).
struct DataAnimateUI {
    enum class AnimationType { NONE = 0, CONTINUOUS = 1, PING_PONG_START = 2, PING_PONG_CENTER = 3 };

    AnimationType animationType = AnimationType::NONE;
    AnimVec3 offset{};
    float time = 1.f;  // period, seconds
    AnimVec3 initialValue{};
    float timePassed = 0.f;

    void SetInitialValue(AnimVec3 v) { initialValue = v; }
    AnimVec3 GetInitial() const { return initialValue; }
    // Advances the period by `frameTime` and gives the value for this frame.
    AnimVec3 GetNewValue(AnimVec3 reference, float frameTime);
};

// A UI element that loops gently (pulse, sway, spin) while playing.
class AnimateUI : public engine::Component {
public:
    using AnimationType = DataAnimateUI::AnimationType;

    bool playing = false;
    DataAnimateUI positionData;
    DataAnimateUI rotationData;
    DataAnimateUI scaleData;
    engine::RectTransform* rect = nullptr;

    void Awake() override;
    void Update() override;

    // Takes the current pose as the one the loop moves about.
    void Init();
    void Play() { playing = true; }
    void Pause() { playing = false; }
    // Back exactly to the pose Init() found.
    void Stop();

private:
    AnimVec3 Position() const;
    void SetPosition(AnimVec3 p);
};

}  // namespace morvessa
