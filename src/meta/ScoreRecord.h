/*
 * A record made of one integer score, tagged RecordType::SCORE, that is compared through the
 * Record interface.
 */
#pragma once

#include <cstdint>
#include <string>

#include "meta/Record.h"

namespace morvessa {

class ScoreRecord : public Record {
public:
    std::int32_t score = 0;

    explicit ScoreRecord(std::int32_t score = 0) : Record(RecordType::SCORE), score(score) {}
    ScoreRecord(const ScoreRecord&) = default;
    // Copies the score alone: type is const and already SCORE on both sides.
    ScoreRecord& operator=(const ScoreRecord& other) {
        score = other.score;
        return *this;
    }

    // The score in decimal digits.
    std::string GetRecord() const override;
    bool IsBetter(const Record& other) const override;
    // "ScoreRecord[score: 1200]"
    std::string ToString() const override;
};

}  // namespace morvessa
