// The driver dialog on a table built by hand, answered by a script: start
// values, the mode list following the driver list, and OK without a mode.
#include "KovoDriverDialog.h"
#include "KovoDriverTable.h"

#include "Window/PlatformDialog.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using enginetest::MakeDriver;

namespace
{
class DriverDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Table.Add(MakeDriver("Software (Full Screen)", "SoftDrv.dll", {"320x200", "320x240", "640x480"}));
        m_Table.Add(MakeDriver("No Modes", "D3DDrv.dll", {}));
        m_Table.Add(MakeDriver("Accelerator", "D3DDrv.dll", {"512x384", "640x480"}));
    }
    void TearDown() override { PlatformSetDialogScript({}); }
    CKovoDriverTable m_Table;
};
} // namespace

TEST_F(DriverDialog, StartsAtTheDriversDefaultModeWhenNoModeIsGiven)
{
    PlatformSetDialogScript([](HWND a_Dialog) {
        EXPECT_EQ(PlatformDialogGetSelection(a_Dialog, IDC_DRIVER_LIST), 0);
        EXPECT_EQ(PlatformDialogGetSelection(a_Dialog, IDC_MODE_LIST), 1); // 320x240 for software
        PlatformDialogClick(a_Dialog, IDC_DRIVER_OK);
    });
    int driver = 0;
    int mode = -1;
    EXPECT_EQ(RunDriverDialog(nullptr, nullptr, m_Table, driver, mode), 1);
    EXPECT_EQ(driver, 0);
    EXPECT_EQ(mode, 1);
}

TEST_F(DriverDialog, OkWithoutAModeKeepsTheDialogOpen)
{
    PlatformSetDialogScript([](HWND a_Dialog) {
        EXPECT_TRUE(PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 1));
        EXPECT_TRUE(PlatformDialogGetItems(a_Dialog, IDC_MODE_LIST).empty());
        EXPECT_TRUE(PlatformDialogClick(a_Dialog, IDC_DRIVER_OK));
        // Still open: the user picks a driver with modes.
        EXPECT_TRUE(PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 2));
        EXPECT_EQ(PlatformDialogGetSelection(a_Dialog, IDC_MODE_LIST), 1);
        EXPECT_TRUE(PlatformDialogClick(a_Dialog, IDC_DRIVER_OK));
    });
    int driver = 0;
    int mode = 2;
    EXPECT_EQ(RunDriverDialog(nullptr, nullptr, m_Table, driver, mode), 1);
    EXPECT_EQ(driver, 2);
    EXPECT_EQ(mode, 1);

    // Closing the frame cancels and leaves the start values alone.
    PlatformSetDialogScript([](HWND a_Dialog) { PlatformDialogClose(a_Dialog); });
    EXPECT_EQ(RunDriverDialog(nullptr, nullptr, m_Table, driver, mode), -1);
    EXPECT_EQ(driver, 2);
}
