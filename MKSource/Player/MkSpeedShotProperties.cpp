/*
 * Fills the speed-shot settings record from one section at most once, and draws life times from
 * it. It works like the plain record but also reads a speed limit, an acceleration, a recharge
 * time and an explosion radius. m_Loaded is set last, so only the first Load reads the file.
 */
#include "MkSpeedShotProperties.h"

#include "MkProjectileSettings.h"

#include "NaloGeometry.h"

void CMkSpeedShotProperties::Load(const std::string& a_File, const std::string& a_Section)
{
    if (m_Loaded)
        return;
    // The constructor's radius is the fallback, so a section without ExplosionRadius keeps the
    // class's own value, e.g. 75 for the power shot.
    const float radius = m_ExplosionRadius;
    m_Damage = ReadProjectileFloat(a_File, a_Section, "Damage", 50.0f, EMkSettingCheck::Finite);
    m_ExplosionRadius = ReadProjectileFloat(a_File, a_Section, "ExplosionRadius", radius, EMkSettingCheck::Finite);
    m_Gravity = ReadProjectileFloat(a_File, a_Section, "Gravity", 5.0f, EMkSettingCheck::Finite);
    m_MaximumLifeTime =
        ReadProjectileFloat(a_File, a_Section, "MaximumLifeTimeInSeconds", 5.0f, EMkSettingCheck::LifeTime);
    m_MaximumSpeed = ReadProjectileFloat(a_File, a_Section, "MaximumSpeed", 1000.0f, EMkSettingCheck::Finite);
    m_MinimumLifeTime =
        ReadProjectileFloat(a_File, a_Section, "MinimumLifeTimeInSeconds", 5.0f, EMkSettingCheck::LifeTime);
    m_RechargeTime = ReadProjectileFloat(a_File, a_Section, "RechargeTime", 1.0f, EMkSettingCheck::Seconds);
    m_SpeedIncreasePerSecond =
        ReadProjectileFloat(a_File, a_Section, "SpeedIncreasePerSecond", 100.0f, EMkSettingCheck::Finite);
    m_InitialSpeed = ReadProjectileFloat(a_File, a_Section, "InitialSpeed", 25.0f, EMkSettingCheck::Finite);
    m_Loaded = true;
}

int CMkSpeedShotProperties::GetRandomLifeTime() const
{
    return MsFromSeconds(RandomFloat(m_MinimumLifeTime, m_MaximumLifeTime));
}
