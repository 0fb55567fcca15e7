/*
 * Reads the sub-level's ClockSpeed from the game's settings file and hands it to the game clock. A
 * speed of zero or below is replaced by 1.0 and reported, at most once per file and section.
 */
#include "KovoSubLevelClock.h"

#include "KovoClock.h"

#include "NaloFloatSetting.h"
#include "NaloIniFileSystem.h"
#include "NaloReportError.h"
#include "NaloSetting.h"

namespace
{
constexpr float c_DefaultSpeed = 1.0f;
} // namespace

void KovoSetSubLevelClockSpeed(const std::string& a_SubLevelName)
{
    CNaloFloatSetting clockSpeed("ClockSpeed", a_SubLevelName, c_DefaultSpeed, 0.0f, 1000.0f, GetGameIniFileName());
    float speed = clockSpeed.GetFloat();
    // A speed of 0 would freeze everything in the sub-level, so this test also catches any
    // negative value that gets through.
    if (speed <= 0.0f)
    {
        const std::string text = "Setting ClockSpeed=" + clockSpeed.GetValue() + " of section [" + a_SubLevelName +
                                 "] in " + NaloIniFullPath(GetGameIniFileName()) +
                                 " would stop the sub-level's clock: 1.0 is used";
        // Once for the key, whatever value it holds.
        if (NaloFirstReportOf("ClockSpeed [" + a_SubLevelName + "] " + NaloIniFullPath(GetGameIniFileName())))
            NaloReportErrorAt(__FILE__, __LINE__, text);
        speed = c_DefaultSpeed;
    }
    MODULE_Clock.SetClockSpeed(speed);
}
