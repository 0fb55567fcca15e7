// Batched syncs: each descriptor's answer is its own, batch after batch on
// the one ring the process keeps, and a forked child syncs on a ring of its
// own.
#include "Runtime/PlatformSyncBatch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class SyncBatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = fs::temp_directory_path() / ("kovo_syncbatch_" + std::to_string(::getpid()));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
    }
    void TearDown() override
    {
        for (const int fd : m_Open)
            ::close(fd);
        fs::remove_all(m_Root);
    }
    // a_Count descriptors of new files, every a_BadEvery-th (from a_BadFrom)
    // one not open (it cannot be synced).
    std::vector<int> Files(size_t a_Count, size_t a_BadFrom, size_t a_BadEvery)
    {
        std::vector<int> fds;
        for (size_t i = 0; i < a_Count; ++i)
        {
            if (i >= a_BadFrom && (i - a_BadFrom) % a_BadEvery == 0)
            {
                fds.push_back(1000000 + static_cast<int>(i)); // no such descriptor
                continue;
            }
            const std::string name = (m_Root / ("f" + std::to_string(m_Open.size()))).string();
            const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            EXPECT_GE(fd, 0);
            EXPECT_EQ(::write(fd, "x", 1), 1);
            m_Open.push_back(fd);
            fds.push_back(fd);
        }
        return fds;
    }
    static bool AnswersRight(const std::vector<int>& a_Fds, size_t a_BadFrom, size_t a_BadEvery)
    {
        std::vector<char> synced;
        PlatformSyncAll(a_Fds, synced);
        if (synced.size() != a_Fds.size())
            return false;
        for (size_t i = 0; i < a_Fds.size(); ++i)
        {
            const bool bad = i >= a_BadFrom && (i - a_BadFrom) % a_BadEvery == 0;
            if ((synced[i] != 0) == bad)
                return false;
        }
        return true;
    }
    static int OpenDescriptors()
    {
        int n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    }
    fs::path m_Root;
    std::vector<int> m_Open;
};
} // namespace

TEST_F(SyncBatch, EachAnswerIsItsOwnBatchAfterBatch)
{
    // Batches of every size around the ring's, the failing ones moving.
    struct Case
    {
        size_t Count, BadFrom, BadEvery;
    } cases[] = {{2, 9, 1}, {2, 0, 9}, {3, 1, 9}, {7, 2, 3}, {64, 5, 7}, {65, 63, 1}, {150, 0, 11}, {2, 1, 1}};
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases)
            EXPECT_TRUE(AnswersRight(Files(c.Count, c.BadFrom, c.BadEvery), c.BadFrom, c.BadEvery))
                << c.Count << " from " << c.BadFrom << " every " << c.BadEvery;
    // The ring is kept, not made again: no descriptor more after many batches.
    const std::vector<int> fds = Files(4, 9, 1);
    const int before = OpenDescriptors();
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(AnswersRight(fds, 9, 1));
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(SyncBatch, AForkedChildSyncsOnItsOwn)
{
    ASSERT_TRUE(AnswersRight(Files(5, 1, 2), 1, 2)); // the parent's ring is made
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        bool ok = true;
        for (int i = 0; i < 5; ++i)
            ok = AnswersRight(Files(6, static_cast<size_t>(i), 3), static_cast<size_t>(i), 3) && ok;
        std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(AnswersRight(Files(6, static_cast<size_t>(i), 2), static_cast<size_t>(i), 2));
}
