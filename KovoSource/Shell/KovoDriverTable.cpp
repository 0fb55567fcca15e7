// Filling the driver table from the engine and the choice rules; every trace
// here is written only while DebugDriver is on.
#include "KovoDriverTable.h"

#include "KovoDebugSwitches.h"

#include "NaloAssert.h"
#include "NaloReportError.h"
#include "NaloTrace.h"

#include "Engine/DriverSystem.h"
#include "Engine/Engine.h"

#include <strings.h>

namespace
{
// The switch is read at every trace, so a change to DebugDriver takes effect at the next message.
bool Tracing()
{
    return GET_GLOBAL_SETTING_DebugDriver().GetInt() != 0;
}

// The longest m_DriverName: what the settings and the dialog were made for.
constexpr std::size_t MAX_DRIVER_NAME = 127;
} // namespace

// The names are ordered by size; AutoSelectBestMode walks outward from the wanted name by index in
// this array.
const char* const CKovoDriverTable::STANDARD_MODES[NR_STANDARD_MODES] = {
    "320x200", "320x240", "400x300", "512x384", "640x400", "640x480",
    "720x480", "720x576", "800x600", "1024x768", "1152x864", "1280x1024"};

// Asserts the index is in range. The reference points into m_Drivers, so Query, Clear and Add can
// move the entry it names.
const CEngineDriverInfo& CKovoDriverTable::operator[](int a_Index) const
{
    NALO_ASSERT_TEXT(a_Index >= 0 && a_Index < Count(), "a_DriverNr >= 0 && a_DriverNr < MODULE_EngineDriverCount",
                     std::string());
    return m_Drivers[static_cast<std::size_t>(a_Index)];
}

// The table is emptied before anything else, so a failed query leaves it empty rather than holding
// the last result.
bool CKovoDriverTable::Query(geEngine* a_Engine, geEngine*& a_DriverSystem)
{
    m_Drivers.clear();
    a_DriverSystem = geEngine_GetDriverSystem(a_Engine);
    if (a_DriverSystem == nullptr)
    {
        NaloReportErrorAt(__FILE__, __LINE__, "CKovoEngine::QueryDrivers(): geEngine_GetDriverSystem() fails");
        return false;
    }
    // The engine's list is walked by passing the previous driver back in, starting from nullptr,
    // until it answers nullptr.
    for (Driver* driver = DriverSystem_GetNextDriver(a_DriverSystem, nullptr); driver != nullptr;
         driver = DriverSystem_GetNextDriver(a_DriverSystem, driver))
    {
        const char* driverName = nullptr;
        const char* driverFileName = nullptr;
        Driver_GetName(driver, &driverName);
        NALO_ASSERT_TEXT(driverName != nullptr, "driverName!=0", std::string());
        Driver_GetFileName(driver, &driverFileName);
        NALO_ASSERT_TEXT(driverFileName != nullptr, "driverFileName != 0", std::string());

        CEngineDriverInfo info;
        info.m_EngineDriver = driver;
        info.m_EngineName = driverName;
        // This is the driver's number in the engine's table (0 to 3), not its position in
        // m_Drivers; AutoSelectBestDriver and the dialog work with the position.
        info.m_DriverNumber = Driver_GetTableIndex(driver);
        NALO_ASSERT_TEXT(info.m_DriverNumber >= 0 && info.m_DriverNumber < 4, "driverNr>=0 && driverNr < 4",
                         std::string());
        info.Classify(driverFileName);
        // An RGB driver's shown name gets the prefix "RGB ": an engine name "X" becomes "RGB X".
        // FindDriverByName compares against this built name.
        info.m_DriverName = (info.m_IsRGB ? std::string("RGB ") : std::string()) + info.m_EngineName;
        // Names are cut to MAX_DRIVER_NAME (127) characters.
        if (info.m_DriverName.size() > MAX_DRIVER_NAME)
            info.m_DriverName.resize(MAX_DRIVER_NAME);
        // Count() is the index this driver will get, because it is pushed only after its modes are
        // read.
        if (Tracing())
            NaloTrace("QueryDrivers(): found Driver[ %d ]: m_DriverName = '%s', m_DriverNumber = %d", Count(),
                      info.m_DriverName.c_str(), info.m_DriverNumber);
        for (DriverMode* mode = Driver_GetNextMode(driver, nullptr); mode != nullptr;
             mode = Driver_GetNextMode(driver, mode))
        {
            const char* modeName = nullptr;
            DriverMode_GetName(mode, &modeName);
            NALO_ASSERT_TEXT(modeName != nullptr, "modeName != 0", std::string());
            if (Tracing())
                NaloTrace("    found DriverMode[ %d ]: m_ModeName = '%s'", info.GetNrModes(), modeName);
            // m_Modes and m_ModeName grow together, so index i names the same mode in both.
            info.m_Modes.push_back(mode);
            info.m_ModeName.emplace_back(modeName);
        }
        m_Drivers.push_back(std::move(info));
    }
    // False also when the engine has a driver system but lists no driver.
    return !m_Drivers.empty();
}

// A whole-name match without regard to case, by strcasecmp; the first equal name wins.
int CKovoDriverTable::FindDriverByName(const std::string& a_Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (strcasecmp(m_Drivers[static_cast<std::size_t>(i)].m_DriverName.c_str(), a_Name.c_str()) == 0)
            return i;
    return -1;
}

int CKovoDriverTable::FindModeByName(int a_Driver, const std::string& a_Name) const
{
    const CEngineDriverInfo& driver = (*this)[a_Driver];
    for (int i = 0; i < driver.GetNrModes(); ++i)
        if (strcasecmp(driver.m_ModeName[static_cast<std::size_t>(i)].c_str(), a_Name.c_str()) == 0)
            return i;
    return -1;
}

// A substring match with case, in the engine's order. For example, "640x480" matches a mode named
// "640x480x16" if that comes before an exact "640x480".
bool CKovoDriverTable::FindMode(int a_Driver, int& a_Mode, const char* a_Text) const
{
    NALO_ASSERT_TEXT(a_Driver >= 0 && a_Driver < Count(), "a_DriverNr >= 0 && a_DriverNr < MODULE_EngineDriverCount",
                     std::string());
    NALO_ASSERT_TEXT(a_Text != nullptr, "a_ModeDescription!=0", std::string());
    const CEngineDriverInfo& driver = m_Drivers[static_cast<std::size_t>(a_Driver)];
    for (int i = 0; i < driver.GetNrModes(); ++i)
    {
        if (driver.m_ModeName[static_cast<std::size_t>(i)].find(a_Text) == std::string::npos)
            continue;
        if (Tracing())
            NaloTrace("CKovoEngine::FindMode() : found mode[ %d ] '%s' in driver '%s'", i,
                      driver.m_ModeName[static_cast<std::size_t>(i)].c_str(), driver.m_EngineName.c_str());
        a_Mode = i;
        return true;
    }
    if (Tracing())
        NaloTrace("CKovoEngine::FindMode() : cannot find mode '%s' in driver '%s'", a_Text,
                  driver.m_EngineName.c_str());
    a_Mode = -1;
    return false;
}

// Each driver is compared only with the best so far, so order matters. A later driver replaces it
// only when the best is software and it is not, or both are D3D of the same RGB kind and the best
// is primary while it is not. Equal drivers keep the earlier one.
bool CKovoDriverTable::AutoSelectBestDriver(int& a_Driver) const
{
    int best = -1;
    for (int i = 0; i < Count(); ++i)
    {
        const CEngineDriverInfo& driver = m_Drivers[static_cast<std::size_t>(i)];
        const char* name = driver.m_EngineName.c_str();
        if (driver.m_IsWindowed)
        {
            if (Tracing())
                NaloTrace("CKovoEngine::AutoSelectBestDriver(): auto-select; reject driver[ %d ] (%s) because it is "
                          "windowed",
                          i, name);
            continue;
        }
        // A driver with fewer than two modes is never chosen, even when it is the only one left.
        if (driver.GetNrModes() < 2)
        {
            if (Tracing())
                NaloTrace("CKovoEngine::AutoSelectBestDriver(): auto-select; reject driver[ %d ] (%s) with only %d "
                          "modes",
                          i, name, driver.GetNrModes());
            continue;
        }
        // The first driver that survives both rejections becomes the candidate; later ones can
        // only replace it through the two rules below.
        if (best == -1)
        {
            if (Tracing())
                NaloTrace("CKovoEngine::AutoSelectBestDriver(): auto-select; consider as first candidate: driver[ %d ] "
                          "(%s)",
                          i, name);
            best = i;
            continue;
        }
        const CEngineDriverInfo& candidate = m_Drivers[static_cast<std::size_t>(best)];
        if (candidate.m_IsSoftware && !driver.m_IsSoftware)
        {
            if (Tracing())
                NaloTrace("CKovoEngine::AutoSelectBestDriver(): auto-select; prefer driver[ %d ] (%s) because it is "
                          "not software.",
                          i, name);
            best = i;
        }
        else if (candidate.m_IsD3D && driver.m_IsD3D && candidate.m_IsRGB == driver.m_IsRGB && candidate.m_IsPrimary &&
                 !driver.m_IsPrimary)
        {
            if (Tracing())
                NaloTrace("CKovoEngine::AutoSelectBestDriver(): auto-select; prefer driver[ %d ] (%s) because it is "
                          "not primary.",
                          i, name);
            best = i;
        }
    }
    // a_Driver is -1 when no driver survives the rejections.
    a_Driver = best;
    if (best == -1)
    {
        NaloReportErrorAt(__FILE__, __LINE__, "CKovoEngine::AutoSelectBestDriver(): auto-select fails");
        return false;
    }
    return true;
}

bool CKovoDriverTable::AutoSelectBestMode(int a_Driver, int& a_Mode, const char* a_SoftwareMode,
                                          const char* a_OtherMode) const
{
    const CEngineDriverInfo& driver = (*this)[a_Driver];
    if (Tracing())
        NaloTrace("CKovoEngine::AutoSelectBestMode() : looking for mode '%s' or '%s' in driver '%s'", a_SoftwareMode,
                  a_OtherMode, driver.m_EngineName.c_str());
    // The wanted name is chosen once; both the exact search and the nearest search start from it.
    const char* wanted = driver.m_IsSoftware ? a_SoftwareMode : a_OtherMode;
    if (FindMode(a_Driver, a_Mode, wanted))
        return true;
    // The last standard name equal to wanted (without case) gives the start. The assert requires
    // a_SoftwareMode and a_OtherMode to be standard names.
    int startIndex = -1;
    for (int i = 0; i < NR_STANDARD_MODES; ++i)
        if (strcasecmp(STANDARD_MODES[i], wanted) == 0)
            startIndex = i;
    NALO_ASSERT(startIndex != -1);
    // Ring k tries startIndex-k, then startIndex+k. For "640x480" (index 5) the order is 640x400,
    // 720x480, 512x384, 720x576, and so on. Indexes wrap around, so from "320x200" (index 0) the
    // first try is "1280x1024".
    for (int k = 1; k <= NR_STANDARD_MODES; ++k)
    {
        for (const int index : {startIndex - k, startIndex + k})
        {
            // Adding NR_STANDARD_MODES before the second modulo turns a negative index into a
            // valid one: -1 becomes 11.
            const char* name = STANDARD_MODES[((index % NR_STANDARD_MODES) + NR_STANDARD_MODES) % NR_STANDARD_MODES];
            if (Tracing())
                NaloTrace("CKovoEngine::AutoSelectBestMode() : try nearest mode '%s'", name);
            // FindMode matches by substring, so a standard name also finds a driver mode whose
            // name contains it.
            if (FindMode(a_Driver, a_Mode, name))
                return true;
        }
    }
    // No standard name matched; a_Mode is left at -1 by the last FindMode.
    return false;
}

// An index out of range or a windowed driver gives 0. A software driver gets the closest mode to
// 320 by 240, any other driver the closest to 640 by 480.
int CKovoDriverTable::GetDefaultModeForDriver(int a_Driver) const
{
    if (a_Driver < 0 || a_Driver >= Count())
        return 0;
    const CEngineDriverInfo& driver = m_Drivers[static_cast<std::size_t>(a_Driver)];
    if (driver.m_IsWindowed)
        return 0;
    if (driver.m_IsSoftware)
        return FindBestMatchingMode(a_Driver, "320", "240");
    return FindBestMatchingMode(a_Driver, "640", "480");
}

// The score is 0 to 2, one point for each text found in the name. A strict > keeps the earliest of
// equal scores. For example, modes "640x400" and "640x480" score 1 and 2, so the result is 1. It
// is 0 when no name scores.
int CKovoDriverTable::FindBestMatchingMode(int a_Driver, const char* a_First, const char* a_Second) const
{
    const CEngineDriverInfo& driver = (*this)[a_Driver];
    int best = 0;
    int bestScore = 0;
    for (int i = 0; i < driver.GetNrModes(); ++i)
    {
        const std::string& name = driver.m_ModeName[static_cast<std::size_t>(i)];
        const int score = (name.find(a_First) != std::string::npos ? 1 : 0) +
                          (name.find(a_Second) != std::string::npos ? 1 : 0);
        if (score > bestScore)
        {
            best = i;
            bestScore = score;
        }
    }
    return best;
}
