#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace morvessa {

// A part of a gate that moves while a core is vulnerable.
class ChildVulnerator : public engine::Component {
public:
    bool isVulnerable = false;

    virtual void GetVulnerable() { isVulnerable = true; }
    virtual void Recover() { isVulnerable = false; }
};

// Turns by `angle` degrees in `animationVel` seconds and back on recovery.
class RotationChildVulnerator : public ChildVulnerator {
public:
    float angle = 90.f;
    float animationVel = 0.3f;
    float originalAngle = 0.f;

    void GetVulnerable() override;
    void Recover() override;

private:
    void TurnTo(float target);
    engine::RoutineHandle turn_;
};

// A gate the core opens: a hit core makes it (and its moving parts)
// vulnerable for the core's time.
class Vulnerator : public engine::Component {
public:
    bool isVulnerable = false;
    std::vector<ChildVulnerator*> children;

    void Awake() override;
    virtual void GetVulnerable(float time);
    virtual void Recover();

private:
    engine::RoutineHandle recover_;
};

// A gate that also swells while open.
class ScaleVulnerator : public Vulnerator {
public:
    float animationVel = 0.3f;
    float initialScaleFactor = 1.f;
    float scaleFactor = 1.2f;
    engine::Vec2 initialScale{1.f, 1.f};

    void Awake() override;
    void GetVulnerable(float time) override;
    void Recover() override;

private:
    void ScaleTo(float factor);
    engine::RoutineHandle scale_;
};

}  // namespace morvessa
