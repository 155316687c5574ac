#pragma once

#include <string>

#include "core/Enumerations.h"

namespace morvessa {

// A personal record (best score, best time). The subclass fixes the type.
class Record {
public:
    const RecordType type;

    virtual ~Record() = default;

    // The record as display text.
    virtual std::string GetRecord() const = 0;
    // True when this record strictly beats `other`; a tie is not better.
    // `other` must be of the same kind (a mismatch is logged and answers false).
    virtual bool IsBetter(const Record& other) const = 0;
    virtual std::string ToString() const = 0;

protected:
    explicit Record(RecordType type) : type(type) {}
    Record(const Record&) = default;
    Record& operator=(const Record&) { return *this; }  // type stays the subclass's
};

}  // namespace morvessa
