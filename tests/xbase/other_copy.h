#pragma once
// Starts the other_copy program (other_copy.cpp): a second running copy of
// the program as far as its tables go, in a process of its own.

#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace kemto::test {

inline pid_t startOtherCopy(const std::vector<std::string>& args)
{
    std::vector<std::string> all{KEMTO_OTHER_COPY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + all[0]);
    return pid;
}

// The copy's exit status (0 done, 3 record changed, 4 table in use, 1 failed).
inline int waitOtherCopy(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

inline int runOtherCopy(const std::vector<std::string>& args) { return waitOtherCopy(startOtherCopy(args)); }

} // namespace kemto::test
