/*
 * Starts a benchmark program with its output on a pipe and collects that output until the pipe
 * closes or the time runs out. The start time goes to the child in its environment, on a clock
 * both processes share, so the child can measure from before its own first instruction. The
 * remaining helpers find the directory of the running program and pick integers out of text such
 * as a child's output.
 */
#include "bench/child.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace bench {

namespace {

// CLOCK_MONOTONIC is the same for all processes on the machine and does not jump when the wall
// clock is set, so a child may subtract this value from its own reading.
long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// The character after the name is read only when the name matched, so it lies within the entry.
// PATH matches PATH=/bin but not PATHS=/bin.
bool hasName(const char *entry, const std::string &name)
{
    return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

} // namespace

ChildRun runChild(const std::string &program, const std::vector<std::string> &args,
                  const std::vector<std::string> &extraEnvironment, const std::string &folder, int timeoutMs)
{
    // The environment: ours, less anything the extras or the clock replace.
    std::vector<std::string> names{"VELMORA_BENCH_T0_NS"};
    for (const std::string &entry : extraEnvironment)
        names.push_back(entry.substr(0, entry.find('=')));
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        bool replaced = false;
        for (const std::string &name : names)
            replaced = replaced || hasName(*entry, name);
        if (!replaced)
            environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    environment.emplace_back(); // the clock's slot, filled at the last moment
    // The reference holds only while the vector does not grow, so no entry may be added after
    // this.
    std::string &clockEntry = environment.back();
    clockEntry.reserve(64);

    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // The flag keeps the pipe's own descriptors out of the started program. The copies made by
    // dup2 do not carry it, so stdout and stderr stay open there.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    // The pointers in envp are taken after this assignment, because it may move the string's
    // buffer.
    clockEntry = "VELMORA_BENCH_T0_NS=" + std::to_string(monotonicNs());
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the writing end, read would not report the end of the output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
    }

    ChildRun run;
    const long long deadline = monotonicNs() + static_cast<long long>(timeoutMs) * 1'000'000LL;
    bool killed = false;
    for (;;) {
        // Whole milliseconds are what poll takes; a remainder of 900,000 ns becomes 0 and counts
        // as expired.
        const long long left = (deadline - monotonicNs()) / 1'000'000LL;
        if (left <= 0) {
            kill(pid, SIGKILL); // only the child this call started
            killed = true;
            break;
        }
        pollfd poller{pipeFds[0], POLLIN, 0};
        const int ready = poll(&poller, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        // On a timeout the deadline check at the top of the loop decides what happens.
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // every writer has closed: the child and whatever it started are done with the pipe
        run.output.append(buffer, std::size_t(got));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.finished = !killed && WIFEXITED(status);
    // A child that exited just before the kill still gets its real exit code, although finished is
    // false.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ownDirectory()
{
    char path[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    std::string result(path, std::size_t(length));
    const std::size_t slash = result.rfind('/');
    return slash == std::string::npos ? std::string(".") : result.substr(0, slash);
}

// The first match counts, even inside a longer name: key ms finds 7 in paint_ms=7. Text that is
// not a number gives 0.
long long valueAfter(const std::string &text, const std::string &key)
{
    const std::size_t at = text.find(key + "=");
    if (at == std::string::npos)
        return -1;
    return std::atoll(text.c_str() + at + key.size() + 1);
}

} // namespace bench
