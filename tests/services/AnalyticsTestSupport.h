#pragma once

// Recording back-ends for the analytics tests: what each service was given,
// one line per event in the order sent, with the values' kinds visible
// (remote integers bare, floating values with "d", texts quoted).

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GlobalState.h"
#include "engine/ScopedOverride.h"
#include "engine/Installed.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/EngineAnalytics.h"
#include "services/analytics/RemoteAnalytics.h"

namespace analyticstest {

using namespace morvessa;

struct RecordingEngineSink : IEngineAnalyticsSink {
    AnalyticsResult answer = AnalyticsResult::OK;
    std::vector<std::string> lines;
    AnalyticsResult SendCustomEvent(const AnalyticsEvent& event) override {
        std::string line = event.name + "(";
        for (std::size_t i = 0; i < event.params.size(); ++i) {
            const auto& [key, value] = event.params[i];
            const bool text = std::holds_alternative<std::string>(value);
            line += (i ? ", " : "") + key + "=" + (text ? "'" : "") + AnalyticsValueText(value) + (text ? "'" : "");
        }
        lines.push_back(line + ")");
        return answer;
    }
};

struct RecordingRemoteSink : IRemoteEventSink {
    std::vector<std::string> lines;
    void Send(RemoteEvent event) override {
        std::string line = event.name + "(";
        for (std::size_t i = 0; i < event.params.size(); ++i) {
            const auto& [key, value] = event.params[i];
            std::string text;
            if (auto* s = std::get_if<std::string>(&value)) text = "'" + *s + "'";
            if (auto* d = std::get_if<double>(&value)) text = fmt::format("{}d", *d);
            if (auto* n = std::get_if<std::int64_t>(&value)) text = std::to_string(*n);
            line += (i ? ", " : "") + key + "=" + text;
        }
        lines.push_back(line + ")");
    }
};

// Both back-ends of the facade recorded, for as long as this lives.
struct RecordedAnalytics {
    engine::InstalledState<AnalyticsService::State> installed;
    std::shared_ptr<RecordingEngineSink> engineSink = std::make_shared<RecordingEngineSink>();
    std::shared_ptr<RecordingRemoteSink> remoteSink = std::make_shared<RecordingRemoteSink>();

    RecordedAnalytics() {
        AnalyticsService::State& s = installed.get();
        s.engineAnalytics = std::make_shared<EngineAnalytics>(engineSink);
        s.remoteAnalytics = std::make_shared<RemoteAnalytics>(remoteSink);
        s.activeSceneName = [] { return std::string("main"); };
    }
    void Clear() {
        engineSink->lines.clear();
        remoteSink->lines.clear();
    }
};

// Sets GlobalState::debugging for a scope and puts it back.
struct DebuggingOn {
    testsupport::ScopedOverride<bool> debugging{GlobalState::debugging, true};
};

}  // namespace analyticstest
