/*
 * Prints a score and ranks it against another record, the higher number winning.
 */
#include "meta/ScoreRecord.h"

#include "core/LogUtil.h"

namespace morvessa {

std::string ScoreRecord::GetRecord() const { return std::to_string(score); }

bool ScoreRecord::IsBetter(const Record& other) const {
    // The pointer form of the cast gives null for another kind of record; the reference form would
    // throw.
    const auto* score_ = dynamic_cast<const ScoreRecord*>(&other);
    if (score_ == nullptr) {
        LogUtil::Error("ScoreRecord compared with a record of another kind");
        return false;
    }
    return score > score_->score;
}

std::string ScoreRecord::ToString() const { return "ScoreRecord[score: " + GetRecord() + "]"; }

}  // namespace morvessa
