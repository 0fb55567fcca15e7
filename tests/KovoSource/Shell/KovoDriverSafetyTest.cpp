// The probe callbacks: the guard section on disk before the probe, the
// warning text and SoftwareOnly around a D3D probe, and the checks of the
// sections at the next start. Each run is a child process, as the sections
// and the settings live once per run.
#include "KovoDriverSafety.h"
#include "KovoEngine.h"
#include "KovoGlobalSettings.h"

#include "EngineTestSupport.h"

#include "NaloCriticalSection.h"

#include "AssertTestSupport.h"

#include "Engine/DriverSystem.h"

using namespace enginetest;
using kovotest::RunInChild;

namespace
{
class DriverSafety : public EngineFolder
{
};
} // namespace

TEST_F(DriverSafety, AD3DProbeLeavesTheSafeSettingAndTheWarningOnDiskUntilItComesBack)
{
    const auto folder = m_Folder;
    ASSERT_EQ(RunInChild(m_Folder,
                         [folder] {
                             SetNaloAssertHandler(kovotest::RecordingHandler);
                             AddTraceSink(CollectTrace);
                             EngineCreateQueryCallBack(1, KOVO_DRIVER_D3D, 99);
                             // What a crash here would leave behind.
                             const std::string startup = kovotest::ReadFile(folder / "Settings" / "Startup.INI");
                             EXPECT_NE(startup.find("[D3DDriver]"), std::string::npos);
                             EXPECT_NE(startup.find("ResultLastRun=0"), std::string::npos) << startup;
                             EXPECT_NE(kovotest::ReadFile(folder / "Settings" / "Player1.ini").find("SoftwareOnly=1"),
                                       std::string::npos);
                             EXPECT_NE(kovotest::ReadFile(folder / "Settings" / "Computer.ini")
                                           .find("Message=" + GetDriverWarningText(KOVO_DRIVER_D3D)),
                                       std::string::npos);
                             EXPECT_TRUE(Traced("DriverQueryCallBack(): BEFORE geEngine_Create(), driver 2"));
                             EngineCreateQueryCallBack(0, KOVO_DRIVER_D3D, 1);
                             EXPECT_EQ(GET_GLOBAL_SETTING_DisplaySoftwareOnly().GetValue(), "0");
                             EXPECT_EQ(GET_GLOBAL_SETTING_DisplayMessage().GetValue(), "");
                             EXPECT_EQ(GetD3DDriverCriticalSection().GetResultLastRun().GetInt(), SR_SUCCESS);

                             // A software probe never touches SoftwareOnly; a failure is no crash.
                             GET_GLOBAL_SETTING_DisplaySoftwareOnly().SetValue("1");
                             DriverQueryCallBack(true, KOVO_DRIVER_SOFTWARE, 99, "geEngine_SetDriverAndMode()");
                             DriverQueryCallBack(false, KOVO_DRIVER_SOFTWARE, 0, "geEngine_SetDriverAndMode()");
                             EXPECT_EQ(GET_GLOBAL_SETTING_DisplaySoftwareOnly().GetValue(), "1");
                             EXPECT_EQ(GetSoftwareDriverCriticalSection().GetResultLastRun().GetInt(), SR_FAILURE);
                             EXPECT_TRUE(CKovoEngine::CheckDriverSafety(KOVO_DRIVER_SOFTWARE, true));

                             EXPECT_ASSERTION(GetDriverCriticalSection(4), "a_DriverNr >= 0 && a_DriverNr < 4");
                             EXPECT_ASSERTION(GetDriverWarningText(-1), "a_DriverNr >= 0 && a_DriverNr < 4");
                         }),
              0);
}

TEST_F(DriverSafety, EveryDriverUnsafeSwitchesOffOnlyTheGlideDriver)
{
    Write("Settings/Startup.INI", "[GlideDriver]\r\nResultLastRun=0\r\n[SoftwareDriver]\r\nResultLastRun=0\r\n"
                                  "[D3DDriver]\r\nResultLastRun=0\r\n[D3DRGBDriver]\r\nResultLastRun=0\r\n");
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             SetNaloAssertHandler(kovotest::RecordingHandler);
                             // Only the Glide driver is switched off; the others stay
                             // allowed, so the start check always finds one.
                             EXPECT_TRUE(CheckAllDriversSafety());
                             EXPECT_FALSE(DriverSystem_IsDriverEnabled(KOVO_DRIVER_GLIDE));
                             EXPECT_TRUE(DriverSystem_IsDriverEnabled(KOVO_DRIVER_SOFTWARE));
                             EXPECT_TRUE(DriverSystem_IsDriverEnabled(KOVO_DRIVER_D3D));
                             EXPECT_FALSE(CKovoEngine::CheckDriverSafety(KOVO_DRIVER_D3D, true));
                             EXPECT_FALSE(DriverSystem_IsDriverEnabled(KOVO_DRIVER_D3D));
                         }),
              0);
}

TEST_F(DriverSafety, AChangeOfFogAllowedMarksTheEnginesFogChanged)
{
    ASSERT_EQ(RunInChild(m_Folder,
                         [] {
                             CKovoEngine& engine = CKovoEngine::Instance();
                             engine.GetDistanceFog().m_Changed = false;
                             GET_GLOBAL_SETTING_DisplayFogAllowed().SetValue("0");
                             EXPECT_TRUE(engine.GetDistanceFog().m_Changed);
                             CKovoEngine::FreeInstance(engine);
                             // Nothing left to mark once the wrapper is gone.
                             GET_GLOBAL_SETTING_DisplayFogAllowed().SetValue("1");
                         }),
              0);
}
