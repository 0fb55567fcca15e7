// The engine wrapper over the real engine, with SoftDrv and two test drivers
// in the program folder: the automatic, forced-windowed and dialog choices and
// what they write back, starts that fail, the render switches, bitmaps,
// sub-levels and gamma. Each run is a child process, as the wrapper, the
// driver table and the settings live once per run.
#include "KovoDriverDialog.h"
#include "KovoDriverSafety.h"
#include "KovoEngine.h"

#include "EngineTestSupport.h"

#include "KovoGlobalSettings.h"
#include "NaloFileSystem.h"
#include "NaloMainWindow.h"
#include "NaloReportError.h"

#include "AssertTestSupport.h"

#include "Engine/DriverSystem.h"
#include "Engine/Engine.h"
#include "Window/PlatformDialog.h"
#include "World/World.h"

using namespace enginetest;
using kovotest::RunInChild;

namespace
{
// Each test prepares the program folder, runs the engine in a child process, and then reads the
// ini files that run left behind.
class KovoEngine : public EngineFolder
{
};

// The ini text holds the line (in any section, in any place).
bool HasLine(const std::string& a_Text, const std::string& a_Line)
{
    // The leading "\n" lets the first line of the text match. Both ends are anchored, so
    // "Mode=640x480" does not match "DisplayMode=640x480" or "Mode=640x480x16". Example:
    // "Driver=X" matches "[Engine]\r\nDriver=X\r\n".
    return ("\n" + a_Text).find("\n" + a_Line + "\r\n") != std::string::npos;
}
} // namespace

TEST_F(KovoEngine, AutomaticChoiceTakesTheAcceleratorIn640x480AndWritesItBack)
{
    PutDrivers(SOFTWARE | D3D);
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             ASSERT_TRUE(start.Init());
                             EXPECT_FALSE(start.m_UserAbort);
                             CKovoEngine& engine = start.Engine();
                             EXPECT_EQ(engine.GetDriverModeName(), "D3D-640x480");
                             EXPECT_EQ(engine.GetCurrentDriverNumber(), KOVO_DRIVER_D3D);
                             // SOFTWARE and D3D each add two drivers: "Software (Window)",
                             // "Software (Full Screen)", "Primary Display Driver" and "Test 3D
                             // Accelerator". That gives 4 here and index 3 for the accelerator.
                             EXPECT_EQ(engine.GetDriverTable().Count(), 4);
                             EXPECT_TRUE(Traced("CKovoEngine::AutoSelectBestDriver(): auto-select; prefer driver[ 3 ] "
                                                "(Test 3D Accelerator) because it is not primary."));
                             EXPECT_EQ(engine.GetLevelCamera()->GetName(), "LevelCamera");
                             EXPECT_EQ(engine.GetCurrentCamera().Get(), engine.GetLevelCamera().Get());
                             // Sound is set up once, after the driver has started; a failed driver
                             // start leaves this at 0.
                             EXPECT_EQ(g_SoundInits, 1);
                             start.End();
                         }),
              0);
    // The driver and mode are written back to DAREVED.INI by the time End() has run, so the parent
    // process reads them after the child is gone.
    EXPECT_TRUE(HasLine(Dareved(), "Driver=Test 3D Accelerator")) << Dareved();
    EXPECT_TRUE(HasLine(Dareved(), "Mode=640x480")) << Dareved();
    // Both probes and the start came back; the D3D probe left SoftwareOnly off.
    EXPECT_NE(Startup().find("[SoftwareDriver]\r\nAllowed=1\r\nResultLastRun=2\r\n"), std::string::npos) << Startup();
    EXPECT_NE(Startup().find("[D3DDriver]\r\nAllowed=1\r\nResultLastRun=2\r\n"), std::string::npos) << Startup();
    EXPECT_NE(Player().find("SoftwareOnly=0"), std::string::npos) << Player();
    // The D3D probe writes a warning into Message while it runs. Once it returns, Message is
    // cleared to an empty value.
    EXPECT_NE(Computer().find("Message=\r\n"), std::string::npos) << Computer();
}

TEST_F(KovoEngine, ForcedWindowedTakesTheSoftwareWindowAndTheClientArea)
{
    PutDrivers(SOFTWARE | D3D);
    // ForceSelectWindowedMode skips the full-screen choice and takes the windowed software driver.
    // The mode comes from the window, not from the mode list.
    Write("Settings/Computer.ini", "[Display]\r\nForceSelectWindowedMode=1\r\n");
    Write("Settings/Player1.ini", "[Display]\r\nMode=1\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             ASSERT_TRUE(start.Init());
                             CKovoEngine& engine = start.Engine();
                             EXPECT_TRUE(engine.GetDriverIsWindowed());
                             RECT client{};
                             GetClientRect(start.m_Window->GetWindowHandle(), &client);
                             EXPECT_EQ(engine.GetScreenWidth(), client.right);
                             EXPECT_EQ(engine.GetScreenHeight(), client.bottom);
                             // The mode name is built from the client area, so it changes with the
                             // window size rather than being a fixed mode.
                             EXPECT_EQ(engine.GetDriverModeName(),
                                       "SoftWin-" + std::to_string(client.right) + "x" + std::to_string(client.bottom));
                             // Defined on every path, not only the automatic one.
                             EXPECT_EQ(engine.GetDisplayMode(), 1);
                             start.End();
                         }),
              0);
    EXPECT_TRUE(HasLine(Dareved(), "Driver=Software (Window)")) << Dareved();
    EXPECT_TRUE(HasLine(Dareved(), "Mode=Window Mode")) << Dareved();

    // Without a windowed driver the choice fails; no user abort, and the
    // warning that no display driver works is left for the user.
    std::filesystem::remove(m_Folder / "SoftDrv.so");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             EXPECT_FALSE(start.Init());
                             EXPECT_FALSE(start.m_UserAbort);
                             EXPECT_TRUE(start.Reported("CKovoEngine::SelectDevice(): Cannot find a Windowed driver."));
                             EXPECT_TRUE(start.Reported("SelectDevice() fails"));
                             // The software probe's warning stays in DisplayMessage because that
                             // probe never came back with success.
                             EXPECT_EQ(GET_GLOBAL_SETTING_DisplayMessage().GetValue(),
                                       GetDriverWarningText(KOVO_DRIVER_SOFTWARE));
                             // The software driver's file and why it was not loaded.
                             const std::string why =
                                 "cannot load the render driver ./SoftDrv.so: No such file or directory";
                             // The load failure names the driver file and the system's reason.
                             // GetDriverLoadFailure keeps the same text for later display.
                             EXPECT_TRUE(start.Reported(why));
                             EXPECT_EQ(CKovoEngine::GetDriverLoadFailure(), why);
                             start.End();
                         }),
              0);
}

TEST_F(KovoEngine, TheDialogStartsAtTheLastChoiceAndReturnsWhatTheUserChose)
{
    PutDrivers(SOFTWARE | D3D);
    Write("Settings/Computer.ini", "[Display]\r\nAutoSelectDriver=0\r\n");
    // The stored choice is matched without regard to case. "software (full screen)" is found at
    // index 1, and "640X480" at index 5 of the real software driver's mode list.
    Write("DAREVED.INI", "[Engine]\r\nDriver=software (full screen)\r\nMode=640X480\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             PlatformSetDialogScript([](HWND a_Dialog) {
                                 EXPECT_EQ(PlatformDialogGetItems(a_Dialog, IDC_DRIVER_LIST),
                                           (std::vector<std::string>{"Software (Window)", "Software (Full Screen)",
                                                                     "Primary Display Driver", "Test 3D Accelerator"}));
                                 EXPECT_EQ(PlatformDialogGetSelection(a_Dialog, IDC_DRIVER_LIST), 1);
                                 EXPECT_EQ(PlatformDialogGetSelection(a_Dialog, IDC_MODE_LIST), 5); // 640x480
                                 // Another driver: its modes, at its default.
                                 EXPECT_TRUE(PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 3));
                                 EXPECT_EQ(PlatformDialogGetItems(a_Dialog, IDC_MODE_LIST),
                                           (std::vector<std::string>{"512x384", "640x480", "1024x768"}));
                                 EXPECT_EQ(PlatformDialogGetSelection(a_Dialog, IDC_MODE_LIST), 1);
                                 EXPECT_TRUE(PlatformDialogSelect(a_Dialog, IDC_MODE_LIST, 0));
                                 EXPECT_TRUE(PlatformDialogClick(a_Dialog, IDC_DRIVER_OK));
                             });
                             ASSERT_TRUE(start.Init());
                             EXPECT_FALSE(start.m_UserAbort);
                             // The mode picked in the dialog wins over the default. The name
                             // written back to DAREVED.INI is "512x384".
                             EXPECT_EQ(start.Engine().GetDriverModeName(), "D3D-512x384");
                             start.End();
                         }),
              0);
    EXPECT_TRUE(HasLine(Dareved(), "Driver=Test 3D Accelerator")) << Dareved();
    EXPECT_TRUE(HasLine(Dareved(), "Mode=512x384")) << Dareved();

    // Cancel, and a dialog that cannot be shown (no display, no script), are user aborts.
    for (const bool scripted : {true, false})
        ASSERT_EQ(RunInChild(m_Folder,
                             [scripted] {
                                 Start start;
                                 if (scripted)
                                     PlatformSetDialogScript(
                                         [](HWND a_Dialog) { PlatformDialogClick(a_Dialog, IDC_DRIVER_CANCEL); });
                                 EXPECT_FALSE(start.Init());
                                 EXPECT_TRUE(start.m_UserAbort);
                                 EXPECT_TRUE(start.Reported("SelectDevice() fails (User Abort)"));
                                 EXPECT_EQ(CKovoEngine::GetDriverLoadFailure(), "");
                                 // Why the dialog was not shown is in the log.
                                 EXPECT_EQ(Traced("RunDriverDialog(): dialog 101 cannot be shown (no display); "
                                                  "answering cancel"),
                                           !scripted);
                                 start.End();
                             }),
                  0)
            << scripted;
}

// 1024x768 fails on the test accelerator, so the start fails after the dialog without being a user
// abort.
TEST_F(KovoEngine, AFailedDriverStartFailsInitAndIsRecordedAsAFailure)
{
    PutDrivers(SOFTWARE | D3D);
    Write("Settings/Computer.ini", "[Display]\r\nAutoSelectDriver=0\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             PlatformSetDialogScript([](HWND a_Dialog) {
                                 PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 3);
                                 PlatformDialogSelect(a_Dialog, IDC_MODE_LIST, 2); // 1024x768 does not start
                                 PlatformDialogClick(a_Dialog, IDC_DRIVER_OK);
                             });
                             EXPECT_FALSE(start.Init());
                             EXPECT_FALSE(start.m_UserAbort);
                             EXPECT_TRUE(start.Reported("geEngine_SetDriverAndMode() fails"));
                             // Sound is not set up when the driver does not start.
                             EXPECT_EQ(g_SoundInits, 0);
                             start.End();
                         }),
              0);
    // ResultLastRun=1 records the failure as a return, not a crash. A D3D probe that returned
    // still leaves SoftwareOnly off.
    EXPECT_NE(Startup().find("[D3DDriver]\r\nAllowed=1\r\nResultLastRun=1\r\n"), std::string::npos) << Startup();
    EXPECT_NE(Player().find("SoftwareOnly=0"), std::string::npos) << Player();
}

TEST_F(KovoEngine, AFakedCrashDisablesTheGlideDriverAtTheNextStart)
{
    PutDrivers(SOFTWARE | GLIDE);
    // DebugFakeDriverCrash makes Init fail with the Glide section still at ResultLastRun=0, as a
    // real crash would leave it.
    Write("DAREVED.INI", "[Debug]\r\nDebugFakeDriverCrash=1\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             EXPECT_FALSE(start.Init());
                             EXPECT_TRUE(start.Engine().GetDriverIsGlide());
                             start.End();
                         }),
              0);
    // Allowed stays 1 in this run. Switching the driver off happens only at the next start's
    // check.
    EXPECT_NE(Startup().find("[GlideDriver]\r\nAllowed=1\r\nResultLastRun=0\r\n"), std::string::npos) << Startup();
    EXPECT_NE(Computer().find("Message=" + GetDriverWarningText(KOVO_DRIVER_GLIDE)), std::string::npos) << Computer();

    Write("DAREVED.INI", "[Debug]\r\nDebugFakeDriverCrash=0\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             // The start check sees the unfinished Glide section and disables it
                             // permanently. Init then falls back to the software driver in
                             // 320x200.
                             EXPECT_TRUE(CheckAllDriversSafety());
                             EXPECT_TRUE(Traced("CKovoEngine::CheckDriverSafety(): driver 0, section GlideDriver NOT safe"));
                             EXPECT_TRUE(Traced("CKovoEngine::CheckDriverSafety(): Permanently disable driver 0 "
                                                "(GlideDriver) (was allowed)"));
                             EXPECT_FALSE(DriverSystem_IsDriverEnabled(KOVO_DRIVER_GLIDE));
                             ASSERT_TRUE(start.Init());
                             EXPECT_EQ(start.Engine().GetDriverModeName(), "Soft-320x200");
                             start.End();
                         }),
              0);
    // The switch-off is stored as Allowed=0. That is why the third run reports the driver as not
    // allowed anyway.
    EXPECT_NE(Startup().find("[GlideDriver]\r\nAllowed=0\r\nResultLastRun=0\r\n"), std::string::npos) << Startup();

    // It stays off on every later start.
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             EXPECT_TRUE(CheckAllDriversSafety());
                             EXPECT_TRUE(Traced("CKovoEngine::CheckDriverSafety(): disable driver 0 (GlideDriver) "
                                                "(wasn't allowed anyway)"));
                             EXPECT_FALSE(DriverSystem_IsDriverEnabled(KOVO_DRIVER_GLIDE));
                             start.End();
                         }),
              0);
}

TEST_F(KovoEngine, SoftwareOnlyLeftByAD3DCrashDoesNotStopAStartThatProbesD3D)
{
    PutDrivers(SOFTWARE | D3D);
    // This is the state a crash during a D3D probe leaves behind: SoftwareOnly on and the D3D
    // section unfinished.
    Write("Settings/Player1.ini", "[Display]\r\nSoftwareOnly=1\r\n");
    Write("Settings/Startup.INI", "[D3DDriver]\r\nAllowed=1\r\nResultLastRun=0\r\n");
    // With the automatic choice the hardware drivers are not even probed.
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             // Only Glide is switched off for being unsafe, so D3D stays allowed
                             // in spite of its section.
                             EXPECT_TRUE(CheckAllDriversSafety());
                             EXPECT_TRUE(Traced("CKovoEngine::CheckDriverSafety(): driver 2 (D3DDriver) is known to be "
                                                "UNSAFE but remains allowed (!)"));
                             ASSERT_TRUE(start.Init());
                             EXPECT_EQ(start.Engine().GetDriverModeName(), "Soft-320x200");
                             // With SoftwareOnly on, the automatic choice lists only the two
                             // software drivers.
                             EXPECT_EQ(start.Engine().GetDriverTable().Count(), 2);
                             start.End();
                         }),
              0);
    // The dialog (as with SHIFT held) probes D3D all the same; SoftwareOnly stays on.
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             // Turning off the automatic choice forces the dialog. The dialog
                             // lists all four drivers even with SoftwareOnly on.
                             CKovoEngine::m_AllowAutoSelectDriver = false;
                             PlatformSetDialogScript([](HWND a_Dialog) {
                                 PlatformDialogSelect(a_Dialog, IDC_DRIVER_LIST, 1);
                                 PlatformDialogClick(a_Dialog, IDC_DRIVER_OK);
                             });
                             ASSERT_TRUE(start.Init());
                             EXPECT_EQ(start.Engine().GetDriverTable().Count(), 4);
                             // Selecting only the full-screen software driver gives its default
                             // mode, 320x240.
                             EXPECT_EQ(start.Engine().GetDriverModeName(), "Soft-320x240");
                             start.End();
                         }),
              0);
    // This run never finished a D3D probe, so SoftwareOnly left by the earlier crash stays on. The
    // D3D section was still probed and came back (ResultLastRun=2).
    EXPECT_NE(Player().find("SoftwareOnly=1"), std::string::npos) << Player();
    EXPECT_NE(Startup().find("[D3DDriver]\r\nAllowed=1\r\nResultLastRun=2\r\n"), std::string::npos) << Startup();
}

TEST_F(KovoEngine, RenderSwitchesFollowTheEffectsLevelAndTheirSettings)
{
    Write("DAREVED.INI", "[Engine]\r\nRenderMirrors=1\r\nRenderUserPolys=1\r\n");
    // Effects level 2 and level 3 each run in a fresh process, so the switches are read at the
    // wrapper's creation.
    for (const int effects : {2, 3})
    {
        Write("Settings/Player1.ini", "[Display]\r\nEffects=" + std::to_string(effects) + "\r\n");
        ASSERT_EQ(RunInChild(m_Folder,
                             [effects] {
                                 SetNaloAssertHandler(kovotest::RecordingHandler);
                                 CKovoEngine& engine = CKovoEngine::Instance();
                                 // Switch 2 follows the effects level and overrides
                                 // RenderMirrors=1 from DAREVED.INI. Render flag 4 follows it,
                                 // while flag 1 is set at both levels.
                                 EXPECT_EQ(engine.GetRenderSwitch(2).GetValue(), effects >= 3 ? "1" : "0");
                                 EXPECT_EQ(geEngine_TestRenderFlags(4) != 0, effects >= 3);
                                 EXPECT_NE(geEngine_TestRenderFlags(1), 0);
                                 // A change from anywhere (the console) takes effect at once.
                                 engine.GetRenderSwitch(5).SetValue("0");
                                 EXPECT_EQ(geEngine_TestRenderFlags(32), 0);
                                 CKovoEngine::FreeInstance(engine);
                                 // After FreeInstance, a second Instance() in the same run trips
                                 // the "!m_Created" assertion.
                                 EXPECT_ASSERTION(CKovoEngine::Instance(), "!m_Created");
                             }),
                  0);
        // The value derived from the effects level is what gets written back, not the 1 read from
        // the file.
        EXPECT_NE(Dareved().find(std::string("RenderMirrors=") + (effects >= 3 ? "1" : "0")), std::string::npos)
            << Dareved();
    }
}

TEST_F(KovoEngine, BitmapsSubLevelsAndGammaOnTheRunningEngine)
{
    PutDrivers(SOFTWARE);
    // A 4x4 sky.bmp in the program folder gives the bitmap manager a real file to load.
    WriteBitmap(m_Folder, "sky.bmp", 4, 4, 0x3060C0);
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             // With sound init failing, Init still succeeds; only a report is
                             // left.
                             g_SoundInitResult = false;
                             ASSERT_TRUE(start.Init());
                             // The game runs without sound.
                             EXPECT_TRUE(start.Reported("cannot init m_SoundSystem"));
                             CKovoEngine& engine = start.Engine();
                             // The software driver starts in 320x200, as the automatic mode choice
                             // gives for software.
                             EXPECT_EQ(engine.GetScreenWidth(), 320);
                             EXPECT_EQ(engine.GetScreenHeight(), 200);
                             EXPECT_TRUE(engine.HasBitmap("hidefog.bmp"));
                             EXPECT_TRUE(engine.GetHideFogBitmapHandle()->GetIsAddedToEngine());

                             // Bitmaps come from the bitmap manager and are shared by name.
                             CKovoBitmapMgr* bitmaps = engine.GetBitmapMgr();
                             // Bitmap names are matched without regard to case: "Sky.bmp" loads
                             // sky.bmp, and "SKY.BMP" finds it below.
                             CNaloRCPointer<CKovoBitmap> sky = bitmaps->GetOrCreateBitmap("Sky.bmp");
                             EXPECT_FALSE(sky->GetIsAddedToEngine());
                             // Removing a bitmap that was never added throws, and so does adding
                             // one twice. A removed bitmap can be added again.
                             EXPECT_THROW(engine.RemoveBitmap(sky), CNaloException);
                             EXPECT_TRUE(engine.AddBitmap(sky));
                             EXPECT_THROW(engine.AddBitmap(sky), CNaloException);
                             EXPECT_TRUE(engine.HasBitmap("SKY.BMP"));
                             EXPECT_TRUE(engine.RemoveBitmap(sky));
                             EXPECT_FALSE(sky->GetIsAddedToEngine());
                             EXPECT_TRUE(engine.AddBitmap(sky));

                             // Sub-levels.
                             geWorld* world = geWorld_Create(nullptr);
                             ASSERT_NE(world, nullptr);
                             // Two sub-levels on the same world: only the added one is known to
                             // the engine.
                             CNaloRCPointer<IKovoEngineSubLevel> level(new TestSubLevel(world, engine.GetEngine()));
                             CNaloRCPointer<IKovoEngineSubLevel> other(new TestSubLevel(world, engine.GetEngine()));
                             engine.AddSubLevel(level);
                             EXPECT_TRUE(engine.HasSubLevel(level.Get()));
                             EXPECT_FALSE(engine.HasSubLevel(other.Get()));
                             // Adding the same sub-level twice, or removing one never added, trips
                             // an assertion instead of being ignored.
                             EXPECT_ASSERTION(engine.AddSubLevel(level), "(*it) != a_SubLevel");
                             EXPECT_ASSERTION(engine.RemoveSubLevel(other), "false");
                             engine.RemoveSubLevel(level);
                             EXPECT_FALSE(engine.HasSubLevel(level.Get()));
                             // After removal the engine holds no reference; only the local pointer
                             // remains.
                             EXPECT_EQ(level->GetUseCount(), 1);

                             // Gamma is clamped to 0..10.
                             EXPECT_TRUE(engine.SetGamma(12.5f));
                             EXPECT_FLOAT_EQ(engine.GetGamma(), 10.0f);
                             EXPECT_TRUE(engine.SetGamma(-1.0f));
                             EXPECT_EQ(engine.GetGammaSetting().GetValue(), "0.000000");
                             // Set last, so 10 is the value written back to DAREVED.INI.
                             EXPECT_TRUE(engine.SetGamma(12.5f));

                             sky.Release();
                             start.End();
                             geWorld_Free(world);
                         }),
              0);
    EXPECT_NE(Dareved().find("Gamma=10.000000"), std::string::npos) << Dareved();
}

TEST_F(KovoEngine, InitFailsWhenAPartCannotBeMadeOrNoDriverIsFound)
{
    PutDrivers(SOFTWARE);
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             // Start(false) makes the sound system fail to be created, and Init
                             // reports that part.
                             Start start(false);
                             EXPECT_FALSE(start.Init());
                             EXPECT_TRUE(start.Reported("cannot create m_SoundSystem"));
                             start.End();
                         }),
              0);
    // With no driver file at all, the driver query itself fails. This is an error, not a user
    // abort.
    std::filesystem::remove(m_Folder / "SoftDrv.so");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             Start start;
                             EXPECT_FALSE(start.Init());
                             EXPECT_FALSE(start.m_UserAbort);
                             EXPECT_TRUE(start.Reported("CKovoEngine::SelectDevice(): QueryDrivers() fails"));
                             start.End();
                         }),
              0);
}
