// Analytics batches reach a real morvessa-server on a free loopback port
// through the outbox and its libcurl uploader; a refused token keeps them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "server/ServerHarness.h"
#include "services/analytics/CurlEventUploader.h"
#include "services/analytics/EventOutbox.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(EventUploadServerTest, BatchesArriveOnTheServerAndWaitWhileTheTokenIsRefused) {
    server::testing::LiveServer live;
    ASSERT_TRUE(live.started);
    const server::testing::Account account = live.NewAccount();
    const std::string url = "http://127.0.0.1:" + std::to_string(live.server->port());
    // The process id keeps runs side by side out of each other's folder, and clearing it first
    // drops batches left by an earlier run with the same id, which would spoil the counts below.
    const fs::path dir = fs::temp_directory_path() / ("morvessa-upload-" + std::to_string(::getpid()));
    fs::remove_all(dir);

    EventOutbox::Options options;
    options.folder = dir;
    options.batchSize = 3;
    options.retryMinSeconds = 0.05;
    options.retryMaxSeconds = 0.05;
    EventOutbox outbox(options, std::make_unique<CurlEventUploader>());
    outbox.SetTarget({url, "0000000000000000000000000000000000000000000000000000000000000000"});
    // With three events to a batch, four events make two: levels 0 to 2 fill the first and level 3
    // waits alone in the second, hence the two stored batches expected below.
    for (int i = 0; i < 4; ++i) outbox.Send(RemoteEvent{"level_start", {{"level", std::int64_t{i}}}});
    EXPECT_FALSE(outbox.WaitUntilDelivered(300ms)) << "an unknown token is answered 401: keep and retry";
    EXPECT_EQ(live.server->storage().EventCount(), 0);
    EXPECT_EQ(outbox.StoredBatches(), 2u);

    // Nothing is sent again here, so the four events that arrive can only be the ones the outbox
    // kept.
    outbox.SetTarget({url, account.token});
    ASSERT_TRUE(outbox.WaitUntilDelivered(10s));
    EXPECT_EQ(live.server->storage().EventCount(), 4);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace morvessa
