// The per-process test folder lives as long as the process; static settings
// that write at exit still find it, and it is removed after them.
#include "UtilityTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace kovotest
{
namespace
{
pid_t g_Owner = 0;
fs::path g_Home;
int g_Counter = 0;

void RemoveHome()
{
    if (::getpid() != g_Owner)
        return;
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    fs::remove_all(g_Home, ec);
}

const fs::path& Home()
{
    if (g_Home.empty())
    {
        g_Owner = ::getpid();
        g_Home = fs::temp_directory_path() / ("kovo_utility_test_" + std::to_string(g_Owner));
        fs::create_directories(g_Home);
        std::atexit(RemoveHome);
    }
    return g_Home;
}

// Made before main, so its exit handler runs after the static settings.
const bool g_HomeMade = (Home(), true);
} // namespace

void TempFolderTest::SetUp()
{
    m_Old = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_Folder = Home() / (std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                         std::to_string(++g_Counter));
    fs::create_directories(m_Folder);
    fs::current_path(m_Folder);
}

void TempFolderTest::TearDown()
{
    fs::current_path(m_Old);
}

namespace
{
int FailedParts()
{
    const ::testing::TestResult* result =
        ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}
} // namespace

int RunInChild(const fs::path& a_Folder, const std::function<void()>& a_Body)
{
    // Failures the parent recorded before the fork are not the child's.
    const int failedBefore = FailedParts();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        int code = 0;
        try
        {
            fs::current_path(a_Folder);
            a_Body();
            code = FailedParts() > failedBefore ? 1 : 0;
        }
        catch (...)
        {
            code = 2;
        }
        std::fflush(nullptr);
        std::exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const fs::path& a_Path)
{
    std::ifstream in(a_Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& a_Path, const std::string& a_Text)
{
    if (a_Path.has_parent_path())
        fs::create_directories(a_Path.parent_path());
    std::ofstream(a_Path, std::ios::binary) << a_Text;
}
} // namespace kovotest
