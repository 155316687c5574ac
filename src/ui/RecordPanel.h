#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "meta/Record.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace morvessa {

// The end of an endless trial: the old record, the new result and whether it
// is a new record (with a celebration).
class RecordPanel : public engine::Component {
public:
    using Action = std::function<void()>;

    // ---- settings ----
    engine::UIText* title = nullptr;
    engine::UIText* oldRecordText = nullptr;
    engine::UIText* recordText = nullptr;
    engine::UIImage* image = nullptr;
    engine::GameObject* particleFestival = nullptr;

    // ---- state ----
    Action acceptAction;

    // Creates the panel under the canvas of the engine's scene and fills it.
    static RecordPanel* SetUp(engine::Engine& engine, const Record& oldRecord, const Record& record,
                              Action acceptAction);
    static RecordPanel* Build(engine::GameObject& parent);
    void Fill(const Record& oldRecord, const Record& record, Action acceptAction);
    // Accept button.
    void Accept();

    // The result of a trial level: a score record of the ANY_BADGE score for
    // the score trial (-2), a time record of the seconds for the time trial
    // (-3). Throws std::invalid_argument("Invalid level configuration:  level=<id>")
    // for any other level.
    static std::unique_ptr<Record> TrialRecord(std::int32_t levelID, std::int32_t anyBadgeScore,
                                               std::int32_t secondsPassed);
    // Shows the panel for a finished trial; when the result beats the stored
    // record: UpdateRecord, WriteRecords and Save at once. Returns whether it
    // was a new record.
    static bool FinishTrial(engine::Engine& engine, const Record& result, Action acceptAction);
};

}  // namespace morvessa
