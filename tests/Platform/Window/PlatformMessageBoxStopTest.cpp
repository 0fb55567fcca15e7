// The watch over a shown message box: once the installed stop is asked for,
// the process showing the box (a child made while the box shows, holding
// the stop signals blocked, as SDL's on X11) is ended; children made before
// the box are left alone, and without a stop asked for the box is left to
// its answer.
#include "Window/PlatformMessageBoxStop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<linux/filter.h>) && __has_include(<linux/seccomp.h>) && __has_include(<linux/audit.h>)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#define KOVO_HAS_SECCOMP_HEADERS 1
#endif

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

// What a run in a forked child came to: passed when nothing is said, else
// why it failed, or why it could not be made here.
struct ForkedRun
{
    bool skipped = false;
    std::string why;
};

ForkedRun Failed(std::string a_Why)
{
    return {false, std::move(a_Why)};
}

ForkedRun Skipped(std::string a_Why)
{
    return {true, std::move(a_Why)};
}

// Runs a_Run in a forked child, so that what it changes in the process (a
// seccomp filter, its user, its limits) stays there; it says how it came out
// through a pipe.
template <typename Run> ForkedRun InAForkedChild(Run a_Run)
{
    int ends[2];
    if (pipe(ends) != 0)
        return Failed(std::string("no pipe: ") + std::strerror(errno));
    const pid_t child = fork();
    if (child == 0)
    {
        close(ends[0]);
        const ForkedRun run = a_Run();
        const std::string said = (run.skipped ? "s" : "f") + run.why;
        const bool written = write(ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        _exit(written ? 0 : 1);
    }
    close(ends[1]);
    if (child < 0)
    {
        close(ends[0]);
        return Failed(std::string("no fork: ") + std::strerror(errno));
    }
    std::string said;
    char buffer[256];
    for (;;)
    {
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got > 0)
            said.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || said.empty())
        return Failed("the forked child ended with wait status " + std::to_string(status));
    return {said[0] == 's', said.substr(1)};
}

// The scenario a box ends in, run in a forked child: a watch, the box's
// process made, the stop asked for; the process must end by SIGKILL.
ForkedRun BoxEndsOnAStop()
{
    g_StopAsked = false;
    const MessageBoxStopWatch watch;
    if (!watch.Watching())
        return Failed("no watch runs");
    BoxProcess box;
    if (!box.Made())
        return Failed("the box's process was not made");
    g_StopAsked = true;
    const int end = box.EndWithin(std::chrono::seconds(30));
    if (end == -1)
        return Failed("the box's process was not ended");
    if (!WIFSIGNALED(end) || WTERMSIG(end) != SIGKILL)
        return Failed("the box's process ended otherwise than by SIGKILL: " + std::to_string(end));
    return {};
}

#if defined(KOVO_HAS_SECCOMP_HEADERS) && defined(SYS_pidfd_open) && defined(SYS_seccomp)
#if defined(__x86_64__) && !defined(__ILP32__)
#define KOVO_NATIVE_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define KOVO_NATIVE_AUDIT_ARCH AUDIT_ARCH_AARCH64
#elif defined(__i386__)
#define KOVO_NATIVE_AUDIT_ARCH AUDIT_ARCH_I386
#elif defined(__riscv) && __riscv_xlen == 64
#define KOVO_NATIVE_AUDIT_ARCH AUDIT_ARCH_RISCV64
#endif
#endif

#ifdef KOVO_NATIVE_AUDIT_ARCH
sock_filter Statement(unsigned a_Code, std::uint32_t a_K)
{
    return {static_cast<std::uint16_t>(a_Code), 0, 0, a_K};
}

sock_filter JumpIfEqual(std::uint32_t a_K, std::uint8_t a_IfSo, std::uint8_t a_IfNot)
{
    return {static_cast<std::uint16_t>(BPF_JMP | BPF_JEQ | BPF_K), a_IfSo, a_IfNot, a_K};
}
#endif

// Makes pidfd_open fail with a_Errno in this process (and what it forks), as
// a seccomp profile that denies it does.
ForkedRun DenyPidfdOpen([[maybe_unused]] int a_Errno)
{
#ifdef KOVO_NATIVE_AUDIT_ARCH
    // Another ABI's call numbers mean other calls: those are let through.
    const sock_filter filter[] = {
        Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        JumpIfEqual(KOVO_NATIVE_AUDIT_ARCH, 1, 0),
        Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        JumpIfEqual(SYS_pidfd_open, 0, 1),
        Statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(a_Errno) & SECCOMP_RET_DATA)),
        Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), const_cast<sock_filter*>(filter)};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0)
        return Skipped(std::string("no seccomp filter can be installed here: ") + std::strerror(errno));
    errno = 0;
    if (syscall(SYS_pidfd_open, getpid(), 0) != -1 || errno != a_Errno)
        return Failed("the filter did not deny pidfd_open");
    return {};
#else
    return Skipped("no seccomp filter headers, pidfd_open or known audit arch on this platform");
#endif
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
            EXPECT_TRUE(watch.Watching());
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
        EXPECT_TRUE(watch.Watching());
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
        EXPECT_FALSE(watch.Watching());
        EXPECT_FALSE(watch.Stopped());
    }
    EXPECT_EQ(g_StopAsks.load(), asks);
}

TEST_F(PlatformMessageBoxStopTest, AStopEndsTheBoxWithoutAProcessDescriptor)
{
    // pidfd_open denied by a seccomp profile, or out of descriptors.
    for (const int error : {EPERM, EMFILE})
    {
        SCOPED_TRACE(std::string("pidfd_open fails with ") + std::strerror(error));
        const ForkedRun run = InAForkedChild(
            [error]
            {
                const ForkedRun denied = DenyPidfdOpen(error);
                return denied.skipped || !denied.why.empty() ? denied : BoxEndsOnAStop();
            });
        if (run.skipped)
            GTEST_SKIP() << run.why;
        EXPECT_EQ(run.why, "");
    }
}

TEST_F(PlatformMessageBoxStopTest, WithoutAThreadThereIsNoWatch)
{
    const ForkedRun run = InAForkedChild(
        []() -> ForkedRun
        {
            // No process (a thread is one) for this user past the limit;
            // root is not held to it, so the run drops to nobody.
            const rlimit none{0, 0};
            if (setrlimit(RLIMIT_NPROC, &none) != 0)
                return Skipped(std::string("RLIMIT_NPROC cannot be set: ") + std::strerror(errno));
            if (getuid() == 0 && setresuid(65534, 65534, 65534) != 0)
                return Skipped(std::string("cannot drop root to make RLIMIT_NPROC hold: ") + std::strerror(errno));
            try
            {
                std::thread([] {}).join();
                return Skipped("threads are still made past RLIMIT_NPROC (a capability over it?)");
            }
            catch (const std::system_error&)
            {
            }
            // Asked for already: still no watch ended the box.
            g_StopAsked = true;
            try
            {
                const MessageBoxStopWatch watch;
                if (watch.Watching())
                    return Failed("the watch says it runs without its thread");
                if (watch.Stopped())
                    return Failed("the watch says it ended the box without its thread");
            }
            catch (const std::system_error& a_Error)
            {
                return Failed(std::string("the watch threw: ") + a_Error.what());
            }
            return {};
        });
    if (run.skipped)
        GTEST_SKIP() << run.why;
    EXPECT_EQ(run.why, "");
}
} // namespace
