// A benchmark's child started after a run of the program in the benchmark's
// process: it takes SIGINT and SIGTERM, though the benchmark holds them.
#include "BenchChild.h"

#include "KovoStopSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The benchmark's state after a run of the program in its process: the
// stop signals caught and held blocked, as the run leaves them.
class BenchChild : public testing::Test
{
protected:
    void SetUp() override
    {
        pthread_sigmask(SIG_SETMASK, nullptr, &m_Before);
        KovoCatchStopSignals();
    }
    void TearDown() override
    {
        KovoCloseStopSignals();
        pthread_sigmask(SIG_SETMASK, &m_Before, nullptr);
    }
    static bool HeldHere(int a_Signal)
    {
        sigset_t mask;
        pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        return sigismember(&mask, a_Signal) == 1;
    }
    sigset_t m_Before;
};

// How a child ended, in words: "exit N" or "signal N".
std::string Ended(int a_Status)
{
    if (WIFEXITED(a_Status))
        return "exit " + std::to_string(WEXITSTATUS(a_Status));
    if (WIFSIGNALED(a_Status))
        return "signal " + std::to_string(WTERMSIG(a_Status));
    return "status " + std::to_string(a_Status);
}

// Each child sends the stop signal to itself: one that takes it ends by
// it; one that holds it blocked goes on to exit 0.
const int c_StopSignals[] = {SIGINT, SIGTERM};

TEST_F(BenchChild, ShellCommandsTakeTheStopSignals)
{
    ASSERT_TRUE(HeldHere(SIGINT) && HeldHere(SIGTERM));
    for (const int signal : c_StopSignals)
    {
        const std::string command = "kill -" + std::to_string(signal) + " $$; exit 0";
        EXPECT_EQ(Ended(BenchSystem(command)), "signal " + std::to_string(signal)) << command;
    }
    // The command's own end comes back as std::system gives it.
    EXPECT_EQ(Ended(BenchSystem("exit 3")), "exit 3");
    // The benchmark still holds them: a signal to it waits for its run.
    EXPECT_TRUE(HeldHere(SIGINT) && HeldHere(SIGTERM));
}

TEST_F(BenchChild, ForkedProgramsTakeTheStopSignals)
{
    for (const int signal : c_StopSignals)
    {
        const std::string command = "kill -" + std::to_string(signal) + " $$; exit 0";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            BenchChildTakesStopSignals();
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_EQ(Ended(status), "signal " + std::to_string(signal)) << command;
    }
    EXPECT_TRUE(HeldHere(SIGINT) && HeldHere(SIGTERM));
}
} // namespace
