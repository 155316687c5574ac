// Two games on one data folder would overwrite each other's record: while one
// runs, every command that writes to its folder refuses with one line and a
// non-zero exit, and the commands that only read go on working.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/RunMorvessa.h"
#include "engine/platform/FolderLock.h"
#include "persistence/SaveData.h"

namespace morvessa {
namespace {

namespace fs = std::filesystem;

// The game started in the background, killed at the end of the test.
class RunningGame {
public:
    // The constructor returns as soon as the process is spawned, before the game has had time to
    // lock its folder, so a caller has to poll Locked before relying on the lock.
    RunningGame(const fs::path& dataDir, const fs::path& scratch) {
        fs::create_directories(scratch);
        const std::string program = testing::MorvessaProgram();
        // The frame count is far more than the game gets through during the test, so it ends only
        // when Stop kills it.
        std::vector<std::string> args = {program, "--headless", "--frames", "100000000", "--data-dir", dataDir.string()};
        // These pointers lead into the strings of args, so args must neither change nor go away
        // until posix_spawn has returned.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const std::string out = (scratch / "game.out").string(), err = (scratch / "game.err").string();
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // posix_spawn reports failure through its return value, and pid_ then has no dependable
        // content. Setting it to -1 makes Running answer false and Stop do nothing.
        if (posix_spawn(&pid_, program.c_str(), &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~RunningGame() { Stop(); }

    pid_t pid() const { return pid_; }
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        // With WNOHANG, waitpid returns 0 only while the child is still alive; the pid or -1 means
        // it has ended or there is nothing to wait for.
        return ::waitpid(pid_, &status, WNOHANG) == 0;
    }
    // SIGKILL cannot be caught, so the game gets no chance to release the lock itself. The
    // blocking waitpid then makes sure the process is gone before Stop returns, so a lock check
    // right after it does not race with the exit. With pid_ back at -1, the destructor's second
    // call does nothing.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Whether some process holds the folder's lock (probing it with a lock of our own).
bool Locked(const fs::path& dataDir) {
    // The file is opened without O_CREAT, so the probe never creates it; a file that cannot be
    // opened counts as not locked.
    const int fd = ::open((dataDir / engine::FolderLock::kFileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // LOCK_NB makes flock fail at once instead of waiting for the holder. If the probe does get
    // the lock, closing the descriptor gives it up again.
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

TEST(DataFolderLock, ASecondGameOnTheFolderRefusesWhileReadersStillWork) {
    const fs::path dir = fs::temp_directory_path() / ("morvessa-folder-lock-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path data = dir / "data", scratch = dir / "runs";
    fs::create_directories(data);
    SaveData record;
    record.gold = 4321;
    const std::vector<std::uint8_t> bytes = SaveData::ToBytes(record);
    // The stream is a temporary, closed at the end of this statement, so the record is on disk
    // before the first command reads it.
    std::ofstream(data / "savedGames.dat", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                     static_cast<std::streamsize>(bytes.size()));
    const std::string importFile = (dir / "import.json").string();
    {
        // The import file is the program's own output with only the gold changed from 4321 to 5,
        // so the gold shown later tells whether an import took effect.
        const auto shown = testing::RunMorvessa({"save", "show", "--data-dir", data.string()}, scratch);
        std::string json = shown.out;
        const std::string gold = "\"gold\": 4321";
        ASSERT_NE(json.find(gold), std::string::npos) << json;
        std::ofstream(importFile) << json.replace(json.find(gold), gold.size(), "\"gold\": 5");
    }

    RunningGame game(data, scratch);
    ASSERT_GT(game.pid(), 0);
    // A sanitized build starts slowly.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The wait ends when the lock appears, the game dies or 60 seconds pass; the two assertions
    // below tell these apart.
    while (!Locked(data) && game.Running() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(game.Running()) << testing::ReadText(scratch / "game.err");
    ASSERT_TRUE(Locked(data)) << "the running game does not hold its data folder";

    const std::vector<std::vector<std::string>> writers = {
        {"--headless", "--frames", "5"},
        {"--level", "1", "--headless", "--frames", "5"},
        {"sim", "--level", "1", "--seed", "1"},
        {"demo", "--seconds", "1"},
        {"screenshot", "--out", (dir / "shot.png").string()},
        {"save", "import", importFile},
    };
    for (std::vector<std::string> args : writers) {
        args.insert(args.end(), {"--data-dir", data.string()});
        std::string command;
        for (const std::string& arg : args) command += arg + " ";
        SCOPED_TRACE(command);
        const auto run = testing::RunMorvessa(args, scratch);
        ASSERT_TRUE(run.exited) << "signal " << run.signal;
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("the game is already running with the data folder " + data.string()),
                  std::string::npos)
            << run.err;
        // The refusal has to name the process that holds the lock, which is the spawned game and
        // not the refused command.
        EXPECT_NE(run.err.find("(process " + std::to_string(game.pid()) + ")"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "shot.png"));

    // Gold still at 4321 also shows that the refused import above left the record untouched.
    for (const char* reader : {"show", "export"}) {
        SCOPED_TRACE(reader);
        const auto run = testing::RunMorvessa({"save", reader, "--data-dir", data.string()}, scratch);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("\"gold\": 4321"), std::string::npos) << run.out;
    }
    const auto path = testing::RunMorvessa({"save", "path", "--data-dir", data.string()}, scratch);
    EXPECT_EQ(path.exitCode, 0) << path.err;
    EXPECT_EQ(path.out, (data / "savedGames.dat").string() + "\n");

    // The lock ends with the process, however it ends: a kill leaves the folder free.
    game.Stop();
    EXPECT_FALSE(Locked(data));
    // This is the import that was refused above, so the ended game is what lets it through now.
    const auto import = testing::RunMorvessa({"save", "import", importFile, "--data-dir", data.string()}, scratch);
    EXPECT_EQ(import.exitCode, 0) << import.err;
    const auto shown = testing::RunMorvessa({"save", "show", "--data-dir", data.string()}, scratch);
    EXPECT_NE(shown.out.find("\"gold\": 5"), std::string::npos) << shown.out;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace morvessa
