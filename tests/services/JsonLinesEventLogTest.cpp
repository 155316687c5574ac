// The engine service's desktop file: one JSON line per event, rotated by size.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/analytics/JsonLinesEventLog.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;

// Parsing throws on a broken line, so a record cut in two by a rotation fails the test. The
// ordered type matters as well: plain json sorts its keys and would put analytics_version before
// level_index, whatever order the log wrote.
std::vector<nlohmann::ordered_json> Lines(const fs::path& file) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

TEST(JsonLinesEventLogTest, RotatesBySizeKeepingTheNewestFiles) {
    const fs::path dir = fs::temp_directory_path() / ("morvessa-enginelog-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / JsonLinesEventLog::kFileName;
    // The live file and two old ones hold 1800 bytes at most. Forty events with these names and
    // values take more, so the log has to drop its oldest events during the loop.
    const std::uintmax_t limit = 600;
    JsonLinesEventLog log(file, limit, 2);
    int sent = 0;
    for (; sent < 40; ++sent) {
        AnalyticsEvent event("level_start");
        event.Add("level_index", sent).Add("analytics_version", 1);
        ASSERT_EQ(log.SendCustomEvent(event), AnalyticsResult::OK);
    }
    // The number is appended to the whole name, extension included; .1 is the newer of the two old
    // files.
    const fs::path one = file.string() + ".1", two = file.string() + ".2";
    ASSERT_TRUE(fs::exists(one));
    ASSERT_TRUE(fs::exists(two));
    EXPECT_FALSE(fs::exists(file.string() + ".3")) << "only two old files are kept";
    for (const fs::path& f : {file, one, two}) EXPECT_LE(fs::file_size(f), limit) << f;

    // Newest last in the live file; the rotated ones hold the events just before, in order.
    const auto live = Lines(file), previous = Lines(one), oldest = Lines(two);
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.back()["params"]["level_index"], sent - 1);
    // Neighbouring files must join without a gap or a repeat: if .1 ends with level 31, the live
    // file has to begin with 32. The next check asks the same of .2 and .1.
    EXPECT_EQ(previous.back()["params"]["level_index"].get<int>() + 1, live.front()["params"]["level_index"].get<int>());
    EXPECT_EQ(oldest.back()["params"]["level_index"].get<int>() + 1, previous.front()["params"]["level_index"].get<int>());
    EXPECT_EQ(live.back()["event"], "level_start");
    EXPECT_EQ(live.back()["params"].begin().key(), "level_index") << "parameters keep their order";
    fs::remove_all(dir);
}

TEST(JsonLinesEventLogTest, AFileThatCannotBeWrittenIsReportedNotThrown) {
    // Folders cannot be created under /proc, not even by root, so the write fails whoever runs the
    // test. Building the log must not throw either.
    JsonLinesEventLog log("/proc/morvessa-no-such-folder/engine.jsonl");
    EXPECT_EQ(log.SendCustomEvent(AnalyticsEvent("first_run")), AnalyticsResult::WRITE_FAILED);
}

}  // namespace
}  // namespace morvessa
