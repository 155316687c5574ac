/*
 * Keeps a list of level objects found by path and polls it on a timer; once enough are gone, it
 * raises a delayed game-over alert through GameController. Losses arrive through a mark on each
 * object, which nulls its list entry when the object is destroyed. Inactive copies made at start
 * refer to that list by index, so entries may only be removed after the copies are dropped. A
 * continue swaps copies in for lost objects, rebuilds both lists and arms the check again.
 */
#include "play/level/ImportantObjectController.h"

#include "content/LocalizationManager.h"
#include "core/LogUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/data/FieldList.h"
#include "engine/data/Templates.h"
#include "play/level/GameController.h"
#include "play/level/IGameOverPanel.h"

namespace morvessa {

std::optional<ImportantObjectController::ComparisonType> ImportantObjectController::ParseComparison(
    std::string_view text) {
    return ParseEnum<ComparisonType>(text);
}

void ImportantObjectController::ImportantObject::DeclareFields(engine::FieldList<ImportantObject>& fields) {
    fields.Add("path", &ImportantObject::path);
    fields.Add("prefab", &ImportantObject::prefab);
}

void ImportantObjectController::DeclareFields(engine::FieldList<ImportantObjectController>& fields) {
    fields.Add("importantObjects", &ImportantObjectController::importantObjects);
    fields.Add("refreshInterval", &ImportantObjectController::refreshInterval).Min(0.01f);
    fields.Add("notificationDelay", &ImportantObjectController::notificationDelay).Min(0.f);
    fields.Add("checkCondition", &ImportantObjectController::checkCondition, ParseComparison);
    fields.Add("messageKey", &ImportantObjectController::messageKey);
}

void ImportantObjectController::Start() {
    if (importantObjects.empty()) {
        LogUtil::Error("At least one important object is needed");
        return;
    }
    // Paths are the level's own: the watcher sits on the level's root.
    for (const ImportantObject& entry : importantObjects) {
        engine::Transform* found = transform().Find(entry.path);
        if (!found) {
            LogUtil::Error("ImportantObjectController: no object " + entry.path);
            continue;
        }
        Watch(&found->gameObject(), entry.prefab);
    }
    MakeCopies();
    // Game time: a paused level loses nothing.
    StartRoutine([this, waited = 0.f](float dt) mutable {
        waited += dt;
        if (waited < refreshInterval) return false;
        // Subtracting keeps the surplus: with an interval of 1 and frames of 0.3, the check runs
        // at 1.2 and 0.2 counts towards the next one.
        waited -= refreshInterval;
        Check();
        return false;
    });
}

void ImportantObjectController::OnEnable() {
    IGameOverPanel::OnContinueGame.Add([this](const ContinueData&) { ContinueGame(); }, this);
}

void ImportantObjectController::OnDisable() { IGameOverPanel::OnContinueGame.RemoveAll(this); }

void ImportantObjectController::OnDestroy() {
    // The scene goes: its objects need not report to a watcher that is gone.
    for (auto& [object, prefab] : importantList)
        if (object)
            if (auto* mark = object->GetComponent<ImportantObjectMark>()) mark->owner = nullptr;
}

void ImportantObjectController::Watch(engine::GameObject* object, std::string prefab) {
    auto* mark = object->GetComponent<ImportantObjectMark>();
    if (!mark) mark = object->AddComponent<ImportantObjectMark>();
    mark->owner = this;
    importantList.emplace_back(object, std::move(prefab));
}

// Nulls the entry instead of erasing it, because copiedObjects holds indices into this list and
// LostCount counts the empty slots.
void ImportantObjectController::Lost(engine::GameObject* object) {
    for (auto& [watched, prefab] : importantList)
        if (watched == object) watched = nullptr;
}

int ImportantObjectController::LostCount() const {
    int lost = 0;
    // The null test comes first, since a mark may already have cleared the pointer; IsDestroyed
    // covers an object whose entry is still set.
    for (const auto& [object, prefab] : importantList)
        if (!object || object->IsDestroyed()) ++lost;
    return lost;
}

bool ImportantObjectController::Check() {
    if (done || importantList.empty()) return false;
    const int lost = LostCount();
    // With three objects watched and two lost, SOME ends the level while ALL waits for the third.
    const bool gameOver = checkCondition == ComparisonType::ALL
                              ? lost >= static_cast<int>(importantObjects.size())
                              : lost > 0;
    if (!gameOver) return false;
    // Set before the delay starts, so checks that run while the alert is pending do not queue a
    // second one.
    done = true;
    Delay(notificationDelay, [this] {
        GameController::OnGameOverAlert(engine(), LocalizationManager::GetLocalizedValue(messageKey));
    });
    return true;
}

void ImportantObjectController::MakeCopies() {
    auto* templates = engine().GetSystem<engine::Templates>();
    for (std::size_t i = 0; i < importantList.size(); ++i) {
        auto& [object, prefab] = importantList[i];
        // An entry without a template gets no copy, so a continue drops it from the list if it is
        // lost.
        if (!object || object->IsDestroyed() || prefab.empty() || !templates) continue;
        engine::Transform* parent = object->transform().parent();
        auto copy = templates->Instantiate(prefab, object->transform().position(),
                                           parent ? &parent->gameObject() : nullptr, gameObject()->scene());
        if (!copy) {
            LogUtil::Error("ImportantObjectController: " + copy.ErrorText());
            continue;
        }
        copy.value()->transform().SetPosition(object->transform().position());
        copy.value()->SetActive(false);
        // The index links the copy to its original and holds only while importantList keeps its
        // order.
        copiedObjects.emplace_back(copy.value(), i);
    }
}

void ImportantObjectController::ForgetCopies() {
    for (auto& [copy, index] : copiedObjects) copy->Destroy();
    copiedObjects.clear();
}

void ImportantObjectController::ContinueGame() {
    for (auto& [copy, index] : copiedObjects) {
        auto& [object, prefab] = importantList[index];
        // The original survived, so its copy stays in the list and ForgetCopies destroys it below.
        if (object && !object->IsDestroyed()) continue;
        copy->SetActive(true);
        object = copy;
        if (auto* mark = copy->GetComponent<ImportantObjectMark>()) mark->owner = this;
        else copy->AddComponent<ImportantObjectMark>()->owner = this;
        // Marks the copy as used: it is now the live object, and ForgetCopies would destroy it if
        // it were still listed.
        copy = nullptr;
    }
    // Has to run before ForgetCopies, which dereferences each remaining entry without a null test.
    std::erase_if(copiedObjects, [](const auto& entry) { return entry.first == nullptr; });
    ForgetCopies();
    // Erasing shifts later entries: if entry 0 goes, entry 1 becomes 0. That is why the old copies
    // are dropped first and new ones are made afterwards, ready for another continue.
    std::erase_if(importantList, [](const auto& entry) { return entry.first == nullptr || entry.first->IsDestroyed(); });
    MakeCopies();
    done = false;
}

}  // namespace morvessa
