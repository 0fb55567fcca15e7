#include "MkWeaponMagma.h"

#include "MkShotProperties.h"

#include "KovoBitmapWithAlpha.h"

#include <iterator>

namespace
{
// Declared for the start-up check that every listed file exists.
const CKovoBitmapWithAlpha g_Frames[] = {
    {"mb0.bmp", "mb0a.bmp"},
    {"mb1.bmp", "mb1a.bmp"},
    {"mb2.bmp", "mb2a.bmp"},
    {"mb3.bmp", "mb3a.bmp"}};

// Shared by every projectile of the kind, read at its first launch.
CMkShotProperties g_Properties;
} // namespace

void CMkWeaponMagma::AddFrameNames(std::vector<std::string>& a_Names)
{
    AppendFrames(a_Names, g_Frames, static_cast<int>(std::size(g_Frames)));
    SetFrameTime50();
}

void CMkWeaponMagma::LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction)
{
    ApplyShotProperties(g_Properties, a_File, a_Section, a_Direction, true);
}
