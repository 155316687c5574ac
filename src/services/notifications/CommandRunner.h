#pragma once

// Runs a program with an argument vector: no shell ever sees the arguments,
// so a title or message can hold any character.

#include <string>
#include <vector>

namespace morvessa {

class ICommandRunner {
public:
    virtual ~ICommandRunner() = default;
    // argv[0] is looked up on PATH. The exit status, or -1 when the program
    // could not be started or did not exit normally.
    virtual int Run(const std::vector<std::string>& argv) = 0;
};

// posix_spawnp with the standard streams on /dev/null; waits for the exit.
class PosixCommandRunner : public ICommandRunner {
public:
    int Run(const std::vector<std::string>& argv) override;
};

}  // namespace morvessa
