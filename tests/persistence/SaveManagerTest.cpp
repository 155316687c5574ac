#include "persistence/SaveManager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/platform/AtomicFile.h"
#include "meta/GameServices.h"
#include "meta/LevelModel.h"
#include "persistence/JsonHelper.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;

class FakeCloud : public ICloudSave {
public:
    std::string text;
    std::vector<CloudData> uploads;
    bool deleted = false;

    bool HasData() const override { return !text.empty(); }
    CloudData GetCloudData() const override { return CloudData(std::chrono::seconds(0), text); }
    void Save(const CloudData& data, std::function<void(CloudSaveStatus)> onResult) override {
        uploads.push_back(data);
        if (onResult) onResult(CloudSaveStatus::SUCCESS);
    }
    void Delete(std::function<void(bool)> callback) override {
        deleted = true;
        if (callback) callback(true);
    }
};

fs::path FreshFolder(const std::string& name) {
    fs::path dir = fs::temp_directory_path() /
                   ("morvessa-save-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

SaveData RecordAt(int lastLevel, float playedTime) {
    SaveData r;
    for (int id = 1; id <= lastLevel; ++id) r.levels.push_back(LevelSaveData{id, true, 1, false, 0});
    r.levels.push_back(LevelSaveData{lastLevel + 1, false, 0, false, 0});
    r.playedTime = playedTime;
    return r;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<SaveData> ReadBack(const fs::path& file) {
    std::string bytes = ReadAll(file);
    return SaveData::FromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<fs::path> CorruptCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("savedGames.dat.corrupt-"))
            out.push_back(entry.path());
    return out;
}

class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        SaveManager::SetDataPath(dir);
        cloud = std::make_shared<FakeCloud>();
        SaveManager::SetCloudSave(cloud);
        SaveManager::SetRealtimeSource([this] { return realSeconds; });
        SaveManager::OnLoad().Add([this] { ++loads; });
    }
    void TearDown() override {
        SaveManager::Flush();  // nothing may land in the folder once it is gone
        fs::remove_all(dir);
    }
    fs::path file() const { return dir / "savedGames.dat"; }
    void StoreLocal(const SaveData& r) {
        auto bytes = SaveData::ToBytes(r);
        WriteFile(file(), std::string(bytes.begin(), bytes.end()));
    }

    GameServices services;  // no record, no listeners, default sources
    fs::path dir;
    std::shared_ptr<FakeCloud> cloud;
    double realSeconds = 0.0;
    int loads = 0;
};

struct ConflictCase {
    int localLevel;
    float localTime;
    int cloudLevel;
    float cloudTime;
    bool cloudWins;
};

TEST_F(SaveManagerTest, UnwiredPlayedTimeKeepsToTheMachineNotToAnEngineNearby) {
    // The app wires its own engine's clock in (see GameApp). Unwired, no
    // engine in the process is taken for "the" engine: the virtual seconds
    // of one running here do not count.
    SaveManager::SetRealtimeSource(nullptr);
    coretest::CoreHarness harness;
    StoreLocal(RecordAt(3, 100.f));
    harness.RunFrames(60);
    SaveManager::Load();
    EXPECT_NEAR(SaveManager::GetPlayedTime(), 100.f, 0.25f);
    harness.RunFrames(120);
    EXPECT_NEAR(SaveManager::GetPlayedTime(), 100.f, 0.25f) << "two virtual seconds are not two real ones";
}

TEST_F(SaveManagerTest, ConflictRule) {
    const ConflictCase cases[] = {
        {12, 100, 12, 200, true},   // as far, more played: cloud
        {12, 100, 12, 100, false},  // tie: local stays
        {15, 100, 14, 200, false},  // local further, even with half the time
        {14, 500, 15, 1, true},     // cloud further
        {12, 300, 12, 299.5f, false},
    };
    for (const auto& c : cases) {
        SaveData local = RecordAt(c.localLevel, c.localTime);
        SaveData remote = RecordAt(c.cloudLevel, c.cloudTime);
        local.gold = 1;
        remote.gold = 2;
        EXPECT_EQ(SaveManager::CloudWins(local, remote), c.cloudWins) << c.localLevel << "/" << c.cloudLevel;
        SaveManager::ResolveConflict(local, remote);
        EXPECT_EQ(SaveManager::saveData()->gold, c.cloudWins ? 2 : 1);
    }
}

TEST_F(SaveManagerTest, LoadPicksBetweenLocalAndCloud) {
    SaveData local = RecordAt(12, 100);
    local.gold = 1;
    StoreLocal(local);
    SaveData remote = RecordAt(12, 250);
    remote.gold = 2;
    cloud->text = SaveData::Encode(remote);
    realSeconds = 10.0;

    SaveManager::Load();
    ASSERT_TRUE(SaveManager::isLoaded());
    EXPECT_EQ(SaveManager::saveData()->gold, 2);
    EXPECT_FLOAT_EQ(SaveManager::initialPlayedTime(), 240.0f);
    realSeconds = 15.0;
    EXPECT_FLOAT_EQ(SaveManager::GetPlayedTime(), 255.0f);
    EXPECT_EQ(loads, 1);
}

TEST_F(SaveManagerTest, UndecodableCloudTextLeavesTheLocalRecord) {
    SaveData local = RecordAt(3, 10);
    local.gold = 9;
    StoreLocal(local);
    cloud->text = "%%%";
    SaveManager::Load();
    EXPECT_EQ(SaveManager::saveData()->gold, 9);
}

TEST_F(SaveManagerTest, NothingAnywhereStartsANewGame) {
    bool analyticsStarted = false;
    SaveManager::hooks().analyticsInitForNewPlayer = [&] { analyticsStarted = true; };
    SaveManager::Load();
    ASSERT_NE(SaveManager::saveData(), nullptr);
    EXPECT_EQ(SaveManager::saveData()->lives, 5);
    EXPECT_TRUE(analyticsStarted);
    EXPECT_EQ(loads, 2);  // once by the new game, once by the end of loading
}

TEST_F(SaveManagerTest, OnlyCloudDataIsTaken) {
    SaveData remote = RecordAt(20, 50);
    remote.diamonds = 33;
    cloud->text = SaveData::Encode(remote);
    SaveManager::Load();
    EXPECT_EQ(SaveManager::saveData()->diamonds, 33);
}

TEST_F(SaveManagerTest, EmptyFileIsLikeNoFile) {
    WriteFile(file(), "");
    EXPECT_FALSE(SaveManager::LoadLocalData().has_value());
    EXPECT_TRUE(CorruptCopies(dir).empty());
}

TEST_F(SaveManagerTest, UnreadableFileIsKeptAsideNeverOverwritten) {
    const std::string garbage = "\x01\x02 definitely not a record";
    WriteFile(file(), garbage);
    SaveManager::Load();
    ASSERT_NE(SaveManager::saveData(), nullptr);  // a new game took its place

    auto copies = CorruptCopies(dir);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadAll(copies[0]), garbage);

    SaveManager::saveData()->gold = 42;
    SaveManager::Save();
    SaveManager::Flush();
    EXPECT_EQ(ReadAll(copies[0]), garbage);
    EXPECT_EQ(ReadBack(file())->gold, 42);

    // A second bad file gets its own copy.
    WriteFile(file(), "again bad");
    EXPECT_FALSE(SaveManager::LoadLocalData().has_value());
    EXPECT_EQ(CorruptCopies(dir).size(), 2u);
}

TEST_F(SaveManagerTest, SaveWritesTheRecordAsItWasAtTheCall) {
    SaveManager::NewGame("test");
    SaveManager::saveData()->gold = 100;
    realSeconds = 812.9;
    SaveManager::Save();
    // Changes after Save belong to the next save, whatever the writer is doing.
    SaveManager::saveData()->gold = 999;
    SaveManager::saveData()->levels.assign(50, LevelSaveData{7, true, 1, true, 1});
    SaveManager::Flush();

    auto back = ReadBack(file());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->gold, 100);
    EXPECT_TRUE(back->levels.empty());
    EXPECT_FLOAT_EQ(back->playedTime, 812.9f);
    EXPECT_TRUE(SaveManager::lastWriteSucceeded());

    ASSERT_EQ(cloud->uploads.size(), 1u);
    EXPECT_EQ(cloud->uploads[0].playedTime.count(), 812);
    EXPECT_EQ(SaveData::Decode(cloud->uploads[0].data).gold, 100);
}

TEST_F(SaveManagerTest, LatestSaveWins) {
    SaveManager::NewGame("test");
    for (int i = 1; i <= 200; ++i) {
        SaveManager::saveData()->gold = i;
        SaveManager::Save();
    }
    SaveManager::Flush();
    EXPECT_EQ(ReadBack(file())->gold, 200);
}

TEST_F(SaveManagerTest, StrayTemporaryIsRemovedAtStart) {
    fs::path tmp = engine::AtomicFile::TempPathFor(file());
    WriteFile(tmp, "half a record");
    fs::path other = dir / "notes.tmp";
    WriteFile(other, "not ours");
    SaveManager::SetDataPath(dir);
    EXPECT_FALSE(fs::exists(tmp));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(SaveManagerTest, DeleteGameLeavesNoFileBehind) {
    SaveManager::NewGame("test");
    SaveManager::saveData()->gold = 5;
    for (int i = 0; i < 20; ++i) SaveManager::Save();
    bool resultSeen = false;
    SaveManager::DeleteGame([&](bool ok) { resultSeen = ok; });
    SaveManager::Flush();
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(SaveManager::saveData()->gold, 0);
    EXPECT_TRUE(cloud->deleted);
    EXPECT_TRUE(resultSeen);
}

TEST_F(SaveManagerTest, WriteStepsCopyTheModels) {
    SaveManager::NewGame("test");
    LevelModel::Reset(std::vector<LevelData>{{1, true, true}, {2, true, false}});
    SaveManager::hooks().openedEggs = [] { return std::vector<std::int32_t>{4, 5}; };
    SaveManager::hooks().writeRecords = [](SaveData& r) { r.SetRecords(1200, 95); };
    SaveManager::WriteAll();
    EXPECT_EQ(SaveManager::saveData()->GetLastLevel(), 2);
    EXPECT_EQ(SaveManager::saveData()->levels.size(), 110u);
    EXPECT_EQ(SaveManager::saveData()->openedEggs, (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(SaveManager::saveData()->records, (RecordData{95, 1200}));
}

// ---------------------------------------------------------------------------
// Crash safety: a child process saves in a loop and is killed at random
// moments; every time, the file must still decode to a complete record.
// The child is this test binary run again with only the saving loop selected.
// ---------------------------------------------------------------------------

constexpr const char* kChildDirVar = "MORVESSA_SAVE_CHILD_DIR";
// Left by the child once its first record is on disk. The kill waits for it,
// so it lands among the writes and not in the child's start-up, however slow
// the start-up is (a sanitized build takes ten times longer to start).
constexpr const char* kChildStartedFile = "child-started";

// A record whose members agree with each other, so a torn or mixed file shows.
SaveData Consistent(int n) {
    SaveData r;
    r.gold = n;
    r.diamonds = n * 2;
    r.numRatings = n % 97;
    for (int id = 1; id <= 110; ++id)
        r.levels.push_back(LevelSaveData{id, id <= n % 110, id <= n % 110 ? 1 : 0, false, 0});
    r.visitGivenGifts.assign(static_cast<std::size_t>(500 + n % 300), n);
    r.missionDate = "2021-03-04T00:00:00";
    return r;
}

bool IsConsistent(const SaveData& r) {
    int n = r.gold;
    if (r.diamonds != n * 2 || r.numRatings != n % 97 || r.levels.size() != 110) return false;
    if (r.visitGivenGifts.size() != static_cast<std::size_t>(500 + n % 300)) return false;
    for (int v : r.visitGivenGifts)
        if (v != n) return false;
    return r.missionDate == "2021-03-04T00:00:00" && r.levels.back().id == 110;
}

TEST(SaveCrashChild, DISABLED_SavesUntilKilled) {
    const char* dir = std::getenv(kChildDirVar);
    if (!dir) GTEST_SKIP() << "run by SaveCrashSafety only";
    SaveManager::SetDataPath(dir);
    SaveManager::NewGame("child");
    for (int n = 1;; ++n) {
        *SaveManager::saveData() = Consistent(n);
        SaveManager::Save();
        if (n % 8 == 0) SaveManager::Flush();  // let whole writes happen, not only supersessions
        if (n == 1) {
            SaveManager::Flush();
            std::ofstream(fs::path(dir) / kChildStartedFile).put('1');
        }
    }
}

TEST(SaveCrashSafety, KilledWriterNeverLeavesATornFile) {
    fs::path dir = FreshFolder("crash");
    fs::path file = dir / "savedGames.dat";
    {
        auto bytes = SaveData::ToBytes(Consistent(0));
        engine::AtomicFile::Write(file, std::string(bytes.begin(), bytes.end()));
    }
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> waitMs(15, 90);
    int lastSeen = -1, changes = 0;
    // A plain build makes its 60 runs in a few seconds; the limit is for
    // sanitized builds on a busy machine, where each child takes far longer to start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int runs = 0;
    const fs::path started = dir / kChildStartedFile;
    for (; runs < 60 && std::chrono::steady_clock::now() < deadline; ++runs) {
        fs::remove(started);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv(kChildDirVar, dir.c_str(), 1);
            int devNull = ::open("/dev/null", O_WRONLY);
            if (devNull >= 0) {
                ::dup2(devNull, 1);
                ::dup2(devNull, 2);
            }
            ::execl("/proc/self/exe", "save-child", "--gtest_filter=SaveCrashChild.*",
                    "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto startLimit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!fs::exists(started) && std::chrono::steady_clock::now() < startLimit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs(gen)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own, status " << status;

        auto record = ReadBack(file);
        ASSERT_TRUE(record.has_value()) << "run " << runs << ": file does not decode";
        ASSERT_TRUE(IsConsistent(*record)) << "run " << runs << ": mixed record, gold " << record->gold;
        if (record->gold != lastSeen) ++changes;
        lastSeen = record->gold;
    }
    EXPECT_GE(runs, 20);
    EXPECT_GE(changes, runs / 2) << "the children barely wrote; the test proves little";

    // The next start clears what a kill may leave behind.
    {
        GameServices nextStart;
        SaveManager::SetDataPath(dir);
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
        EXPECT_TRUE(SaveManager::LoadLocalData().has_value());
    }
    fs::remove_all(dir);
}

// A run without a data folder keeps its record in memory: deleting it must
// not touch a "savedGames.dat" that happens to be in the working folder.
TEST_F(SaveManagerTest, DeletingAnInMemoryRecordLeavesTheWorkingFolderAlone) {
    const fs::path workingBefore = fs::current_path();
    fs::current_path(dir);
    StoreLocal(SaveData());
    SaveManager::SetDataPath({});
    SaveManager::NewGame("in memory");
    SaveManager::DeleteLocal();
    EXPECT_TRUE(fs::exists(dir / "savedGames.dat"));
    EXPECT_TRUE(SaveManager::saveData() != nullptr) << "a fresh record in memory";
    fs::current_path(workingBefore);
}

}  // namespace
}  // namespace morvessa
