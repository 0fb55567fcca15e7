// Console keys on a pseudo-terminal: no waiting in the key check, no echo
// in the key read, the terminal left as it was; and no keys at all when the
// input is no terminal.
#include "Runtime/PlatformConsole.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace
{
class Console : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_Master, 0);
        ASSERT_EQ(::grantpt(m_Master), 0);
        ASSERT_EQ(::unlockpt(m_Master), 0);
        m_Slave = ::open(::ptsname(m_Master), O_RDWR | O_NOCTTY);
        ASSERT_GE(m_Slave, 0);
        ASSERT_EQ(::tcgetattr(m_Slave, &m_Before), 0);
    }
    void TearDown() override
    {
        if (m_Slave >= 0)
            ::close(m_Slave);
        if (m_Master >= 0)
            ::close(m_Master);
    }
    // What the terminal wrote back (echo), waiting a little for it.
    std::string Output(int a_WaitMs = 50)
    {
        std::string out;
        pollfd p{m_Master, POLLIN, 0};
        while (::poll(&p, 1, a_WaitMs) > 0 && (p.revents & POLLIN))
        {
            char buffer[64];
            const ssize_t n = ::read(m_Master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
    void Type(const std::string& a_Keys)
    {
        ASSERT_EQ(::write(m_Master, a_Keys.data(), a_Keys.size()), static_cast<ssize_t>(a_Keys.size()));
    }
    // Waits until a key read has switched the terminal's echo off (ten
    // seconds at most: the reading thread may wait long for a core).
    void AwaitKeyRead()
    {
        for (int i = 0; i < 5000; ++i)
        {
            termios now;
            ::tcgetattr(m_Slave, &now);
            if (!(now.c_lflag & ECHO))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        FAIL() << "the key read never switched echo off";
    }
    void ExpectTerminalAsBefore()
    {
        termios after;
        ASSERT_EQ(::tcgetattr(m_Slave, &after), 0);
        EXPECT_EQ(after.c_lflag, m_Before.c_lflag);
        EXPECT_EQ(after.c_iflag, m_Before.c_iflag);
    }
    int m_Master = -1;
    int m_Slave = -1;
    termios m_Before{};
};
} // namespace

TEST_F(Console, KeyCheckDoesNotWaitAndSeesKeysTypedBefore)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PlatformKbHit(m_Slave), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ExpectTerminalAsBefore();

    // A key typed between calls (no Enter yet) is waiting, and read next.
    Type("k");
    Output();
    EXPECT_NE(PlatformKbHit(m_Slave), 0);
    EXPECT_EQ(PlatformGetCh(m_Slave), 'k');
    EXPECT_EQ(PlatformKbHit(m_Slave), 0);
    ExpectTerminalAsBefore();
}

TEST_F(Console, KeyReadWaitsAndDoesNotEcho)
{
    for (const auto& [typed, expected] : {std::pair{'x', 'x'}, std::pair{'\r', '\r'}, std::pair{'\x1b', '\x1b'}})
    {
        auto key = std::async(std::launch::async, [this] { return PlatformGetCh(m_Slave); });
        AwaitKeyRead();
        EXPECT_EQ(key.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
        Type(std::string(1, typed));
        ASSERT_EQ(key.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(key.get(), static_cast<unsigned char>(expected));
        EXPECT_EQ(Output(), "");
        ExpectTerminalAsBefore();
    }
}

TEST_F(Console, AClosedTerminalGivesNoKey)
{
    ::close(m_Master);
    m_Master = -1;
    EXPECT_EQ(PlatformGetCh(m_Slave), -1);
}

// A background job of the terminal gets no keys (and is not stopped for
// touching the terminal); the foreground job sees the key waiting.
TEST_F(Console, ABackgroundJobGetsNoKeys)
{
    const std::string slaveName = ::ptsname(m_Master);
    const pid_t session = ::fork();
    ASSERT_GE(session, 0);
    if (session == 0)
    {
        // A new session whose controlling terminal is the pseudo-terminal.
        ::setsid();
        const int tty = ::open(slaveName.c_str(), O_RDWR);
        if (tty < 0 || ::tcgetpgrp(tty) != ::getpgrp())
            ::_exit(10);
        if (::write(m_Master, "k", 1) != 1)
            ::_exit(11);
        const pid_t job = ::fork();
        if (job == 0)
        {
            ::setpgid(0, 0);
            const int hit = PlatformKbHit(tty);
            const int key = PlatformGetCh(tty);
            ::_exit(hit == 0 && key == -1 ? 0 : 12);
        }
        int status = 0;
        ::waitpid(job, &status, WUNTRACED);
        if (WIFSTOPPED(status))
        {
            ::kill(job, SIGKILL);
            ::waitpid(job, &status, 0);
            ::_exit(13);
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 14);
        ::_exit(PlatformKbHit(tty) != 0 && PlatformGetCh(tty) == 'k' ? 0 : 15);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(session, &status, 0), session);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no controlling terminal, 12: keys in the background, "
                                         "13: stopped in the background, 15: no key in the foreground";
}

TEST(ConsoleWithoutTerminal, InputFromAPipeIsNoKey)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ASSERT_EQ(::write(pipeEnds[1], "z", 1), 1);
    EXPECT_EQ(PlatformKbHit(pipeEnds[0]), 0);
    EXPECT_EQ(PlatformGetCh(pipeEnds[0]), -1);
    // The byte is left for whoever reads the input as data.
    char c = 0;
    EXPECT_EQ(::read(pipeEnds[0], &c, 1), 1);
    EXPECT_EQ(c, 'z');
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}
