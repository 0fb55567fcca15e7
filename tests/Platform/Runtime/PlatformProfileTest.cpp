// Profile strings: Windows rules for reading and writing, and writes that
// never leave a half-written file, even when the writer dies mid-way.
#include "Runtime/PlatformProfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class Profile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Old = fs::current_path();
        m_Root = fs::temp_directory_path() /
                 ("kovo_profile_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
        fs::current_path(m_Root);
    }
    void TearDown() override
    {
        fs::current_path(m_Old);
        fs::remove_all(m_Root);
    }
    static std::string Read(const fs::path& a_Path)
    {
        std::ifstream in(a_Path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const fs::path& a_Path, const std::string& a_Text)
    {
        std::ofstream(a_Path, std::ios::binary) << a_Text;
    }
    static std::string Get(const char* a_Section, const char* a_Key, const char* a_File,
                           const char* a_Default = "dflt")
    {
        char buffer[256];
        const DWORD n = GetPrivateProfileStringA(a_Section, a_Key, a_Default, buffer,
                                                 sizeof(buffer), a_File);
        return std::string(buffer, n);
    }
    // Files in the folder other than a_Keep (leftover temporary files).
    int OtherFiles(const std::string& a_Keep) const
    {
        int n = 0;
        for (const auto& e : fs::directory_iterator(m_Root))
            n += e.path().filename() != a_Keep ? 1 : 0;
        return n;
    }
    fs::path m_Old, m_Root;
};
} // namespace

TEST_F(Profile, WritesFollowTheWindowsRules)
{
    // New file and missing folders are created; new files get CRLF.
    EXPECT_TRUE(WritePrivateProfileStringA("Display", "Quality", "3", ".\\Settings\\Player1.ini"));
    EXPECT_EQ(Read(m_Root / "Settings" / "Player1.ini"), "[Display]\r\nQuality=3\r\n");

    Write(m_Root / "a.ini", "; keep me\n[Sound]\nAllowed = 1\n\n[Video]\nMode=2");
    EXPECT_TRUE(WritePrivateProfileStringA("SOUND", "allowed", "0", "A.INI"));
    EXPECT_TRUE(WritePrivateProfileStringA("sound", "Volume", "0.5", "a.ini"));
    EXPECT_TRUE(WritePrivateProfileStringA("Video", "Depth", "16", "a.ini"));
    EXPECT_TRUE(WritePrivateProfileStringA("New", "Key", "", "a.ini"));
    EXPECT_EQ(Read(m_Root / "a.ini"),
              "; keep me\n[Sound]\nAllowed=0\nVolume=0.5\n\n[Video]\nMode=2\nDepth=16\n[New]\nKey=\n");

    EXPECT_TRUE(WritePrivateProfileStringA("Video", "Mode", nullptr, "a.ini"));
    EXPECT_TRUE(WritePrivateProfileStringA("Sound", nullptr, nullptr, "a.ini"));
    EXPECT_TRUE(WritePrivateProfileStringA("Gone", nullptr, nullptr, "a.ini"));
    EXPECT_EQ(Read(m_Root / "a.ini"), "; keep me\n[Video]\nDepth=16\n[New]\nKey=\n");

    // Texts that would break the file's lines are refused; nothing changes.
    EXPECT_FALSE(WritePrivateProfileStringA("Video", "Depth", "1\n[Evil]", "a.ini"));
    EXPECT_FALSE(WritePrivateProfileStringA("Vi]deo", "Depth", "1", "a.ini"));
    EXPECT_FALSE(WritePrivateProfileStringA("Video", "De=pth", "1", "a.ini"));
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "Depth", "1", "a.ini"));
    EXPECT_EQ(Read(m_Root / "a.ini"), "; keep me\n[Video]\nDepth=16\n[New]\nKey=\n");
    EXPECT_EQ(OtherFiles("a.ini"), 1); // Settings/
}

// Keys written together give the text the same writes one by one give, in
// and outside a burst, with one change of the version and one rewrite.
TEST_F(Profile, KeysWrittenTogetherGiveTheTextOfSingleWrites)
{
    const std::vector<PlatformProfileEntry> entries = {
        {"New", "1"}, {"k", "2"},  {"K", "3"},          {"Gone", nullptr}, {"Bad=Key", "4"},
        {"V", "a\nb"}, {"k", "2"}, {"Last", "x y"}, {"New", "5"},
    };
    const std::vector<std::string> texts = {
        "",
        "[S]\nk=0\nGone=1\n\n[T]\nk=9\n",
        "[s]\r\nK=3\r\nK=7\r\nNew=5\r\n",
        "; lead\n[Other]\nk=1",
    };
    for (const bool burst : {false, true})
        for (const std::string& text : texts)
        {
            SCOPED_TRACE(text + (burst ? " in a burst" : ""));
            if (!text.empty())
            {
                Write(m_Root / "one.ini", text);
                Write(m_Root / "all.ini", text);
            }
            const uint64_t before = PlatformProfileVersion("all.ini");
            {
                std::unique_ptr<CPlatformProfileBurst> open;
                if (burst)
                    open = std::make_unique<CPlatformProfileBurst>();
                bool allOk = true;
                for (const PlatformProfileEntry& entry : entries)
                    allOk = WritePrivateProfileStringA("S", entry.m_Key, entry.m_Value, "one.ini") && allOk;
                EXPECT_FALSE(allOk);
                EXPECT_FALSE(WritePrivateProfileKeysA("S", entries.data(), entries.size(), "all.ini"));
                EXPECT_EQ(PlatformProfileVersion("all.ini"), before + 1);
                std::string one, all;
                PlatformProfileReadText("one.ini", one);
                PlatformProfileReadText("all.ini", all);
                EXPECT_EQ(all, one);
            }
            EXPECT_EQ(Read(m_Root / "all.ini"), Read(m_Root / "one.ini"));
            fs::remove(m_Root / "one.ini");
            fs::remove(m_Root / "all.ini");
        }
    // Nothing usable: nothing is written, no file is made.
    const PlatformProfileEntry bad[] = {{"A=B", "1"}, {"C", "\r"}};
    EXPECT_FALSE(WritePrivateProfileKeysA("S", bad, 2, "none.ini"));
    EXPECT_FALSE(WritePrivateProfileKeysA("S]", entries.data(), 1, "none.ini"));
    EXPECT_TRUE(WritePrivateProfileKeysA("S", entries.data(), 0, "none.ini"));
    EXPECT_FALSE(fs::exists(m_Root / "none.ini"));
}

// The whole text as the file holds it, byte for byte; inside a burst read
// once an epoch like the values, outside one at every call.
TEST_F(Profile, TheWholeTextIsTheFilesOnceABurstEpoch)
{
    const std::string odd = "; x\r\n[A]\nk = 1\r\n\n  [B] tail\r\nno value\n[A]\nk=2";
    Write(m_Root / "t.ini", odd);
    Write(m_Root / "big.ini", std::string(5 * 1024 * 1024, 'x'));
    for (const bool burst : {false, true})
    {
        SCOPED_TRACE(burst ? "in a burst" : "outside a burst");
        std::unique_ptr<CPlatformProfileBurst> open;
        if (burst)
            open = std::make_unique<CPlatformProfileBurst>();
        std::string text;
        EXPECT_EQ(PlatformProfileReadText("T.INI", text), PlatformProfileRead::Read);
        EXPECT_EQ(text, odd);
        EXPECT_EQ(PlatformProfileReadText("none.ini", text), PlatformProfileRead::Missing);
        EXPECT_EQ(text, "");
        EXPECT_EQ(PlatformProfileReadText("big.ini", text), PlatformProfileRead::TooLarge);
        Write(m_Root / "t.ini", "[A]\nk=3\n");
        EXPECT_EQ(PlatformProfileReadText("t.ini", text), PlatformProfileRead::Read);
        EXPECT_EQ(text, burst ? odd : "[A]\nk=3\n");
        EXPECT_EQ(Get("A", "k", "t.ini"), burst ? "1" : "3");
        EXPECT_TRUE(PlatformProfileFlush());
        EXPECT_EQ(PlatformProfileReadText("t.ini", text), PlatformProfileRead::Read);
        EXPECT_EQ(text, "[A]\nk=3\n");
        Write(m_Root / "t.ini", odd);
        if (burst)
        {
            EXPECT_TRUE(PlatformProfileFlush());
        }
    }
}

TEST_F(Profile, ReadsValuesKeysAndSections)
{
    Write(m_Root / "r.ini", "[A]\r\n key = \"quoted\" \r\nplain=  x y  \r\n[b]\r\nk=1\r\n");
    EXPECT_EQ(Get("a", "KEY", "R.ini"), "quoted");
    EXPECT_EQ(Get("A", "plain", "r.ini"), "x y");
    EXPECT_EQ(Get("A", "missing", "r.ini", "  def  "), "def");
    EXPECT_EQ(Get("A", "k", "nofile.ini"), "dflt");
    EXPECT_EQ(Get("A", nullptr, "r.ini"), std::string("key\0plain\0", 10));
    EXPECT_EQ(Get(nullptr, nullptr, "r.ini"), std::string("A\0b\0", 4));

    char small[4];
    EXPECT_EQ(GetPrivateProfileStringA("A", "key", "", small, sizeof(small), "r.ini"), 3u);
    EXPECT_STREQ(small, "quo");
}

// Sections and keys are found by name, not by passing over the file, so the
// first of a name, and the next once it is gone, must still be the one used.
TEST_F(Profile, TheFirstSectionAndKeyOfANameCount)
{
    struct Case
    {
        const char* before;
        const char* section;
        const char* key;
        const char* value; // null removes
        const char* after;
        const char* readKey; // then read in the same section
        const char* read;
    };
    const Case cases[] = {
        {"[S]\nK=1\nk=2\n[s]\nK=3\n", "S", "K", "9", "[S]\nK=9\nk=2\n[s]\nK=3\n", "k", "9"},
        {"[S]\nK=1\n[s]\nK=3\n", "S", nullptr, nullptr, "[s]\nK=3\n", "K", "3"},
        {"[S]\nK=1\nk=2\n", "S", "K", nullptr, "[S]\nk=2\n", "K", "2"},
        {"[S]\nA=1\n\n[T]\n", "s", "B", "2", "[S]\nA=1\nB=2\n\n[T]\n", "b", "2"},
        {"[S]\nA=1\n;c\n\n", "S", "B", "2", "[S]\nA=1\n;c\nB=2\n\n", "A", "1"},
        {"[ Odd \nK=1\n", "odd", "K", "2", "[ Odd \nK=2\n", "K", "2"},
        {"[S]\nK=1", "T", "X", "1", "[S]\nK=1\n[T]\nX=1\n", "X", "1"},
        {"K=0\n[S]\n", "S", "K", "1", "K=0\n[S]\nK=1\n", "K", "1"},
        {"[S]\nK = 1\n[T]\n", "T", nullptr, nullptr, "[S]\nK = 1\n", "K", "dflt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before);
        Write(m_Root / "t.ini", c.before);
        EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, "t.ini"));
        EXPECT_EQ(Read(m_Root / "t.ini"), c.after);
        EXPECT_EQ(Get(c.section, c.readKey, "t.ini"), c.read);
    }
}

// Enough sections and keys to grow the name indexes many times over, each
// name followed later by a twin spelt in other case: reads and writes find
// the first spelling, and once it is gone, the twin.
TEST_F(Profile, ManyKeysAndCaseTwinsFindTheFirstSpelling)
{
    constexpr int SECTIONS = 30;
    constexpr int KEYS = 60;
    std::string text;
    for (int twin = 0; twin < 2; ++twin)
        for (int s = 0; s < SECTIONS; ++s)
        {
            text += (twin ? "[SECTION" : "[Section") + std::to_string(s) + "]\n";
            for (int twinKey = 0; twinKey < 2; ++twinKey)
                for (int k = 0; k < KEYS; ++k)
                    text += (twinKey ? "KEY" : "Key") + std::to_string(k) + "=" + std::to_string(twin) +
                            std::to_string(twinKey) + "\n";
        }
    Write(m_Root / "m.ini", text);
    for (int s = 0; s < SECTIONS; s += 7)
        for (int k = 0; k < KEYS; k += 11)
            ASSERT_EQ(Get(("sEcTiOn" + std::to_string(s)).c_str(), ("kEy" + std::to_string(k)).c_str(), "m.ini"),
                      "00");

    // A write lands on the first spelling; removed, the twin answers.
    EXPECT_TRUE(WritePrivateProfileStringA("section4", "key9", "w", "m.ini"));
    EXPECT_NE(Read(m_Root / "m.ini").find("[Section4]\nKey0=00\n"), std::string::npos);
    EXPECT_NE(Read(m_Root / "m.ini").find("Key9=w\n"), std::string::npos);
    EXPECT_EQ(Get("SECTION4", "KEY9", "m.ini"), "w");
    EXPECT_TRUE(WritePrivateProfileStringA("Section4", "Key9", nullptr, "m.ini"));
    EXPECT_EQ(Get("section4", "key9", "m.ini"), "01");
    EXPECT_TRUE(WritePrivateProfileStringA("Section4", nullptr, nullptr, "m.ini"));
    EXPECT_EQ(Get("section4", "key9", "m.ini"), "10");
    EXPECT_EQ(Get("section5", "key9", "m.ini"), "00");
    EXPECT_EQ(Get("section5", "key60", "m.ini"), "dflt");
    EXPECT_EQ(Get("section30", "key1", "m.ini"), "dflt");

    // Added to a burst's copy, new names are found in every case at once.
    CPlatformProfileBurst burst;
    for (int k = 0; k < 100; ++k)
        ASSERT_TRUE(WritePrivateProfileStringA("New", ("Added" + std::to_string(k)).c_str(),
                                               std::to_string(k).c_str(), "m.ini"));
    for (int k = 0; k < 100; k += 9)
        ASSERT_EQ(Get("NEW", ("ADDED" + std::to_string(k)).c_str(), "m.ini"), std::to_string(k));
}

// Files are kept parsed between reads; an edit on disk, even one in place of
// the same size right after the last, is read at the next look.
TEST_F(Profile, ReadsSeeEveryEditOnDisk)
{
    for (int i = 0; i < 20; ++i)
    {
        const std::string value = std::to_string(i % 10);
        Write(m_Root / "e.ini", "[S]\nK=" + value + "\n");
        ASSERT_EQ(Get("S", "K", "e.ini"), value);
    }
    fs::remove(m_Root / "e.ini");
    EXPECT_EQ(Get("S", "K", "e.ini"), "dflt");
}

TEST_F(Profile, AWriterKilledMidWayLeavesTheOldFileIntact)
{
    std::string old = "[Big]\n";
    for (int i = 0; i < 200; ++i)
        old += "Key" + std::to_string(i) + "=" + std::string(40, 'v') + "\n";
    Write(m_Root / "big.ini", old);

    // The writer may write at most 512 bytes per file: writing the new file
    // kills it with SIGXFSZ part-way through the temporary file.
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        rlimit limit{512, 512};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        WritePrivateProfileStringA("Big", "Key7", "changed", "big.ini");
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(Read(m_Root / "big.ini"), old);

    // The dead writer's temporary file stays until it is old enough to be
    // known as stale; then the next write removes it.
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(m_Root))
        if (e.path().filename() != "big.ini")
            left.push_back(e.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].filename().string().rfind(".big.ini.tmp", 0), 0u);
    fs::last_write_time(left[0], fs::file_time_type::clock::now() - std::chrono::minutes(5));

    // The same failure seen by a writer that lives on: FALSE, old file intact,
    // and its temporary file is removed.
    const pid_t pid2 = ::fork();
    if (pid2 == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{512, 512};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const BOOL ok = WritePrivateProfileStringA("Big", "Key7", "changed", "big.ini");
        std::_Exit(ok ? 1 : 0);
    }
    ::waitpid(pid2, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(m_Root / "big.ini"), old);
    EXPECT_EQ(OtherFiles("big.ini"), 0);

    // Without the limit the write goes through.
    EXPECT_TRUE(WritePrivateProfileStringA("Big", "Key7", "changed", "big.ini"));
    EXPECT_NE(Read(m_Root / "big.ini").find("\nKey7=changed\n"), std::string::npos);
}

TEST_F(Profile, AnUnwritableTargetFailsWithoutHarm)
{
    // An oversized file (sparse, so it costs no disk) is left alone.
    Write(m_Root / "huge.ini", "[S]\nK=1\n");
    fs::resize_file(m_Root / "huge.ini", 5u * 1024 * 1024);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "2", "huge.ini"));
    EXPECT_EQ(Get("S", "K", "huge.ini"), "dflt");
    EXPECT_EQ(fs::file_size(m_Root / "huge.ini"), 5u * 1024 * 1024);

    fs::create_directories(m_Root / "dir.ini");
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "1", "dir.ini"));
    Write(m_Root / "file", "x");
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "1", "file\\sub.ini"));
    EXPECT_EQ(Read(m_Root / "file"), "x");
}

TEST_F(Profile, OnlyStaleTemporaryFilesOfOurOwnPatternAreRemoved)
{
    Write(m_Root / "s.ini", "[S]\nK=1\n");
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    struct Case
    {
        const char* Name;
        bool Old;
        bool Removed;
    } cases[] = {
        {".s.ini.tmpAb3xYz", true, true},    // a dead writer's
        {".s.ini.tmpQwErTy", false, true},   // fresh but unlocked: its writer died too
        {".s.ini.tmpAb3xY", true, false},    // not our pattern: five letters
        {".s.ini.tmpAb3x-z", true, false},   // not our pattern: a dash
        {".t.ini.tmpAb3xYz", true, false},   // another file's
        {"s.ini.tmpAb3xYz", true, false},    // not hidden
        {".s.ini.tmpLocked", true, false},   // a live writer's (locked below)
    };
    for (const Case& c : cases)
    {
        Write(m_Root / c.Name, "partial");
        if (c.Old)
            fs::last_write_time(m_Root / c.Name, old);
    }
    // A folder and a link of the pattern are never touched.
    fs::create_directory(m_Root / ".s.ini.tmpDir123");
    fs::last_write_time(m_Root / ".s.ini.tmpDir123", old);
    fs::create_symlink(m_Root / "s.ini", m_Root / ".s.ini.tmpLink12");
    const int live = ::open((m_Root / ".s.ini.tmpLocked").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "2", "s.ini"));
    ::close(live);
    EXPECT_EQ(Get("S", "K", "s.ini"), "2");
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(m_Root / c.Name), !c.Removed) << c.Name;
    EXPECT_TRUE(fs::is_directory(m_Root / ".s.ini.tmpDir123"));
    EXPECT_TRUE(fs::is_symlink(m_Root / ".s.ini.tmpLink12"));
    EXPECT_EQ(Read(m_Root / "s.ini"), "[S]\nK=2\n");
}

// A flush looks for what dead writers left once a folder, for all its files
// being written; each later flush of the folder looks again.
TEST_F(Profile, EveryFlushRemovesTheStaleTemporaryFilesOfItsFiles)
{
    fs::create_directories(m_Root / "f");
    const auto plant = [&](const char* a_Name) { Write(m_Root / "f" / a_Name, "partial"); };
    plant(".a.ini.tmpAAAAAA");
    plant(".b.ini.tmpBBBBBB");
    plant(".c.ini.tmpCCCCCC"); // no file of it is written: stays
    plant(".b.ini.tmpLocked");
    const int live = ::open((m_Root / "f" / ".b.ini.tmpLocked").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    {
        CPlatformProfileBurst burst;
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "1", "f\\a.ini"));
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "1", "f\\b.ini"));
    }
    EXPECT_FALSE(fs::exists(m_Root / "f" / ".a.ini.tmpAAAAAA"));
    EXPECT_FALSE(fs::exists(m_Root / "f" / ".b.ini.tmpBBBBBB"));
    EXPECT_TRUE(fs::exists(m_Root / "f" / ".c.ini.tmpCCCCCC"));
    EXPECT_TRUE(fs::exists(m_Root / "f" / ".b.ini.tmpLocked"));
    ::close(live);
    // Left after the first flush: the next write of the file takes it.
    plant(".a.ini.tmpDDDDDD");
    EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "2", "f\\a.ini"));
    EXPECT_FALSE(fs::exists(m_Root / "f" / ".a.ini.tmpDDDDDD"));
    EXPECT_EQ(Read(m_Root / "f" / "a.ini"), "[S]\r\nK=2\r\n");
    EXPECT_EQ(Read(m_Root / "f" / "b.ini"), "[S]\r\nK=1\r\n");
}

// A file's first request in the process takes what dead writers left beside
// it; the folder is read once, so the files asked for later find theirs
// noted, and what appears after a file's first request waits for its next
// write.
TEST_F(Profile, AFilesStaleTemporaryFilesGoAtItsFirstRequest)
{
    fs::create_directories(m_Root / "g");
    const auto plant = [&](const char* a_Name) { Write(m_Root / "g" / a_Name, "partial"); };
    const auto there = [&](const char* a_Name) { return fs::exists(m_Root / "g" / a_Name); };
    plant(".a.ini.tmpAAAAAA");
    plant(".b.ini.tmpBBBBBB");
    plant(".b.ini.tmpBBBBB2");
    plant(".b.ini.tmpLocked");
    plant(".c.ini.tmpCCCCC"); // not our pattern: five letters
    const int live = ::open((m_Root / "g" / ".b.ini.tmpLocked").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    PlatformProfileRemoveStaleTemps("g\\a.ini");
    EXPECT_FALSE(there(".a.ini.tmpAAAAAA"));
    EXPECT_TRUE(there(".b.ini.tmpBBBBBB"));
    plant(".a.ini.tmpAAAAA2"); // after a.ini's first request
    PlatformProfileRemoveStaleTemps("g\\a.ini");
    EXPECT_TRUE(there(".a.ini.tmpAAAAA2"));
    PlatformProfileRemoveStaleTemps((m_Root / "g" / "b.ini").c_str());
    EXPECT_FALSE(there(".b.ini.tmpBBBBBB"));
    EXPECT_FALSE(there(".b.ini.tmpBBBBB2"));
    EXPECT_TRUE(there(".b.ini.tmpLocked"));
    EXPECT_TRUE(there(".c.ini.tmpCCCCC"));
    ::close(live);

    EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "1", "g\\a.ini"));
    EXPECT_FALSE(there(".a.ini.tmpAAAAA2"));
    // A folder missing at its first look holds nothing to remove later.
    PlatformProfileRemoveStaleTemps("none\\x.ini");
    fs::create_directories(m_Root / "none");
    Write(m_Root / "none" / ".x.ini.tmpXXXXXX", "partial");
    PlatformProfileRemoveStaleTemps("none\\x.ini");
    EXPECT_TRUE(fs::exists(m_Root / "none" / ".x.ini.tmpXXXXXX"));
}

// Inside a burst one look at the disk serves the epoch; the next burst
// looks again and sees what another process did in between.
TEST_F(Profile, AChangeOnDiskBetweenBurstsIsSeen)
{
    const auto setTime = [](const fs::path& a_Path, time_t a_Seconds) {
        const timespec times[2] = {{a_Seconds, 0}, {a_Seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, a_Path.c_str(), times, 0), 0);
    };
    struct Case
    {
        const char* Name;
        void (*Edit)(const fs::path&);
        const char* Value; // what a read then gives
        bool Writable;
    } cases[] = {
        {"replaced", [](const fs::path& a_Path) {
             Write(a_Path.string() + ".new", "[S]\nK=2\n");
             fs::rename(a_Path.string() + ".new", a_Path);
         }, "2", true},
        {"edited in place, same size", [](const fs::path& a_Path) {
             std::fstream f(a_Path, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(6);
             f.put('3');
         }, "3", true},
        {"made read-only", [](const fs::path& a_Path) {
             fs::permissions(a_Path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         }, "1", false},
        {"removed", [](const fs::path& a_Path) { fs::remove(a_Path); }, "dflt", true},
    };
    for (const Case& c : cases)
    {
        const fs::path file = m_Root / "c.ini";
        Write(file, "[S]\nK=1\n");
        setTime(file, 1000000000); // well in the past: no edit hides in its clock tick
        uint64_t before = 0;
        {
            CPlatformProfileBurst burst;
            before = PlatformProfileVersion("c.ini");
            ASSERT_EQ(Get("S", "K", "c.ini"), "1") << c.Name;
        }
        c.Edit(file);
        if (fs::exists(file))
            setTime(file, 1000000100);
        {
            CPlatformProfileBurst burst;
            EXPECT_NE(PlatformProfileVersion("c.ini"), before) << c.Name;
            EXPECT_EQ(Get("S", "K", "c.ini"), c.Value) << c.Name;
            EXPECT_EQ(WritePrivateProfileStringA("S", "New", "y", "c.ini") != FALSE, c.Writable) << c.Name;
        }
        EXPECT_EQ(Get("S", "New", "c.ini"), c.Writable ? "y" : "dflt") << c.Name;
        if (fs::exists(file))
            fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        fs::remove(file);
    }
}

// Files of any size read whole (the read asks for what the file held at the
// last look, and goes on when it holds more); a pipe in a file's place
// reads as empty rather than waiting for a writer.
TEST_F(Profile, ReadsTakeTheWholeFileAndNeverWaitForAPipe)
{
    for (const size_t size : {size_t{0}, size_t{255}, size_t{256}, size_t{257}, size_t{4096}, size_t{4097},
                              size_t{100000}})
    {
        std::string text = "[S]\nK=v\n;";
        text.resize(std::max(size, text.size()), 'x');
        Write(m_Root / "s.ini", text);
        std::string read;
        EXPECT_EQ(PlatformProfileReadText("s.ini", read), PlatformProfileRead::Read);
        EXPECT_EQ(read, text) << size;
        CPlatformProfileBurst burst;
        // The look of the epoch saw the file small; it has grown since.
        EXPECT_EQ(PlatformProfileVersion("s.ini"), PlatformProfileVersion("s.ini"));
        Write(m_Root / "s.ini", text + text);
        EXPECT_EQ(PlatformProfileReadText("s.ini", read), PlatformProfileRead::Read);
        EXPECT_EQ(read, text + text) << size;
        EXPECT_EQ(Get("S", "K", "s.ini"), "v");
    }
    ASSERT_EQ(::mkfifo((m_Root / "p.ini").c_str(), 0644), 0);
    EXPECT_EQ(Get("S", "K", "p.ini"), "dflt");
    std::string read;
    EXPECT_EQ(PlatformProfileReadText("p.ini", read), PlatformProfileRead::Read);
    EXPECT_EQ(read, "");
}

TEST_F(Profile, AReadOnlyFileIsNotWritten)
{
    // Even where the folder would allow replacing it, and even for root.
    Write(m_Root / "ro.ini", "[S]\nK=1\n");
    fs::permissions(m_Root / "ro.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "2", "ro.ini"));
    EXPECT_FALSE(WritePrivateProfileStringA("S", nullptr, nullptr, "ro.ini"));
    EXPECT_EQ(Read(m_Root / "ro.ini"), "[S]\nK=1\n");
    EXPECT_EQ(Get("S", "K", "ro.ini"), "1");
    EXPECT_EQ(OtherFiles("ro.ini"), 0);

    // Made writable again, it is written and keeps its mode.
    fs::permissions(m_Root / "ro.ini", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "2", "ro.ini"));
    EXPECT_EQ(Get("S", "K", "ro.ini"), "2");
    EXPECT_EQ(fs::status(m_Root / "ro.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

namespace
{
TEST_F(Profile, ABurstWritesEachFileOnceAtItsEnd)
{
    Write(m_Root / "a.ini", "[S]\nK=1\n");
    const uint64_t before = PlatformProfileVersion("a.ini");
    {
        CPlatformProfileBurst burst;
        {
            CPlatformProfileBurst inner; // nested: its end writes nothing
            EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "2", "a.ini"));
        }
        EXPECT_TRUE(WritePrivateProfileStringA("T", "New", "x", "a.ini"));
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "3", "Sub\\b.ini"));
        // Reads see the writes; the disk does not yet.
        EXPECT_EQ(Get("S", "K", "a.ini"), "2");
        EXPECT_EQ(Get("T", "New", "a.ini"), "x");
        EXPECT_EQ(Read(m_Root / "a.ini"), "[S]\nK=1\n");
        EXPECT_FALSE(fs::exists(m_Root / "Sub"));
        EXPECT_EQ(PlatformProfilePendingFiles(), 2);
        EXPECT_NE(PlatformProfileVersion("a.ini"), before);
        std::string text;
        EXPECT_EQ(PlatformProfileReadText("a.ini", text), PlatformProfileRead::Read);
        EXPECT_EQ(text, "[S]\nK=2\n[T]\nNew=x\n");
        // Someone else edits the file meanwhile: the burst's writes go onto it.
        Write(m_Root / "a.ini", "[S]\nK=1\nOther=7\n");
    }
    EXPECT_EQ(PlatformProfilePendingFiles(), 0);
    EXPECT_EQ(Read(m_Root / "a.ini"), "[S]\nK=2\nOther=7\n[T]\nNew=x\n");
    EXPECT_EQ(Read(m_Root / "Sub" / "b.ini"), "[S]\r\nK=3\r\n");
}

TEST_F(Profile, ABurstRefusesWhatCannotBeWrittenAtOnce)
{
    fs::create_directories(m_Root / "ro");
    Write(m_Root / "ro" / "old.ini", "[S]\nK=1\n");
    fs::permissions(m_Root / "ro", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (::access((m_Root / "ro").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running as root";
    CPlatformProfileBurst burst;
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "2", "ro\\new.ini"));
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "2", "ro\\old.ini"));
    EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "2", "ro\\deeper\\new.ini"));
    EXPECT_EQ(PlatformProfilePendingFiles(), 0);
    fs::permissions(m_Root / "ro", fs::perms::owner_write, fs::perm_options::add);
}

// A writer killed inside a burst leaves the old file; its writes are lost as a
// whole. One killed after the burst left the new file whole.
TEST_F(Profile, AKilledBurstLeavesTheOldFileWhole)
{
    Write(m_Root / "k.ini", "[S]\nK=1\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        PlatformProfileBeginBurst();
        for (int i = 0; i < 50; ++i)
            WritePrivateProfileStringA("S", ("K" + std::to_string(i)).c_str(), "v", "k.ini");
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Read(m_Root / "k.ini"), "[S]\nK=1\n");
}

// A flush of many files: each file whole, the one that cannot be written
// reported alone, the others written all the same.
std::vector<std::string> g_FailedFlushes;

TEST_F(Profile, AFlushOfManyFilesWritesEachWholeAndReportsTheFailedOne)
{
    fs::create_directories(m_Root / "ro");
    Write(m_Root / "keep.ini", "[S]\nK=old\n");
    g_FailedFlushes.clear();
    PlatformProfileSetFailureHook([](const char* a_File) { g_FailedFlushes.push_back(a_File); });
    {
        CPlatformProfileBurst burst;
        for (int i = 0; i < 20; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(WritePrivateProfileStringA("S", ("K" + std::to_string(k)).c_str(), std::to_string(i).c_str(),
                                                       ("f" + std::to_string(i) + ".ini").c_str()));
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "new", "keep.ini"));
        // Accepted while the folder took files; gone read-only before the flush.
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "1", "ro\\lost.ini"));
        fs::permissions(m_Root / "ro", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    PlatformProfileSetFailureHook(nullptr);
    fs::permissions(m_Root / "ro", fs::perms::owner_write, fs::perm_options::add);
    for (int i = 0; i < 20; ++i)
    {
        const std::string v = std::to_string(i);
        EXPECT_EQ(Read(m_Root / ("f" + v + ".ini")), "[S]\r\nK0=" + v + "\r\nK1=" + v + "\r\nK2=" + v + "\r\n");
    }
    EXPECT_EQ(Read(m_Root / "keep.ini"), "[S]\nK=new\n");
    EXPECT_EQ(PlatformProfilePendingFiles(), 0);
    EXPECT_EQ(OtherFiles("ro"), 21); // no temporary file left
    if (::geteuid() != 0)
    {
        EXPECT_FALSE(fs::exists(m_Root / "ro" / "lost.ini"));
        ASSERT_EQ(g_FailedFlushes.size(), 1u);
        EXPECT_EQ(fs::path(g_FailedFlushes[0]).filename(), "lost.ini");
    }
}

// A flush writes all its files on one thread: the caller's, or for a flush
// behind the one writer behind the program; each file whole.
struct WriterLog
{
    std::mutex mutex;
    std::vector<std::thread::id> threads;
};
WriterLog g_Writers;

TEST_F(Profile, AFlushWritesAllItsFilesOnOneThread)
{
    PlatformProfileSetWriteHook([](const char*) {
        std::lock_guard lock(g_Writers.mutex);
        g_Writers.threads.push_back(std::this_thread::get_id());
    });
    for (const bool behind : {false, true})
    {
        SCOPED_TRACE(behind ? "behind" : "flush");
        g_Writers.threads.clear();
        {
            CPlatformProfileBurst burst;
            for (int i = 0; i < 20; ++i)
                EXPECT_TRUE(WritePrivateProfileStringA("S", "K", behind ? "b" : "f",
                                                       ("Sub\\w" + std::to_string(i) + ".ini").c_str()));
            if (behind)
                PlatformProfileFlushBehind();
        }
        std::lock_guard lock(g_Writers.mutex);
        ASSERT_EQ(g_Writers.threads.size(), 20u);
        for (const std::thread::id id : g_Writers.threads)
            EXPECT_EQ(id, g_Writers.threads[0]);
        EXPECT_EQ(g_Writers.threads[0] == std::this_thread::get_id(), !behind);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(Read(m_Root / "Sub" / ("w" + std::to_string(i) + ".ini")),
                      std::string("[S]\r\nK=") + (behind ? "b" : "f") + "\r\n");
    }
    PlatformProfileSetWriteHook(nullptr);
    EXPECT_EQ(OtherFiles(""), 1); // the folder: no temporary file
}

// While the writer behind the program is held at a file, the files it is not
// writing go at once: a file's flush, a flush behind (queued for the writer)
// and a full flush (the others first, then it waits for the writer). The held
// file's new writes wait for it, so its texts land in order.
struct HeldWriter
{
    std::thread::id caller, writer, queuedBy;
    std::promise<void> reached, lateWritten;
    std::shared_future<void> release;
    std::atomic<bool> released{false}, lateWhileHeld{false};
};
HeldWriter* g_Held = nullptr;

TEST_F(Profile, FilesTheWriterBehindIsNotWritingGoAtOnce)
{
    HeldWriter held;
    std::promise<void> release;
    held.caller = std::this_thread::get_id();
    held.release = release.get_future().share();
    g_Held = &held;
    PlatformProfileSetWriteHook([](const char* a_File) {
        const std::string name = fs::path(a_File).filename().string();
        if (name == "queued.ini")
            g_Held->queuedBy = std::this_thread::get_id();
        if (name == "held.ini" && std::this_thread::get_id() != g_Held->caller && !g_Held->released)
        {
            g_Held->writer = std::this_thread::get_id();
            g_Held->reached.set_value();
            g_Held->release.wait();
        }
        if (name == "late.ini")
        {
            g_Held->lateWhileHeld = !g_Held->released;
            g_Held->lateWritten.set_value();
        }
    });
    Write(m_Root / "held.ini", "[S]\nK=old\n");
    {
        CPlatformProfileBurst burst;
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "1", "held.ini"));
        PlatformProfileFlushBehind();
        held.reached.get_future().wait();

        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "1", "other.ini"));
        EXPECT_TRUE(PlatformProfileFlushFile("other.ini"));
        EXPECT_EQ(Read(m_Root / "other.ini"), "[S]\r\nK=1\r\n");

        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "2", "held.ini"));
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "1", "queued.ini"));
        PlatformProfileFlushBehind();
        EXPECT_EQ(Get("S", "K", "held.ini"), "2");
        EXPECT_EQ(PlatformProfilePendingFiles(), 2);

        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "1", "late.ini"));
        std::thread flusher([] { EXPECT_TRUE(PlatformProfileFlush()); });
        // Only a guard against a flush that waits for the writer first: that
        // one would never write late.ini while the writer is held.
        if (held.lateWritten.get_future().wait_for(std::chrono::minutes(2)) != std::future_status::ready)
            ADD_FAILURE() << "the flush waited for the writer before writing the other files";
        EXPECT_EQ(Read(m_Root / "held.ini"), "[S]\nK=old\n");
        held.released = true;
        release.set_value();
        flusher.join();
        EXPECT_TRUE(held.lateWhileHeld);
        EXPECT_EQ(held.queuedBy, held.writer);
        EXPECT_EQ(PlatformProfilePendingFiles(), 0);
    }
    PlatformProfileSetWriteHook(nullptr);
    g_Held = nullptr;
    EXPECT_EQ(Read(m_Root / "held.ini"), "[S]\nK=2\n");
    for (const char* name : {"other.ini", "queued.ini", "late.ini"})
        EXPECT_EQ(Read(m_Root / name), "[S]\r\nK=1\r\n") << name;
    EXPECT_EQ(OtherFiles(""), 4); // no temporary file
}

// Forgetting inside a burst drops what is known of the files (an edit on
// disk is read at once) but keeps the waiting writes for the burst's flush.
TEST_F(Profile, ForgettingInsideABurstKeepsTheWaitingWrites)
{
    Write(m_Root / "seen.ini", "[S]\nK=1\n");
    {
        CPlatformProfileBurst burst;
        EXPECT_EQ(Get("S", "K", "seen.ini"), "1");
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "2", "kept.ini"));
        Write(m_Root / "seen.ini", "[S]\nK=3\n");
        PlatformProfileForget();
        EXPECT_EQ(Get("S", "K", "seen.ini"), "3");
        EXPECT_EQ(Get("S", "K", "kept.ini"), "2");
        EXPECT_FALSE(fs::exists(m_Root / "kept.ini"));
        EXPECT_EQ(PlatformProfilePendingFiles(), 1);
    }
    EXPECT_EQ(Read(m_Root / "kept.ini"), "[S]\r\nK=2\r\n");
}

// Where the kernel takes no batch of syncs (io_uring refused, as some systems
// do), a flush of many files syncs them one at a time: each file whole.
TEST_F(Profile, AFlushOfManyFilesWithoutTheKernelsBatchWritesEachWhole)
{
#if defined(__x86_64__)
    constexpr uint32_t arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr uint32_t arch = AUDIT_ARCH_AARCH64;
#else
    GTEST_SKIP() << "no system call filter for this architecture";
#endif
#if defined(__x86_64__) || defined(__aarch64__)
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        sock_filter refuse[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof(refuse) / sizeof(refuse[0])), refuse};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            std::_Exit(2);
        if (::syscall(__NR_io_uring_setup, 2, nullptr) != -1 || errno != EPERM)
            std::_Exit(3);
        PlatformProfileBeginBurst();
        for (int i = 0; i < 20; ++i)
            WritePrivateProfileStringA("S", "K", std::to_string(i).c_str(), ("Sub\\f" + std::to_string(i) + ".ini").c_str());
        std::_Exit(PlatformProfileEndBurst() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Read(m_Root / "Sub" / ("f" + std::to_string(i) + ".ini")), "[S]\r\nK=" + std::to_string(i) + "\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Root / "Sub"), fs::directory_iterator()), 20);
#endif
}

// Each folder of a flush is held open while its files are written; a flush
// over more folders than it holds at once writes them all and leaves none
// open.
TEST_F(Profile, AFlushOverManyFoldersWritesEachAndKeepsNoneOpen)
{
    const auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "0", "a\\f.ini")); // the process's sync ring is made
    EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "0", "b\\f.ini"));
    {
        CPlatformProfileBurst burst;
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "0", "a\\g.ini"));
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "0", "b\\g.ini"));
    }
    const auto before = openDescriptors();
    {
        CPlatformProfileBurst burst;
        for (int i = 0; i < 150; ++i)
            WritePrivateProfileStringA("S", "K", std::to_string(i).c_str(),
                                       ("d" + std::to_string(i % 75) + "\\f" + std::to_string(i) + ".ini").c_str());
    }
    EXPECT_EQ(openDescriptors(), before);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(Read(m_Root / ("d" + std::to_string(i % 75)) / ("f" + std::to_string(i) + ".ini")),
                  "[S]\r\nK=" + std::to_string(i) + "\r\n")
            << i;
}

// The stamp lets caches of parsed files skip their look at the disk inside a
// burst: it holds while nothing changes and moves with each change.
TEST_F(Profile, TheStampHoldsInsideABurstUntilAWriteOrAFlush)
{
    Write(m_Root / "s.ini", "[S]\nK=1\n");
    EXPECT_EQ(PlatformProfileStamp(), 0u); // no burst: always look
    CPlatformProfileBurst burst;
    EXPECT_EQ(Get("S", "K", "s.ini"), "1");
    PlatformProfileVersion("s.ini"); // the first looks of the burst may move it
    const uint64_t stamp = PlatformProfileStamp();
    EXPECT_NE(stamp, 0u);
    EXPECT_EQ(Get("S", "K", "s.ini"), "1");
    PlatformProfileVersion("s.ini");
    EXPECT_EQ(PlatformProfileStamp(), stamp);
    EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "1", "s.ini")); // unchanged: nothing to do
    EXPECT_EQ(PlatformProfileStamp(), stamp);
    EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "2", "s.ini"));
    const uint64_t written = PlatformProfileStamp();
    EXPECT_NE(written, stamp);
    EXPECT_TRUE(PlatformProfileFlush());
    EXPECT_NE(PlatformProfileStamp(), written);
}

// Inside a burst a relative name resolves against the working folder of the
// burst's current epoch; a flush starts a new one, so a program that changes
// its folder and flushes names the files of the new folder.
// The path a relative name resolves to is known as resolving to itself, as
// long as the disk keeps it.
TEST_F(Profile, AResolvedPathNamesItselfWhileTheFileStays)
{
    fs::create_directories(m_Root / "sub");
    Write(m_Root / "sub" / "x.ini", "[S]\nK=1\n");
    const std::string found = PlatformProfileResolvePath("SUB\\X.INI");
    EXPECT_EQ(found, (m_Root / "sub" / "x.ini").string());
    EXPECT_EQ(PlatformProfileResolvePath(found.c_str()), found);
    EXPECT_EQ(PlatformProfileResolvePath("sub/../SUB/X.ini"), found);
    // Another spelling takes the file's place: both names follow it.
    fs::remove(m_Root / "sub" / "x.ini");
    Write(m_Root / "sub" / "X.ini", "[S]\nK=2\n");
    const std::string again = (m_Root / "sub" / "X.ini").string();
    EXPECT_EQ(PlatformProfileResolvePath(found.c_str()), again);
    EXPECT_EQ(PlatformProfileResolvePath("SUB\\X.INI"), again);
    EXPECT_EQ(Get("S", "K", found.c_str()), "2");
}

TEST_F(Profile, ARelativeNameFollowsTheWorkingFolderAfterAFlush)
{
    fs::create_directories(m_Root / "a");
    fs::create_directories(m_Root / "b");
    CPlatformProfileBurst burst;
    fs::current_path(m_Root / "a");
    EXPECT_TRUE(PlatformProfileFlush());
    EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "a", "x.ini"));
    EXPECT_TRUE(PlatformProfileFlush());
    fs::current_path(m_Root / "b");
    EXPECT_TRUE(PlatformProfileFlush());
    EXPECT_EQ(Get("S", "K", "x.ini"), "dflt");
    EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "b", "x.ini"));
    EXPECT_EQ(PlatformProfileResolvePath("x.ini"), (m_Root / "b" / "x.ini").string());
    EXPECT_TRUE(PlatformProfileFlush());
    EXPECT_EQ(Read(m_Root / "a" / "x.ini"), "[S]\r\nK=a\r\n");
    EXPECT_EQ(Read(m_Root / "b" / "x.ini"), "[S]\r\nK=b\r\n");
}

// A flush behind the program returns before the disk is done: whether or
// not its write has landed, reads see the newest text, a file written again
// meanwhile ends with its newest text, and writes made while one is under
// way wait for a later flush rather than being lost.
TEST_F(Profile, WritesBehindTheProgramLandWholeAndInOrder)
{
    Write(m_Root / "f.ini", "[S]\nK=old\n");
    fs::create_directories(m_Root / "b");
    {
        CPlatformProfileBurst burst;
        for (int i = 0; i < 30; ++i)
        {
            const std::string v = std::to_string(i);
            EXPECT_TRUE(WritePrivateProfileStringA("S", "K", v.c_str(), "f.ini"));
            EXPECT_TRUE(WritePrivateProfileStringA("S", "K", v.c_str(), ("g" + std::to_string(i % 5) + ".ini").c_str()));
            PlatformProfileFlushBehind();
            EXPECT_EQ(Get("S", "K", "f.ini"), v);
            std::string text;
            EXPECT_EQ(PlatformProfileReadText("f.ini", text), PlatformProfileRead::Read);
            EXPECT_EQ(text, "[S]\nK=" + v + "\n");
        }
        // Relative names resolve afresh after it, as after a flush.
        fs::current_path(m_Root / "b");
        PlatformProfileFlushBehind();
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "b", "x.ini"));
        EXPECT_TRUE(PlatformProfileFlush());
        EXPECT_EQ(PlatformProfilePendingFiles(), 0);
        fs::current_path(m_Root);
    }
    EXPECT_EQ(Read(m_Root / "f.ini"), "[S]\nK=29\n");
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(Read(m_Root / ("g" + std::to_string(g) + ".ini")), "[S]\r\nK=" + std::to_string(25 + g) + "\r\n");
    EXPECT_EQ(Read(m_Root / "b" / "x.ini"), "[S]\r\nK=b\r\n");
    EXPECT_EQ(OtherFiles("f.ini"), 6); // the g files and b: no temporary file
}

// A write behind that fails is reported at the next flush, on the thread
// that flushes (never on the writer's own), and its text is not kept.
std::vector<std::pair<std::string, std::thread::id>> g_FailedBehind;

TEST_F(Profile, AFailedWriteBehindIsReportedAtTheNextFlush)
{
    Write(m_Root / "ok.ini", "[S]\nK=old\n");
    g_FailedBehind.clear();
    PlatformProfileSetFailureHook(
        [](const char* a_File) { g_FailedBehind.emplace_back(fs::path(a_File).filename(), std::this_thread::get_id()); });
    {
        CPlatformProfileBurst burst;
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "new", "ok.ini"));
        EXPECT_TRUE(WritePrivateProfileStringA("S", "K", "1", "lost.ini"));
        // Taken by a folder before the write: no rename replaces it, for root
        // neither.
        fs::create_directories(m_Root / "lost.ini" / "inside");
        PlatformProfileFlushBehind();
        EXPECT_TRUE(g_FailedBehind.empty());
        EXPECT_FALSE(PlatformProfileFlush());
        EXPECT_EQ(Get("S", "K", "lost.ini"), "dflt");
    }
    PlatformProfileSetFailureHook(nullptr);
    ASSERT_EQ(g_FailedBehind.size(), 1u);
    EXPECT_EQ(g_FailedBehind[0].first, "lost.ini");
    EXPECT_EQ(g_FailedBehind[0].second, std::this_thread::get_id());
    EXPECT_EQ(Read(m_Root / "ok.ini"), "[S]\nK=new\n");
    EXPECT_EQ(OtherFiles("ok.ini"), 1); // the folder only: no temporary file
}

// Killed while writing behind, or exiting while it does: every file whole,
// old or new; at exit the writes of the flush and those made after it are
// on disk.
TEST_F(Profile, AWriteBehindLeavesWholeFilesAtAKillAndIsWaitedForAtExit)
{
    struct Case
    {
        bool kill;
    };
    for (const Case c : {Case{true}, Case{false}})
    {
        SCOPED_TRACE(c.kill ? "killed" : "exit");
        for (int i = 0; i < 20; ++i)
            Write(m_Root / ("k" + std::to_string(i) + ".ini"), "[S]\nK=old\n");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            PlatformProfileBeginBurst();
            for (int i = 0; i < 20; ++i)
                for (int k = 0; k < 20; ++k)
                    WritePrivateProfileStringA("S", ("K" + std::to_string(k)).c_str(), "new",
                                               ("k" + std::to_string(i) + ".ini").c_str());
            PlatformProfileFlushBehind();
            WritePrivateProfileStringA("T", "After", "1", "k0.ini");
            if (c.kill)
                ::raise(SIGKILL);
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        std::string whole = "[S]\nK=old\n";
        for (int k = 0; k < 20; ++k)
            whole += "K" + std::to_string(k) + "=new\n";
        for (int i = 0; i < 20; ++i)
        {
            const std::string text = Read(m_Root / ("k" + std::to_string(i) + ".ini"));
            if (c.kill)
            {
                EXPECT_TRUE(text == "[S]\nK=old\n" || text == whole) << i << ": " << text;
            }
            else
            {
                EXPECT_EQ(text, i == 0 ? whole + "[T]\nAfter=1\n" : whole);
            }
        }
        if (!c.kill)
        {
            EXPECT_EQ(OtherFiles(""), 20);
        }
    }
}

TEST_F(Profile, WaitingWritesReachTheDiskAtExit)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        PlatformProfileBeginBurst();
        WritePrivateProfileStringA("S", "K", "5", "e.ini");
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(Read(m_Root / "e.ini"), "[S]\r\nK=5\r\n");
}

// The exit flush ends the bursts still open: what is written after it (by
// an object destroyed later, here an exit handler registered before it)
// reaches the disk at once. A fresh process of this test, so that the exit
// flush is registered after that handler.
const char* const c_ExitChildFolder = "KOVO_PROFILE_EXIT_CHILD_FOLDER";

TEST_F(Profile, WritesAfterTheExitFlushReachTheDisk)
{
    if (const char* folder = std::getenv(c_ExitChildFolder))
    {
        static std::string s_Late;
        s_Late = (fs::path(folder) / "late.ini").string();
        fs::current_path(m_Old);
        fs::remove_all(m_Root); // this process's own folder: its TearDown never runs
        std::atexit([] { WritePrivateProfileStringA("S", "K", "late", s_Late.c_str()); });
        PlatformProfileBeginBurst();
        WritePrivateProfileStringA("S", "K", "early", (fs::path(folder) / "early.ini").c_str());
        std::exit(0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::setenv(c_ExitChildFolder, m_Root.c_str(), 1);
        const std::string filter = "--gtest_filter=Profile.WritesAfterTheExitFlushReachTheDisk";
        ::execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read(m_Root / "early.ini"), "[S]\r\nK=early\r\n");
    EXPECT_EQ(Read(m_Root / "late.ini"), "[S]\r\nK=late\r\n");
}
} // namespace
