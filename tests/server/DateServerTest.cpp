/*
 * Checks the date server at two levels. The first tests format times directly and run DateServer
 * objects inside the test process, on free loopback ports and partly with a fixed clock, then ask
 * them over real HTTP. The last two start the built morvessa-server program as a separate process
 * and judge it by its first output line, its answers and its exit status; they are skipped when
 * the program has not been built.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include "DateServer.h"

namespace morvessa::server {
namespace {

// Spelled out step by step: g++ 12 warns falsely (-Warray-bounds) about the
// one-line concatenation of a macro string.
std::string ServerProgram() {
    std::string program(MORVESSA_BINARY_DIR);
    program.append("/morvessa-server");
    return program;
}


// Microseconds in a second; the server's clock counts in microseconds since 1970.
constexpr std::int64_t kSecond = 1000000;

TEST(DateServerFormat, UtcPatternAtTheEdges) {
    struct Case {
        std::int64_t micros;
        const char* text;
    };
    // Parts of a second are dropped, so .999999 stays on the same second. Times before 1970 must
    // round down as well: -1 belongs to the last second of 1969, where plain integer division
    // would give 0. The others are a leap day and the two sides of a new year.
    for (Case c : {Case{0, "1970-01-01T00:00:00"}, Case{951782400LL * kSecond + 999999, "2000-02-29T00:00:00"},
                   Case{1704067199LL * kSecond, "2023-12-31T23:59:59"}, Case{-1, "1969-12-31T23:59:59"},
                   Case{4102444800LL * kSecond, "2100-01-01T00:00:00"}}) {
        EXPECT_EQ(DateServer::FormatUtc(c.micros), c.text) << c.micros;
    }
}

// Port 0 lets the system pick a free port, so tests do not collide; the real number is read from
// port() after Start.
DateServer::Options Loopback(std::function<std::int64_t()> clock = nullptr) {
    DateServer::Options o;
    o.port = 0;
    o.utcMicros = std::move(clock);
    return o;
}

TEST(DateServer, AnswersTheDateFromItsClockOnAFreePort) {
    DateServer server(Loopback([] { return 1735689599LL * kSecond + 500000; }));
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    ASSERT_GT(server.port(), 0);
    EXPECT_EQ(server.url(), "http://127.0.0.1:" + std::to_string(server.port()));

    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/api/date");
    // A result without a reply converts to false and must not be dereferenced, so this comes
    // before any look at the status.
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "2024-12-31T23:59:59");
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain");

    auto missing = client.Get("/api/nothing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    auto post = client.Post("/api/date", "x", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_NE(post->status, 200);
}

TEST(DateServer, OtherRoutesCanBeAdded) {
    DateServer server(Loopback());
    // Added before Start, next to the built-in routes; the date must still answer afterwards.
    server.routes().Get("/api/ping", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("pong", "text/plain");
    });
    ASSERT_TRUE(server.Start());
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/api/ping");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "pong");
    EXPECT_TRUE(client.Get("/api/date"));
}

TEST(DateServer, ATakenPortIsReportedAndStopFreesIt) {
    DateServer first(Loopback());
    ASSERT_TRUE(first.Start());
    DateServer::Options same;
    // The port is held by the first server, which is still running, so the second cannot have it.
    same.port = first.port();
    DateServer second(same);
    std::string error;
    EXPECT_FALSE(second.Start(&error));
    EXPECT_NE(error.find(std::to_string(first.port())), std::string::npos) << error;

    // Read while the server still runs, as the number is needed after it has stopped.
    const int port = first.port();
    first.Stop();
    first.Stop();  // twice is fine
    EXPECT_FALSE(first.running());
    httplib::Client client("127.0.0.1", port);
    // Keeps the test short if the connection attempt hangs instead of being refused at once.
    client.set_connection_timeout(1, 0);
    EXPECT_FALSE(client.Get("/api/date")) << "nothing may answer after Stop";
}

TEST(DateServer, HttpsThatCannotStartNeverFallsBackToHttp) {
    struct Case {
        const char* cert;
        const char* key;
    };
    // A file that exists but holds no certificate, to set beside the paths that do not exist.
    const std::string junk = ::testing::TempDir() + "/not-a-cert.pem";
    { std::FILE* f = std::fopen(junk.c_str(), "w"); std::fputs("junk", f); std::fclose(f); }
    for (Case c : {Case{"/nonexistent/cert.pem", "/nonexistent/key.pem"}, Case{junk.c_str(), ""},
                   Case{junk.c_str(), junk.c_str()}}) {
        DateServer::Options o = Loopback();
        o.certFile = c.cert;
        o.keyFile = c.key;
        DateServer server(o);
        std::string error;
        EXPECT_FALSE(server.Start(&error)) << c.cert << " / " << c.key;
        EXPECT_FALSE(error.empty());
        // After the failed start the server still counts as HTTPS, so it never passes for a plain
        // HTTP one.
        EXPECT_TRUE(server.https());
    }
    std::filesystem::remove(junk);
}

// ---------------------------------------------------------------------------
// The morvessa-server program itself.
// ---------------------------------------------------------------------------

TEST(MorvessaServerProgram, ServesUntilSigterm) {
    const std::string program = ServerProgram();
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "build morvessa-server first";

    // The pipe carries the program's standard output, the only way to learn which port it was
    // given.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Run in the child: its standard output becomes the write end, and it closes the read end it
    // has no use for.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {program.c_str(), "--port", "0", "--bind", "127.0.0.1", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end. If it stayed open, the read below would never see
    // the end of the output when the child dies early, and would wait for ever.
    close(out[1]);

    // "Listening on http://127.0.0.1:PORT\n"
    std::string line;
    // Reading up to the newline also waits for the server: the line is its sign that the port is
    // known.
    char ch = 0;
    while (read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
    const std::string prefix = "Listening on http://127.0.0.1:";
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const int port = std::stoi(line.substr(prefix.size()));

    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/api/date");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // A date such as 2024-12-31T23:59:59 has 19 characters, with the T at index 10.
    EXPECT_EQ(res->body.size(), 19u);
    EXPECT_EQ(res->body[10], 'T');

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    // Collects the child, so no zombie is left, and gets its status.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // True only for a normal exit. A program simply killed by the signal would fail here, so
    // SIGTERM has to be handled and end with code 0.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(out[0]);
}

TEST(MorvessaServerProgram, RefusesACertWithoutItsKey) {
    const std::string program = ServerProgram();
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "build morvessa-server first";
    const std::string cert = ::testing::TempDir() + "/lonely-cert.pem";
    { std::FILE* f = std::fopen(cert.c_str(), "w"); std::fputs("x", f); std::fclose(f); }
    const std::string cmd = program + " --port 0 --cert " + cert + " >/dev/null 2>&1";
    // On POSIX this returns a wait status and not the exit code itself, hence the macros below.
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::filesystem::remove(cert);
}

}  // namespace
}  // namespace morvessa::server
