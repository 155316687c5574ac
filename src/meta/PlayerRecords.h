#pragma once

#include <string>

#include "meta/Record.h"
#include "meta/ScoreRecord.h"
#include "meta/TimeRecord.h"

namespace morvessa {

// The player's two personal records: best score and best time.
class PlayerRecords {
public:
    ScoreRecord scoreRecord;
    TimeRecord timeRecord;

    PlayerRecords() = default;
    PlayerRecords(ScoreRecord score, TimeRecord time) : scoreRecord(score), timeRecord(time) {}

    // scoreRecord for SCORE, timeRecord for any other type.
    const Record& GetRecord(RecordType type) const;
    // Stores `record` in the slot of its kind (SCORE -> scoreRecord, else timeRecord).
    void Update(const Record& record);
    // record.IsBetter(the stored record of its kind).
    bool IsNewRecord(const Record& record) const;

    // "ScoreRecord[score: 10]; TimeRecord[time: 00:30]"
    std::string ToString() const;
};

}  // namespace morvessa
