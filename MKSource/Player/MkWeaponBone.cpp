#include "MkWeaponBone.h"

#include "MkShotProperties.h"

#include "KovoBitmapWithAlpha.h"

#include <iterator>

namespace
{
// Declared for the start-up check that every listed file exists.
const CKovoBitmapWithAlpha g_Frames[] = {
    {"bn0.bmp", "bn0a.bmp"},
    {"bn1.bmp", "bn1a.bmp"},
    {"bn2.bmp", "bn2a.bmp"},
    {"bn3.bmp", "bn3a.bmp"}};

// Shared by every projectile of the kind, read at its first launch.
CMkShotProperties g_Properties;
} // namespace

void CMkWeaponBone::AddFrameNames(std::vector<std::string>& a_Names)
{
    AppendFrames(a_Names, g_Frames, static_cast<int>(std::size(g_Frames)));
    SetFrameTime50();
}

void CMkWeaponBone::LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction)
{
    ApplyShotProperties(g_Properties, a_File, a_Section, a_Direction, true);
}
