// The projectile base: frames, the flight of one frame, the sweep with its
// two outcomes (an actor or a world model), and the burst.
#include "MkWeaponProjectile.h"

#include "MkShotProperties.h"
#include "MkSpeedShotProperties.h"

#include "KovoBitmapWithAlpha.h"

#include "KovoActor.h"
#include "KovoApplicationLink.h"
#include "KovoBitmapMgr.h"
#include "KovoClock.h"
#include "KovoCollision.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoExplosionA.h"
#include "KovoModel.h"
#include "KovoSound.h"
#include "KovoSoundFileName.h"
#include "KovoSoundSystem.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloTrace.h"

#include "Runtime/PlatformRandom.h"

namespace
{
// Returns a_From plus a_Scale times a_Direction, e.g. (0,0,0), 0.5 and (10,0,0) give (5,0,0).
Vec3d AddScaled(const Vec3d& a_From, float a_Scale, const Vec3d& a_Direction)
{
    Vec3d result;
    Vec3d_AddScaled(&a_From, a_Scale, &a_Direction, &result);
    return result;
}

Vec3d Scaled(const Vec3d& a_V, float a_Factor)
{
    return Vec3d{a_V.x * a_Factor, a_V.y * a_Factor, a_V.z * a_Factor};
}

CKovoSoundSystem* SoundSystem()
{
    // Null when no engine exists or its sound system is not a CKovoSoundSystem, so every sound
    // call here is skipped then.
    if (!CKovoEngine::Exists())
        return nullptr;
    return dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
}
} // namespace

CMkWeaponProjectile::CMkWeaponProjectile(const std::string& a_Name) : CKovo3DSpriteX(a_Name, nullptr)
{
    if (CKovoApplicationLink::Get().IsLowEndPC() && GET_GLOBAL_SETTING_DebugLowEndPC().GetBool())
        NaloTrace("Low End PC: Skipping projectile light and trail for the %s", GetName().c_str());
}

CMkWeaponProjectile::~CMkWeaponProjectile()
{
    StopFlightSound();
    m_Frames.clear();
    m_FrameNames.clear();
}

void CMkWeaponProjectile::AppendPairs(std::vector<std::string>& a_Names, const char* const* a_Pairs, int a_Count)
{
    // a_Pairs holds a_Count pairs laid out flat, picture then alpha, so 2 × a_Count names are
    // copied.
    for (int i = 0; i < 2 * a_Count; ++i)
        a_Names.emplace_back(a_Pairs[i]);
}

void CMkWeaponProjectile::AppendFrames(std::vector<std::string>& a_Names, const CKovoBitmapWithAlpha* a_Frames,
                                       int a_Count)
{
    for (int i = 0; i < a_Count; ++i)
    {
        a_Names.push_back(a_Frames[i].m_Bitmap.GetName());
        a_Names.push_back(a_Frames[i].m_Alpha.GetName());
    }
}

void CMkWeaponProjectile::ApplyShotProperties(CMkShotProperties& a_Properties, const std::string& a_File,
                                              const std::string& a_Section, const Vec3d& a_Direction, bool a_UseSize)
{
    // Load reads only on the kind's first launch; later launches reuse the stored values.
    a_Properties.Load(a_File, a_Section);
    // a_Direction is scaled, not normalised, so its length multiplies the speed: a unit direction
    // with InitialSpeed 250 gives 250 units per second.
    m_Velocity = Scaled(a_Direction, a_Properties.m_InitialSpeed);
    m_Gravity = a_Properties.m_Gravity;
    // Each projectile gets a fresh random life time, though the bounds are shared.
    m_LifeTime = CKovoLifeTime(a_Properties.GetRandomLifeTime());
    m_Damage = a_Properties.m_Damage;
    if (a_UseSize)
        m_Scale = a_Properties.m_Size;
}

void CMkWeaponProjectile::ApplySpeedShotProperties(CMkSpeedShotProperties& a_Properties, const std::string& a_File,
                                                   const std::string& a_Section, const Vec3d& a_Direction)
{
    a_Properties.Load(a_File, a_Section);
    m_Velocity = Scaled(a_Direction, a_Properties.m_InitialSpeed);
    // Acceleration and the speed cap are set only on this path; the plain path leaves those
    // members untouched.
    m_Acceleration = a_Properties.m_SpeedIncreasePerSecond;
    m_Gravity = a_Properties.m_Gravity;
    m_LifeTime = CKovoLifeTime(a_Properties.GetRandomLifeTime());
    m_MaxSpeed = a_Properties.m_MaximumSpeed;
    m_Damage = a_Properties.m_Damage;
    // Whole seconds, e.g. a RechargeTime of 1.9 gives 1.
    m_RechargeTime = a_Properties.GetRechargeSeconds();
    m_ExplosionRadius = a_Properties.m_ExplosionRadius;
}

void CMkWeaponProjectile::LoadFrameBitmaps(const std::vector<std::string>& a_Names)
{
    CKovoBitmapMgr* bitmaps = CKovoEngine::Instance().GetBitmapMgr();
    NALO_ASSERT(bitmaps != nullptr);
    // Names come in pairs, so an odd trailing name is ignored, e.g. 9 names give 4 frames.
    for (size_t i = 0; i < a_Names.size() / 2; ++i)
    {
        // Names come from the kinds' tables, but a missing file is data: no
        // assertion, only the manager's report.
        CNaloRCPointer<CKovoBitmap> bitmap = bitmaps->FindOrAddBitmap(a_Names[2 * i]);
        CNaloRCPointer<CKovoBitmap> alpha = bitmaps->FindOrAddBitmap(a_Names[2 * i + 1]);
        if (bitmap.IsNotNull() && alpha.IsNotNull() && bitmap->GetAlphaBitmap().Get() != alpha.Get())
            bitmap->SetAlphaBitmap(alpha);
        // Pushed even when null, so frame indices keep matching the table; AddFramesToWorld skips
        // null frames.
        m_Frames.push_back(bitmap);
    }
    // If the projectile is already in a sub-level, its frames go there now; otherwise
    // DoOnSubLevelChange adds them later.
    if (TestSubLevel())
        AddFramesToWorld(GetSubLevel());
}

void CMkWeaponProjectile::AddFramesToWorld(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    // The sprite shows a different frame bitmap every 50 ms; each must be
    // in the world before it is drawn.
    for (const CNaloRCPointer<CKovoBitmap>& frame : m_Frames)
        if (frame.IsNotNull() && !a_SubLevel->GetBitmapHasBeenAdded(frame))
            a_SubLevel->AddBitmap(frame);
}

void CMkWeaponProjectile::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovo3DSpriteX::DoOnSubLevelChange(a_Old, a_New);
    if (a_New.IsNotNull())
        AddFramesToWorld(a_New);
}

// ----- Sounds

const CKovoSoundFileName* CMkWeaponProjectile::GetFireSoundName()
{
    // The base plays no fire sound; a kind returns a name to have one.
    return nullptr;
}

const CKovoSoundFileName* CMkWeaponProjectile::GetImpactSoundName()
{
    return nullptr;
}

const CKovoSoundFileName* CMkWeaponProjectile::GetFlightSoundName()
{
    return nullptr;
}

void CMkWeaponProjectile::PlayFireSound()
{
    // Also called by Explode, so a named sound plays both at launch and at the burst.
    const CKovoSoundFileName* name = GetFireSoundName();
    if (name == nullptr)
        return;
    if (CKovoSoundSystem* sound = SoundSystem())
        sound->PlaySoundFile(*name, false, 1.0f, 0.0f, 0.0f);
}

void CMkWeaponProjectile::StartFlightSound()
{
    // Starts at most once per projectile, though DoOnFrameCall calls this every frame.
    if (m_FlightSound.IsNotNull())
        return;
    const CKovoSoundFileName* name = GetFlightSoundName();
    if (name == nullptr)
        return;
    if (CKovoSoundSystem* sound = SoundSystem())
        m_FlightSound = sound->PlayExistingSound3DByName(*name, GetPosition(), true, true, 1.0f, 0.0f, 0.0f);
}

void CMkWeaponProjectile::StopFlightSound()
{
    if (m_FlightSound.IsNull())
        return;
    // Stopped and released, so a second call, e.g. from the destructor after Explode, does
    // nothing.
    m_FlightSound->Stop();
    m_FlightSound.Release();
}

// ----- What the kinds supply

void CMkWeaponProjectile::DoOnExplode(CMkWeaponProjectile*)
{
}

CKovoGO* CMkWeaponProjectile::CreateExplosion()
{
    return nullptr;
}

CKovoGO* CMkWeaponProjectile::CreateTrailObject()
{
    return nullptr;
}

// ----- Flight

void CMkWeaponProjectile::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    NALO_ASSERT_TEXT(a_Step != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", std::string());
    if (m_Exploded)
        return;
    // The step is in milliseconds, e.g. 16 ms gives a dt of 0.016 s.
    const float dt = static_cast<float>(a_Step) * 0.001f;

    // When the life time runs out, the projectile bursts where it stands, with no hit.
    if (!m_LifeTime.Update(a_Now))
    {
        m_HitPosition = GetPosition();
        Explode();
        return;
    }

    if (!m_TrailTimer.Update(a_Now))
    {
        if (CKovoGO* trail = CreateTrailObject())
            GetSubLevel()->AddGameObject(trail);
        // Trail objects come at random gaps of 130 to just under 150 ms, e.g. r = 5000 gives 0.13
        // + 5000 × 0.000002 = 0.14 s, 140 ms.
        const int r = PlatformRand() % 10000;
        const float seconds = 0.13f + static_cast<float>(r) * (0.15f - 0.13f) * 0.0001f;
        m_TrailTimer = CKovoLifeTime(static_cast<int>(seconds * 1000.0f));
    }

    StartFlightSound();

    Vec3d v = m_Velocity;
    if (m_Acceleration > 0.0f)
    {
        // A projectile at rest has no direction to speed up along: it stays.
        const float speed = Vec3d_Length(&v);
        // Speed grows by m_Acceleration × dt along the same direction, e.g. 25 units/s with 100/s²
        // and a 0.1 s step becomes 35.
        if (speed > 0.0f)
            v = Scaled(v, (speed + m_Acceleration * dt) / speed);
    }
    const float speed = Vec3d_Length(&v);
    // The cap applies before gravity is added.
    if (speed > m_MaxSpeed)
        v = Scaled(v, m_MaxSpeed / speed);
    // Gravity is scaled by 32 per second, e.g. Gravity 5 with a 0.02 s step lowers v.y by 5 × 32 ×
    // 0.02 = 3.2.
    v.y -= dt * m_Gravity * 32.0f;

    const Vec3d from = GetPosition();
    const Vec3d to = AddScaled(from, dt, v);

    // Advances one frame each time the timer runs out, wrapping to 0 past the last frame.
    if (!m_FrameTimer.Update(a_Now))
    {
        ++m_FrameIndex;
        if (m_FrameIndex >= static_cast<int32_t>(m_Frames.size()))
            m_FrameIndex = 0;
        m_FrameTimer = m_FrameTime;
    }
    NALO_ASSERT_TEXT(m_FrameIndex >= 0 && m_FrameIndex < static_cast<int32_t>(m_Frames.size()),
                     "a_Index>=0 && a_Index<Count()", std::string());
    SetBitmap(m_Frames[static_cast<size_t>(m_FrameIndex)]);

    // On a hit the projectile bursts, and neither the new velocity nor the new position is stored.
    if (CheckCollision(from, to))
        return;
    m_Velocity = v;
    SetPosition(to);
}

void CMkWeaponProjectile::SetShooter(CKovoGO* a_Body)
{
    // Held as a reference, so a shooter that is later destroyed reads back as null.
    m_Shooter = a_Body != nullptr ? a_Body->GetReference() : CNaloRCPointer<CKovoObjectReference>();
}

CKovoGO* CMkWeaponProjectile::GetShooter() const
{
    if (m_Shooter.IsNull())
        return nullptr;
    auto* body = dynamic_cast<CKovoGO*>(m_Shooter->GetObject());
    // A destroyed shooter counts as none, so the sweep no longer ignores it.
    return body != nullptr && !body->IsDestroyed() ? body : nullptr;
}

bool CMkWeaponProjectile::CheckCollision(const Vec3d& a_From, const Vec3d& a_To)
{
    const float box = RADIUS * 0.1f;
    CKovoCollision query(GetSubLevel());
    query.m_TestActors = true;
    query.m_TestModels = true;
    query.m_Contents1 = true;
    query.m_Contents2 = true;
    query.m_Contents4 = false;
    query.m_Contents64 = false;
    query.m_TestPlayer = false;
    // The user flag mask differs by side: 4 for the player's shots, 8 for the enemies'.
    query.m_UserFlagMask = m_FiredByPlayer ? 4 : 8;
    query.m_BoxMin = Vec3d{-box, -box, -box};
    query.m_BoxMax = Vec3d{box, box, box};
    // Keeps the shot from hitting its own shooter at launch.
    if (CKovoGO* shooter = GetShooter())
        query.AddIgnoredActor(shooter);
    if (!query.Check(a_From, a_To))
        return false;

    // Half the radius back along the path, toward where the projectile came from.
    Vec3d back = {a_From.x - a_To.x, a_From.y - a_To.y, a_From.z - a_To.z};
    Vec3d_Normalize(&back);
    // For example, an impact at x = 100 on a path along +x with a RADIUS of 10 puts the burst
    // point at x = 95.
    const Vec3d impact = AddScaled(query.m_ImpactPoint, RADIUS * 0.5f, back);

    if (CKovoGO* hit = query.GetHitActor())
    {
        auto* actor = dynamic_cast<CKovoActor*>(hit);
        // Actors that cannot be destroyed take no damage and add no hit count, but the projectile
        // still bursts.
        if (actor != nullptr && actor->GetSettings()->GetValues().m_ActorDestroyable)
        {
            const Vec3d position = GetPosition();
            actor->OnDamage(m_Damage, this, &position);
            // Every projectile that finds a destroyable actor, the enemies'
            // on the hero too.
            GetSubLevel()->IncShotsHit();
            m_HitActor = true;
        }
        if (GET_GLOBAL_SETTING_DebugProjectile().GetBool())
            NaloTrace("Projectile collides with actor %s of type %s", hit->GetName().c_str(),
                      hit->GetClassName().c_str());
    }
    else if (CKovoModel* model = query.GetHitModel())
        model->OnHit(0.0f);
    m_HitPosition = impact;
    Explode();
    return true;
}

void CMkWeaponProjectile::Explode()
{
    // A projectile bursts once: a second call (a kind's own step after the
    // base's frame burst it) places nothing more.
    if (m_Exploded)
        return;
    // Set before the notify and explosion steps, so a kind's DoOnExplode that calls Explode again
    // returns at once.
    m_Exploded = true;
    StopFlightSound();
    DoOnExplode(this);
    if (CKovoGO* explosion = CreateExplosion())
    {
        Vec3d direction = m_Velocity;
        // The explosion sits EXPLOSION_BACK_OFF behind the hit point, against the flight
        // direction.
        Vec3d_Normalize(&direction);
        explosion->SetActive(true);
        explosion->SetPosition(AddScaled(m_HitPosition, -EXPLOSION_BACK_OFF, direction));
        if (auto* burst = dynamic_cast<CKovoExplosionA*>(explosion))
        {
            // The projectile's damage and radius are passed on as the burst's percentages.
            burst->m_DamagePercentage = m_Damage;
            burst->m_SizePercentage = m_ExplosionRadius;
        }
        GetSubLevel()->AddGameObject(explosion);
    }
    PlayFireSound();
    Destroy();
    SetActive(false);
}
