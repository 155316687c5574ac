#pragma once

#include "engine/Component.h"

namespace engine {
class Camera;
}

namespace morvessa {

// Stops time for the length of the stop-time hability: "onStop" at its
// first frame, "onResume" when it runs out, then it goes away.
class StopTime : public engine::Component {
public:
    void Start() override;
    // Seconds of game time it holds time still.
    static float Duration();
};

// Frames the board on the level camera: a screen narrower than the board
// fits its width, any other shows 12 units of height (a little more on a
// screen with a notch).
class CameraScaler : public engine::Component {
public:
    float optimAspect = 0.5625f;
    float boardHeight = 12.f;
    float boardWidth = 6.75f;
    engine::Camera* cam = nullptr;

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // The orthographic half-height for a screen of aspect `a` (width / height).
    float HalfHeight(float a, bool hasSafeArea) const;
    void Scale();

private:
    float scaledAspect_ = -1.f;
};

}  // namespace morvessa
