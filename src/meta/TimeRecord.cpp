/*
 * Formats a survival time and ranks it against another record, the longer time winning.
 */
#include "meta/TimeRecord.h"

#include "core/LogUtil.h"
#include "util/MyUtils.h"

namespace morvessa {

std::string TimeRecord::GetRecord() const {
    return MyUtils::FormatTime(static_cast<float>(seconds));
}

bool TimeRecord::IsBetter(const Record& other) const {
    const auto* time = dynamic_cast<const TimeRecord*>(&other);
    if (time == nullptr) {
        LogUtil::Error("TimeRecord compared with a record of another kind");
        return false;
    }
    // 120 seconds beat 90, while 120 against 120 is false, which keeps ties from counting as
    // better.
    return seconds > time->seconds;
}

std::string TimeRecord::ToString() const { return "TimeRecord[time: " + GetRecord() + "]"; }

}  // namespace morvessa
