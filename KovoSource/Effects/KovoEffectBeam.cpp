// Beams: the entity checks and presets, placing on walls, the crossing test
// with its damage and countdown, the trip actor and its burst, the texture
// wobble, the drawing and the sounds.
#include "KovoEffectBeam.h"

#include "IKovoExplosionA.h"
#include "KovoActorParticle.h"
#include "KovoEntityReference.h"
#include "KovoLevelFileName.h"
#include "KovoNearestSurface.h"

#include "KovoActor.h"
#include "KovoActorDefMgr.h"
#include "KovoBitmapMgr.h"
#include "KovoCamera.h"
#include "KovoCollision.h"
#include "KovoEngine.h"
#include "KovoSoundDefMgr.h"
#include "KovoSoundSystem.h"
#include "KovoSubLevel.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"

#include "PlatformRandom.h"

#include "Entities/EntitySet.h"
#include "World/World.h"

#include <cmath>
#include <iterator>

namespace
{
// Each entry ties a member of KovoEffectBeamEntity to the kind the entity loader reads into it;
// EndPoint is read as a class reference, a pointer to another entity's record, not as a point.
const geEntity_FieldLayout c_BeamFields[] = {
    GE_ENTITY_FIELD(KovoEffectBeamEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, TriggerSound, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, IdleSound, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, EndPoint, ENTITY_KIND_CLASS),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, TriggerOnce, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, TriggerDelay, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, StickToWall, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, CommandOnEnter, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, Color, ENTITY_KIND_COLOR),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, ColorAlpha, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, Width, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, Type, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoEffectBeamEntity, DamagePerSecond, ENTITY_KIND_FLOAT),
};
// The field count comes from std::size, so adding an entry to c_BeamFields needs no other change
// here; the record size lets the loader step from one record to the next.
const CEntityLayout c_BeamLayout = {c_BeamFields, static_cast<int32_t>(std::size(c_BeamFields)),
                                    sizeof(KovoEffectBeamEntity)};
// Entities with this class name are read through c_BeamLayout and handed to CreateFromEntity.
const CEntityName c_BeamEntityName("EffectBeamEntity", &c_BeamLayout);

const char* const c_TripSound = "pickupweaponpart.wav";
const char* const c_DeadlySound = "Spark5.wav";
const char* const c_DeadlyIdleSound = "loopbzzt.wav";
const char* const c_TripBombActor = "trip_bomb.act";
const char* const c_TripDetectActor = "trip_detect.act";
const char* const c_Bitmap = "beam.bmp";
const char* const c_AlphaBitmap = "beam_a.bmp";

constexpr float c_Pi = 3.14159265f;
// How far StickToNearestWall looks for a wall around the start point.
constexpr float c_WallReach = 3200.0f;
// How far FindEndpoint casts its ray from the start point.
constexpr float c_EndReach = 32000.0f;
// Beam length used when the ray of FindEndpoint hits nothing.
constexpr float c_NoEndLength = 320.0f;

// Turns the null strings an entity record may hold into empty ones, so callers can build
// std::string from any field.
const char* Text(const char* a_Text)
{
    return a_Text != nullptr ? a_Text : "";
}

float Random()
{
    // Gives 0 to 9999; callers multiply by 0.0001 to get a fraction from 0 to 0.9999.
    return static_cast<float>(PlatformRand() % 10000);
}

CKovoSoundSystem* UsableSoundSystem()
{
    // Null when there is no sound system, sound is not allowed or it is not initialized; every
    // caller skips sound in that case.
    auto* system = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    if (system == nullptr || !CKovoSoundSystem::GetSoundAllowed() || !system->GetIsInitialized())
        return nullptr;
    return system;
}

// A query with the world's walls and models only.
void SetWallTest(CKovoCollision& a_Query)
{
    a_Query.m_TestModels = true;
    // Walls are found through contents classes 1, 2, 4 and 64 only; the crossing test in
    // DoOnFrameCall clears the same flags so that it sees the player alone.
    a_Query.m_Contents1 = a_Query.m_Contents2 = a_Query.m_Contents4 = a_Query.m_Contents64 = true;
    a_Query.m_TestActors = false;
    a_Query.m_TestPlayer = false;
}

Vec3d Along(const Vec3d& a_Point, float a_Distance, const Vec3d& a_Direction)
{
    Vec3d result;
    Vec3d_AddScaled(&a_Point, a_Distance, &a_Direction, &result);
    return result;
}

// The trip actor's pieces: nothing unless their definition was loaded.
void AddTripActorParticle(CKovoActor* a_Actor, const ExtentBox& a_Box, CKovoActorContents& a_Type)
{
    auto* manager = dynamic_cast<CKovoActorDefMgr*>(CKovoEngine::Instance().GetActorDefMgr());
    NALO_ASSERT_TEXT(manager != nullptr, "m_ActorDefMgr", std::string());
    // A missing definition or an actor outside any sub-level adds no piece, so a failed load only
    // thins the burst.
    if (!manager->HasActorDef(a_Type.m_ActorDefName) || !a_Actor->TestSubLevel())
        return;
    auto* particle = new CKovoActorParticle(std::string(), a_Type.m_ActorDefName);
    Vec3d position = a_Actor->GetPosition();
    // Each coordinate lands at a random point inside the actor's box: min plus a fraction from 0
    // to 0.9999 of the box's extent on that axis.
    position.y += a_Box.Min.y + Random() * 0.0001f * (a_Box.Max.y - a_Box.Min.y);
    position.x += a_Box.Min.x + Random() * 0.0001f * (a_Box.Max.x - a_Box.Min.x);
    position.z += a_Box.Min.z + Random() * 0.0001f * (a_Box.Max.z - a_Box.Min.z);
    particle->SetPosition(position);
    Vec3d d;
    // x and z fall in -30 to 29.994 while y falls in 50 to 69.998, so after normalizing every
    // piece is thrown upwards with some sideways spread.
    d.x = Random() * 0.006f - 30.0f;
    d.y = Random() * 0.002f + 50.0f;
    d.z = Random() * 0.006f - 30.0f;
    Vec3d_Normalize(&d);
    // A speed between the contents' minimum and maximum velocity, e.g. 100 + 0.5 * (300 - 100) =
    // 200 for a draw of 5000.
    const float speed = a_Type.m_MinVelocity + Random() * (a_Type.m_MaxVelocity - a_Type.m_MinVelocity) * 0.0001f;
    Vec3d velocity;
    Vec3d_Scale(&d, speed, &velocity);
    particle->SetVelocity(velocity);
    particle->SetActive(true);
    // Thrown pieces fly, come to rest and fade like any others.
    particle->Launch(true, true);
    a_Actor->GetSubLevel()->AddGameObject(particle);
}
} // namespace

CKovoEffectBeam::CKovoEffectBeam(const std::string& a_Name, KovoEffectBeamEntity* a_Entity)
    : CKovoGO(a_Name), m_Entity(a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    CheckEntity();
    KovoEffectBeamEntity& e = *m_Entity;
    // Start and end both begin at the entity's origin; DoOnSubLevelChange later reads the real end
    // point or looks for a wall.
    m_Type = e.Type;
    m_Start = e.Origin;
    m_End = e.Origin;
    // The end point's record is read once the world can vouch for its class
    // (on entering a sub-level).
    m_NoEndPoint = e.EndPoint == nullptr;
    m_StickToWall = e.StickToWall != 0;
    m_TriggerOnce = e.TriggerOnce != 0;
    // Only a custom beam takes its look, damage, delay and sounds from the entity; the trip and
    // deadly types use fixed values and ignore those fields.
    switch (m_Type)
    {
    case BT_CUSTOM:
        m_Color[0] = e.Color.r, m_Color[1] = e.Color.g, m_Color[2] = e.Color.b;
        m_Alpha = static_cast<float>(e.ColorAlpha);
        m_Width = e.Width;
        m_DamagePerSecond = e.DamagePerSecond;
        // m_Delay is compared in DoOnFrameCall against the sum of frame steps, which are in
        // milliseconds.
        m_Delay = CKovoClock::FromSeconds(e.TriggerDelay);
        m_TriggerSoundFile = SoundFile(e.TriggerSound, "TriggerSound");
        m_IdleSoundFile = SoundFile(e.IdleSound, "IdleSound");
        m_CommandOnEnter = Text(e.CommandOnEnter);
        break;
    case BT_TRIP_BOMB:
    case BT_TRIP_DETECT:
        // Trip bomb beams are red, trip detect beams cyan; both only count down and fire, they
        // deal no damage.
        m_Color[0] = m_Type == BT_TRIP_BOMB ? 255.0f : 0.0f;
        m_Color[1] = m_Type == BT_TRIP_BOMB ? 0.0f : 255.0f;
        m_Color[2] = m_Type == BT_TRIP_BOMB ? 0.0f : 255.0f;
        m_Alpha = 63.0f;
        m_Width = 2.0f;
        m_DamagePerSecond = 0.0f;
        m_Delay = 1000;
        m_TriggerSoundFile = c_TripSound;
        m_ShortWaves = true;
        // A trip bomb never runs CommandOnEnter, because its m_CommandOnEnter stays empty.
        if (m_Type == BT_TRIP_DETECT)
            m_CommandOnEnter = Text(e.CommandOnEnter);
        break;
    default:
        m_Color[0] = 0.0f, m_Color[1] = 255.0f, m_Color[2] = 0.0f;
        m_Alpha = 91.0f;
        m_Width = 4.0f;
        // Damage per second so large that any crossing frame kills; with m_Delay 0 and the
        // BT_DEADLY branch in OnTripped it never fires a command.
        m_DamagePerSecond = 100000000.0f;
        m_Delay = 0;
        m_TriggerSoundFile = c_DeadlySound;
        m_IdleSoundFile = c_DeadlyIdleSound;
        m_LongWave = true;
        break;
    }

    // Sounds are looked up here so that PlayExistingSound3D can find them later; a failed lookup
    // only reports an error and the beam goes on without that sound.
    if (CKovoSoundSystem* system = UsableSoundSystem())
    {
        CKovoSoundDefMgr& manager = system->GetSoundDefMgr();
        if (!m_TriggerSoundFile.empty())
        {
            m_TriggerSoundDef = manager.GetOrCreateSoundDef(m_TriggerSoundFile);
            if (m_TriggerSoundDef.IsNull())
                Error(NaloFormat("Cannot preload sound '%s'", m_TriggerSoundFile.c_str()));
        }
        if (!m_IdleSoundFile.empty())
        {
            m_IdleSoundDef = manager.GetOrCreateSoundDef(m_IdleSoundFile);
            if (m_IdleSoundDef.IsNull())
                Error(NaloFormat("Cannot preload sound '%s'", m_IdleSoundFile.c_str()));
        }
    }
    else
        Error("Soundsystem not available");

    CKovoBitmapMgr* bitmaps = CKovoEngine::Instance().GetBitmapMgr();
    NALO_ASSERT_TEXT(bitmaps != nullptr, "m_BitmapMgr", std::string());
    m_Bitmap = bitmaps->FindOrAddBitmap(c_Bitmap);
    CNaloRCPointer<CKovoBitmap> alpha = bitmaps->FindOrAddBitmap(c_AlphaBitmap);
    // The alpha bitmap is attached only when both files were found; without the main bitmap
    // DoOnRender draws an untextured Gouraud quad.
    if (m_Bitmap.IsNotNull() && alpha.IsNotNull())
        m_Bitmap->SetAlphaBitmap(alpha);

    // u runs 0 at the end point to 1 at the start point, matching the corner order of DoOnRender;
    // AnimateTexture overwrites the v values every frame.
    static const float c_UV[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        m_Corners[i].u = c_UV[i][0];
        m_Corners[i].v = c_UV[i][1];
    }
}

CKovoEffectBeam::~CKovoEffectBeam()
{
    // Sound handles are released before the sound definitions they were played from.
    m_IdleSoundHandle.Release();
    m_TriggerSound.Release();
    m_TriggerSoundDef.Release();
    m_IdleSoundDef.Release();
    m_Bitmap.Release();
}

std::string CKovoEffectBeam::SoundFile(const char* a_Name, const char* a_Field) const
{
    // An empty result means "no sound": PlayTriggerSound and StartIdleSound return at once on it.
    if (a_Name == nullptr || *a_Name == '\0')
        return std::string();
    // A level may not name a file outside the sound folder.
    if (!CKovoLevelFileName::IsInsideFolder(a_Name))
    {
        Error(NaloFormat("CKovoEffectBeam::CKovoEffectBeam() : Invalid %s value", a_Field));
        return std::string();
    }
    return a_Name;
}

void CKovoEffectBeam::CheckEntity()
{
    KovoEffectBeamEntity& e = *m_Entity;
    // An out-of-range type falls back to BT_CUSTOM, whose fields are then checked below like any
    // custom beam.
    if (e.Type < BT_CUSTOM || e.Type > BT_DEADLY)
    {
        Error("CKovoEffectBeam::CKovoEffectBeam() : Invalid Type value");
        e.Type = BT_CUSTOM;
    }
    if (e.Type != BT_CUSTOM)
        return;
    // Written as !(x >= 0) so that a NaN fails too, not just a negative value.
    if (!(e.DamagePerSecond >= 0.0f) || !std::isfinite(e.DamagePerSecond))
    {
        Error("CKovoEffectBeam::CKovoEffectBeam() : Invalid DamagePerSecond value");
        e.DamagePerSecond = 10.0f;
    }
    if (!(e.Width > 0.0f) || !std::isfinite(e.Width))
    {
        Error("CKovoEffectBeam::CKovoEffectBeam() : Invalid Width value");
        e.Width = 1.0f;
    }
    if (e.ColorAlpha < 0)
    {
        Error("CKovoEffectBeam::CKovoEffectBeam() : Invalid ColorAlpha value");
        e.ColorAlpha = 0;
    }
    else if (e.ColorAlpha > 255)
    {
        Error("CKovoEffectBeam::CKovoEffectBeam() : Invalid ColorAlpha value");
        e.ColorAlpha = 255;
    }
    // The negated compare also replaces a NaN delay with zero.
    if (!(e.TriggerDelay >= 0.0f))
    {
        Error("CKovoEffectBeam::CKovoEffectBeam() : Invalid TriggerDelay value");
        e.TriggerDelay = 0.0f;
    }
}

const CEntityName& CKovoEffectBeam::GetEntityName()
{
    return c_BeamEntityName;
}

CKovoGO* CKovoEffectBeam::CreateFromEntity(KovoEffectBeamEntity* a_Entity)
{
    NALO_ASSERT(a_Entity != 0);
    // The record stays owned by the caller; the beam keeps the pointer and reads and fixes fields
    // in it.
    auto* beam = new CKovoEffectBeam(CKovoGO::MakeObjectName(a_Entity->NaloName, "EffectBeam"), a_Entity);
    beam->SetNaloName(Text(a_Entity->NaloName));
    beam->SetActive(a_Entity->Enabled != 0);
    beam->SetGroupName(Text(a_Entity->GroupName));
    return beam;
}

bool CKovoEffectBeam::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    if (NaloSameNoCase(a_Command, "enable"))
    {
        SetActive(true);
        // The idle sound is started by the next DoOnFrameCall, and only for a deadly beam.
        m_StartIdleSound = true;
        return true;
    }
    if (NaloSameNoCase(a_Command, "disable"))
    {
        // Sounds are stopped before deactivating so a disabled beam leaves no loop playing.
        StopSounds();
        SetActive(false);
        return true;
    }
    return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoEffectBeam::StopSounds()
{
    // Stop only when a handle is held; Release runs either way so the handle is empty afterwards.
    if (m_IdleSoundHandle.IsNotNull())
        m_IdleSoundHandle->Stop();
    m_IdleSoundHandle.Release();
    if (m_TriggerSound.IsNotNull())
        m_TriggerSound->Stop();
    m_TriggerSound.Release();
}

void CKovoEffectBeam::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    // Leaving any sub-level silences the beam; a move into none ends here.
    if (a_Old.IsNotNull())
        StopSounds();
    if (a_New.IsNull())
        return;
    geWorld* world = a_New->FindEngineWorld();
    if (world != nullptr && m_Entity->EndPoint != nullptr)
    {
        // The end point's record is only trusted after the world confirms it begins with an
        // origin; its first field is then read as the end position.
        if (CKovoEntityReference::HasOrigin(world, m_Entity->EndPoint))
            m_End = *static_cast<const Vec3d*>(m_Entity->EndPoint);
        else
        {
            // A record without a position in front would be read as one.
            Error("CKovoEffectBeam::DoOnSubLevelChange() : EndPoint has no Origin");
            // Clearing the record makes later sub-level changes skip the check and search for a
            // wall instead.
            m_Entity->EndPoint = nullptr;
            m_NoEndPoint = true;
        }
    }
    if (world == nullptr)
        return;
    // Placement, bitmap registration and the trip actor all need the engine world, so none of them
    // run without it.
    PlaceInWorld(a_New);
    // Each sub-level gets the beam bitmap once, however many beams share it.
    if (m_Bitmap.IsNotNull() && !a_New->GetBitmapHasBeenAdded(m_Bitmap))
    {
        const bool result = a_New->AddBitmap(m_Bitmap);
        NALO_ASSERT(result);
    }
    CreateTripActor(a_New);
}

void CKovoEffectBeam::PlaceInWorld(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    // The order matters: sticking moves the start onto a wall and sets the direction to its
    // normal, which FindEndpoint then casts along.
    if (m_StickToWall)
        StickToNearestWall(a_SubLevel);
    if (m_NoEndPoint)
        FindEndpoint(a_SubLevel);
    // A stuck beam keeps the wall normal as its direction; otherwise the direction is recomputed
    // from the two end points.
    if (!m_StickToWall)
    {
        Vec3d_Subtract(&m_End, &m_Start, &m_Direction);
        Vec3d_Normalize(&m_Direction);
    }
    // A deadly beam sounds from its midpoint, e.g. start (0,0,0) and end (100,0,0) give (50,0,0);
    // other types sound 16 units out from the start.
    if (m_Type == BT_DEADLY)
        m_SoundPoint = {m_Start.x + 0.5f * (m_End.x - m_Start.x), m_Start.y + 0.5f * (m_End.y - m_Start.y),
                        m_Start.z + 0.5f * (m_End.z - m_Start.z)};
    else
        m_SoundPoint = Along(m_Start, 16.0f, m_Direction);
}

void CKovoEffectBeam::StickToNearestWall(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    // 24 unit directions, eight at 45-degree steps in each of the YZ, XZ and XY planes; the axes
    // appear more than once, e.g. j = 0 gives (0,1,0) in both the first and the third plane.
    Vec3d directions[24];
    int count = 0;
    for (int plane = 0; plane < 3; ++plane)
        for (int j = 0; j < 8; ++j)
        {
            const float theta = static_cast<float>(j) * c_Pi / 4.0f;
            const float c = std::cos(theta), s = std::sin(theta);
            directions[count++] = plane == 0 ? Vec3d{0.0f, c, s} : plane == 1 ? Vec3d{s, 0.0f, c} : Vec3d{s, c, 0.0f};
        }
    Vec3d point, normal;
    // On failure the start point and direction are left as they were and only an error is
    // reported.
    if (!CKovoNearestSurface::Find(a_SubLevel, m_Start, directions, count, c_WallReach, point, normal))
    {
        Error("CKovoEffectBeam::StickToNearestWall() : Couldn't find any wall for start point");
        return;
    }
    Vec3d_Normalize(&normal);
    m_Direction = normal;
    m_Start = point;
}

void CKovoEffectBeam::FindEndpoint(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    CKovoCollision query(a_SubLevel);
    SetWallTest(query);
    // The ray begins one unit out from the start so that it does not hit the wall the beam sits
    // on.
    if (query.Check(Along(m_Start, 1.0f, m_Direction), Along(m_Start, c_EndReach, m_Direction)))
        m_End = query.m_ImpactPoint;
    else
    {
        Error("CKovoEffectBeam::FindEndpoint() : Couldn't find any wall for end point");
        m_End = Along(m_Start, c_NoEndLength, m_Direction);
    }
}

void CKovoEffectBeam::CreateTripActor(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    if (m_Type != BT_TRIP_BOMB && m_Type != BT_TRIP_DETECT)
        return;
    // One trip actor per beam, also when the beam moves on.
    if (!m_TripActorName.empty() && a_SubLevel->FindGameObjectByName(m_TripActorName) != nullptr)
        return;
    auto* actor = new CKovoActor(CKovoGO::MakeObjectName(m_Entity->NaloName, "KovoActor"),
                                 m_Type == BT_TRIP_BOMB ? c_TripBombActor : c_TripDetectActor);
    NALO_ASSERT_TEXT(actor != nullptr, "actor", std::string());
    actor->SetPosition(m_Start);
    actor->SetActive(true);
    actor->SetGroupName(Text(m_Entity->GroupName));
    // The death callback finds this beam again through the actor's extra name.
    actor->SetExtraName(GetName());
    actor->AlignToVector(m_Direction);
    actor->m_Destroyable = true;
    // The callback is static and works only from the actor it is given.
    actor->m_DeathCallback = &CKovoEffectBeam::TripActorDeathCallback;
    a_SubLevel->AddGameObject(actor);
    m_TripActorName = actor->GetName();
}

void CKovoEffectBeam::DoOnFrameCall(int32_t, int32_t a_Step)
{
    // The flag is cleared every frame, so an enable on a non-deadly beam starts no sound later.
    if (m_StartIdleSound && m_Type == BT_DEADLY)
        StartIdleSound();
    m_StartIdleSound = false;
    // While counting down the beam does not test for crossings; Fire runs once the summed steps
    // reach m_Delay, e.g. 1000 ms over about 63 frames of 16 ms.
    if (m_CountingDown)
    {
        m_Elapsed += a_Step;
        if (m_Elapsed >= m_Delay)
        {
            Fire();
            m_CountingDown = false;
            m_Elapsed = 0;
        }
    }
    else if (TestSubLevel())
    {
        CKovoCollision query(GetSubLevel());
        // The inverse of SetWallTest: models, actors and world contents off, the player on.
        query.m_TestModels = query.m_TestActors = false;
        query.m_Contents1 = query.m_Contents2 = query.m_Contents4 = query.m_Contents64 = false;
        query.m_TestPlayer = true;
        if (query.Check(m_Start, m_End) && query.m_HitPlayer)
            OnTripped(a_Step, query.m_ImpactPoint);
    }
    AnimateTexture(a_Step);
}

void CKovoEffectBeam::OnTripped(int32_t a_Step, const Vec3d& a_Impact)
{
    // A trigger-once beam ignores every crossing after its first, including its damage and sound.
    if (m_Tripped && m_TriggerOnce)
        return;
    PlayTriggerSound();
    CKovoGO* player = GetSubLevel()->GetPlayer();
    NALO_ASSERT_TEXT(player != nullptr, "player", std::string());
    // Damage scales with the frame step, e.g. 16 ms at 10 per second deals 0.16.
    player->OnDamage(static_cast<float>(a_Step) * 0.001f * m_DamagePerSecond, this, &a_Impact);
    // A deadly beam only deals damage; other types fire at once or after their delay.
    if (m_Type != BT_DEADLY)
    {
        if (m_Delay > 0)
        {
            m_CountingDown = true;
            m_Elapsed = 0;
        }
        else
            Fire();
    }
    m_Tripped = true;
}

void CKovoEffectBeam::Fire()
{
    if (!m_TripActorName.empty() && TestSubLevel())
    {
        auto* actor = dynamic_cast<CKovoActor*>(GetSubLevel()->FindGameObjectByName(m_TripActorName));
        // Destroying a trip bomb's actor runs TripActorDeathCallback, which removes this beam; no
        // command is run.
        if (actor != nullptr && m_Type == BT_TRIP_BOMB)
        {
            actor->OnDestroy(this, nullptr);
            return;
        }
    }
    // Reached by trip detect and custom beams, and by a trip bomb whose actor is gone, whose
    // command is empty.
    if (!m_CommandOnEnter.empty())
        FireScriptEventNoArgs("CommandOnEnter");
}

void CKovoEffectBeam::TripActorDeathCallback(CKovoActor* a_Actor)
{
    NALO_ASSERT(a_Actor != 0);
    // The box is taken before the sub-level test and is used both for the piece positions and the
    // explosion centre.
    const ExtentBox box = a_Actor->ComputeLocalBoundingBox();
    if (!a_Actor->TestSubLevel())
        return;
    CNaloRCPointer<CKovoSubLevel> subLevel = a_Actor->GetSubLevel();
    if (!a_Actor->GetExtraName().empty())
        if (CKovoGO* beam = subLevel->FindGameObjectByName(a_Actor->GetExtraName()))
        {
            // The owning beam is switched off and destroyed with its actor.
            beam->SetActive(false);
            beam->Destroy();
        }
    CKovoActorSettings* settings = a_Actor->GetSettings();
    for (int type = 0; type < settings->GetNrParticleTypes(); ++type)
    {
        CKovoActorContents& contents = *settings->GetParticleType(type);
        const int count = DrawActorParticleCount(contents.m_MinNr, contents.m_MaxNr);
        for (int i = 0; i < count; ++i)
            AddTripActorParticle(a_Actor, box, contents);
    }
    const CKovoActorSettingsValues& v = settings->GetValues();
    CKovoExplosionAValues values;
    values.m_SpriteScaleFactor = 0.5f;
    values.m_DamagePercentage = v.m_ExplodeDamagePercentage;
    values.m_SizePercentage = v.m_ExplodeSizePercentage;
    const Vec3d p = a_Actor->GetPosition();
    // The explosion centre is the middle of the actor's box in world space, e.g. position
    // (100,0,0) with box (-8,0,-8) to (8,16,8) gives (100,8,0).
    values.m_Position = {p.x + (box.Min.x + box.Max.x) * 0.5f, p.y + (box.Min.y + box.Max.y) * 0.5f,
                         p.z + (box.Min.z + box.Max.z) * 0.5f};
    IKovoExplosionA::Create(values, subLevel);
}

void CKovoEffectBeam::AnimateTexture(int32_t a_Step)
{
    // The clock counts milliseconds within the current second.
    m_TextureClock += a_Step;
    if (m_TextureClock >= 1000)
        m_TextureClock -= 1000;
    // A step of more than a second must not leave the clock past its range.
    if (m_TextureClock >= 1000 || m_TextureClock < 0)
        m_TextureClock = ((m_TextureClock % 1000) + 1000) % 1000;
    const float t = static_cast<float>(m_TextureClock);
    float a = 0.0f, b = 0.0f;
    if (m_LongWave)
        a = b = (std::sin(0.0062831854f * t) + 1.0f) * 0.05f;
    else if (m_ShortWaves)
    {
        // Two waves of 10 and 15 cycles a second, each 0 to 0.05, shift the two edges of the
        // texture separately.
        a = (std::sin(0.06283186f * t) + 1.0f) * 0.025f;
        b = (std::sin(0.09424778f * t) + 1.0f) * 0.025f;
    }
    // Corners 0 and 1 share the end point's edge, 2 and 3 the start point's, so a and b squeeze
    // the v range at each end.
    m_Corners[0].v = a;
    m_Corners[1].v = 1.0f - a;
    m_Corners[2].v = 1.0f - b;
    m_Corners[3].v = b;
}

void CKovoEffectBeam::DoOnRender()
{
    if (!TestSubLevel())
        return;
    // Without a current camera the quad is turned towards the world origin.
    Vec3d camera = {0.0f, 0.0f, 0.0f};
    CNaloRCPointer<CKovoCamera> current = CKovoEngine::Instance().GetCurrentCamera();
    if (current.IsNotNull())
        camera = current->GetTransform().Translation;
    Vec3d d, g;
    Vec3d_Subtract(&m_End, &m_Start, &d);
    Vec3d_Subtract(&camera, &m_Start, &g);
    // Projects the camera offset onto the beam; hd - g then points from the camera's offset to
    // that projection, and its cross with the beam gives a side vector across the beam, so the
    // flat quad faces the viewer.
    const float h = Vec3d_DotProduct(&g, &d);
    Vec3d hd, toCamera, side;
    Vec3d_Scale(&d, h, &hd);
    Vec3d_Subtract(&hd, &g, &toCamera);
    Vec3d_CrossProduct(&hd, &toCamera, &side);
    Vec3d_Normalize(&side);
    // Half the width on each side, so the quad is m_Width across.
    Vec3d_Scale(&side, m_Width * 0.5f, &side);
    Vec3d corners[4];
    Vec3d_Subtract(&m_End, &side, &corners[0]);
    Vec3d_Add(&m_End, &side, &corners[1]);
    Vec3d_Add(&m_Start, &side, &corners[2]);
    Vec3d_Subtract(&m_Start, &side, &corners[3]);
    for (int i = 0; i < 4; ++i)
    {
        m_Corners[i].X = corners[i].x;
        m_Corners[i].Y = corners[i].y;
        m_Corners[i].Z = corners[i].z;
        m_Corners[i].r = m_Color[0];
        m_Corners[i].g = m_Color[1];
        m_Corners[i].b = m_Color[2];
        m_Corners[i].a = m_Alpha;
    }
    geWorld* world = GetSubLevel()->GetEngineWorld();
    NALO_ASSERT_TEXT(world != nullptr, "m_EngineWorld", std::string());
    const bool textured = m_Bitmap.IsNotNull();
    // Without a bitmap the quad is drawn as a plain Gouraud polygon in the beam colour.
    geWorld_AddUserPolyForFrame(world, m_Corners, 4, textured ? m_Bitmap->GetEngineBitmap() : nullptr,
                                textured ? GE_TEXTURED_POLY : GE_GOURAUD_POLY, GE_RENDER_DEPTH_SORT_BF, 1.0f);
}

void CKovoEffectBeam::PlayTriggerSound()
{
    if (m_TriggerSoundFile.empty())
        return;
    if (CKovoSoundSystem* system = UsableSoundSystem())
        m_TriggerSound = system->PlayExistingSound3D(m_TriggerSoundFile, m_SoundPoint, false, true, 1.0f, 0.0f, 0.0f);
}

void CKovoEffectBeam::StartIdleSound()
{
    // A loop that is still playing is left alone, so repeated enables do not stack idle sounds.
    if (m_IdleSoundFile.empty() || (m_IdleSoundHandle.IsNotNull() && m_IdleSoundHandle->IsPlaying()))
        return;
    CKovoSoundSystem* system = UsableSoundSystem();
    if (system == nullptr)
        return;
    m_IdleSoundHandle = system->PlayExistingSound3D(m_IdleSoundFile, m_SoundPoint, true, true, 1.0f, 0.0f, 0.0f);
    // A file that could not be loaded leaves the beam silent.
    if (m_IdleSoundHandle.IsNotNull())
        m_IdleSoundHandle->SetVolume(0.4f);
}
