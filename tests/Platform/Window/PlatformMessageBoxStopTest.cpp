// The watch over a shown message box: once the installed stop is asked for,
// the process showing the box (a child made while the box shows, holding
// the stop signals blocked, as SDL's on X11) is ended; children made before
// the box are left alone, and without a stop asked for the box is left to
// its answer.
#include "Window/PlatformMessageBoxStop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
using PlatformWindowDetail::MessageBoxStopWatch;

std::atomic<bool> g_StopAsked{false};
std::atomic<int> g_StopAsks{0};

bool Stop()
{
    ++g_StopAsks;
    return g_StopAsked.load();
}

// A child that waits for ever with SIGINT and SIGTERM blocked: only SIGKILL
// ends it. One still there when the test ends is killed.
class BoxProcess
{
public:
    BoxProcess() : m_Pid(fork())
    {
        if (m_Pid != 0)
            return;
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        for (;;)
            pause();
    }
    ~BoxProcess()
    {
        if (m_Pid <= 0 || m_Ended)
            return;
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, nullptr, 0);
    }
    BoxProcess(const BoxProcess&) = delete;
    BoxProcess& operator=(const BoxProcess&) = delete;

    bool Made() const { return m_Pid > 0; }
    // Its end (the wait status), or -1 when it is still there after a_Limit.
    int EndWithin(std::chrono::seconds a_Limit)
    {
        const auto until = std::chrono::steady_clock::now() + a_Limit;
        do
        {
            int status = 0;
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid)
            {
                m_Ended = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < until);
        return -1;
    }

private:
    pid_t m_Pid;
    bool m_Ended = false;
};

// Until the stop was asked for a_Asks times (30 s at most).
void WaitForAsks(int a_Asks)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (g_StopAsks.load() < a_Asks && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(g_StopAsks.load(), a_Asks);
}

class PlatformMessageBoxStopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_StopAsked = false;
        g_StopAsks = 0;
        PlatformSetMessageBoxStop(&Stop);
    }
    void TearDown() override { PlatformSetMessageBoxStop(nullptr); }
};

TEST_F(PlatformMessageBoxStopTest, AStopEndsTheBoxesProcessAndNoOther)
{
    // The stop asked for before the box's fork and while the box shows.
    for (const bool stopFirst : {true, false})
    {
        SCOPED_TRACE(stopFirst ? "stop asked before the box's process is made" : "stop asked while the box shows");
        BoxProcess before;
        ASSERT_TRUE(before.Made());
        g_StopAsked = stopFirst;
        g_StopAsks = 0;
        int end = -1;
        {
            MessageBoxStopWatch watch;
            // A stop asked for first: the watch has looked for the box's
            // process (asked twice) before it is made.
            WaitForAsks(stopFirst ? 2 : 0);
            BoxProcess box;
            ASSERT_TRUE(box.Made());
            g_StopAsked = true;
            end = box.EndWithin(std::chrono::seconds(30));
            EXPECT_TRUE(watch.Stopped());
        }
        ASSERT_NE(end, -1) << "the box's process was not ended";
        EXPECT_TRUE(WIFSIGNALED(end) && WTERMSIG(end) == SIGKILL);
        EXPECT_EQ(before.EndWithin(std::chrono::seconds(0)), -1) << "a process made before the box was ended";
    }
}

TEST_F(PlatformMessageBoxStopTest, WithoutAStopTheBoxWaitsForItsAnswer)
{
    BoxProcess box;
    ASSERT_TRUE(box.Made());
    {
        MessageBoxStopWatch watch;
        // Asked more than once: the watch has had its looks at the box.
        WaitForAsks(2);
        EXPECT_FALSE(watch.Stopped());
    }
    EXPECT_EQ(box.EndWithin(std::chrono::seconds(0)), -1) << "the box's process was ended without a stop";
    // Nothing installed: no watch at all.
    PlatformSetMessageBoxStop(nullptr);
    const int asks = g_StopAsks.load();
    {
        const MessageBoxStopWatch watch;
        EXPECT_FALSE(watch.Stopped());
    }
    EXPECT_EQ(g_StopAsks.load(), asks);
}
} // namespace
