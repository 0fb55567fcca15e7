/*
 * Fills a shared projectile settings record from one section at most once and draws life times
 * from it. Load reads six values with fixed fallbacks and sets m_Loaded last, so later calls
 * return without reading, whatever file or section they name.
 */
#include "MkShotProperties.h"

#include "MkProjectileSettings.h"

#include "NaloGeometry.h"

void CMkShotProperties::Load(const std::string& a_File, const std::string& a_Section)
{
    if (m_Loaded)
        return;
    m_Damage = ReadProjectileFloat(a_File, a_Section, "Damage", 5.0f, EMkSettingCheck::Finite);
    m_Gravity = ReadProjectileFloat(a_File, a_Section, "Gravity", 5.0f, EMkSettingCheck::Finite);
    m_MaximumLifeTime =
        ReadProjectileFloat(a_File, a_Section, "MaximumLifeTimeInSeconds", 5.0f, EMkSettingCheck::LifeTime);
    m_MinimumLifeTime =
        ReadProjectileFloat(a_File, a_Section, "MinimumLifeTimeInSeconds", 5.0f, EMkSettingCheck::LifeTime);
    m_InitialSpeed = ReadProjectileFloat(a_File, a_Section, "InitialSpeed", 250.0f, EMkSettingCheck::Finite);
    m_Size = ReadProjectileFloat(a_File, a_Section, "Size", 0.8f, EMkSettingCheck::Finite);
    m_Loaded = true;
}

int CMkShotProperties::GetRandomLifeTime() const
{
    // A value in seconds drawn between the two bounds, then converted to milliseconds.
    return MsFromSeconds(RandomFloat(m_MinimumLifeTime, m_MaximumLifeTime));
}
