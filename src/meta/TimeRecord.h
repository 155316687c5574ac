#pragma once

#include <cstdint>
#include <string>

#include "meta/Record.h"

namespace morvessa {

// Best time of the endless time trial: more seconds survived is better.
class TimeRecord : public Record {
public:
    std::int32_t seconds = 0;

    explicit TimeRecord(std::int32_t seconds = 0) : Record(RecordType::TIME), seconds(seconds) {}
    TimeRecord(const TimeRecord&) = default;
    TimeRecord& operator=(const TimeRecord& other) {
        seconds = other.seconds;
        return *this;
    }

    // "mm:ss", or "hh:mm:ss" with hours.
    std::string GetRecord() const override;
    bool IsBetter(const Record& other) const override;
    // "TimeRecord[time: 02:00]"
    std::string ToString() const override;
};

}  // namespace morvessa
