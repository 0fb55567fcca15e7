#include "MkWeaponJesterBall.h"

#include "MkShotProperties.h"

#include "KovoBitmapWithAlpha.h"

#include <iterator>

namespace
{
// Declared for the start-up check that every listed file exists.
const CKovoBitmapWithAlpha g_Frames[] = {
    {"jb0.bmp", "jb0a.bmp"},
    {"jb1.bmp", "jb1a.bmp"},
    {"jb2.bmp", "jb2a.bmp"},
    {"jb3.bmp", "jb3a.bmp"}};

// Shared by every projectile of the kind, read at its first launch.
CMkShotProperties g_Properties;
} // namespace

void CMkWeaponJesterBall::AddFrameNames(std::vector<std::string>& a_Names)
{
    AppendFrames(a_Names, g_Frames, static_cast<int>(std::size(g_Frames)));
    SetFrameTime50();
}

void CMkWeaponJesterBall::LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction)
{
    ApplyShotProperties(g_Properties, a_File, a_Section, a_Direction, true);
}
