/*
 * Tallies one level's horns: launches go to usedTurbos or usedHorns, and each finished horn counts
 * as a miss or a success with a grade by balls broken.
 */
#include "meta/MissionDataDeposit.h"

#include <fmt/format.h>

namespace morvessa {

bool MissionDataDeposit::IsTurboShot(HornType type) {
    return type == HornType::LIGHTNING || type == HornType::LASER || type == HornType::DEBACLE;
}

void MissionDataDeposit::OnHornSpawned(HornType type) {
    if (IsTurboShot(type)) ++usedTurbos;
    else ++usedHorns;
}

void MissionDataDeposit::OnHornDestroyed(std::int32_t ballsBrokenByHorn) {
    // Must be read before a counter below moves, since CountedHorns sums the misses and successes;
    // afterwards it would no longer be zero for the first horn.
    const bool first = CountedHorns() == 0;
    if (ballsBrokenByHorn <= 0) {
        if (first) firstMissed = true;
        ++shotsMissed;
        return;
    }
    if (first) firstMissed = false;
    ++shotsSucceeded;
    // Breaking 1 ball is OK, 2 or 3 good, 4 or more excellent.
    if (ballsBrokenByHorn >= 4) ++shotsExcellent;
    else if (ballsBrokenByHorn == 1) ++shotsOK;
    else ++shotsGood;
}

void MissionDataDeposit::SetFirstMiss(bool missed) {
    if (CountedHorns() == 0) firstMissed = missed;
}

std::string MissionDataDeposit::ToString() const {
    return fmt::format(
        "MissionDataDeposit[shotsMissed: {0}, shotsSucceeded: {1}, ballsBroken: {2}, shotsOK: {3}, "
        "shotsGood: {4}, shotsExcelent: {5}, firstMissed: {6}]",
        shotsMissed, shotsSucceeded, ballsBroken, shotsOK, shotsGood, shotsExcellent,
        firstMissed ? "True" : "False");
}

}  // namespace morvessa
