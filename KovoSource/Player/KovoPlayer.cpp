// The framework player: creation, companions, the frame update with the
// camera, contents damage, damage, death and respawn, and the way-point claim.
#include "KovoPlayer.h"

#include "IKovoModel.h"
#include "KovoPlayerDebug.h"
#include "KovoPlayerGameLink.h"
#include "KovoPlayerSoundFiles.h"
#include "KovoWayPointSystem.h"

#include "KovoApplicationLink.h"
#include "KovoCommunicator.h"
#include "KovoEngine.h"
#include "KovoGameResources.h"
#include "KovoPlayerProfile.h"
#include "KovoSoundSystem.h"
#include "KovoSubLevelSettings.h"
#include "KovoWorld.h"

#include "NaloAssert.h"
#include "NaloFloatSetting.h"
#include "NaloFormat.h"
#include "NaloGeometry.h"
#include "NaloGlobalSetting.h"
#include "NaloTrace.h"

#include "Engine/Quat.h"
#include "Entities/EntitySet.h"
#include "Engine/Xform.h"
#include "Runtime/PlatformRandom.h"
#include "World/Trace.h"

#include <cmath>

// Debug switches that gate the collision traces in DoOnCollide and the position traces.
NALO_DEBUG_SWITCH(DebugPlayerCollision, 0)
NALO_DEBUG_SWITCH(DebugPlayerPosition, 0)

namespace
{
constexpr float c_Pi = 3.14159265358979f;
// Damage of a destroy: forced past god mode and invulnerability.
constexpr float c_DestroyDamage = 100000000.0f;
// Milliseconds after a respawn during which HandleDeath skips its death check.
constexpr int32_t c_RespawnGrace = 5000;
// Length in milliseconds of both the dying phase and the dead phase started by StartDying.
constexpr int32_t c_DeathTime = 1000;


// Reads a float from the "Player" section of the game ini, held within the given minimum and
// maximum.
float ReadGameFloatInRange(const char* a_Key, float a_Default, float a_Minimum, float a_Maximum)
{
    CNaloFloatSetting setting(a_Key, "Player", a_Default, a_Minimum, a_Maximum, GetGameIniFileName());
    return setting.GetFloat();
}

// Every player setting is in world-scale units and is multiplied by this value (default 32).
float ReadWorldScale()
{
    CNaloSetting scale("GeneralWorldScale", "Application", 32.0f);
    return scale.GetFloat();
}

bool RenderBoundingBoxes()
{
    // Static, so the setting is read once and later changes are not seen.
    static CNaloSetting s_RenderBoxes("RenderBoundingBoxes", "Application", 0);
    return s_RenderBoxes.GetInt() != 0;
}

void ReportError(const std::string& a_Text)
{
    CKovoApplicationLink::Get().ReportError(a_Text);
}
} // namespace

CKovoPlayer::CKovoPlayer() : CKovoGO("Player"), m_BoundingBox(CNaloRCPointer<CKovoSubLevel>())
{
    CKovoPlayerGameLink* link = CKovoPlayerGameLink::Find();
    if (link != nullptr)
        link->LoadActionBindings();
    const KovoPlayerSettings settings =
        link != nullptr ? link->GetPlayerSettings() : KovoPlayerSettings::ReadFromGameIni();
    // Example: EyeHeight 1.7 at scale 32 gives 54.4.
    const float s = ReadWorldScale();
    m_WorldScale = s;
    m_EyeHeight = settings.EyeHeight * s;
    m_WalkForwardSpeed = settings.WalkForwardSpeed * s;
    m_WalkOtherSpeed = settings.WalkOtherSpeed * s;
    m_RunForwardSpeed = settings.RunForwardSpeed * s;
    m_RunOtherSpeed = settings.RunOtherSpeed * s;
    m_AirForwardSpeed = settings.AirForwardSpeed * s;
    m_AirOtherSpeed = settings.AirOtherSpeed * s;
    m_StepHeight = settings.StepHeight * s;
    m_Gravitation = settings.Gravitation * s;
    const float jumpHeight = settings.JumpHeight * s;
    const float x = settings.BBXSize * s;
    const float y = settings.BBYSize * s;
    const float z = settings.BBZSize * s;
    ExtentBox box;
    // m_Position is the eye point, so the box reaches down by the eye height to the feet. Example:
    // BBYSize 1.8, EyeHeight 1.7 at scale 32 gives Min.y -54.4 and Max.y 3.2.
    box.Min = Vec3d{-x * 0.5f, -m_EyeHeight, -z * 0.5f};
    box.Max = Vec3d{x * 0.5f, y - m_EyeHeight, z * 0.5f};
    m_BoundingBox.SetBox(box);
    m_StepUpVector = Vec3d{0.0f, m_StepHeight, 0.0f};
    m_StepDownVector = Vec3d{0.0f, -2.0f * m_StepHeight - 1.0f, 0.0f};
    // The launch speed that reaches jumpHeight under m_Gravitation, from v = sqrt(2gh). Example:
    // height 32 and gravitation 320 give about 143.1.
    m_JumpSpeed = std::sqrt(2.0f * jumpHeight * m_Gravitation);

    CNaloSetting name("PlayerName", "General", "Player", GetPlayerIniFileName());
    m_PlayerName = name.GetValue();
}

CKovoPlayer::~CKovoPlayer()
{
    // A looping sound is stopped before its pointer is released so it does not keep playing.
    if (m_LoopSound.IsNotNull())
        m_LoopSound->Stop();
    m_LoopSound.Release();
    m_PainSound.Release();
}

// ---------------------------------------------------------------- creation

CKovoPlayer* CKovoPlayer::CreateFromSubLevel(const CNaloRCPointer<CKovoSubLevel>& a_SubLevel)
{
    NALO_ASSERT(a_SubLevel.IsNotNull());
    CKovoPlayerGameLink* link = CKovoPlayerGameLink::Find();
    if (link == nullptr)
        return nullptr;
    CKovoSubLevel& subLevel = *a_SubLevel;
    const char* startClass = g_EntityNamePlayerStart.GetName().c_str();
    const int starts = subLevel.GetEntityCount(startClass);
    Vec3d origin{0.0f, 0.0f, 0.0f};
    float heading = 0.0f;
    // With no player start the error is reported and the first death match start is used instead.
    // If that class is also missing, the error is reported a second time and the player starts at
    // the origin with heading 0.
    if (starts == 0)
    {
        const std::string message = NaloFormat("SubLevel %s (%s): No entity to create player from (%s)",
                                               subLevel.GetName().c_str(), subLevel.GetWorldFileName().c_str(),
                                               startClass);
        ReportError(message);
        const char* deathMatchClass = g_EntityNameDeathMatchStart.GetName().c_str();
        if (subLevel.GetEntityCount(deathMatchClass) == 0)
            ReportError(message);
        else
        {
            const auto* entity = static_cast<const KovoDeathMatchStartEntity*>(subLevel.GetEntity(deathMatchClass, 0));
            origin = entity->Origin;
            heading = entity->Heading;
        }
    }
    else
    {
        const auto* entity = static_cast<const KovoPlayerStartEntity*>(subLevel.GetEntity(startClass, 0));
        NALO_ASSERT_TEXT(entity->Version1011 == 1011, "entity->Version1011 == 1011",
                         NaloFormat("Level was compiled with old version of entities.= %d", entity->Version1011));
        origin = entity->Origin;
        heading = entity->Heading;
        // With several starts the first one is used and the surplus is reported.
        if (starts > 1)
            ReportError(NaloFormat("SubLevel %s (%s): More than one entity to create player from (%s)",
                                   subLevel.GetName().c_str(), subLevel.GetWorldFileName().c_str(), startClass));
    }

    CKovoPlayer* player = link->CreatePlayer();
    NALO_ASSERT(player != 0);
    // Start entities give the feet position, so the eye height is added before placing the player.
    player->DoInit(player->AddEyeHeight(origin), heading);
    player->SetActive(true);
    player->SetNaloName("player");
    subLevel.SetPlayer(player);
    return player;
}

void CKovoPlayer::DoInit(const Vec3d& a_EyePosition, float a_Heading)
{
    // The companions are created before PlaceAt, because PlaceAt resets and turns the player
    // input.
    m_PlayerInput = CreatePlayerInput();
    NALO_ASSERT(m_PlayerInput != 0);
    m_GameProperties = CreatePlayerProperties();
    NALO_ASSERT(m_GameProperties != 0);
    m_HUD = CreateHUD(this);
    NALO_ASSERT(m_HUD != 0);
    m_Communicator = CreateCommunicator();
    NALO_ASSERT(m_Communicator != 0);
    PlaceAt(a_EyePosition, a_Heading);
    // A failed CreateActor is reported, but the player is still kept and returned by
    // CreateFromSubLevel.
    m_Initialized = CreateActor();
    if (!m_Initialized)
        CKovoApplicationLink::Get().ReportErrorAt(__FILE__, __LINE__, "CKovoPlayer::DoInit() fails");
}

std::unique_ptr<IKovoTextCommunicator> CKovoPlayer::CreateCommunicator()
{
    return std::make_unique<CKovoCommunicator>();
}

void CKovoPlayer::PlaceAt(const Vec3d& a_EyePosition, float a_Heading)
{
    m_Position = a_EyePosition;
    m_PreviousPosition = a_EyePosition;
    GetPlayerInput()->Reset();
    GetPlayerInput()->SetHeading(a_Heading);
}

Vec3d CKovoPlayer::AddEyeHeight(const Vec3d& a_Position) const
{
    return Vec3d{a_Position.x, a_Position.y + m_EyeHeight, a_Position.z};
}

float CKovoPlayer::GetHeading()
{
    const float h = GetPlayerInput()->GetViewAngles().y + c_Pi * 0.5f;
    // The view yaw plus a quarter turn, wrapped into [-pi, pi). Example: yaw pi gives h 1.5pi,
    // floor(2.5pi / 2pi) is 1, so the result is -0.5pi.
    return h - 2.0f * c_Pi * std::floor((h + c_Pi) / (2.0f * c_Pi));
}

// ---------------------------------------------------------------- companions

CKovoPlayerInput* CKovoPlayer::GetPlayerInput() const
{
    NALO_ASSERT(m_PlayerInput != 0);
    return m_PlayerInput.get();
}

CKovoPlayerGameProperties* CKovoPlayer::GetGameProperties() const
{
    NALO_ASSERT(m_GameProperties != 0);
    return m_GameProperties.get();
}

IKovoHUD* CKovoPlayer::GetHUD() const
{
    NALO_ASSERT(m_HUD != 0);
    return m_HUD.get();
}

IKovoTextCommunicator* CKovoPlayer::GetCommunicator() const
{
    NALO_ASSERT(m_Communicator != 0);
    return m_Communicator.get();
}

bool CKovoPlayer::IsDead()
{
    return GetGameProperties()->IsDead();
}

// ---------------------------------------------------------------- position and camera

bool CKovoPlayer::SetPosition(const Vec3d& a_Position)
{
    m_Position = a_Position;
    // The camera, when present, follows at once, and the call always reports success.
    if (m_Camera.IsNotNull())
        m_Camera->SetPosition(a_Position);
    return true;
}

void CKovoPlayer::SetCamera(const CNaloRCPointer<CKovoCamera>& a_Camera)
{
    m_Camera = a_Camera;
    if (m_Camera.IsNull())
        return;
    // The second transform is reset before the camera takes the player's position, so no earlier
    // offset is carried over.
    m_Camera->ResetSecondTransform();
    m_Camera->SetPosition(m_Position);
    m_Camera->UpdateTransform();
}

bool CKovoPlayer::MoveBy(const Vec3d& a_Vector)
{
    Vec3d position = m_Position;
    Vec3d move = a_Vector;
    Vec3d normal;
    // TryMove updates position to where the move ends. That position is applied even when TryMove
    // returns false, and its result is returned.
    const bool whole = TryMove(position, move, normal);
    SetPosition(position);
    return whole;
}

void CKovoPlayer::AddHeading(float a_Angle)
{
    GetPlayerInput()->AddHeading(a_Angle);
}

bool CKovoPlayer::IsTouchingModel(const World_Model* a_Model) const
{
    // A linear scan of the models recorded in m_TouchedModels.
    for (const World_Model* model : m_TouchedModels)
        if (model == a_Model)
            return true;
    return false;
}

void CKovoPlayer::AddPushVector(const Vec3d& a_Vector)
{
    // Models add and subtract their pushes here. The frame update adds the sum, scaled by the
    // world scale, to the player's velocity.
    Vec3d_Add(&m_PushVector, &a_Vector, &m_PushVector);
}

void CKovoPlayer::SubtractPushVector(const Vec3d& a_Vector)
{
    Vec3d_Subtract(&m_PushVector, &a_Vector, &m_PushVector);
}

void CKovoPlayer::AddViewShake(const Vec3d& a_Angles)
{
    Vec3d_Add(&m_ViewShake, &a_Angles, &m_ViewShake);
}

// ---------------------------------------------------------------- sub-levels

CKovoSubLevel* CKovoPlayer::FindSubLevel() const
{
    return TestSubLevel() ? GetSubLevel().Get() : nullptr;
}

void CKovoPlayer::ReleaseOccupiedWayPoint(CKovoSubLevel* a_SubLevel)
{
    if (!m_OccupiedWayPointId.IsValid())
        return;
    CKovoWayPointSystem* wayPoints = a_SubLevel != nullptr ? a_SubLevel->GetWayPointSystem() : nullptr;
    // The index is checked against the point count before the cursor is given back. The id is
    // invalidated in every case, so a second call does nothing.
    if (wayPoints != nullptr && m_OccupiedWayPointId.GetIndex() < wayPoints->GetNrWayPoints())
        wayPoints->GetWayPoint(m_OccupiedWayPointId)->AddCursors(-1);
    m_OccupiedWayPointId.Invalidate();
}

void CKovoPlayer::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoGO::DoOnSubLevelChange(a_Old, a_New);
    if (a_Old.IsNotNull())
    {
        m_BoundingBox.SetSubLevel(CNaloRCPointer<CKovoSubLevel>());
        // The claim goes back with the player, so cursor actors of a
        // sub-level that lives on can use the way point again.
        ReleaseOccupiedWayPoint(a_Old.Get());
        if (a_Old->GetPlayer() == this)
            a_Old->SetPlayer(nullptr);
    }
    if (a_New.IsNotNull())
    {
        m_BoundingBox.SetSubLevel(a_New);
        // The old sub-level's claim was released above, so entering a new one must start without a
        // claim.
        NALO_ASSERT(! m_OccupiedWayPointId.IsValid());
        a_New->SetPlayer(this);
        if (CKovoEngine::Exists())
        {
            CKovoEngine& engine = CKovoEngine::Instance();
            SetCamera(engine.GetPlayerCamera());
            if (m_Camera.IsNotNull())
                engine.SetCurrentCamera(m_Camera);
        }
        // Entering a sub-level marks it as not completed before the game properties hear of the
        // entry.
        a_New->GetSubLevelSettings().SetCompleted(false);
        GetGameProperties()->OnEnterSubLevel(a_New);
        if (DebugPlayerPosition() && m_Camera.IsNotNull())
        {
            const Vec3d& at = m_Camera->GetPosition();
            NaloTrace("Player starts at %.2f, %.2f, %.2f", at.x, at.y, at.z);
        }
    }
    GetGameProperties()->OnSubLevelChanged(a_Old, a_New);
    GetHUD()->OnSubLevelChanged(a_Old, a_New);
}

// ---------------------------------------------------------------- frame

void CKovoPlayer::DoOnFrameCall(int32_t a_Now, int32_t a_Step)
{
    m_PainPause.Update(a_Now);
    // Without a camera only the pain pause advances; no movement, damage or companion updates run.
    if (m_Camera.IsNull())
        return;

    const PlayerMoveState before = m_PlayerMoveState;
    Vec3d newPosition = m_Position;
    try
    {
        NALO_ASSERT_TEXT(a_Step != KOVOTIME_NONE, "a_Time != KOVOTIME_NONE", std::string());
        const float seconds = static_cast<float>(a_Step) * 0.001f;
        CKovoPlayerInput& input = *GetPlayerInput();
        // The input is cloned before Update so HandleInput can compare this frame's input with the
        // last one.
        std::unique_ptr<CKovoPlayerInput> previous = input.Clone();
        NALO_ASSERT_TEXT(previous != nullptr, "prevFrameInput != 0", std::string());
        input.Update();
        HandleInput(a_Now, a_Step, *previous, input);
        previous.reset();

        // HandleDeath runs after the input is handled, so the death freeze overrides what the
        // player pressed.
        HandleDeath(a_Now, a_Step);
        input.PostUpdate();

        if (m_PlayerMoveState == PMS_JUMPING)
        {
            m_ForwardSpeed = m_AirForwardSpeed;
            m_OtherSpeed = m_AirOtherSpeed;
        }
        else if (input.IsWalking())
        {
            m_ForwardSpeed = m_WalkForwardSpeed;
            m_OtherSpeed = m_WalkOtherSpeed;
        }
        else
        {
            m_ForwardSpeed = m_RunForwardSpeed;
            m_OtherSpeed = m_RunOtherSpeed;
        }

        const Vec3d direction = input.GetMoveDirection();
        Vec3d wanted;
        // Every axis is first scaled by the side speed, then a negative z, which is forward, uses
        // the forward speed. Example: direction (1, 0, -1), side 100, forward 200 gives (100, 0,
        // -200).
        Vec3d_Scale(&direction, m_OtherSpeed, &wanted);
        if (direction.z < 0.0f)
            wanted.z = direction.z * m_ForwardSpeed;
        Vec3d turned;
        // The wanted velocity is turned by the view yaw into world space before the push vector is
        // added.
        RotateVectorY(turned, wanted, input.GetViewAngles().y);
        Vec3d_AddScaled(&turned, m_WorldScale, &m_PushVector, &turned);

        newPosition = Move(m_Position, turned, seconds);
        m_CurrentSpeed = turned;
        if (DebugPlayerPosition())
            TraceVector(m_CurrentSpeed, "currentSpeed (texels/sec)");
    }
    catch (...)
    {
        ReportError(NaloFormat("Caught exception during Update Action, (name %s)", GetNaloName().c_str()));
        throw;
    }
    // The new position is stored only after the movement block finished without throwing.
    m_Position = newPosition;

    UpdateOccupiedWayPoint(m_Position);
    UpdateHeightAboveFloor();

    const uint32_t contentsBefore = m_Contents;
    m_Contents = 0;
    geContents contents{};
    // Only bits 0x30000 of the box's contents are kept in m_Contents. Bit 0x40000 deals damage per
    // second, default 200 and held within 0..1000; the setting is read once into a static.
    // Example: a 50 ms step deals 10.
    if (m_BoundingBox.TestAtPosition(m_Position, 3, 0, &contents))
    {
        m_Contents = contents.Contents & 0x30000u;
        if ((contents.Contents & 0x40000u) != 0)
        {
            static const float s_DeathDamagePerSecond = ReadGameFloatInRange("DeathDamagePerSecond", 200.0f, 0.0f, 1000.0f);
            OnDamage(static_cast<float>(a_Step) * s_DeathDamagePerSecond * 0.001f, nullptr, nullptr);
        }
    }
    UpdateMoveSounds(before, m_PlayerMoveState, contentsBefore, m_Contents);
    // Bit 0x20000 of the kept contents deals damage per second, default 3 and held within 0..100.
    // Example: 50 ms gives 0.15.
    if ((m_Contents & 0x20000u) != 0)
    {
        static const float s_OozeDamagePerSecond = ReadGameFloatInRange("OozeDamagePerSecond", 3.0f, 0.0f, 100.0f);
        OnDamage(static_cast<float>(a_Step) * s_OozeDamagePerSecond * 0.001f, nullptr, nullptr);
    }

    UpdateCamera(a_Now, a_Step);

    // Each companion update is wrapped on its own, so a failure is reported with the part that
    // threw before it is rethrown.
    try
    {
        GetGameProperties()->DoOnFrameCall(a_Now, a_Step);
    }
    catch (...)
    {
        ReportError("caught exception during CMKPlayer::DoOnFrameCall()");
        ReportError(NaloFormat("Caught exception during GetGameProperties()->DoOnFrameCall(), (name %s)",
                               GetNaloName().c_str()));
        throw;
    }
    try
    {
        GetHUD()->DoOnFrameCall(a_Now, a_Step);
    }
    catch (...)
    {
        ReportError(NaloFormat("Caught exception during GetHUD()->DoOnFrameCall(), (name %s)", GetNaloName().c_str()));
        throw;
    }
    try
    {
        GetCommunicator()->DoOnFrameCall(a_Now, a_Step);
    }
    catch (...)
    {
        ReportError(NaloFormat("Caught exception during GetCommunicator()->DoOnFrameCall(), (name %s)",
                               GetNaloName().c_str()));
        throw;
    }
    try
    {
        if (CKovoPlayerGameLink* link = CKovoPlayerGameLink::Find())
            link->SetLastPlayedDateTimeNow();
    }
    catch (...)
    {
        ReportError(NaloFormat("Caught exception during SetLastPlayedDateTime(), (name %s)", GetNaloName().c_str()));
        throw;
    }
}

void CKovoPlayer::HandleDeath(int32_t a_Now, int32_t a_Step)
{
    CKovoPlayerInput& input = *GetPlayerInput();
    // During the grace period the step milliseconds are added up and no death handling, freeze or
    // unfreeze happens. Once more than 5000 ms have passed, the grace ends.
    if (m_RespawnGrace)
    {
        m_RespawnGraceTime += a_Step;
        if (m_RespawnGraceTime > c_RespawnGrace)
        {
            m_RespawnGraceTime = 0;
            m_RespawnGrace = false;
        }
        return;
    }
    if (IsDead())
    {
        // When both lifetimes have expired, a restart is attempted. Resetting both to 1 ms makes
        // them expire again at once, so every later frame retries until a button is pressed.
        if (!m_DyingTime.Update(a_Now) && !m_DeadTime.Update(a_Now))
        {
            RestartAfterDeath();
            m_DyingTime = CKovoLifeTime(1);
            m_DeadTime = CKovoLifeTime(1);
        }
        // The angle is -(1 - fraction) * pi/2: a fraction of 1 gives 0 and a fraction of 0 gives
        // -pi/2.
        input.Freeze(-(1.0f - m_DyingTime.GetFraction()) * c_Pi * 0.5f);
    }
    else
        input.EndFreeze();
}

void CKovoPlayer::UpdateCamera(int32_t a_Now, int32_t a_Step)
{
    Vec3d angles = GetPlayerInput()->GetViewAngles();
    if (m_StepSoundsOn)
    {
        UpdateBreathSounds(a_Step, a_Now);
        UpdateStepSounds(a_Step, a_Now);
    }
    // Breath and step sounds update only while step sounds are on, but the view wobble is added
    // every frame.
    const Vec3d wobble = GetViewWobble(a_Step, a_Now);
    Vec3d_Add(&angles, &wobble, &angles);

    m_Camera->ResetSecondTransform();
    m_Camera->SetPosition(m_Position);
    m_Camera->SetRotation(angles);
    m_Camera->UpdateTransform();
    Xform transform = m_Camera->GetTransform();
    Vec3d forward;
    Xform_GetForward(&transform, &forward);
    const ExtentBox box = m_BoundingBox.GetBox();
    Vec3d offset;
    // The camera is pulled back along its forward axis by the box's Max.z. While dead it is
    // lowered by up to 0.8 of the eye height. The height offset is then held between the box's
    // Min.y and Max.y.
    Vec3d_Scale(&forward, -box.Max.z, &offset);
    if (IsDead())
        offset.y -= (1.0f - m_DyingTime.GetFraction()) * m_EyeHeight * 0.8f;
    offset.y = std::fmin(std::fmax(offset.y, box.Min.y), box.Max.y);
    transform.Translation.x += offset.x;
    transform.Translation.y += offset.y;
    transform.Translation.z += offset.z;
    m_Camera->SetTransform(transform);
}

void CKovoPlayer::UpdateOccupiedWayPoint(const Vec3d& a_Position)
{
    CKovoSubLevel* subLevel = FindSubLevel();
    // The player's own claim is released first, so its way point counts no cursor when it is
    // tested again below.
    ReleaseOccupiedWayPoint(subLevel);
    CKovoWayPointSystem* wayPoints = subLevel != nullptr ? subLevel->GetWayPointSystem() : nullptr;
    if (wayPoints == nullptr)
        return;
    const CKovoWayPointId nearest = wayPoints->FindNearestWayPoint(a_Position, 100.0f, 0.0f);
    if (!nearest.IsValid())
        return;
    CKovoWayPoint* wayPoint = wayPoints->GetWayPoint(nearest);
    // The nearest way point within 100 is claimed only when no cursor occupies it. Otherwise the
    // player holds no claim this frame.
    if (wayPoint->GetNumberOfCursors() > 0)
        return;
    wayPoint->AddCursors(1);
    m_OccupiedWayPointId = nearest;
}

void CKovoPlayer::UpdateHeightAboveFloor()
{
    m_ModelBelow = nullptr;
    m_HeightAboveFloor = 1000.0f;
    if (!TestSubLevel())
        return;
    const Vec3d end{m_Position.x, m_Position.y - 1000.0f, m_Position.z};
    geCollisionInfo collision{};
    // The box is traced 1000 straight down. Without a hit the height stays 1000 and no model is
    // below.
    if (!m_BoundingBox.TestMove(m_Position, end, 1, &collision))
        return;
    m_HeightAboveFloor = m_Position.y - collision.Impact.y;
    if (collision.Model != nullptr)
        m_ModelBelow = IKovoModel::FromEngineModel(collision.Model);
}

// ---------------------------------------------------------------- damage and death

void CKovoPlayer::DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* /*a_Position*/)
{
    NALO_ASSERT_TEXT(a_Amount >= 0.0f, "a_Damage >= 0.0f", std::string());
    if (a_By != nullptr)
    {
        const Vec3d from = a_By->GetPosition();
        // A zero position from the damaging object counts as having no direction, so neither the
        // shake nor the direction display is shown.
        if (from.x != 0.0f || from.y != 0.0f || from.z != 0.0f)
        {
            const float relative = NormalizeAngle(HeadingFromTo(m_Position, from) - GetHeading());
            // The shake is pi * amount / 100 about an axis across the line to the source. Example:
            // 50 damage gives pi/2. A source straight above or below gives a zero axis, and the x
            // axis is used instead.
            const float angle = c_Pi * a_Amount * 0.01f;
            const Vec3d up{0.0f, 1.0f, 0.0f};
            Vec3d towards;
            Vec3d_Subtract(&from, &m_Position, &towards);
            Vec3d axis;
            Vec3d_CrossProduct(&up, &towards, &axis);
            if (Vec3d_Normalize(&axis) == 0.0f)
                axis = Vec3d{1.0f, 0.0f, 0.0f};
            Quat rotation;
            Quat_SetFromAxisAngle(&rotation, &axis, angle);
            Xform matrix;
            Quat_ToMatrix(&rotation, &matrix);
            Vec3d shake;
            Xform_GetEulerAngles(&matrix, &shake);
            // God mode suppresses only the view shake; the damage direction is still shown.
            if (!GetGameProperties()->IsGodMode())
                AddViewShake(shake);
            GetHUD()->ShowDamageDirection(relative);
        }
    }
    // When AddHealth returns false, neither death nor pain handling follows.
    if (!GetGameProperties()->AddHealth(-a_Amount, false, false))
        return;
    if (IsDead())
    {
        StartDying();
        return;
    }
    const bool painPlaying = m_PainSound.IsNotNull() && m_PainSound->IsPlaying();
    // A pain sound starts only when none is playing and the pause has ended.
    if (painPlaying || m_PainPause.IsRunning())
        return;
    m_PainSound = PlaySound(GetPlayerPainSound(a_Amount), false, 1.0f);
    // PlatformRand() % 10000 * 0.00005 is in [0, 0.49995], so the pause lasts from 1000 up to just
    // under 1500 ms.
    const float pause = (1.0f + static_cast<float>(PlatformRand() % 10000) * 0.00005f) * 1000.0f;
    m_PainPause = CKovoLifeTime(static_cast<int>(pause));
}

void CKovoPlayer::StartDying()
{
    PlaySound(GetPlayerDeathSound(), false, 1.0f);
    m_DyingTime = CKovoLifeTime(c_DeathTime);
    m_DeadTime = CKovoLifeTime(c_DeathTime);
}

void CKovoPlayer::DoOnDestroy(CKovoGO* /*a_By*/, const Vec3d* /*a_Position*/)
{
    // Forced past god mode and invulnerability; the player itself is never
    // removed by a destroy (it is not queued for deletion here).
    if (GetGameProperties()->AddHealth(-c_DestroyDamage, false, true) && IsDead())
        StartDying();
}

void CKovoPlayer::RestartAfterDeath()
{
    CKovoPlayerInput& input = *GetPlayerInput();
    CKovoPlayerGameLink* link = CKovoPlayerGameLink::Find();
    const bool pressed =
        input.IsJumpPressed() || input.IsActionPressed() || (link != nullptr && link->IsFirePressed());
    // Jump, action or fire must be held, and an earlier respawn request blocks any new one until
    // Respawn clears it.
    if (!pressed || m_RespawnRequested)
        return;
    CKovoWorld* world = nullptr;
    if (CKovoSubLevel* subLevel = FindSubLevel())
        for (CKovoGOListIterator it = subLevel->GetGameObjectList(); it.IsValid() && world == nullptr; it.Next())
            world = dynamic_cast<CKovoWorld*>(it.Get());
    // When the sub-level's world has text, the screen fades and the script's respawn event is left
    // to call Respawn. Otherwise the link restarts the sub-level.
    if (world != nullptr && world->GetHasText())
    {
        m_RespawnRequested = true;
        GetHUD()->StartFade(2500, true, true);
        world->FireScriptEventNoArgs("OnPlayerRespawnCommand");
        return;
    }
    if (link != nullptr)
        link->RequestSubLevel("restart");
}

void CKovoPlayer::Respawn(const Vec3d& a_Position, float a_Heading)
{
    // Respawn points are feet positions, like start entities. The grace period set here lets
    // HandleDeath skip the death check for 5000 ms while the health is restored.
    PlaceAt(AddEyeHeight(a_Position), a_Heading);
    m_RespawnRequested = false;
    m_RespawnGrace = true;
    GetHUD()->StartFade(5000, false, true);
    GetGameProperties()->RestoreHealth();
}

// ---------------------------------------------------------------- render and collide

void CKovoPlayer::DoOnRender()
{
    // The box is drawn at the eye position only when the RenderBoundingBoxes setting is on and the
    // player is in a sub-level.
    if (RenderBoundingBoxes() && TestSubLevel())
    {
        Xform at;
        Xform_SetIdentity(&at);
        Xform_SetTranslation(&at, m_Position.x, m_Position.y, m_Position.z);
        m_BoundingBox.Render(at, 100, 100, 255);
    }
    GetGameProperties()->DoOnRender();
}

void CKovoPlayer::DoOnCollide(CKovoGO* a_GO)
{
    // Collisions only produce traces, and only while DebugPlayerCollision is on.
    if (!DebugPlayerCollision())
        return;
    CKovoSubLevel* subLevel = FindSubLevel();
    if (subLevel != nullptr && a_GO == subLevel->GetPlayer())
        NaloTrace("Player collision with self");
    else
        NaloTrace("Unknown moving object collided with player");
}

// ---------------------------------------------------------------- sound

CNaloRCPointer<CKovoSound> CKovoPlayer::PlaySound(const CKovoSoundFileName& a_File, bool a_Loop, float a_Volume)
{
    // Needs an engine whose sound system is a CKovoSoundSystem. The sound is played with the last
    // two arguments at 0.
    NALO_ASSERT_TEXT(CKovoEngine::Exists(), "m_SoundSystem", std::string());
    auto* system = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem());
    NALO_ASSERT_TEXT(system != nullptr, "m_SoundSystem", std::string());
    return system->PlaySoundFile(a_File, a_Loop, a_Volume, 0.0f, 0.0f);
}
