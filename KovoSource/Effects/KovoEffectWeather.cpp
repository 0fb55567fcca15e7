/*
 * Turns one weather entity into a game object that moves and draws its own drops. CreateFromEntity
 * loads the five ring pictures and the lightning picture and corrects bad entity values.
 * DoOnFrameCall runs the lightning timer, uses PlaceDrop to give every new or landed drop a fresh
 * spot around the current camera, moves the falling drops and may leave a splash decal where one
 * lands. DoOnRender draws each falling, unsheltered drop as a camera-facing quad through
 * KovoAddEffectUserPoly, then clears the flash that UpdateLightning set. The entity record is
 * owned elsewhere; it is read through m_Entity and written only at creation.
 */
#include "KovoEffectWeather.h"

#include "IKovoDecal.h"
#include "KovoEffectBitmap.h"
#include "KovoEffectDelay.h"
#include "KovoEffectSwitch.h"
#include "KovoEffectUserPoly.h"

#include "Kovo3DBitmapFileName.h"
#include "KovoAlphaBitmapFileName.h"
#include "KovoClock.h"
#include "KovoCollision.h"
#include "KovoEngine.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "Entities/EntitySet.h"
#include "World/Trace.h"
#include "Runtime/PlatformRandom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
const geEntity_FieldLayout c_Fields[] = {
    GE_ENTITY_FIELD(KovoEffectWeatherEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectWeatherEntity, Text, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectWeatherEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoEffectWeatherEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectWeatherEntity, Lightning, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectWeatherEntity, Type, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectWeatherEntity, MinThunderDelay, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectWeatherEntity, MaxThunderDelay, ENTITY_KIND_FLOAT),
};
const CEntityLayout c_Layout = {c_Fields, static_cast<int32_t>(std::size(c_Fields)),
                                sizeof(KovoEffectWeatherEntity)};
const CEntityName c_EntityName("EffectWeatherEntity", &c_Layout);

const CKovoAlphaBitmapFileName c_SplashAlpha("Splash_a.bmp");
const CKovo3DBitmapFileName c_Splash("Splash.bmp", &c_SplashAlpha);
const CKovoAlphaBitmapFileName c_LightningAlpha("Lightning_a.bmp");
const CKovo3DBitmapFileName c_Lightning("Lightning.bmp", &c_LightningAlpha);

// Every corner gets 255 in all four colour channels, so drops carry no tint; only position and
// texture coordinates differ between corners.
void SetDropVertex(geUserPolyVertex& a_Vertex, const Vec3d& a_Position, float a_U, float a_V)
{
    a_Vertex.X = a_Position.x;
    a_Vertex.Y = a_Position.y;
    a_Vertex.Z = a_Position.z;
    a_Vertex.u = a_U;
    a_Vertex.v = a_V;
    a_Vertex.r = a_Vertex.g = a_Vertex.b = a_Vertex.a = 255.0f;
}
} // namespace

CKovoEffectWeather::CKovoEffectWeather(const std::string& a_Name, KovoEffectWeatherEntity* a_Entity)
    : CKovoGO(a_Name), m_Entity(a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    // Every drop starts not falling, so the first DoOnFrameCall places all 120 of them before any
    // of them moves.
    for (Drop& drop : m_Drops)
    {
        drop.Position = {0.0f, 0.0f, 0.0f};
        // Velocity is in units per second: DoOnFrameCall scales it by the step in milliseconds
        // times 0.001, so a 16 ms step moves a drop 4.8 units down.
        drop.Velocity = {0.0f, -300.0f, 0.0f};
        drop.HitNormal = {0.0f, 1.0f, 0.0f};
        drop.Floor = 0.0f;
        drop.Falling = 0;
        drop.MaySplash = 0;
        drop.Sheltered = 0;
        drop.Ring = 0;
    }
    // Tables cover whole degrees 0 to 360 inclusive, hence 361 entries, and the factor converts
    // degrees to radians. PlaceDrop reads them at the fan angle and at 360 minus it.
    for (int d = 0; d <= 360; ++d)
    {
        const float angle = static_cast<float>(d) * 0.017453292f;
        m_Cos[d] = std::cos(angle);
        m_Sin[d] = std::sin(angle);
    }
}

CKovoEffectWeather::~CKovoEffectWeather() = default;

const CEntityName& CKovoEffectWeather::GetEntityName()
{
    return c_EntityName;
}

const CKovo3DBitmapFileName& CKovoEffectWeather::GetSplashBitmapFileName()
{
    return c_Splash;
}

CKovoGO* CKovoEffectWeather::CreateFromEntity(KovoEffectWeatherEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    auto* result = new CKovoEffectWeather(CKovoGO::MakeObjectName(a_Entity->NaloName, "EffectWeather"), a_Entity);
    // One drop picture per ring, Raindrop1.bmp to Raindrop5.bmp, each with its _a alpha file; ring
    // 0 gets Raindrop1.
    for (int ring = 0; ring < NR_RINGS; ++ring)
        result->m_DropBitmaps[ring] = KovoFetchEffectBitmapWithAlpha(NaloFormat("Raindrop%d.bmp", ring + 1),
                                                           NaloFormat("Raindrop%d_a.bmp", ring + 1));
    result->m_LightningBitmap = KovoFetchEffectBitmapWithAlpha(c_Lightning.GetName(), c_LightningAlpha.GetName());
    result->SetNaloName(a_Entity->NaloName != nullptr ? a_Entity->NaloName : "");
    result->SetExtraName(a_Entity->Text != nullptr ? a_Entity->Text : "");
    result->SetActive(a_Entity->Enabled != 0);
    // A bad delay range is reported and overwritten in the entity itself with 5 to 10 seconds,
    // because UpdateLightning reads the range from the entity on every burst.
    if (!KovoIsValidDelayRange(a_Entity->MinThunderDelay, a_Entity->MaxThunderDelay))
    {
        result->Error("CKovoEffectWeather::CreateFromEntity() : Invalid Min/Max thunder delay value");
        a_Entity->MinThunderDelay = 5.0f;
        a_Entity->MaxThunderDelay = 10.0f;
    }
    // Only type 1 is accepted; any other value is reported and set to 1 in the entity.
    if (a_Entity->Type != 1)
    {
        result->Error("CKovoEffectWeather::CreateFromEntity() : Invalid Type value");
        a_Entity->Type = 1;
    }
    return result;
}

Vec3d CKovoEffectWeather::GetPosition()
{
    return m_Entity->Origin;
}

// The position always comes from the entity origin, so a move is ignored yet still reported as
// done.
bool CKovoEffectWeather::SetPosition(const Vec3d&)
{
    return true;
}

bool CKovoEffectWeather::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // Commands that KovoSwitchEffectByCommand handles stop here; anything else goes to the base
    // class.
    return KovoSwitchEffectByCommand(*this, a_Command) || CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoEffectWeather::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoGO::DoOnSubLevelChange(a_Old, a_New);
    // Leaving a sub-level needs no bitmap work. On entering one, each ring picture is added only
    // if GetBitmapHasBeenAdded says it is not there yet, so returning to a sub-level does not add
    // it twice.
    if (a_New.IsNull())
        return;
    // The lightning picture is a registered world bitmap, which every
    // sub-level holds from its loading on.
    for (const CNaloRCPointer<CKovoBitmap>& bitmap : m_DropBitmaps)
        if (bitmap.IsNotNull() && !a_New->GetBitmapHasBeenAdded(bitmap))
            a_New->AddBitmap(bitmap);
}

void CKovoEffectWeather::UpdateLightning(int32_t a_Now)
{
    // While the burst timer is set and its Update returns true, nothing happens. The first call
    // finds the timer unset and flashes at once.
    if (m_BurstTimer.GetLifeTime() != KOVOTIME_NONE && m_BurstTimer.Update(a_Now))
        return;
    m_Flash = true;
    // A burst is four flashes: a 75 ms wait follows each of the first three, and the fourth flash
    // resets the counter and starts the long wait.
    if (m_FlashCounter < 3)
    {
        ++m_FlashCounter;
        m_BurstTimer = CKovoLifeTime(75);
    }
    else
    {
        m_FlashCounter = 0;
        // r runs from 0 to 9999, so the wait goes from Min up to just under Max seconds. With 5
        // and 10 and r = 5000 it is 5 + 5000 × 5 × 0.0001 = 7.5 seconds.
        const int r = PlatformRand() % 10000;
        const float seconds =
            m_Entity->MinThunderDelay + r * (m_Entity->MaxThunderDelay - m_Entity->MinThunderDelay) * 0.0001f;
        m_BurstTimer = CKovoLifeTime(CKovoClock::FromSeconds(seconds));
    }
}

void CKovoEffectWeather::PlaceDrop(Drop& a_Drop, int a_Sector, int a_Ring, const Vec3d& a_P, const Vec3d& a_Left,
                                   const Vec3d& a_G0, float a_Q)
{
    const float distance = RingDistance(a_Ring);
    const float lift = RingLift(a_Ring);
    const float size = RingSize(a_Ring);

    Vec3d g = a_G0;
    // Sector 1 keeps g0 as it is. Sector 0 turns it about the vertical by 360 minus the fan angle,
    // and sector 2 by the fan angle, so with 30 degrees the three sectors sit at −30, 0 and +30
    // degrees around the view direction.
    if (a_Sector != 1)
    {
        const int degrees = a_Sector == 0 ? 360 - static_cast<int>(m_FanAngle) : static_cast<int>(m_FanAngle);
        g.x = a_G0.x * m_Cos[degrees] - a_G0.z * m_Sin[degrees];
        g.z = a_G0.z * m_Cos[degrees] + a_G0.x * m_Sin[degrees];
    }
    Vec3d m;
    // The cell centre is the camera position moved along g by the ring distance times q. When q
    // falls to 0 the cell is pulled onto the camera; ring 2 at q = 1 lies 288 units out.
    Vec3d_AddScaled(&a_P, distance * a_Q, &g, &m);
    const float lo = -0.3f * distance;
    const float hi = 0.3f * distance;
    // Each r maps to lo + r·(hi − lo)/10000, a jitter of up to ±30 percent of the ring distance
    // along the camera's left axis. For ring 0 that is −9.6 to just under 9.6.
    const int r1 = PlatformRand() % 10000;
    m.x += (lo + r1 * (hi - lo) * 0.0001f) * a_Left.x;
    const int r2 = PlatformRand() % 10000;
    m.z += (lo + r2 * (hi - lo) * 0.0001f) * a_Left.z;

    // floor starts at the cell height and can only rise. Each of the two probes, one size to the
    // left of the cell and one to the right, may lift it to the higher ground it finds.
    float floor = m.y;
    bool kept = false;
    bool sheltered = false;
    Vec3d normal = {0.0f, 1.0f, 0.0f};
    for (const float sign : {1.0f, -1.0f})
    {
        Vec3d probe;
        Vec3d_AddScaled(&m, sign * size, &a_Left, &probe);
        CKovoCollision query(GetSubLevel());
        query.m_Contents4 = true;
        // The trace runs from the rain's height at the entity origin down to 10 units below the
        // probe, so only ground between those two heights can be found.
        const Vec3d from = {probe.x, m_Entity->Origin.y, probe.z};
        const Vec3d to = {probe.x, probe.y - 10.0f, probe.z};
        // The engine's query finds nothing from a start inside solid, which
        // would let the drop fall through the roof into the room below: a
        // probe that starts in solid meets that roof at the rain's height.
        if (query.IsInSolid(from))
        {
            floor = std::max(floor, from.y);
            sheltered = true;
            continue;
        }
        if (query.Check(from, to) && query.m_ImpactPoint.y > floor)
        {
            floor = query.m_ImpactPoint.y;
            normal = query.m_Collision.Plane.Normal;
            kept = true;
        }
    }
    a_Drop.Floor = floor;
    const int r3 = PlatformRand() % 10000;
    // The start height runs from floor + (lift + 50) to just under floor + 32·lift. Ring 0 (lift
    // 3) starts 53 to 96 above its floor; ring 4 (lift 19) starts 69 to 608 above it.
    a_Drop.Position = {m.x, floor + (lift + 50.0f) + r3 * (32.0f * lift - (lift + 50.0f)) * 0.0001f, m.z};
    a_Drop.Sheltered = sheltered ? 1 : 0;
    // A splash needs a real hit, no roof at either probe, and ground whose normal has y above 0.7,
    // so steep walls get none. The normal kept is the one from the probe that last raised the
    // floor.
    if (kept && !sheltered && normal.y > 0.7f)
    {
        a_Drop.MaySplash = 1;
        a_Drop.HitNormal = normal;
    }
    else
        a_Drop.MaySplash = 0;
    a_Drop.Falling = 1;
    a_Drop.Ring = a_Ring;
}

void CKovoEffectWeather::MakeSplash(const Drop& a_Drop, int a_Ring)
{
    IKovoDecal* decal = IKovoDecal::Seam::Make(CKovoGO::MakeUniqueName("watersplash"));
    if (decal == nullptr)
        return;
    // Splash width grows with ring distance: 32/48 ≈ 0.67 for ring 0 and 288/48 = 6 for ring 2.
    const float size = RingDistance(a_Ring) / 48.0f;
    decal->SetPosition(a_Drop.Position);
    decal->SetNormal(a_Drop.HitNormal);
    decal->SetSize(size, size);
    decal->SetColorAlpha(250.0f);
    decal->GetGameObject()->SetActive(true);
    decal->SetLifeTime(200);
    decal->SetSizeTransition(2.0f, 8.0f, 200);
    decal->SetAlphaTransition(250.0f, 50.0f, 200);
    decal->SetBitmapFromFileName(c_Splash);
    GetSubLevel()->AddGameObject(decal->GetGameObject());
}

void CKovoEffectWeather::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    if (m_Entity->Lightning != 0)
        UpdateLightning(a_Now);

    const CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    NALO_ASSERT_TEXT(camera.IsNotNull(), "m_Pointer", std::string());
    const Vec3d p = camera->GetPosition();
    Vec3d forward;
    Vec3d left;
    Xform_GetForward(&camera->GetTransform(), &forward);
    Xform_GetLeft(&camera->GetTransform(), &left);
    // q = 1 − forward.y², which is 1 for a level view and 0 looking straight up or down. g0 keeps
    // the horizontal look direction and points one unit down, so cells lie ahead of the camera and
    // below it.
    const float q = 1.0f - forward.y * forward.y;
    const Vec3d g0 = {forward.x, -1.0f, forward.z};

    for (int sector = 0; sector < NR_SECTORS; ++sector)
        for (int ring = 0; ring < NR_RINGS; ++ring)
            for (int b = 0; b < NR_DROPS_PER_CELL; ++b)
            {
                // A cell's drops are contiguous: sector 2, ring 4, drop 7 is 7 + 8 × (4 + 5 × 2) =
                // 119, the last of the 120.
                Drop& drop = m_Drops[b + NR_DROPS_PER_CELL * (ring + NR_RINGS * sector)];
                // A drop that is not falling is placed this frame and starts moving on the next,
                // so a drop that landed is placed again one frame after landing.
                if (drop.Falling == 0)
                {
                    PlaceDrop(drop, sector, ring, p, left, g0, q);
                    continue;
                }
                NALO_ASSERT(a_Step != KOVOTIME_NONE);
                // Euler step: position plus velocity times the step in seconds.
                Vec3d_AddScaled(&drop.Position, static_cast<float>(a_Step) * 0.001f, &drop.Velocity, &drop.Position);
                // A drop lands once even the top of its streak, a half-height of m_StreakFactor ×
                // RingSize above its centre, is below the floor. A ring 0 drop with factor 2 lands
                // when its centre is 6 units under the floor.
                if (drop.Position.y + m_StreakFactor * RingSize(ring) < drop.Floor)
                {
                    drop.Falling = 0;
                    drop.Position.y = drop.Floor + RingLift(ring);
                    // Only the three nearest rings may splash, and only when the random remainder
                    // is 3, one time in ten. MaySplash is cleared either way, so a drop splashes
                    // at most once per fall.
                    if (ring < 3 && PlatformRand() % 10 == 3 && drop.MaySplash != 0)
                        MakeSplash(drop, ring);
                    drop.MaySplash = 0;
                }
            }
}

void CKovoEffectWeather::DoOnRender()
{
    geWorld* world = GetSubLevel()->GetEngineWorld();
    const CNaloRCPointer<CKovoCamera> camera = CKovoEngine::Instance().GetCurrentCamera();
    NALO_ASSERT_TEXT(camera.IsNotNull(), "m_Pointer", std::string());
    const Vec3d p = camera->GetPosition();
    for (const Drop& drop : m_Drops)
    {
        // Landed drops and drops under a roof are not drawn.
        if (drop.Falling == 0 || drop.Sheltered != 0)
            continue;
        const float size = RingSize(drop.Ring);
        CNaloRCPointer<CKovoBitmap> bitmap = m_DropBitmaps[drop.Ring];
        // This is half the quad's height. During a flash the quad is eight times taller and uses
        // the lightning picture: for ring 0, 48 instead of 6.
        float half = m_StreakFactor * size;
        if (m_Flash)
        {
            bitmap = m_LightningBitmap;
            half = 8.0f * m_StreakFactor * size;
        }
        NALO_ASSERT_TEXT(bitmap.IsNotNull(), "m_Pointer", std::string());
        const Vec3d& w = drop.Position;
        // side is the horizontal direction at right angles to the line from drop to camera, scaled
        // to size. Each quad therefore turns about the vertical to face the camera and is 2 × size
        // wide.
        Vec3d side = {p.z - w.z, 0.0f, -(p.x - w.x)};
        Vec3d_Normalize(&side);
        Vec3d_Scale(&side, size, &side);

        geUserPolyVertex vertices[4];
        SetDropVertex(vertices[0], {w.x + side.x, w.y + half, w.z + side.z}, 0.0f, 0.0f);
        SetDropVertex(vertices[1], {w.x - side.x, w.y + half, w.z - side.z}, 1.0f, 0.0f);
        SetDropVertex(vertices[2], {w.x - side.x, w.y - half, w.z - side.z}, 1.0f, 1.0f);
        SetDropVertex(vertices[3], {w.x + side.x, w.y - half, w.z + side.z}, 0.0f, 1.0f);
        // A quad that reaches below the floor has its bottom corners moved up to the floor.
        const float lower = w.y - half;
        if (lower < drop.Floor)
        {
            // cut is the share of the quad's height below the floor, taking the height as 4 ×
            // size, which holds with factor 2 and no flash. Normal drops lose that share from the
            // bottom of the texture; flashing drops lose it from the top.
            const float cut = std::fabs(lower - drop.Floor) / (4.0f * size);
            vertices[2].Y = vertices[3].Y = drop.Floor;
            if (!m_Flash)
                vertices[2].v = vertices[3].v = 1.0f - cut;
            else
            {
                vertices[0].v = vertices[1].v = cut;
                vertices[2].v = vertices[3].v = 1.0f;
            }
        }
        KovoAddEffectUserPoly(world, vertices, 4, bitmap->GetEngineBitmap(), GE_TEXTURED_POLY, 1, 1.0f);
    }
    // Cleared after drawing, so each flash that UpdateLightning sets lasts for one render.
    m_Flash = false;
}
