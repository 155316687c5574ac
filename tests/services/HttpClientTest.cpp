/*
 * Runs the curl client against a DateServer in the same process, over real sockets on a loopback
 * port. The fixture adds routes for an oversized body, a 503 and a reply that hangs, and its tests
 * start the server themselves because one of them needs certificate options. Answers reach a test
 * only while it calls Poll, so waiting is a bounded polling loop. The hanging handler shares two
 * flags with the test under a mutex, and tear-down must release it before the server is destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>

#include "DateServer.h"
#include "services/HttpClient.h"
#include "meta/LivesTestSupport.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;

class HttpClientTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so addresses have to be built from the server's own
    // url(). The clock is pinned to 1700000000 s since 1970, which is 2023-11-14T22:13:20 UTC, the
    // body the date tests expect.
    void StartServer(server::DateServer::Options options = {}) {
        options.port = 0;
        options.utcMicros = [] { return 1700000000LL * 1000000; };
        srv = std::make_unique<server::DateServer>(options);
        srv->routes().Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the limit, the smallest body that must be refused.
            res.set_content(std::string(CurlWebRequest::kMaxBody + 1, 'x'), "text/plain");
        });
        srv->routes().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("later", "text/plain");
        });
        srv->routes().Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            // Waiting gives the lock up, so the test can take it to read the flag. The 20 s bound
            // ends the handler even if nobody releases it.
            std::unique_lock lock(hangMutex);
            hanging = true;
            hangCv.wait_for(lock, std::chrono::seconds(20), [this] { return released; });
            res.set_content("late", "text/plain");
        });
        std::string error;
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(srv->Start(&error)) << error;
    }
    // The flag is set under the lock before the wake-up, so a waiting handler cannot miss it.
    // Destroying the server first could leave it waiting for a handler still held in /hang. A test
    // may already have destroyed the server; the reset then does nothing.
    void TearDown() override {
        {
            std::lock_guard lock(hangMutex);
            released = true;
        }
        hangCv.notify_all();
        srv.reset();
    }
    // Fetches and waits (bounded) for the answer.
    HttpResponse Fetch(CurlWebRequest& client, const std::string& url) {
        std::vector<HttpResponse> got;
        client.Get(url, 5, [&](const HttpResponse& r) { got.push_back(r); });
        EXPECT_TRUE(livestest::PollUntil([&] { client.Poll(); }, [&] { return !got.empty(); }));
        // After a timed-out wait an empty response lets the caller's checks fail one by one
        // instead of indexing an empty vector.
        return got.empty() ? HttpResponse{} : got[0];
    }

    std::unique_ptr<server::DateServer> srv;
    std::mutex hangMutex;
    std::condition_variable hangCv;
    bool hanging = false;
    bool released = false;
};

TEST_F(HttpClientTest, GetsTheBodyOnlyThroughPoll) {
    StartServer();
    CurlWebRequest client;
    std::vector<HttpResponse> got;
    client.Get(srv->url() + "/api/date", 5, [&](const HttpResponse& r) { got.push_back(r); });
    // A request counts as pending until Poll has handed over its answer, even if the transfer
    // itself is long finished.
    EXPECT_EQ(client.pending(), 1u);
    // However long the worker takes, nothing reaches the caller outside Poll.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(livestest::PollUntil([&] { client.Poll(); }, [&] { return !got.empty(); }));
    EXPECT_TRUE(got[0].ok);
    EXPECT_EQ(got[0].status, 200);
    EXPECT_EQ(got[0].body, "2023-11-14T22:13:20");
    EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttpClientTest, FailuresCarryAReason) {
    StartServer();
    CurlWebRequest client;
    struct Case {
        std::string path;
        long status;
        std::string error;
    };
    // The status is kept beside the reason: the oversized reply came with a 200 and still counts
    // as a failure.
    for (const Case& c : {Case{"/broken", 503, "HTTP 503"}, Case{"/nowhere", 404, "HTTP 404"},
                          Case{"/big", 200, "reply too large"}}) {
        SCOPED_TRACE(c.path);
        HttpResponse r = Fetch(client, srv->url() + c.path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.error, c.error);
    }
    // A refused address is answered through the same callback as any other failure; without that,
    // Fetch would wait until its bound and fail.
    HttpResponse wrongScheme = Fetch(client, "file:///etc/passwd");
    EXPECT_FALSE(wrongScheme.ok) << "only http and https are fetched";
    EXPECT_TRUE(wrongScheme.body.empty());
}

TEST(HttpClientAddressTest, PlainHttpOnlyReachesThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c : {Case{"https://time.example.org/api/date", true},
                          Case{"http://127.0.0.1:8080/api/date", true}, Case{"http://localhost/api/date", true},
                          Case{"http://[::1]:9/api/date", true}, Case{"http://time.example.org/api/date", false},
                          Case{"http://10.0.0.7/api/date", false}, Case{"ftp://127.0.0.1/api/date", false},
                          Case{"not a url", false}}) {
        SCOPED_TRACE(c.url);
        std::string error;
        EXPECT_EQ(CurlWebRequest::IsAllowedUrl(c.url, error), c.allowed);
        // The reason is filled in exactly when the address is refused; the string is new for each
        // case, so no earlier text can stand in for it.
        EXPECT_EQ(error.empty(), c.allowed);
    }
}

TEST_F(HttpClientTest, NothingListeningFails) {
    StartServer();
    // The address is copied while the server exists; once it is gone, the port it had is one where
    // nobody answers.
    const std::string url = srv->url() + "/api/date";
    srv.reset();
    CurlWebRequest client;
    HttpResponse r = Fetch(client, url);
    EXPECT_FALSE(r.ok);
    // Zero tells "no HTTP reply at all" from a reply with an error status, which keeps its number.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsATransferInFlight) {
    StartServer();
    bool called = false;
    auto client = std::make_unique<CurlWebRequest>();
    client->Get(srv->url() + "/hang", 15, [&](const HttpResponse&) { called = true; });
    // The empty step means the client is not polled: this waits for the server's handler to be
    // entered, so the transfer is truly under way when the client is destroyed.
    ASSERT_TRUE(livestest::PollUntil([] {}, [&] {
        std::lock_guard lock(hangMutex);
        return hanging;
    }));
    const auto before = std::chrono::steady_clock::now();
    client.reset();  // must not sit out the 15 s time-out
    // Ten seconds lies below both the 15 s time-out and the handler's 20 s wait, so neither of
    // them running out can make this pass.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_FALSE(called);
}

// HTTPS with a certificate of the test's own: trusted only through caFile.
TEST_F(HttpClientTest, HttpsVerifiesThePeer) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("https-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    // The address is put in subjectAltName because a client connecting by IP checks it there. The
    // key is left without a passphrase, so the server can load it unattended.
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                            "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert +
                            " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl is needed to make a test certificate";

    server::DateServer::Options options;
    options.certFile = cert;
    options.keyFile = key;
    StartServer(options);
    // Makes sure the server really speaks https; over plain http the checks below would say
    // nothing about certificates.
    ASSERT_EQ(srv->url().rfind("https://", 0), 0u);

    CurlWebRequest untrusting;
    HttpResponse refused = Fetch(untrusting, srv->url() + "/api/date");
    EXPECT_FALSE(refused.ok) << "a certificate nobody vouches for must be refused";

    CurlWebRequest trusting;
    // A self-signed certificate is its own issuer, so the same file serves as the list of trusted
    // authorities. The setting belongs to this client; the one above stays without it.
    trusting.caFile = cert;
    HttpResponse r = Fetch(trusting, srv->url() + "/api/date");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "2023-11-14T22:13:20");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace morvessa
