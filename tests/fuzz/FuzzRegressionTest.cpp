// Every committed fuzz input, seeds and found crashes alike, through the same
// entry as its fuzz target, in the normal build: an input that once crashed a
// decoder must keep being refused quietly.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FuzzEntries.h"

namespace morvessa::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = MORVESSA_FUZZ_DIR;

std::vector<fs::path> FilesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class FuzzInputs : public ::testing::TestWithParam<Entry> {};

TEST_P(FuzzInputs, EveryCommittedInputIsHandled) {
    const Entry& entry = GetParam();
    const auto seeds = FilesUnder(kFuzzDir / "corpus" / std::string(entry.name));
    EXPECT_FALSE(seeds.empty()) << "no seeds for " << entry.name;
    for (const char* kind : {"corpus", "regressions"}) {
        for (const fs::path& file : FilesUnder(kFuzzDir / kind / std::string(entry.name))) {
            SCOPED_TRACE(file.string());
            const std::vector<std::uint8_t> bytes = Bytes(file);
            EXPECT_NO_THROW(entry.run(Input(bytes.data(), bytes.size())));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(Entries()),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder under corpus/ or regressions/ that names no entry would never run.
TEST(FuzzInputsLayout, EveryFolderBelongsToAnEntry) {
    std::set<std::string> names;
    for (const Entry& entry : Entries()) names.insert(std::string(entry.name));
    for (const char* kind : {"corpus", "regressions"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(kFuzzDir / kind, ec)) {
            if (!entry.is_directory()) continue;
            EXPECT_TRUE(names.count(entry.path().filename().string())) << entry.path();
        }
    }
}

}  // namespace
}  // namespace morvessa::fuzz
