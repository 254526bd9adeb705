#pragma once

// Running a benchmark's child process and reading what it prints.

#include <string>
#include <vector>

namespace bench {

struct ChildRun
{
    bool finished = false; // exited by itself within the time allowed
    int exitCode = -1;     // when it exited; -1 when killed by a signal
    std::string output;    // stdout and stderr together
};

// Spawns program with args in folder, with extra "NAME=value" entries on top of this process's environment and
// VELMORA_BENCH_T0_NS set to the moment of the spawn. A child still running after timeoutMs is killed.
ChildRun runChild(const std::string &program, const std::vector<std::string> &args,
                  const std::vector<std::string> &extraEnvironment, const std::string &folder, int timeoutMs);

// The directory of the running executable, where the other benchmark programs lie.
std::string ownDirectory();

// The integer after "key=" in text, or -1.
long long valueAfter(const std::string &text, const std::string &key);

} // namespace bench
