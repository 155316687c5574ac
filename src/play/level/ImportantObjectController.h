#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "util/EnumNames.h"

namespace engine {
class GameObject;
template <class T>
class FieldList;
}  // namespace engine

namespace morvessa {

struct ContinueData;

// Watches objects of the level that must survive (a structure holding
// balls in place): when some or all of them are gone, the level is lost
// with the watcher's message. A continue brings the lost ones back from the
// copies made at the start.
class ImportantObjectController : public engine::Component {
public:
    enum class ComparisonType { ALL = 0, SOME = 1 };
    static std::optional<ComparisonType> ParseComparison(std::string_view text);

    // One watched object: its path under the level and the template a
    // continue rebuilds it from (none: it cannot come back).
    struct ImportantObject {
        std::string path;
        std::string prefab;
        static void DeclareFields(engine::FieldList<ImportantObject>& fields);
    };

    // ---- settings ----
    std::vector<ImportantObject> importantObjects;
    float refreshInterval = 1.f;
    float notificationDelay = 0.5f;
    ComparisonType checkCondition = ComparisonType::SOME;
    std::string messageKey;

    // ---- run-time ----
    // The watched objects (null once gone) with the template of each.
    std::vector<std::pair<engine::GameObject*, std::string>> importantList;
    // An inactive copy and the index in importantList of what it copies.
    std::vector<std::pair<engine::GameObject*, std::size_t>> copiedObjects;
    bool done = false;

    static void DeclareFields(engine::FieldList<ImportantObjectController>& fields);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Objects gone now.
    int LostCount() const;
    // Counts the lost objects and, when the level is to be lost, loses it
    // after the notification delay. True then.
    bool Check();
    void ContinueGame();
    // A watched object is being destroyed.
    void Lost(engine::GameObject* object);

private:
    void Watch(engine::GameObject* object, std::string prefab);
    void MakeCopies();
    void ForgetCopies();
};

// Put on each watched object: tells its watcher when the object goes.
class ImportantObjectMark : public engine::Component {
public:
    ImportantObjectController* owner = nullptr;
    void OnDestroy() override {
        if (owner) owner->Lost(gameObject());
    }
};

template <>
struct EnumNameTable<ImportantObjectController::ComparisonType> {
    static constexpr EnumName<ImportantObjectController::ComparisonType> names[] = {
        {ImportantObjectController::ComparisonType::ALL, "ALL"},
        {ImportantObjectController::ComparisonType::SOME, "SOME"}};
};

}  // namespace morvessa
