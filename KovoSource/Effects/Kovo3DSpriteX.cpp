// Moving 3D sprites: the size and alpha curves, the predicted flight, the
// per-frame path test and its two outcomes, and the grenade trail's puff.
#include "Kovo3DSpriteX.h"

#include "KovoCollision.h"
#include "KovoDebugSwitches.h"
#include "KovoGameResources.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloGeometry.h"
#include "NaloTrace.h"

namespace
{
// Set through SetKovoRandomSparkHook; while it is null, impacts make no sparks.
KovoRandomSparkFunc g_RandomSpark = nullptr;

// Length of the straight path traced by an impact prediction.
constexpr float c_PredictionReach = 320000.0f;

bool DebugSprite()
{
    return GET_GLOBAL_SETTING_DebugSprite().GetBool();
}

// A query with only the given tests on (no actors, no clip contents), whose
// offset point lies in front of the surface hit.
void SetTests(CKovoCollision& a_Query, bool a_World, bool a_Windows, bool a_Player)
{
    a_Query.m_TestActors = false;
    a_Query.m_TestModels = a_World;
    a_Query.m_Contents1 = a_World;
    a_Query.m_Contents2 = a_Windows;
    a_Query.m_Contents64 = false;
    a_Query.m_Contents4 = false;
    a_Query.m_TestPlayer = a_Player;
    a_Query.m_ImpactOffset = CKovo3DSpriteX::SURFACE_OFFSET;
}

// Returns a_From + a_Scale * a_Direction; for example, from the origin with scale 2 and direction
// (0,1,0) the result is (0,2,0).
Vec3d Along(const Vec3d& a_From, float a_Scale, const Vec3d& a_Direction)
{
    Vec3d result;
    Vec3d_AddScaled(&a_From, a_Scale, &a_Direction, &result);
    return result;
}
} // namespace

void SetKovoRandomSparkHook(KovoRandomSparkFunc a_Func)
{
    g_RandomSpark = a_Func;
}

CKovo3DSpriteX::CKovo3DSpriteX(const std::string& a_Name, const CKovoBitmapFileName* a_BitmapFileName)
    : CKovo3DSprite(a_Name, a_BitmapFileName)
{
}

CKovo3DSpriteX::~CKovo3DSpriteX() = default;

void CKovo3DSpriteX::SetVelocity(const Vec3d& a_Velocity)
{
    // Once the velocity is frozen it may not be changed.
    NALO_ASSERT(! m_FreezeVelocity);
    m_Velocity = a_Velocity;
}

void CKovo3DSpriteX::ApplyCurves()
{
    // The base is captured on the first call only, so each later call scales from the sprite's
    // starting scale and alpha rather than from the previous result.
    if (m_CapturePending)
    {
        m_BaseSize = m_Scale;
        m_BaseAlpha = m_Vertex.a;
        m_CapturePending = false;
    }
    const float f = GetLifeTime().GetFraction();
    // Curve values are percentages of the base. With f = 0.5, a start of 80, an end of 160 and a
    // base of 0.4: (80 + 40) * 0.4 * 0.01 = 0.48.
    const float size = ((1.0f - f) * m_SizeAtEnd + f * m_SizeAtStart) * m_BaseSize * 0.01f;
    const float alpha = ((1.0f - f) * m_AlphaAtEnd + f * m_AlphaAtStart) * m_BaseAlpha * 0.01f;
    if (DebugSprite())
    {
        NaloTrace("sprite %s size %f => %f", GetName().c_str(), static_cast<double>(m_Scale), static_cast<double>(size));
        NaloTrace("sprite %s Alpha %f => %f", GetName().c_str(), static_cast<double>(m_Vertex.a),
                  static_cast<double>(alpha));
    }
    m_Scale = size;
    m_Vertex.a = alpha;
}

void CKovo3DSpriteX::PredictImpact()
{
    Vec3d direction = m_Velocity;
    // The length returned by the normalise call is used as the speed. The flight time is reset
    // first, so a failed or zero-speed prediction leaves no earlier time behind.
    const float speed = Vec3d_Normalize(&direction);
    m_FlightTime = CKovoLifeTime(KOVOTIME_NONE);
    if (speed <= 0.0f)
        return;
    const Vec3d position = GetPosition();
    CKovoCollision query(GetSubLevel());
    SetTests(query, true, true, false);
    // The trace runs c_PredictionReach along the direction of flight against world and window
    // contents, but not against the player.
    if (!query.Check(position, Along(position, c_PredictionReach, direction)))
        return;
    const float distance = Vec3d_Distance(&query.m_ImpactPoint, &position);
    // Distance is measured to the raw impact point, while the sprite is later placed at the offset
    // point. For example, 500 units at a speed of 250 gives 2 s, which becomes a flight time of
    // 2000 ms.
    const float seconds = distance / speed;
    m_ImpactPoint = query.m_OffsetImpactPoint;
    m_ImpactNormal = query.m_Collision.Plane.Normal;
    if (DebugSprite())
        NaloTrace("SpriteParticle: distance %f, speed %f, seconds %f", static_cast<double>(distance),
                  static_cast<double>(speed), static_cast<double>(seconds));
    m_FlightTime = CKovoLifeTime(static_cast<int>(seconds * 1000.0f));
}

void CKovo3DSpriteX::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    if (m_PredictImpact)
    {
        // The flag is cleared first, so the prediction runs only once per request.
        m_PredictImpact = false;
        PredictImpact();
    }
    CKovo3DSprite::DoOnFrameCall(a_Now, a_Step);
    ApplyCurves();

    // When the flight time runs out, the sprite jumps to the predicted point and impacts there
    // without the step test.
    if (!m_FlightTime.Update(a_Now))
    {
        SetPosition(m_ImpactPoint);
        DoOnImpact(m_ImpactNormal);
        return;
    }

    NALO_ASSERT_TEXT(a_Step != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", std::string());
    const Vec3d position = GetPosition();
    // The step is in ms and the velocity is per second: a step of 20 with velocity (0,50,0) moves
    // the sprite 1 unit up.
    const Vec3d next = Along(position, static_cast<float>(a_Step) * 0.001f, m_Velocity);

    // A frozen-velocity sprite skips the world test, but the player test still applies.
    const bool testWorld = m_CollideWithWorld && !m_FreezeVelocity;
    if (m_CollideWithPlayer || testWorld)
    {
        CKovoCollision query(GetSubLevel());
        SetTests(query, testWorld, false, m_CollideWithPlayer);
        if (query.Check(position, next))
        {
            // The sprite stays where it met the surface: moving on to the
            // new position would carry it through the wall.
            SetPosition(query.m_ImpactPoint);
            // A player hit is handled instead of a surface impact; the two are never both
            // triggered.
            if (query.m_HitPlayer)
                DoOnCollidePlayer(query.m_Collision.Plane.Normal);
            else
                DoOnImpact(query.m_Collision.Plane.Normal);
            return;
        }
    }
    SetPosition(next);
}

void CKovo3DSpriteX::DoOnRender()
{
    if (m_CapturePending)
        ApplyCurves();
    CKovo3DSprite::DoOnRender();
}

void CKovo3DSpriteX::DoOnCollidePlayer(const Vec3d&)
{
    if (DebugSprite())
        NaloTrace("Sprite %s collides with player", GetName().c_str());
    // The sprite is destroyed before any damage, but its position is still read for the damage
    // call. Damage of zero or less only destroys it.
    Destroy();
    if (m_PlayerDamage <= 0.0f)
        return;
    CNaloRCPointer<CKovoSubLevel> subLevel = GetSubLevel();
    // Without a player in the sub-level, no damage is dealt.
    if (CKovoGO* player = subLevel->GetPlayer())
    {
        const Vec3d position = GetPosition();
        player->OnDamage(m_PlayerDamage, this, &position);
    }
}

void CKovo3DSpriteX::DoOnImpact(const Vec3d& a_Normal)
{
    Destroy();
    if (g_RandomSpark == nullptr)
        return;
    const Vec3d position = GetPosition();
    // All IMPACT_SPARKS sparks start at the same point and share the surface normal.
    for (int i = 0; i < IMPACT_SPARKS; ++i)
        g_RandomSpark(position, GetSubLevel(), &a_Normal);
}

CKovo3DSpriteX* CreateGrenadeTrail(const Vec3d& a_Position)
{
    auto* puff = new CKovo3DSpriteX(CKovoGO::MakeUniqueName("grenadetrail"), &g_BitmapSmokeGreen.m_Bitmap);
    puff->SetPosition(a_Position);
    // The lifetime is 800 to 1000 ms, and the puff rises at 40 to 60 units per second.
    puff->SetLifeTime(static_cast<int>(RandomFloat(0.8f, 1.0f) * 1000.0f));
    puff->SetActive(true);
    // This is the base that the first ApplyCurves captures. The size range of 80 to 120 and 130 to
    // 170, and the alpha range of 70 to 90 and 0 to 20, are percentages of this base and of the
    // starting alpha.
    puff->m_Scale = 0.4f;
    puff->SetVelocity(Vec3d{0.0f, RandomFloat(40.0f, 60.0f), 0.0f});
    const float sizeAtStart = RandomFloat(80.0f, 120.0f);
    const float sizeAtEnd = RandomFloat(130.0f, 170.0f);
    puff->SetSizeRange(sizeAtStart, sizeAtEnd);
    const float alphaAtStart = RandomFloat(70.0f, 90.0f);
    const float alphaAtEnd = RandomFloat(0.0f, 20.0f);
    puff->SetAlphaRange(alphaAtStart, alphaAtEnd);
    return puff;
}
