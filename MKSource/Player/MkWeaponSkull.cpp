#include "MkWeaponSkull.h"

#include "MkShotProperties.h"

#include "KovoBitmapWithAlpha.h"

#include <iterator>

namespace
{
// Declared for the start-up check that every listed file exists.
const CKovoBitmapWithAlpha g_Frames[] = {
    {"skl_0.bmp", "skl_0a.bmp"},
    {"skl_1.bmp", "skl_1a.bmp"},
    {"skl_2.bmp", "skl_2a.bmp"},
    {"skl_3.bmp", "skl_3a.bmp"}};

// Shared by every projectile of the kind, read at its first launch.
CMkShotProperties g_Properties;
} // namespace

void CMkWeaponSkull::AddFrameNames(std::vector<std::string>& a_Names)
{
    AppendFrames(a_Names, g_Frames, static_cast<int>(std::size(g_Frames)));
    SetFrameTime50();
}

void CMkWeaponSkull::LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction)
{
    ApplyShotProperties(g_Properties, a_File, a_Section, a_Direction, true);
}
