// Guard sections: the records on disk while entered, left and across runs.
#include "NaloCriticalSection.h"
#include "NaloCriticalSectionManager.h"
#include "NaloException.h"
#include "NaloIniFileSystem.h"

#include "UtilityTestSupport.h"

#include <cstdlib>
#include <string>

using kovotest::ReadFile;
using kovotest::RunInChild;

namespace
{
// Fixture for the guard tests. Startup returns the raw bytes of Startup.INI under m_Folder, so
// tests can match the exact CRLF layout. Status reads one value through a fresh settings object.
class Guard : public kovotest::TempFolderTest
{
protected:
    // Dropping the ini file system singleton before the base teardown keeps its cached contents
    // from carrying into the next test.
    void TearDown() override
    {
        CNaloIniFileSystem::DeleteInstance();
        TempFolderTest::TearDown();
    }
    std::string Startup() const { return ReadFile(m_Folder / "Settings" / "Startup.INI"); }
    std::string Status()
    {
        CNaloIniFileSystem::DeleteInstance(); // read what is on disk
        CNaloSetting s("LastSectionEntered", "Status", "<none>", ".\\Settings\\Startup.INI");
        return s.GetValue();
    }
};
} // namespace

// Constructing the manager alone writes the Status and Legend sections, and the Legend maps each
// SR_ name to its number. Constructing a section then appends its own block with Allowed=1 and
// ResultLastRun=3 (SR_UNKNOWN).
TEST_F(Guard, FreshFileGetsStatusLegendAndSectionDefaults)
{
    CNaloCriticalSectionManager manager(".\\Settings\\Startup.INI");
    EXPECT_EQ(Startup(), "[Status]\r\nLastSectionEntered=\r\n[Legend]\r\nSR_CRASH=0\r\nSR_FAILURE=1\r\n"
                         "SR_SUCCESS=2\r\nSR_UNKNOWN=3\r\n");
    CNaloCriticalSection sound(&manager, "Sound");
    EXPECT_EQ(sound.GetResultLastRun().GetInt(), SR_UNKNOWN);
    EXPECT_EQ(sound.GetAllowed().GetInt(), 1);
    EXPECT_NE(Startup().find("[Sound]\r\nAllowed=1\r\nResultLastRun=3\r\n"), std::string::npos);
}

TEST_F(Guard, NestedSectionsKeepTheStatusOfTheInnermost)
{
    CNaloCriticalSectionManager manager(".\\Settings\\Startup.INI");
    CNaloCriticalSection a(&manager, "A");
    CNaloCriticalSection b(&manager, "B");
    a.Enter();
    EXPECT_EQ(Status(), "A");
    // Entering writes ResultLastRun=0, the SR_CRASH value, before any work is done. A run that
    // dies inside therefore leaves a crash on disk.
    EXPECT_NE(Startup().find("[A]\r\nAllowed=1\r\nResultLastRun=0\r\n"), std::string::npos);
    b.Enter();
    EXPECT_EQ(Status(), "B");
    EXPECT_THROW(a.Leave(true), CNaloException); // out of order
    // Leave(false) records 1 (SR_FAILURE) for B, and the status falls back to the enclosing A.
    b.Leave(false);
    EXPECT_EQ(Status(), "A");
    EXPECT_NE(Startup().find("[B]\r\nAllowed=1\r\nResultLastRun=1\r\n"), std::string::npos);
    EXPECT_THROW(b.Leave(true), CNaloException); // not active
}

TEST_F(Guard, ASectionLeftOpenIsSeenByTheNextRun)
{
    // Worked trace of the three runs. Run one enters and dies, leaving ResultLastRun=0. Run two
    // reads 0 (SR_CRASH), sets Allowed=0, leaves with success (writing 2) and exits 10. Run three
    // reads 2 and exits 12.
    const auto run = [](bool a_Crash) {
        CNaloCriticalSectionManager manager(".\\Settings\\Startup.INI");
        CNaloCriticalSection driver(&manager, "SoftwareDriver");
        const int last = driver.GetResultLastRun().GetInt();
        if (last == SR_CRASH)
            driver.SetAllowed(false);
        driver.Enter();
        if (a_Crash)
            std::_Exit(0); // dies inside: nothing more is written
        driver.Leave(true);
        std::exit(10 + last);
    };
    EXPECT_EQ(RunInChild(m_Folder, [&] { run(true); }), 0);
    EXPECT_NE(Startup().find("LastSectionEntered=SoftwareDriver"), std::string::npos);
    EXPECT_NE(Startup().find("ResultLastRun=0"), std::string::npos);
    EXPECT_EQ(RunInChild(m_Folder, [&] { run(false); }), 10 + SR_CRASH);
    EXPECT_NE(Startup().find("[SoftwareDriver]\r\nAllowed=0\r\nResultLastRun=2\r\n"), std::string::npos);
    // A successful leave of the outermost section clears the key to an empty value rather than
    // removing it.
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(RunInChild(m_Folder, [&] { run(false); }), 10 + SR_SUCCESS);
}
