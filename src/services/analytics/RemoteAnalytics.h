#pragma once

// The event-analytics back-end: one event per call with rich parameters.
// Parameters reach the service as text, floating or integer values only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "services/analytics/AnalyticsEvent.h"
#include "services/analytics/IAnalytics.h"

namespace morvessa {

using RemoteValue = std::variant<std::string, double, std::int64_t>;
struct RemoteEvent {
    std::string name;
    std::vector<std::pair<std::string, RemoteValue>> params;
};

// The service the converted events go to (the desktop queues them for the
// game's server).
class IRemoteEventSink {
public:
    virtual ~IRemoteEventSink() = default;
    virtual void Send(RemoteEvent event) = 0;
};

class RemoteAnalytics : public IAnalytics {
public:
    static constexpr const char* kLabel = "RemoteAnalytics";

    // A null sink drops the events after their log line.
    explicit RemoteAnalytics(std::shared_ptr<IRemoteEventSink> sink);

    // The service's parameter kinds: text stays text, floats become floating,
    // integers integer, booleans the integer 1 or 0.
    static RemoteEvent Convert(const AnalyticsEvent& event);

    void Init() override;
    void GameLoaded(float loadSeconds, const std::string& cause) override;
    void FirstRun() override;
    void TutorialStart(std::int32_t tutorialID) override;
    void TutorialStep(std::int32_t tutorialID, std::int32_t tutorialStep) override;
    void TalvenSelected(TalvenType talven) override;
    void LevelStart() override;
    void LevelComplete(std::int32_t timePlayed, std::int32_t totalTimePlayed) override;
    void LevelFinishedMeta(bool won, const MissionDataDeposit& metadata) override;
    void GameOver() override;
    void GameContinued(std::int32_t attempt) override;
    void LifeLost(bool hasInfiniteLives) override;
    void LivesRefill() override;
    void LivesEmpty() override;
    void ConsumableItemUsed(const std::string& consumableId) override;
    void PurchaseDone(const std::string& productId, std::int32_t totalTimePlayed) override;
    void HabilityLevelUp(const TalvenHability& hability) override;
    void Opinion(std::int32_t level, std::int32_t rating) override;
    void RouletteSpin(const std::string& prize, std::int32_t totalTimePlayed) override;
    void AdViewed(const std::string& adLocation, std::int32_t levelID) override;
    void LevelScore(std::int32_t levelID, std::int32_t starScore) override;
    void FirstWalkaround() override;

private:
    void Send(const AnalyticsEvent& event);

    std::shared_ptr<IRemoteEventSink> sink_;
};

}  // namespace morvessa
