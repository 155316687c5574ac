/*
 * Keeps one score record and one time record, and compares candidates against them.
 */
#include "meta/PlayerRecords.h"

#include "core/LogUtil.h"

namespace morvessa {

const Record& PlayerRecords::GetRecord(RecordType type) const {
    if (type == RecordType::SCORE) return scoreRecord;
    return timeRecord;
}

// Overwrites without comparing, so callers that want only improvements ask IsNewRecord first. The
// slot follows the object's class, whereas GetRecord goes by the type value.
void PlayerRecords::Update(const Record& record) {
    if (const auto* score = dynamic_cast<const ScoreRecord*>(&record)) {
        scoreRecord = *score;
    } else if (const auto* time = dynamic_cast<const TimeRecord*>(&record)) {
        timeRecord = *time;
    } else {
        LogUtil::Error("PlayerRecords: no slot for record " + record.ToString());
    }
}

bool PlayerRecords::IsNewRecord(const Record& record) const {
    return record.IsBetter(GetRecord(record.type));
}

std::string PlayerRecords::ToString() const {
    return scoreRecord.ToString() + "; " + timeRecord.ToString();
}

}  // namespace morvessa
