// The driver table's rules on tables built by hand: classification by the
// words in the names, the automatic driver and mode choice, and the dialog's
// default modes.
#include "KovoDriverTable.h"

#include "EngineTestSupport.h"

#include "AssertTestSupport.h"
#include "NaloReportError.h"
#include "UtilityTestSupport.h"

#include <vector>

using enginetest::MakeDriver;

namespace
{
// Each list holds both names AutoMode asks for, so each driver kind finds its mode by exact name.
// A software driver gets 320x200 and an accelerator gets 640x480, as the automatic-choice test
// expects.
const std::vector<std::string> c_SoftModes{"320x200", "640x480", "800x600"};
// Has no 320x200, so an accelerator can only land on 640x480 (index 1) by the second name AutoMode
// passes.
const std::vector<std::string> c_D3DModes{"512x384", "640x480", "1024x768"};

class DriverTable : public kovotest::TempFolderTest
{
protected:
    void SetUp() override
    {
        kovotest::TempFolderTest::SetUp();
        // Records assertions instead of aborting, so EXPECT_ASSERTION can check an out-of-range
        // driver number.
        SetNaloAssertHandler(kovotest::RecordingHandler);
    }
    int AutoDriver()
    {
        // Starts at -2, a value the table never returns, so the result must come from the call.
        int driver = -2;
        EXPECT_TRUE(m_Table.AutoSelectBestDriver(driver));
        return driver;
    }
    std::string AutoMode(int a_Driver)
    {
        int mode = -2;
        // The outcomes below show a software driver is matched against the first name (320x200)
        // and other drivers against the second (640x480). A failed search is shown as "(none)".
        if (!m_Table.AutoSelectBestMode(a_Driver, mode, "320x200", "640x480"))
            return "(none)";
        // mode is an index into the driver's own mode list, so it is read back as the mode's name.
        return m_Table[a_Driver].m_ModeName[static_cast<std::size_t>(mode)];
    }
    CKovoDriverTable m_Table;
};
} // namespace

TEST_F(DriverTable, ClassifiesByTheWordsOfTheNamesWithoutRegardToCase)
{
    struct Case
    {
        const char* m_Name;
        const char* m_File;
        bool m_Windowed, m_Software, m_RGB, m_Glide, m_D3D, m_Primary;
    };
    // "Window Primary" on a Glide file shows that neither word counts outside its driver kind.
    // Example: d3ddrvrgb.dll makes a D3D driver that is also RGB, by the file name with any case.
    const Case cases[] = {
        {"Software (Window)", "SoftDrv.dll", true, true, false, false, false, false},
        {"software (full screen)", "SoftDrv.dll", false, true, false, false, false, false},
        // "Window" counts only for a software driver, "Prima" only for D3D.
        {"Window Primary", "GlideDrv.dll", false, false, false, true, false, false},
        {"Primary Display Driver", "D3DDrv.dll", false, false, false, false, true, true},
        {"Primary Display Driver", "d3ddrvrgb.dll", false, false, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        const CEngineDriverInfo info = MakeDriver(c.m_Name, c.m_File, {});
        EXPECT_EQ(info.m_IsWindowed, c.m_Windowed) << c.m_Name;
        EXPECT_EQ(info.m_IsSoftware, c.m_Software) << c.m_Name;
        EXPECT_EQ(info.m_IsRGB, c.m_RGB) << c.m_Name;
        EXPECT_EQ(info.m_IsGlide, c.m_Glide) << c.m_Name;
        EXPECT_EQ(info.m_IsD3D, c.m_D3D) << c.m_Name;
        EXPECT_EQ(info.m_IsPrimary, c.m_Primary) << c.m_Name;
    }
}

// Driver 0 only has "Window Mode" and is not a full-screen candidate. Hardware beats software, and
// of the two D3D devices the non-primary accelerator (3) wins over "Primary Display" (2).
TEST_F(DriverTable, AutomaticChoicePrefersHardwareThenTheNonPrimaryDevice)
{
    m_Table.Add(MakeDriver("Software (Window)", "SoftDrv.dll", {"Window Mode", "x"}));
    m_Table.Add(MakeDriver("Software", "SoftDrv.dll", c_SoftModes));
    m_Table.Add(MakeDriver("Primary Display", "D3DDrv.dll", c_D3DModes));
    m_Table.Add(MakeDriver("Accelerator", "D3DDrv.dll", c_D3DModes));
    EXPECT_EQ(AutoDriver(), 3);
    EXPECT_EQ(AutoMode(3), "640x480");
    EXPECT_EQ(AutoMode(1), "320x200");
}

TEST_F(DriverTable, AutomaticChoiceKeepsItsCandidateWhenNoRuleApplies)
{
    // A Glide card listed first stays chosen against any later D3D device.
    m_Table.Add(MakeDriver("Glide Card", "GlideDrv.dll", c_D3DModes));
    // No rule moves the choice from a Glide card to a D3D one, so index 0 stays.
    m_Table.Add(MakeDriver("Accelerator", "D3DDrv.dll", c_D3DModes));
    EXPECT_EQ(AutoDriver(), 0);

    // An RGB primary device is not replaced by a plain non-primary D3D device.
    m_Table.Clear();
    m_Table.Add(MakeDriver("Primary Display", "D3DDrvRGB.dll", c_D3DModes));
    m_Table.Add(MakeDriver("Accelerator", "D3DDrv.dll", c_D3DModes));
    EXPECT_EQ(AutoDriver(), 0);

    // One mode is too few, two are enough.
    m_Table.Clear();
    // A D3D driver with one mode is skipped, so the software driver at 0 stays chosen. Adding one
    // with two modes moves the choice to index 2.
    m_Table.Add(MakeDriver("Software", "SoftDrv.dll", c_SoftModes));
    m_Table.Add(MakeDriver("One Mode", "D3DDrv.dll", {"640x480"}));
    EXPECT_EQ(AutoDriver(), 0);
    m_Table.Add(MakeDriver("Two Modes", "D3DDrv.dll", {"640x480", "800x600"}));
    EXPECT_EQ(AutoDriver(), 2);
}

TEST_F(DriverTable, AutomaticChoiceFailsWithoutAnEligibleDriver)
{
    kovotest::g_Reports.clear();
    SetNaloReportErrorAtHook(kovotest::CollectReport);
    int driver = 0;
    // An empty table fails, and so does a table holding only a windowed driver. Each failure
    // reports once, which gives the two equal reports checked below.
    EXPECT_FALSE(m_Table.AutoSelectBestDriver(driver));
    m_Table.Add(MakeDriver("Software (Window)", "SoftDrv.dll", {"Window Mode", "x"}));
    EXPECT_FALSE(m_Table.AutoSelectBestDriver(driver));
    // On failure the driver number is set to -1, not left at its old value 0.
    EXPECT_EQ(driver, -1);
    SetNaloReportErrorAtHook(nullptr);
    EXPECT_EQ(kovotest::g_Reports, std::vector<std::string>(2, "CKovoEngine::AutoSelectBestDriver(): auto-select fails"));
}

TEST_F(DriverTable, ModesAreFoundBySubstringAndOtherwiseByTheNearestStandardName)
{
    m_Table.Add(MakeDriver("Accelerator", "D3DDrv.dll", {"512x384", "640x480x16", "640x480x32"}));
    // "640x480" matches "640x480x16" as a substring, and the first such mode wins over
    // "640x480x32".
    EXPECT_EQ(AutoMode(0), "640x480x16");

    // Without 320x200 a software driver takes the first found of 1280x1024,
    // 320x240, 1152x864, 400x300, ...: the search wraps around the table.
    m_Table.Add(MakeDriver("Software", "SoftDrv.dll", {"400x300", "1152x864", "320x240"}));
    // 320x240 is third in the driver's list but comes first in the search order, so it beats
    // 400x300 and 1152x864.
    EXPECT_EQ(AutoMode(1), "320x240");
    m_Table.Add(MakeDriver("Software", "SoftDrv.dll", {"400x300", "1152x864"}));
    // Without 320x240, 1152x864 comes before 400x300 in the search order, whatever order the
    // driver lists them in.
    EXPECT_EQ(AutoMode(2), "1152x864");
    m_Table.Add(MakeDriver("Software", "SoftDrv.dll", {"2048x1536"}));
    // A mode that is in neither the exact search nor the standard list gives no match at all.
    EXPECT_EQ(AutoMode(3), "(none)");
    // For 640x480 the nearest are 640x400, then 720x480.
    m_Table.Add(MakeDriver("Accelerator", "D3DDrv.dll", {"720x480", "640x400"}));
    EXPECT_EQ(AutoMode(4), "640x400");
    int mode = 0;
    // Only five drivers were added, so driver number 9 trips the range assertion before any
    // search.
    EXPECT_ASSERTION(m_Table.FindMode(9, mode, "640x480"),
                     "a_DriverNr >= 0 && a_DriverNr < MODULE_EngineDriverCount");
}

TEST_F(DriverTable, NamesAreLookedUpExactlyAndTheDialogDefaultsFollowTheDriverKind)
{
    m_Table.Add(MakeDriver("Software (Window)", "SoftDrv.dll", {"Window Mode"}));
    m_Table.Add(MakeDriver("Software (Full Screen)", "SoftDrv.dll", {"320x200", "320x240", "640x480"}));
    m_Table.Add(MakeDriver("Accelerator", "D3DDrv.dll", {"512x384", "640x400", "640x480", "800x600"}));
    m_Table.Add(MakeDriver("No Match", "D3DDrv.dll", {"1024x768", "1152x864"}));
    // Driver names match whole and without regard to case. "Software" is only a prefix, so it
    // gives -1.
    EXPECT_EQ(m_Table.FindDriverByName("software (full screen)"), 1);
    EXPECT_EQ(m_Table.FindDriverByName("Software"), -1);
    EXPECT_EQ(m_Table.FindModeByName(2, "640X480"), 2);
    EXPECT_EQ(m_Table.FindModeByName(2, "640"), -1);
    // Default modes: an invalid driver (-1) gives 0 and the windowed driver gives 0. Full-screen
    // software gives 1 (320x240) and the accelerator gives 2 (640x480). A driver with neither name
    // falls back to 0.
    EXPECT_EQ(m_Table.GetDefaultModeForDriver(-1), 0);
    EXPECT_EQ(m_Table.GetDefaultModeForDriver(0), 0);
    EXPECT_EQ(m_Table.GetDefaultModeForDriver(1), 1);
    EXPECT_EQ(m_Table.GetDefaultModeForDriver(2), 2);
    EXPECT_EQ(m_Table.GetDefaultModeForDriver(3), 0);
}

TEST_F(DriverTable, HoldsAsManyDriversAndModesAsItIsGiven)
{
    // Forty filler modes put 640x480 at index 40. Thirty drivers with 41 modes each check that
    // size is not capped at these counts.
    std::vector<std::string> modes;
    for (int i = 0; i < 40; ++i)
        modes.push_back("mode" + std::to_string(i));
    modes.push_back("640x480");
    for (int i = 0; i < 29; ++i)
        m_Table.Add(MakeDriver("Software " + std::to_string(i), "SoftDrv.dll", modes));
    m_Table.Add(MakeDriver("Accelerator", "D3DDrv.dll", modes));
    EXPECT_EQ(m_Table.Count(), 30);
    // The only hardware driver is the last one, index 29.
    EXPECT_EQ(AutoDriver(), 29);
    int mode = -1;
    EXPECT_TRUE(m_Table.FindMode(29, mode, "640x480"));
    EXPECT_EQ(mode, 40);
    // Mode names match without regard to case: "MODE39" finds "mode39".
    EXPECT_EQ(m_Table.FindModeByName(29, "MODE39"), 39);
}
