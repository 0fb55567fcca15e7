// The children a benchmark starts (kovo_demodata, Xvfb, xdotool, kovo in a
// window). A benchmark that runs the program kovo in its own process holds
// SIGINT and SIGTERM blocked from the run on, as the program does, and a
// blocked signal stays blocked through fork and exec: a child started after
// such a run would never take a stop signal, so that neither Ctrl+C, nor
// ctest's time limit, nor the benchmark's own SIGTERM at exit ends it. Each
// child starts with the two unblocked; the benchmark keeps its own mask.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

extern char** environ;

// In a child between fork and exec: the stop signals unblocked.
inline void BenchChildTakesStopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// a_Command run by sh -c as std::system runs it, but in a child with the
// stop signals unblocked: its wait status (0: it exited 0), -1 when it could
// not be started or waited for.
inline int BenchSystem(const std::string& a_Command)
{
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    sigdelset(&mask, SIGINT);
    sigdelset(&mask, SIGTERM);
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return -1;
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const char* argv[] = {"sh", "-c", a_Command.c_str(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, "/bin/sh", nullptr, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}
