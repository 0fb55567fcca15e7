/*
 * Loads the item tuning from an ini file through CNaloSetting, checks each float against a range,
 * and falls back to the default with an error report when a value is not finite or out of range.
 * Get builds the shared settings on first use. Reload replaces them, so a reference kept from an
 * earlier Get then refers to destroyed settings.
 */
#include "KovoItemSettings.h"

#include "NaloAssert.h"
#include "NaloFormat.h"
#include "NaloTrace.h"
#include "NaloSetting.h"

#include <cmath>
#include <memory>

namespace
{
constexpr float c_TwoPi = 6.2831855f;
// A day: long enough for any level, and its ms fit a 32-bit int.
constexpr float c_MaxRespawnSeconds = 86400.0f;
constexpr float c_MaxYOffset = 10000.0f;

std::unique_ptr<CKovoItemSettings> g_Settings;

// a_MinimumIncluded chooses between >= and > at the lower bound; NaN fails isfinite and is
// replaced by the default as well.
float ReadFloat(const std::string& a_File, const char* a_Key, float a_Default, float a_Minimum, float a_Maximum,
                bool a_MinimumIncluded)
{
    CNaloSetting setting(a_Key, "General", a_Default, a_File);
    const float value = setting.GetFloat();
    const bool aboveMinimum = a_MinimumIncluded ? value >= a_Minimum : value > a_Minimum;
    if (std::isfinite(value) && aboveMinimum && value <= a_Maximum)
        return value;
    NaloError(__FILE__, __LINE__,
              NaloFormat("Invalid %s value in %s, using %f", a_Key, a_File.c_str(), static_cast<double>(a_Default)));
    return a_Default;
}
} // namespace

CKovoItemSettings CKovoItemSettings::Read(const std::string& a_FileName)
{
    CKovoItemSettings result;
    // Seconds are read and truncated to ms: 20 gives 20000 and 1.5 gives 1500. The day cap keeps
    // 86,400,000 ms inside an int.
    result.m_RespawnTime =
        static_cast<int>(ReadFloat(a_FileName, "RespawnTime", 20.0f, 0.0f, c_MaxRespawnSeconds, true) * 1000.0f);
    result.m_ItemYOffset = ReadFloat(a_FileName, "ItemYOffset", 18.0f, -c_MaxYOffset, c_MaxYOffset, true);
    CNaloSetting floats("Float", "General", 0, a_FileName);
    result.m_Float = floats.GetInt() != 0;
    // A bounce cycle of no time would divide by zero.
    result.m_FloatPhaseSpeed = c_TwoPi / ReadFloat(a_FileName, "FloatSpeed", 1.0f, 0.0f, 3600.0f, false);
    return result;
}

const CKovoItemSettings& CKovoItemSettings::Get()
{
    if (!g_Settings)
        Reload();
    return *g_Settings;
}

void CKovoItemSettings::Reload()
{
    g_Settings = std::make_unique<CKovoItemSettings>(Read(c_FileName));
}
