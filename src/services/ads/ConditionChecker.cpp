/*
 * Keeps named predicates in the order added and reports the first that fails, running none after
 * it.
 */
#include "services/ads/ConditionChecker.h"

#include <utility>

namespace morvessa {

void ConditionChecker::Add(std::function<bool()> checker, std::string description) {
    conditions.push_back({std::move(checker), std::move(description)});
}

std::string ConditionChecker::FirstFailing() const {
    for (const ConditionDescription& condition : conditions) {
        bool holds = false;
        try {
            holds = condition.checker && condition.checker();
        } catch (...) {
            holds = false;
        }
        // An unnamed failure needs placeholder text, since an empty result means every condition
        // held.
        if (!holds) return condition.description.empty() ? std::string("(unnamed)") : condition.description;
    }
    return {};
}

}  // namespace morvessa
