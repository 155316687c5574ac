/*
 * Ends a trial level: turns its outcome into a record, compares that with the stored one, saves an
 * improvement and shows both on a modal panel. FinishTrial drives the sequence and calls SetUp,
 * which finds the canvas, builds a new panel and fills it. The stored record has to be copied
 * before it is updated, since the panel shows old and new side by side. The panel's accept button
 * only runs the action passed in by the caller.
 */
#include "ui/RecordPanel.h"

#include <stdexcept>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "meta/InventoryModel.h"
#include "ui/PrizePanelWidgets.h"
#include "meta/ScoreRecord.h"
#include "meta/TimeRecord.h"
#include "persistence/SaveManager.h"
#include "content/LocalizationManager.h"
#include "content/SpriteProvider.h"
#include "core/LogUtil.h"

namespace morvessa {

namespace pw = panelwidgets;

namespace {

constexpr std::int32_t kScoreTrialLevel = -2;
constexpr std::int32_t kTimeTrialLevel = -3;

// Copies through the concrete type, because copying a plain Record would lose the score or time
// part. A record of any other type gives null, which FinishTrial treats as nothing to compare
// with.
std::unique_ptr<Record> Copy(const Record& record) {
    if (const auto* score = dynamic_cast<const ScoreRecord*>(&record)) return std::make_unique<ScoreRecord>(*score);
    if (const auto* time = dynamic_cast<const TimeRecord*>(&record)) return std::make_unique<TimeRecord>(*time);
    return nullptr;
}

}  // namespace

// Only the argument that fits the level is used: level -2 ignores the seconds, level -3 ignores
// the score.
std::unique_ptr<Record> RecordPanel::TrialRecord(std::int32_t levelID, std::int32_t anyBadgeScore,
                                                 std::int32_t secondsPassed) {
    if (levelID == kScoreTrialLevel) return std::make_unique<ScoreRecord>(anyBadgeScore);
    if (levelID == kTimeTrialLevel) return std::make_unique<TimeRecord>(secondsPassed);
    throw std::invalid_argument("Invalid level configuration:  level=" + std::to_string(levelID));
}

RecordPanel* RecordPanel::Build(engine::GameObject& parent) {
    engine::GameObject* root = nullptr;
    engine::GameObject* card = pw::MakeModal(parent, "RecordPanel", {880.f, 1000.f}, &root);
    // Hidden while it is put together; SetUp switches it on, so a direct caller of Build has to do
    // that itself.
    root->SetActive(false);
    auto* panel = root->AddComponent<RecordPanel>();
    panel->title = pw::MakeText(*card, "Title", {0.f, 380.f}, {760.f, 110.f}, "", 64.f);
    panel->image = pw::MakeImage(*card, "Image", {0.f, 170.f}, {220.f, 220.f});
    panel->oldRecordText = pw::MakeText(*card, "OldRecord", {0.f, -30.f}, {760.f, 90.f}, "");
    panel->recordText = pw::MakeText(*card, "Record", {0.f, -150.f}, {760.f, 100.f}, "", 56.f);
    engine::GameObject* festival = card->scene().CreateObject("ParticleFestival", card);
    festival->SetActive(false);
    panel->particleFestival = festival;
    engine::UIButton* accept = pw::MakeButton(*card, "AcceptButton", {0.f, -380.f}, {380.f, 130.f},
                                              LocalizationManager::GetLocalizedValue("ok"));
    // The panel is passed as the listener's owner as well, the key by which listeners are removed.
    accept->onClick.Add([panel] { panel->Accept(); }, panel);
    return panel;
}

RecordPanel* RecordPanel::SetUp(engine::Engine& engine, const Record& oldRecord, const Record& record,
                                Action acceptAction) {
    engine::GameObject* canvas = pw::FindCanvas(engine);
    if (canvas == nullptr) {
        LogUtil::Error("RecordPanel: the scene has no object tagged Canvas");
        return nullptr;
    }
    RecordPanel* panel = Build(*canvas);
    panel->gameObject()->SetActive(true);
    panel->Fill(oldRecord, record, std::move(acceptAction));
    return panel;
}

// Each widget is optional and skipped when null, so a panel with fewer parts can be filled too.
void RecordPanel::Fill(const Record& oldRecord, const Record& record, Action accept) {
    acceptAction = std::move(accept);
    // Uses the same comparison as FinishTrial, so the title agrees with what was saved.
    const bool better = record.IsBetter(oldRecord);
    if (oldRecordText != nullptr) {
        const char* key = oldRecord.type == RecordType::SCORE ? "prev_score" : "prev_time";
        oldRecordText->text = LocalizationManager::GetLocalizedValue(key) + oldRecord.GetRecord();
    }
    if (recordText != nullptr) {
        const char* key = record.type == RecordType::SCORE ? "new_score" : "new_time";
        recordText->text = LocalizationManager::GetLocalizedValue(key) + record.GetRecord();
    }
    if (image != nullptr) image->sprite = SpriteProvider::GetRecordSprite(record.type);
    if (title != nullptr)
        title->text = LocalizationManager::GetLocalizedValue(better ? "title_is_record" : "title_not_record");
    // Only ever switched on here; Build creates it switched off, and each SetUp builds a new
    // panel.
    if (particleFestival != nullptr && better) particleFestival->SetActive(true);
}

// Neither hides nor destroys the panel; closing it or leaving the scene is up to the action.
void RecordPanel::Accept() {
    if (acceptAction) acceptAction();
}

bool RecordPanel::FinishTrial(engine::Engine& engine, const Record& result, Action acceptAction) {
    std::unique_ptr<Record> old = Copy(InventoryModel::GetRecord(result.type));
    if (!old) return false;
    const bool better = result.IsBetter(*old);
    if (better) {
        // The record is stored and saved before the panel appears, so it does not depend on the
        // player pressing accept.
        InventoryModel::UpdateRecord(result);
        SaveManager::WriteRecords();
        SaveManager::Save();
    }
    // The result of SetUp is not needed: without a canvas no panel is shown, but the record is
    // kept and the return value stays correct.
    SetUp(engine, *old, result, std::move(acceptAction));
    return better;
}

}  // namespace morvessa
