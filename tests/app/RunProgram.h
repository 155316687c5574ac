#pragma once

// Runs the built `morvessa` program as a child process, the way a player or
// a script starts it, and collects what it printed and how it ended.

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace morvessa::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    // Lines of stderr (without the newline).
    std::vector<std::string> ErrLines() const {
        std::vector<std::string> lines;
        std::stringstream stream(err);
        for (std::string line; std::getline(stream, line);) lines.push_back(line);
        return lines;
    }
};

// Spelled out step by step: g++ 12 warns falsely (-Warray-bounds) about the
// one-line concatenation of a macro string.
inline std::string MorvessaProgram() {
    std::string program(MORVESSA_BINARY_DIR);
    program.append("/morvessa");
    return program;
}

inline std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

struct ProcessResult {
    bool exited = false;  // false: killed by a signal (a crash)
    int exitCode = -1;
    int signal = 0;
    std::string out;
    std::string err;
};

inline std::string ReadText(const std::filesystem::path& path) { return ReadWhole(path); }

// `scratch` holds the captured output files while the program runs;
// `extraEnv` entries ("NAME=value") win over the inherited environment.
inline ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& scratch, const std::vector<std::string>& extraEnv = {}) {
    std::filesystem::create_directories(scratch);
    const std::string outPath = (scratch / "stdout.txt").string();
    const std::string errPath = (scratch / "stderr.txt").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText(extraEnv);
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    ProcessResult result;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        result.err = "could not start " + program;
        return result;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

// `env` entries replace (or add to) the test's own environment.
inline ProgramRun RunMorvessa(const std::vector<std::string>& args,
                              const std::map<std::string, std::string>& env = {}) {
    namespace fs = std::filesystem;
    static int counter = 0;
    const fs::path capture =
        fs::temp_directory_path() / ("morvessa-run-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::vector<std::string> extraEnv;
    for (const auto& [name, value] : env) extraEnv.push_back(name + "=" + value);
    const ProcessResult result = RunProgram(MorvessaProgram(), args, capture, extraEnv);
    std::error_code ec;
    fs::remove_all(capture, ec);
    ProgramRun run;
    run.exitCode = result.exited ? result.exitCode : -1;
    run.out = result.out;
    run.err = result.err;
    return run;
}

}  // namespace morvessa::testing

namespace morvessa::testing {

// A fresh, empty folder under the temporary folder, removed at the end.
struct ScratchFolder {
    std::filesystem::path path;
    explicit ScratchFolder(const std::string& name) {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("morvessa-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// Every file in `folder` with its bytes: to see that nothing changed.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        files[entry.path().filename().string()] = ReadWhole(entry.path());
    return files;
}

}  // namespace morvessa::testing
