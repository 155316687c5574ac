/*
 * Tests how ServerTimer asks a server for the date, shares one request among its callers and
 * carries the date forward with a real-time clock. In the first fixture the request and the clock
 * are moved by hand: a query is sent, the fake is given an answer, and PollRequests then runs the
 * waiting callbacks. Soft queries accept any earlier good reply, while hard ones want a recent
 * one. The second fixture runs the same path over curl against a DateServer on this machine, where
 * the tests must poll until the answers arrive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "DateServer.h"
#include "core/GlobalState.h"
#include "services/HttpClient.h"
#include "meta/GameServices.h"
#include "meta/LivesTestSupport.h"
#include "meta/ServerTimer.h"

namespace morvessa {
namespace {

using livestest::FakeWebRequest;

// The date service on a hand-driven requester and a hand-driven real-time clock.
class ServerTimerTest : public ::testing::Test {
protected:
    // Some tests also call this by hand after creating new GameServices, because the fresh
    // services need the fake requester, clock and address installed again.
    void SetUp() override {
        requests = std::make_shared<FakeWebRequest>();
        ServerTimer::SetWebRequest(requests);
        ServerTimer::SetRealtimeSource([this] { return realtime; });
        ServerTimer::SetServerUrlOverride("https://time.example.test/");
    }

    // Runs a query and records its answers.
    void Soft(const std::string& who) {
        // The name is captured by value, since the callback may run long after this helper has
        // returned.
        ServerTimer::GetSoftTime([this, who](DateTime d, bool ok) { answers.push_back({who, d, ok}); });
    }
    void Hard(const std::string& who) {
        ServerTimer::GetHardTime([this, who](DateTime d, bool ok) { answers.push_back({who, d, ok}); });
    }
    void Deliver() { ServerTimer::PollRequests(); }

    struct Answer {
        std::string who;
        DateTime date;
        bool ok;
    };
    std::shared_ptr<FakeWebRequest> requests;
    // Read through the clock hook on each call, so adding to it is how a test lets time pass.
    double realtime = 100.0;
    GameServices services;  // no time, nothing in flight; gone before the members above
    std::vector<Answer> answers;
};

TEST_F(ServerTimerTest, AnswerArrivesOnlyThroughThePollAndIsExtrapolated) {
    Hard("start-up");
    ASSERT_EQ(requests->sent.size(), 1u);
    EXPECT_EQ(requests->sent[0].url, "https://time.example.test/api/date");
    EXPECT_EQ(requests->sent[0].timeoutSeconds, GlobalState::timeOut);
    EXPECT_TRUE(ServerTimer::state().isQueringService);

    // The trailing newline is part of the case: a reply that ends with one still has to parse.
    requests->AnswerDate("2025-03-01T08:30:00\n");
    EXPECT_TRUE(answers.empty()) << "callbacks must wait for the main thread's poll";
    Deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].date.ToString(), "2025-03-01T08:30:00");
    EXPECT_FALSE(ServerTimer::state().isQueringService);

    // 08:30:00 plus 90.5 s is 08:31:30.5; the text form drops the half second, but the span keeps
    // it, leaving 29.5 s until 08:32:00. A target already past gives zero, never a negative span.
    realtime += 90.5;  // the server's date moves with the real-time clock
    EXPECT_EQ(ServerTimer::GetServerTime().ToString(), "2025-03-01T08:31:30");
    EXPECT_EQ(ServerTimer::TimeTo(DateTime::FromParts(2025, 3, 1, 8, 32, 0)), std::chrono::microseconds(29500000));
    EXPECT_EQ(ServerTimer::TimeTo(DateTime::FromParts(2025, 3, 1, 8, 0, 0)), std::chrono::microseconds(0));
}

TEST_F(ServerTimerTest, WithoutAnyReplyTheServerTimeIsUnset) {
    EXPECT_FALSE(ServerTimer::IsTimeAvailable());
    EXPECT_TRUE(ServerTimer::GetServerTime().IsUnset());
}

TEST_F(ServerTimerTest, SoftQueriesAskOnlyUntilTheFirstGoodReply) {
    Soft("a");
    requests->AnswerDate("2025-03-01T08:30:00");
    Deliver();
    realtime += 3600;  // long after the stall: still no new request
    // Answered at once from the earlier reply, with no poll in between; the 3600 seconds that
    // passed are added to it, giving 09:30:00.
    Soft("b");
    EXPECT_EQ(requests->sent.size(), 1u);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1].ok);
    EXPECT_EQ(answers[1].date.ToString(), "2025-03-01T09:30:00");
}

// A hard query reuses a reply younger than stalledTime (10 s) and asks again after.
TEST_F(ServerTimerTest, HardQueriesReuseARecentReplyOnly) {
    struct Case {
        double after;
        std::size_t requestsSent;
    };
    // The limit itself counts as too old: 9.9 seconds still reuses the reply, 10.0 sends a second
    // request.
    for (Case c : {Case{5.0, 1}, Case{9.9, 1}, Case{10.0, 2}, Case{11.0, 2}}) {
        SCOPED_TRACE(c.after);
        GameServices run;  // each case starts without a reply
        SetUp();
        answers.clear();
        Hard("first");
        requests->AnswerDate("2025-03-01T08:30:00");
        Deliver();
        realtime += c.after;
        Hard("second");
        EXPECT_EQ(requests->sent.size(), c.requestsSent);
        // A reused reply answers "second" immediately, making two answers. A new request is still
        // open here, so only "first" has been answered.
        EXPECT_EQ(answers.size(), c.requestsSent == 1 ? 2u : 1u);
    }
}

TEST_F(ServerTimerTest, CallersDuringARequestShareItAndAreAnsweredInOrder) {
    Soft("sender");
    Soft("second");
    Hard("third");
    EXPECT_EQ(requests->sent.size(), 1u);
    // The caller that caused the request waits in the same list as those that joined it, which is
    // what keeps the answers in calling order.
    EXPECT_EQ(ServerTimer::state().cbList.size(), 3u);
    requests->AnswerDate("2025-03-01T08:30:00");
    Deliver();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].who, "sender");
    EXPECT_EQ(answers[1].who, "second");
    EXPECT_EQ(answers[2].who, "third");
    for (const auto& a : answers) {
        EXPECT_TRUE(a.ok);
        // One reply serves the whole list, so soft and hard callers get the same date.
        EXPECT_EQ(a.date, answers[0].date);
    }
    EXPECT_TRUE(ServerTimer::state().cbList.empty());
}

TEST_F(ServerTimerTest, FailureIsSharedLoggedAndKeepsAnEarlierTime) {
    Soft("first");
    requests->AnswerDate("2025-03-01T08:30:00");
    Deliver();
    // A minute is past the ten-second limit, so the hard queries below have to send a request that
    // can fail.
    realtime += 60;

    livestest::LogCapture log;
    Hard("a");
    Hard("b");
    requests->Fail("Couldn't connect to server");
    Deliver();
    // One good answer from before, then one failure for each of the two callers that shared the
    // request.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_FALSE(answers[1].ok);
    EXPECT_FALSE(answers[2].ok);
    EXPECT_TRUE(log.Contains("Request Server Time error: Couldn't connect to server"));
    EXPECT_TRUE(ServerTimer::IsTimeAvailable()) << "an error does not forget the earlier reply";
    // The earlier reply goes on running: 08:30:00 plus 60 s.
    EXPECT_EQ(ServerTimer::GetServerTime().ToString(), "2025-03-01T08:31:00");
    EXPECT_FALSE(ServerTimer::state().isQueringService);
}

TEST_F(ServerTimerTest, RepliesThatAreNotADateFail) {
    // Each body arrives with status 200, so only the parsing can reject it: nothing at all, plain
    // words, a month of 13, and a real date wrapped in markup.
    for (const std::string body : {"", "hello", "2025-13-01T00:00:00", "<html>2025-03-01</html>"}) {
        SCOPED_TRACE(body);
        GameServices run;  // each reply is the first of its run
        SetUp();
        answers.clear();
        Hard("q");
        requests->Answer({true, 200, body, ""});
        Deliver();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].ok);
        EXPECT_FALSE(ServerTimer::IsTimeAvailable());
    }
}

TEST_F(ServerTimerTest, NoConfiguredServerFailsAtOnceWithoutARequest) {
    ServerTimer::SetServerUrlOverride(std::nullopt);
    // A setting made only of spaces counts as no server. The caller is then told at once, without
    // a poll, so it cannot be left waiting for a request that was never sent.
    ServerTimer::SetSettingSource([] { return std::string("  "); });
    livestest::LogCapture log;
    Hard("q");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].ok);
    EXPECT_TRUE(requests->sent.empty());
    EXPECT_TRUE(log.Contains("no endpoint"));

    // The stored setting is used when the app gave no --server.
    ServerTimer::SetSettingSource([] { return std::string("https://stored.example.test"); });
    EXPECT_EQ(ServerTimer::URL(), "https://stored.example.test/api/date");
    // The override wins over the stored setting, which is still in place.
    ServerTimer::SetServerUrlOverride("http://127.0.0.1:9");
    EXPECT_EQ(ServerTimer::URL(), "http://127.0.0.1:9/api/date");
}

// The callback adds a query while the list is being worked through. That query must join a new
// request, not the round being answered, or "again" would receive the old failure and the loop
// could go on growing.
TEST_F(ServerTimerTest, ACallbackMayQueryAgainWhileTheOthersAreAnswered) {
    ServerTimer::GetHardTime([this](DateTime, bool ok) {
        answers.push_back({"first", {}, ok});
        Hard("again");  // after a failure: needs a request of its own
    });
    Hard("second");
    requests->Fail("timeout");
    Deliver();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].who, "second");
    // The second request is already on its way, though "second" was still answered with the first
    // failure.
    ASSERT_EQ(requests->sent.size(), 2u);
    EXPECT_TRUE(ServerTimer::state().isQueringService);
    requests->AnswerDate("2025-03-01T08:30:00");
    Deliver();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2].who, "again");
    EXPECT_TRUE(answers[2].ok);
}

TEST_F(ServerTimerTest, SpanQueriesAnswerTheTimeToATarget) {
    std::vector<std::chrono::microseconds> spans;
    // The clock does not move in this test, so the spans come out exact: 23:59:00 to midnight is
    // 60 seconds. The later soft query is answered at once from the same reply, and its target has
    // already passed, hence zero.
    ServerTimer::GetHardTimeTo(DateTime::FromParts(2025, 3, 2), [&](auto span, bool ok) {
        EXPECT_TRUE(ok);
        spans.push_back(span);
    });
    requests->AnswerDate("2025-03-01T23:59:00");
    Deliver();
    ServerTimer::GetSoftTimeTo(DateTime::FromParts(2025, 3, 1), [&](auto span, bool) { spans.push_back(span); });
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0], std::chrono::seconds(60));
    EXPECT_EQ(spans[1], std::chrono::microseconds(0));
}

// ---------------------------------------------------------------------------
// Against the game's own server on a free loopback port.
// ---------------------------------------------------------------------------

class ServerTimerNetworkTest : public ::testing::Test {
protected:
    void SetUp() override { ServerTimer::SetWebRequest(std::make_shared<CurlWebRequest>()); }

    std::unique_ptr<server::DateServer> StartServer() {
        server::DateServer::Options options;
        // Port 0 lets the system pick a free port; the tests read the real address from url()
        // afterwards.
        options.port = 0;
        // Counts each time the server asks for the date, which is how a test sees how many
        // requests reached it. Both members used here are atomic so the server may call this from
        // a thread of its own.
        options.utcMicros = [this] {
            ++served;
            return serverNow.load();
        };
        auto srv = std::make_unique<server::DateServer>(options);
        std::string error;
        EXPECT_TRUE(srv->Start(&error)) << error;
        return srv;
    }
    // Keeps polling while it waits, because callbacks run only from PollRequests. The number is
    // the total of answers so far, not of new ones.
    bool WaitFor(std::size_t n) {
        return livestest::PollUntil([] { ServerTimer::PollRequests(); }, [&] { return answers.size() >= n; });
    }

    std::atomic<std::int64_t> serverNow{DateTime::FromParts(2025, 6, 30, 23, 59, 58).ToUnixMicros()};
    std::atomic<int> served{0};
    std::vector<std::pair<DateTime, bool>> answers;
    GameServices services;  // its requester goes first, while the answers above still exist
};

TEST_F(ServerTimerNetworkTest, HardQueryReadsTheServersDate) {
    auto srv = StartServer();
    ServerTimer::SetServerUrlOverride(srv->url());
    ServerTimer::GetHardTime([&](DateTime d, bool ok) { answers.push_back({d, ok}); });
    ASSERT_TRUE(WaitFor(1));
    EXPECT_TRUE(answers[0].second);
    EXPECT_EQ(answers[0].first.ToString().substr(0, 16), "2025-06-30T23:59");
    // Holds right after a good reply, so a true result marks a recent answer and not a request
    // that hangs.
    EXPECT_TRUE(ServerTimer::IsStalled());
}

TEST_F(ServerTimerNetworkTest, TwoCallersCostOneRequest) {
    auto srv = StartServer();
    ServerTimer::SetServerUrlOverride(srv->url());
    ServerTimer::GetSoftTime([&](DateTime d, bool ok) { answers.push_back({d, ok}); });
    // Sent before any poll, so the first request is still open and this caller joins it.
    ServerTimer::GetSoftTime([&](DateTime d, bool ok) { answers.push_back({d, ok}); });
    ASSERT_TRUE(WaitFor(2));
    EXPECT_EQ(served.load(), 1);
    EXPECT_TRUE(answers[0].second && answers[1].second);
}

TEST_F(ServerTimerNetworkTest, NothingListeningFailsAndTheGameGoesOn) {
    std::string url;
    {
        auto srv = StartServer();
        // The address is taken while the server lives; leaving the block destroys it.
        url = srv->url();
    }  // stopped: the port is free and nothing listens there
    ServerTimer::SetServerUrlOverride(url);
    livestest::LogCapture log;
    ServerTimer::GetHardTime([&](DateTime d, bool ok) { answers.push_back({d, ok}); });
    ASSERT_TRUE(WaitFor(1));
    EXPECT_FALSE(answers[0].second);
    // With no earlier reply to fall back on, a failed query hands out an unset date.
    EXPECT_TRUE(answers[0].first.IsUnset());
    EXPECT_FALSE(ServerTimer::IsTimeAvailable());
    // Only the fixed start is compared, as the rest is the network library's own wording.
    EXPECT_TRUE(log.Contains("Request Server Time error: "));
}

}  // namespace
}  // namespace morvessa
