#include "play/structures/PlayfieldUtilities.h"

#include "core/Enumerations.h"
#include "core/EventManager.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "play/powers/HabilityStatsProvider.h"

namespace morvessa {

float StopTime::Duration() { return HabilityStatsProvider::GetClockTime(std::nullopt, BattleMode::STORY); }

void StopTime::Start() {
    EventManager::TriggerEvent(engine(), EventManager::STOP_TIME);
    Delay(Duration(), [this] {
        EventManager::TriggerEvent(engine(), EventManager::RESUME_TIME);
        gameObject()->Destroy();
    });
}

float CameraScaler::HalfHeight(float a, bool hasSafeArea) const {
    if (a > 0.f && optimAspect > a) return boardWidth / a * 0.5f + (hasSafeArea ? 0.6f : 0.f);
    return hasSafeArea ? 6.6f : 6.f;
}

void CameraScaler::Scale() {
    if (!cam) return;
    cam->fitBoard = false;
    scaledAspect_ = cam->aspect();
    cam->orthographicSize = HalfHeight(scaledAspect_, cam->hasSafeArea);
}

void CameraScaler::Awake() {
    cam = gameObject()->GetComponent<engine::Camera>();
    Scale();
}

// The viewport is only known once the renderer has laid the screen out, and
// a desktop window may be resized: scale again whenever the aspect changes.
void CameraScaler::Update() {
    if (cam && cam->aspect() != scaledAspect_) Scale();
}

void CameraScaler::OnApplicationPause(bool) { Scale(); }

}  // namespace morvessa
