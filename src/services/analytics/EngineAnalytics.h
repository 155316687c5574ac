#pragma once

// The engine's analytics back-end: few events, some counters kept in the
// player's record instead (sent with the completion of the frontier level),
// and every event tagged with "analytics_version".

#include <memory>
#include <string>

#include "services/analytics/AnalyticsEvent.h"
#include "services/analytics/IAnalytics.h"
#include "util/EnumNames.h"

namespace morvessa {

// How the engine's service answers a custom event.
enum class AnalyticsResult {
    OK,
    NOT_INITIALIZED,
    ANALYTICS_DISABLED,
    INVALID_DATA,
    WRITE_FAILED,
};
template <>
struct EnumNameTable<AnalyticsResult> {
    static constexpr EnumName<AnalyticsResult> names[] = {
        {AnalyticsResult::OK, "OK"},
        {AnalyticsResult::NOT_INITIALIZED, "NOT_INITIALIZED"},
        {AnalyticsResult::ANALYTICS_DISABLED, "ANALYTICS_DISABLED"},
        {AnalyticsResult::INVALID_DATA, "INVALID_DATA"},
        {AnalyticsResult::WRITE_FAILED, "WRITE_FAILED"}};
};

// Where the engine's custom events go (the desktop keeps them in a file).
class IEngineAnalyticsSink {
public:
    virtual ~IEngineAnalyticsSink() = default;
    virtual AnalyticsResult SendCustomEvent(const AnalyticsEvent& event) = 0;
};

class EngineAnalytics : public IAnalytics {
public:
    static constexpr const char* kLabel = "EngineAnalytics";
    static constexpr std::int32_t kAnalyticsVersion = 1;

    // A null sink drops the events after their log line (and counts nothing less).
    explicit EngineAnalytics(std::shared_ptr<IEngineAnalyticsSink> sink);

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
    void Send(AnalyticsEvent event);
    static bool AtFrontier();

    std::shared_ptr<IEngineAnalyticsSink> sink_;
};

}  // namespace morvessa
