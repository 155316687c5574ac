#pragma once

#include <functional>
#include <string>
#include <vector>

namespace morvessa {

// A named yes/no question.
struct ConditionDescription {
    std::function<bool()> checker;
    std::string description;
};

// Conditions that must all hold, asked in order.
class ConditionChecker {
public:
    std::vector<ConditionDescription> conditions;

    void Add(std::function<bool()> checker, std::string description);
    // The description of the first condition that does not hold (one that
    // throws, or has no checker, does not hold); empty when all hold.
    std::string FirstFailing() const;
};

}  // namespace morvessa
