/*
 * Checks file replacement, temp cleanup, folder locking, path checks and the choice of data folder
 * against the real file system, mostly inside a ScratchDir made per test. AtomicFile::Write goes
 * through a temp file whose name carries the writer's process id, and the cleanup tests use that
 * name to tell an ended writer from a running one. Some tests change state of the whole process,
 * such as the file size limit, a signal handler or environment variables, and put it back before
 * they end. The last test joins the parts: starting a DesktopPlatform creates the data folder,
 * clears interrupted saves and loads the settings.
 */
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "PlatformTestUtil.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/FolderLock.h"

using namespace engine;

namespace {

// A file that can't be read becomes "<missing>", which keeps it distinct from an empty file and
// makes a failed comparison readable.
std::string Slurp(const std::filesystem::path& p) {
    auto text = ReadFile(p);
    return text ? *text : "<missing>";
}

// Matches on the extension alone, so the process id inside a name like save.dat.123.tmp doesn't
// matter.
int CountTemps(const std::filesystem::path& folder) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".tmp") ++n;
    return n;
}

}  // namespace

TEST(AtomicFileTest, ReplacesContentAndLeavesNoTemp) {
    ScratchDir dir("atomic");
    auto file = dir / "save.dat";
    ASSERT_TRUE(AtomicFile::Write(file, "first"));
    ASSERT_TRUE(AtomicFile::Write(file, std::string(100000, 'x')));
    EXPECT_EQ(Slurp(file), std::string(100000, 'x'));
    // Going from 100000 bytes to none shows that the content is replaced, as writing over the
    // start of the old file would leave the x's in place.
    ASSERT_TRUE(AtomicFile::Write(file, ""));
    EXPECT_EQ(Slurp(file), "");
    EXPECT_EQ(CountTemps(dir.path()), 0);
}

TEST(AtomicFileTest, FailureWhileWritingKeepsOldContentAndRemovesTemp) {
    ScratchDir dir("atomic-fail");
    auto file = dir / "save.dat";
    ASSERT_TRUE(AtomicFile::Write(file, "precious record"));

    // A file size limit makes the write of the tmp fail half way (EFBIG), the
    // way a full disk would. Root ignores permissions but not this limit.
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write that
    // passes the limit fails with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges. The 65536 bytes written below pass 1024 early on.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    bool written = AtomicFile::Write(file, std::string(64 * 1024, 'y'), &error);
    // The limit covers every file this process writes, so it is lifted before the expectations
    // run, and the results wait in written and error until then.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    // The message must name the temp path, since that is the file whose write failed.
    EXPECT_NE(error.find(AtomicFile::TempPathFor(file).string()), std::string::npos) << error;
    EXPECT_EQ(Slurp(file), "precious record");
    EXPECT_EQ(CountTemps(dir.path()), 0);
}

TEST(AtomicFileTest, UncreatableTempKeepsOldContentAndTouchesNothingElse) {
    ScratchDir dir("atomic-block");
    auto file = dir / "save.dat";
    ASSERT_TRUE(AtomicFile::Write(file, "old"));
    // Something else owns the tmp name: it must not be removed or replaced.
    std::filesystem::create_directory(AtomicFile::TempPathFor(file));
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(file, "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Slurp(file), "old");
    EXPECT_TRUE(std::filesystem::is_directory(AtomicFile::TempPathFor(file)));
}

TEST(AtomicFileTest, WriteIntoMissingFolderFails) {
    ScratchDir dir("atomic-nofolder");
    // Write fails when the parent folder is missing, so a caller has to create it first.
    EXPECT_FALSE(AtomicFile::Write(dir / "nope" / "save.dat", "x"));
}

TEST(AtomicFileTest, CleanStrayTempsRemovesOnlyTempFiles) {
    ScratchDir dir("atomic-clean");
    for (const char* name : {"savedGames.dat.tmp", "settings.json.tmp", "savedGames.dat", "notes.tmpx", ".tmp"})
        std::ofstream(dir / name) << "x";
    std::filesystem::create_directory(dir / "folder.tmp");
    // The two are savedGames.dat.tmp and settings.json.tmp. A file named just .tmp has no
    // extension for std::filesystem, notes.tmpx has another one, and folder.tmp is a directory.
    EXPECT_EQ(AtomicFile::CleanStrayTemps(dir.path()), 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "savedGames.dat"));
    EXPECT_TRUE(std::filesystem::exists(dir / "notes.tmpx"));
    EXPECT_TRUE(std::filesystem::exists(dir / ".tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir / "folder.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp"));
}

namespace {

// The id of a process that has ended (and been reaped).
pid_t EndedProcess() {
    // The child leaves through _exit, which skips exit handlers and stream flushing, so test
    // output buffered before the fork isn't written twice.
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    // Until it is waited for, an ended child stays in the process table and its id still looks in
    // use.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

}  // namespace

TEST(AtomicFileTest, TempNamesTellTheWritingProcess) {
    ScratchDir dir("atomic-names");
    auto file = dir / "save.dat";
    EXPECT_EQ(AtomicFile::TempPathFor(file).filename().string(), "save.dat." + std::to_string(::getpid()) + ".tmp");
    // Two processes saving the same file get different temp names and so don't write into each
    // other's temp.
    EXPECT_NE(AtomicFile::TempPathFor(file), AtomicFile::TempPathFor(file, ::getppid()));
}

// A second process starting on the folder must not take away the tmp of a
// write another running process is in the middle of.
TEST(AtomicFileTest, CleanUpSparesTheTempsOfRunningProcesses) {
    ScratchDir dir("atomic-running");
    auto file = dir / "savedGames.dat";
    const pid_t ended = EndedProcess();
    // Each row pairs a temp name with whether cleanup should take it. The parent process serves as
    // the other running writer, as its id is at hand without starting anything.
    struct Case {
        std::filesystem::path tmp;
        bool removed;
    } cases[] = {
        {AtomicFile::TempPathFor(file, ::getppid()), false},  // another process, running
        {AtomicFile::TempPathFor(dir / "settings.json", ::getppid()), false},
        {AtomicFile::TempPathFor(file, ended), true},
        {AtomicFile::TempPathFor(file), true},  // this process's own: nothing writes yet at start
        {dir / "savedGames.dat.tmp", true},     // names no writer
    };
    for (const Case& c : cases) std::ofstream(c.tmp) << "half";
    // Three of the five go: the ended writer's, this process's own and the one without an id.
    EXPECT_EQ(AtomicFile::CleanStrayTemps(dir.path()), 3);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(c.tmp), !c.removed) << c.tmp;
}

TEST(AtomicFileTest, CleanUpOfOneFileTouchesOnlyItsTemps) {
    ScratchDir dir("atomic-one");
    auto file = dir / "savedGames.dat";
    const pid_t ended = EndedProcess();
    const auto mine = AtomicFile::TempPathFor(file, ended);
    const auto other = AtomicFile::TempPathFor(dir / "settings.json", ended);
    const auto running = AtomicFile::TempPathFor(file, ::getppid());
    for (const auto& tmp : {mine, other, running}) std::ofstream(tmp) << "half";
    // Only mine meets both conditions. The temp in other has an ended writer but belongs to
    // settings.json, and the one in running belongs to this file but its writer is alive.
    EXPECT_EQ(AtomicFile::CleanStrayTempsOf(file), 1);
    EXPECT_FALSE(std::filesystem::exists(mine));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(running));
}

TEST(FolderLockTest, OneHolderAtATimeAndTheNextOneLearnsWho) {
    ScratchDir dir("folder-lock");
    {
        FolderLock first(dir.path());
        ASSERT_TRUE(first.held()) << first.error();
        // A second open of the lock file conflicts as another process's would.
        FolderLock second(dir.path());
        EXPECT_EQ(second.outcome(), FolderLock::Outcome::BUSY);
        // Both locks live in this process, so the holder reported to the second one is this
        // process's own id.
        EXPECT_EQ(second.holder(), std::optional<long>(::getpid()));

        FolderLock moved = std::move(first);
        EXPECT_TRUE(moved.held());
        EXPECT_FALSE(first.held());
        // The lock must stay held through the move. This temporary tries the folder again and
        // would succeed if moving had let go of it.
        EXPECT_EQ(FolderLock(dir.path()).outcome(), FolderLock::Outcome::BUSY);
    }
    // Leaving the block destroyed the holder and released the lock.
    FolderLock after(dir.path());
    EXPECT_TRUE(after.held());
    // The lock file outlives the lock, so its presence alone doesn't mean that the folder is in
    // use.
    EXPECT_TRUE(std::filesystem::exists(dir / FolderLock::kFileName));
}

TEST(FolderLockTest, AFolderThatDoesNotExistCannotBeLocked) {
    ScratchDir dir("folder-lock-none");
    FolderLock lock(dir / "absent");
    // UNAVAILABLE is kept apart from BUSY, so a caller can tell a folder that can't be locked from
    // one that another holder has.
    EXPECT_EQ(lock.outcome(), FolderLock::Outcome::UNAVAILABLE);
    EXPECT_NE(lock.error().find("absent"), std::string::npos);
}

TEST(ReadFileTest, MissingFileAndFolderAreNotContent) {
    ScratchDir dir("read");
    std::string error;
    EXPECT_FALSE(ReadFile(dir / "absent", &error));
    EXPECT_NE(error.find("absent"), std::string::npos);
    EXPECT_FALSE(ReadFile(dir.path()));
    // The length is given because a string built from the literal alone would stop at the zero
    // byte and hold just "a".
    std::ofstream(dir / "bin", std::ios::binary) << std::string("a\0b", 3);
    EXPECT_EQ(ReadFile(dir / "bin"), std::string("a\0b", 3));
}

TEST(PlatformPathTest, NamesThatLeaveTheFolderAreRefused) {
    // The check is stricter than staying inside the folder: a//b, ./a and a/ don't leave it but
    // are refused too, as are backslashes and the empty name.
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"savedGames.dat", true}, {"Prefabs/Ball.json", true}, {"", false},     {"/etc/passwd", false},
        {"../x", false},          {"a/../../x", false},         {"a//b", false}, {"./a", false},
        {"a\\..\\b", false},      {"a/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeRelativePath(c.name), c.safe) << c.name;

    ScratchDir dir("paths");
    DesktopPlatform platform("sketchpad", dir / "assets", dir / "data");
    EXPECT_EQ(platform.DataPath("savedGames.dat"), dir / "data" / "savedGames.dat");
    // A refused name gives an empty result rather than a path, so callers must test it before use.
    EXPECT_FALSE(platform.DataPath("../savedGames.dat"));
    EXPECT_EQ(platform.AssetPath("Prefabs/Ball.json"), dir / "assets" / "Prefabs" / "Ball.json");
}

TEST(DesktopPlatformTest, DataFolderFromEnvironmentOrOverride) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate the pointers from getenv. After this the
    // old pointers serve only to tell whether a variable was set.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    setenv("HOME", "/home/ana", 1);
    EXPECT_EQ(DesktopPlatform::DefaultDataDir("sketchpad"), std::filesystem::path("/xdg/data/sketchpad"));
    // A relative XDG_DATA_HOME counts as unset, so the path falls back to the one under HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(DesktopPlatform::DefaultDataDir("sketchpad"), std::filesystem::path("/home/ana/.local/share/sketchpad"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DesktopPlatform::DefaultDataDir("sketchpad"), std::filesystem::path("/home/ana/.local/share/sketchpad"));
    unsetenv("HOME");
    // With neither variable usable the result is a relative path, which depends on the working
    // directory.
    EXPECT_EQ(DesktopPlatform::DefaultDataDir("sketchpad"), std::filesystem::path("sketchpad-data"));

    // No else is needed here, as the variable was already unset above.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
}

TEST(DesktopPlatformTest, StartCreatesDataFolderAndRemovesInterruptedSaves) {
    ScratchDir dir("desktop");
    auto data = dir / "deep" / "data";
    {
        DesktopPlatform first("sketchpad", dir / "assets", data);
        EXPECT_TRUE(first.dataDirReady());
        EXPECT_TRUE(std::filesystem::is_directory(data));
        first.settings().SetBool("soundActive", false);
        ASSERT_TRUE(first.settings().Save());
    }
    // This name carries no process id, so the start removes it whichever processes are running.
    std::ofstream(data / "savedGames.dat.tmp") << "half a save";
    DesktopPlatform second("sketchpad", dir / "assets", data);
    EXPECT_FALSE(std::filesystem::exists(data / "savedGames.dat.tmp"));
    // The default is the opposite of the saved value, so false can only come from the file.
    EXPECT_FALSE(second.settings().GetBool("soundActive", true));
}
