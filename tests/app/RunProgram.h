#pragma once

// Runs the built `morvessa` program as a child process, the way a player or
// a script starts it, and collects what it printed and how it ended.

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

// `env` entries replace (or add to) the test's own environment.
inline ProgramRun RunMorvessa(const std::vector<std::string>& args,
                              const std::map<std::string, std::string>& env = {}) {
    namespace fs = std::filesystem;
    static int counter = 0;
    const fs::path capture =
        fs::temp_directory_path() / ("morvessa-run-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    const std::string outFile = capture.string() + ".out", errFile = capture.string() + ".err";

    const std::string program = MorvessaProgram();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        if (!env.count(entry.substr(0, entry.find('=')))) environment.push_back(entry);
    }
    for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProgramRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadWhole(outFile);
    run.err = ReadWhole(errFile);
    std::error_code ec;
    fs::remove(outFile, ec);
    fs::remove(errFile, ec);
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
