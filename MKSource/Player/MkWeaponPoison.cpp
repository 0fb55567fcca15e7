#include "MkWeaponPoison.h"

#include "MkShotProperties.h"

namespace
{
// Shared by every projectile of the kind, read at its first launch.
CMkShotProperties g_Properties;
} // namespace

void CMkWeaponPoison::LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction)
{
    ApplyShotProperties(g_Properties, a_File, a_Section, a_Direction, true);
}
