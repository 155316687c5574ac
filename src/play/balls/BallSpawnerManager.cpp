#include "play/balls/BallSpawnerManager.h"

#include "engine/Engine.h"
#include "play/balls/BallSpawnerController.h"
#include "play/level/IGameOverPanel.h"

namespace morvessa {

void BallSpawnerManager::OnEnable() {
    BallSpawnerController::OnChangeColors.Add([this] { colorsChanged = true; }, this);
    // Added after the level controller subscribed, so its continue handler
    // (which may clear balls) runs before the emitters reopen.
    IGameOverPanel::OnContinueGame.Add([this](ContinueData) { OnContinueGame(); }, this);
}

void BallSpawnerManager::OnDisable() {
    BallSpawnerController::OnChangeColors.RemoveAll(this);
    IGameOverPanel::OnContinueGame.RemoveAll(this);
}

void BallSpawnerManager::Update() {
    if (!colorsChanged) return;
    colorsChanged = false;
    OnChangeColors.Raise(GetAvailableColors());
}

void BallSpawnerManager::Init(bool repeatingLevel) {
    for (BallSpawnerController* spawner : ballSpawners) {
        if (!spawner) continue;
        spawner->deposit.Init(spawner->engine().random(), repeatingLevel);
        spawner->Init();
    }
}

BallColorSet BallSpawnerManager::GetAvailableColors() const {
    BallColorSet colors;
    for (BallSpawnerController* spawner : ballSpawners) {
        if (!spawner) continue;
        BallColorSet some = spawner->GetAvailableColors();
        colors.insert(some.begin(), some.end());
    }
    return colors;
}

bool BallSpawnerManager::HasBalls() const {
    for (BallSpawnerController* spawner : ballSpawners)
        if (spawner && !spawner->HasFinished()) return true;
    return false;
}

void BallSpawnerManager::Finish() {
    for (BallSpawnerController* spawner : ballSpawners)
        if (spawner) spawner->Finish();
}

void BallSpawnerManager::Pause() {
    for (BallSpawnerController* spawner : ballSpawners)
        if (spawner) spawner->Pause();
}

void BallSpawnerManager::Resume() {
    for (BallSpawnerController* spawner : ballSpawners)
        if (spawner) spawner->Resume();
}

BallSpawnerController* BallSpawnerManager::Get(int index) const {
    if (index < 0 || index >= static_cast<int>(ballSpawners.size())) return nullptr;
    return ballSpawners[index];
}

void BallSpawnerManager::OnContinueGame() {
    for (BallSpawnerController* spawner : ballSpawners)
        if (spawner) spawner->UndoFinish();
}

}  // namespace morvessa
