// The engine wrapper's choice of render driver and mode (automatic, forced
// windowed, or the dialog), and its check of a driver's guard section.
#include "KovoEngine.h"

#include "KovoDebugSwitches.h"
#include "KovoDriverDialog.h"
#include "KovoDriverSafety.h"
#include "KovoGlobalSettings.h"

#include "NaloAssert.h"
#include "NaloCriticalSection.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include "Engine/DriverSystem.h"

namespace
{
bool TraceDriver()
{
    return GET_GLOBAL_SETTING_DebugDriver().GetInt() != 0;
}

// The mode texts the automatic choice asks for.
const char* const c_SoftwareMode = "320x200";
const char* const c_OtherMode = "640x480";
} // namespace

bool CKovoEngine::QueryDrivers(geEngine* a_Engine, geEngine*& a_DriverSystem)
{
    return m_EngineDrivers.Query(a_Engine, a_DriverSystem);
}

bool CKovoEngine::AutoSelectBestDriver(int& a_Driver, const char*, const char*)
{
    return m_EngineDrivers.AutoSelectBestDriver(a_Driver);
}

bool CKovoEngine::AutoSelectBestMode(int a_Driver, int& a_Mode, const char* a_SoftwareMode, const char* a_OtherMode)
{
    return m_EngineDrivers.AutoSelectBestMode(a_Driver, a_Mode, a_SoftwareMode, a_OtherMode);
}

bool CKovoEngine::FindMode(int a_Driver, int& a_Mode, const char* a_ModeDescription)
{
    return m_EngineDrivers.FindMode(a_Driver, a_Mode, a_ModeDescription);
}


bool CKovoEngine::SelectDevice(bool& a_UserAbort)
{
    CNaloSetting driverSetting("Driver", "Engine", "");
    CNaloSetting modeSetting("Mode", "Engine", "");
    a_UserAbort = false;
    if (m_Engine == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__, "CKovoEngine::SelectDevice(): TestEngineObject() fails");
        return false;
    }
    geEngine* driverSystem = nullptr;
    if (!QueryDrivers(m_Engine, driverSystem))
    {
        NaloReportErrorAt(__FILE__, __LINE__, "CKovoEngine::SelectDevice(): QueryDrivers() fails");
        return false;
    }

    int driver = -1;
    int mode = -1;
    if (GET_GLOBAL_SETTING_DisplayForceSelectWindowedMode().GetBool())
    {
        for (int i = 0; i < m_EngineDrivers.Count() && driver == -1; ++i)
            if (m_EngineDrivers[i].m_IsWindowed)
                driver = i;
        if (driver == -1)
        {
            NaloReportErrorAt(__FILE__, __LINE__, "CKovoEngine::SelectDevice(): Cannot find a Windowed driver.");
            return false;
        }
        if (TraceDriver())
            NaloTrace("CKovoEngine::SelectDevice(): Forced to select Windowed driver [%d]", driver);
        mode = 0;
    }
    else if (GET_GLOBAL_SETTING_DisplayAutoSelectDriver().GetBool() && m_AllowAutoSelectDriver)
    {
        const int quality = GET_GLOBAL_SETTING_DisplayQuality().GetInt();
        if (TraceDriver())
            NaloTrace("CKovoEngine::SelectDevice(): proceeding with automatic selection; quality %d", quality);
        NALO_ASSERT_TEXT(quality >= MIN_QUALITY && quality <= MAX_QUALITY,
                         "(int) GET_GLOBAL_SETTING_DisplayQuality() >= MIN_QUALITY && (int) "
                         "GET_GLOBAL_SETTING_DisplayQuality() <= MAX_QUALITY",
                         std::string());
        const int displayMode = GET_GLOBAL_SETTING_DisplayMode().GetInt();
        NALO_ASSERT_TEXT(displayMode >= MIN_DISPLAYMODE && displayMode <= MAX_DISPLAYMODE,
                         "(int) GET_GLOBAL_SETTING_DisplayMode() >= MIN_DISPLAYMODE && (int) "
                         "GET_GLOBAL_SETTING_DisplayMode() <= MAX_DISPLAYMODE",
                         std::string());
        m_DisplayMode = displayMode;
        if (!AutoSelectBestDriver(driver, c_SoftwareMode, c_OtherMode))
        {
            NaloReportErrorAt(__FILE__, __LINE__, "CKovoEngine::SelectDevice(): AutoSelectBestDriver() fails");
            return false;
        }
        if (!AutoSelectBestMode(driver, mode, c_SoftwareMode, c_OtherMode))
        {
            NaloReportErrorAt(__FILE__, __LINE__, "CKovoEngine::SelectDevice(): AutoSelectBestMode() fails");
            return false;
        }
    }
    else
    {
        if (TraceDriver())
            NaloTrace("CKovoEngine::SelectDevice(): proceeding with manual selection");
        driver = m_EngineDrivers.FindDriverByName(driverSetting.GetValue());
        if (driver == -1)
        {
            driver = 0;
            mode = m_EngineDrivers[0].GetNrModes() / 2;
        }
        else
            mode = m_EngineDrivers.FindModeByName(driver, modeSetting.GetValue());
        if (RunDriverDialog(m_hInstance, m_hWnd, m_EngineDrivers, driver, mode) == -1)
        {
            a_UserAbort = true;
            return false;
        }
    }

    if (TraceDriver())
        NaloTrace("CKovoEngine::SelectDevice(): result: driver=%d, mode=%d", driver, mode);
    NALO_ASSERT_TEXT(driver >= 0 && driver < m_EngineDrivers.Count(),
                     "MODULE_DialogResultDriver >= 0 && MODULE_DialogResultDriver < MODULE_EngineDriverCount",
                     std::string());
    const CEngineDriverInfo& chosen = m_EngineDrivers[driver];
    NALO_ASSERT_TEXT(mode >= 0 && mode < chosen.GetNrModes(),
                     "MODULE_DialogResultMode >= 0 && MODULE_DialogResultMode < MODULE_EngineDrivers[ "
                     "MODULE_DialogResultDriver ].m_NrModes",
                     std::string());
    const std::string& modeName = chosen.m_ModeName[static_cast<std::size_t>(mode)];
    if (TraceDriver())
        NaloTrace("CKovoEngine::SelectDevice(): result: driver='%s', mode='%s'", chosen.m_EngineName.c_str(),
                  modeName.c_str());
    m_Driver = chosen.m_EngineDriver;
    m_Mode = chosen.m_Modes[static_cast<std::size_t>(mode)];
    m_DriverIsWindowed = chosen.m_IsWindowed;
    m_DriverIsSoftware = chosen.m_IsSoftware;
    m_DriverIsRGB = chosen.m_IsRGB;
    m_DriverIsGlide = chosen.m_IsGlide;
    m_DriverIsD3D = chosen.m_IsD3D;
    m_CurrentDriverNumber = chosen.m_DriverNumber;
    driverSetting.SetValue(chosen.m_DriverName);
    modeSetting.SetValue(modeName);
    return true;
}

bool CKovoEngine::CheckDriverSafety(int a_DriverNr, bool a_Disable)
{
    CNaloCriticalSection& section = GetDriverCriticalSection(a_DriverNr);
    const char* name = section.GetName().c_str();
    if (section.GetResultLastRun().GetInt() != SR_CRASH)
    {
        if (TraceDriver())
            NaloTrace("CKovoEngine::CheckDriverSafety(): driver %d, section %s is safe", a_DriverNr, name);
        return true;
    }
    if (TraceDriver())
        NaloTrace("CKovoEngine::CheckDriverSafety(): driver %d, section %s NOT safe", a_DriverNr, name);
    if (!a_Disable)
    {
        if (TraceDriver())
            NaloTrace("CKovoEngine::CheckDriverSafety(): driver %d (%s) is known to be UNSAFE but remains allowed (!)",
                      a_DriverNr, name);
        return true;
    }
    if (section.GetAllowed().GetInt() != 0)
    {
        if (TraceDriver())
            NaloTrace("CKovoEngine::CheckDriverSafety(): Permanently disable driver %d (%s) (was allowed)", a_DriverNr,
                      name);
        DriverSystem_EnableDriver(a_DriverNr, 0);
        section.SetAllowed(false);
    }
    else
    {
        if (TraceDriver())
            NaloTrace("CKovoEngine::CheckDriverSafety(): disable driver %d (%s) (wasn't allowed anyway)", a_DriverNr,
                      name);
        DriverSystem_EnableDriver(a_DriverNr, 0);
    }
    return false;
}
