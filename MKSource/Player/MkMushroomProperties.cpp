/*
 * Reads the mushroom shot's common keys, then its trail colour channels, each checked to 0..255,
 * and the fade time, checked as a lifetime. A bad value is reported and the default is used.
 */
#include "MkMushroomProperties.h"

#include "MkProjectileSettings.h"

void CMkMushroomProperties::Load(const std::string& a_File, const std::string& a_Section)
{
    if (m_Loaded)
        return;
    CMkShotProperties::Load(a_File, a_Section);
    m_TrailRed = ReadProjectileFloat(a_File, a_Section, "TrailRed", 255.0f, EMkSettingCheck::Colour);
    m_TrailGreen = ReadProjectileFloat(a_File, a_Section, "TrailGreen", 255.0f, EMkSettingCheck::Colour);
    m_TrailBlue = ReadProjectileFloat(a_File, a_Section, "TrailBlue", 255.0f, EMkSettingCheck::Colour);
    m_TrailAlpha = ReadProjectileFloat(a_File, a_Section, "TrailAlpha", 255.0f, EMkSettingCheck::Colour);
    m_TrailFadeTime = ReadProjectileFloat(a_File, a_Section, "TrailFadeTime", 0.35f, EMkSettingCheck::LifeTime);
}
