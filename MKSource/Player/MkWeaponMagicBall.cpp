/*
 * Launches and steers the witch's homing ball. CreateInstance builds a ball, loads its frames and
 * shared settings, plays the fire sound, stores the target reference and hands the ball to the
 * sub-level; Fire is the same launch with the result dropped. Each frame, DoOnFrameCall runs the
 * base flight first and only then replaces the velocity, so each re-aim takes effect in the next
 * frame's move.
 */
#include "MkWeaponMagicBall.h"

#include "MkProjectileSettings.h"
#include "MkShotProperties.h"

#include "KovoActor.h"
#include "KovoBitmapWithAlpha.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"

#include <iterator>

namespace
{
// Declared for the start-up check that every listed file exists.
const CKovoBitmapWithAlpha g_Frames[] = {
    {"eball0.bmp", "eball0_A.bmp"}, {"eball1.bmp", "eball1_A.bmp"}, {"eball2.bmp", "eball2_A.bmp"},
    {"eball3.bmp", "eball3_A.bmp"}, {"eball4.bmp", "eball4_A.bmp"}, {"eball5.bmp", "eball5_A.bmp"}};

// Shared by every magic ball, read at the first launch.
CMkShotProperties g_Properties;

const char* const c_Section = "MkMagicBall";
} // namespace

CMkWeaponMagicBall::~CMkWeaponMagicBall()
{
    // Drops the ball's hold on the target's reference.
    m_Target.Release();
}

void CMkWeaponMagicBall::CreateInstance(CNaloRCPointer<CKovoSubLevel> a_SubLevel, const Vec3d& a_Position,
                                        CNaloRCPointer<CKovoObjectReference> a_Target, CMkWeaponMagicBall*& a_Ball)
{
    // Cleared first so every early return hands back null.
    a_Ball = nullptr;
    NALO_ASSERT_TEXT(a_Target.IsNotNull(), "a_Target.IsNotNull()", std::string());
    // A target that died before the throw leaves nothing to aim at: no ball.
    auto* target = dynamic_cast<CKovoGO*>(a_Target->GetObject());
    if (target == nullptr)
        return;
    const Vec3d aim = target->GetPosition();
    const Vec3d offset = {aim.x - a_Position.x, aim.y - a_Position.y, aim.z - a_Position.z};
    const std::string file = GetProjectileSettingsFileName();
    auto* ball = new CMkWeaponMagicBall(CKovoGO::MakeUniqueName(c_Section));
    ball->AddFrameNames(ball->GetFrameNames());
    ball->LoadFrameBitmaps(ball->GetFrameNames());
    ball->SetFiredByPlayer(false);
    ball->SetActive(true);
    ball->SetPosition(a_Position);
    // Settings come after the position and before the target. LoadSettings sets the first velocity
    // from the raw offset, e.g. an offset 10 units long with InitialSpeed 250 gives a speed of
    // 2500 until the first re-aim.
    ball->LoadSettings(file, c_Section, offset);
    ball->PlayFireSound();
    ball->SetTarget(a_Target);
    if (a_SubLevel.IsNull())
    {
        delete ball;
        NALO_ASSERT_TEXT(false, "m_Pointer", std::string());
        return;
    }
    // The ball is added to the sub-level and only then handed back.
    a_SubLevel->AddGameObject(ball);
    a_Ball = ball;
}

void CMkWeaponMagicBall::Fire(CNaloRCPointer<CKovoSubLevel> a_SubLevel, const Vec3d& a_Position,
                              CNaloRCPointer<CKovoObjectReference> a_Target)
{
    CMkWeaponMagicBall* ball = nullptr;
    CreateInstance(a_SubLevel, a_Position, a_Target, ball);
}

void CMkWeaponMagicBall::AddFrameNames(std::vector<std::string>& a_Names)
{
    AppendFrames(a_Names, g_Frames, static_cast<int>(std::size(g_Frames)));
    SetFrameTime50();
}

void CMkWeaponMagicBall::LoadSettings(const std::string& a_File, const std::string& a_Section, const Vec3d& a_Direction)
{
    ApplyShotProperties(g_Properties, a_File, a_Section, a_Direction, true);
}

void CMkWeaponMagicBall::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    CMkWeaponProjectile::DoOnFrameCall(a_Now, a_Step);
    // A burst ball, a target that is gone or that is no actor: the ball
    // stops homing and flies on with its last velocity.
    m_Homing = false;
    if (HasExploded() || m_Target.IsNull())
        return;
    auto* actor = dynamic_cast<CKovoActor*>(m_Target->GetObject());
    if (actor == nullptr)
        return;
    const Vec3d aim = actor->GetBoundingBoxCenter();
    const Vec3d position = GetPosition();
    Vec3d direction = {aim.x - position.x, aim.y - position.y, aim.z - position.z};
    Vec3d_Normalize(&direction);
    // The launch speed is used, not the current one, so a homing ball flies at InitialSpeed along
    // a unit direction, e.g. 250 units per second toward the box centre, replacing whatever
    // gravity the base added.
    const float speed = g_Properties.m_InitialSpeed;
    m_Velocity = Vec3d{direction.x * speed, direction.y * speed, direction.z * speed};
    m_Homing = true;
}
