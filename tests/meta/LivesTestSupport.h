#pragma once

// Shared by the date-service and lives tests: a web requester answered by
// hand, a log capture, and a bounded wait for real network answers.

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "meta/HttpClient.h"

namespace livestest {

// Records every Get; the test answers them (delivered at the next Poll, as
// the real requester does).
class FakeWebRequest : public morvessa::WebRequest {
public:
    struct Sent {
        std::string url;
        int timeoutSeconds;
        Callback done;
    };

    void Get(const std::string& url, int timeoutSeconds, Callback done) override {
        sent.push_back({url, timeoutSeconds, std::move(done)});
        waiting.push_back(sent.size() - 1);
    }
    void Poll() override {
        auto ready = std::move(answered);
        answered.clear();
        for (auto& [index, response] : ready) sent[index].done(response);
    }
    std::size_t pending() const override { return waiting.size() + answered.size(); }

    // Answers the oldest unanswered request (it runs at the next Poll).
    void Answer(morvessa::HttpResponse response) {
        ASSERT_FALSE(waiting.empty()) << "no request to answer";
        answered.emplace_back(waiting.front(), std::move(response));
        waiting.erase(waiting.begin());
    }
    void AnswerDate(const std::string& body) { Answer({true, 200, body, ""}); }
    void Fail(const std::string& why) { Answer({false, 0, "", why}); }

    std::vector<Sent> sent;
    std::vector<std::size_t> waiting;
    std::vector<std::pair<std::size_t, morvessa::HttpResponse>> answered;
};

// Everything logged while alive, one "level|text" line each.
class LogCapture {
public:
    LogCapture() : previous_(spdlog::default_logger()) {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
        sink->set_pattern("%l|%v");
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("lives-test", sink));
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    std::string text() const { return out_.str(); }
    bool Contains(const std::string& piece) const { return out_.str().find(piece) != std::string::npos; }

private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::logger> previous_;
};

// Polls until `done` holds; false when it did not within `limit` (a real
// network answer that never came).
inline bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace livestest
