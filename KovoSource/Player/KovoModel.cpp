// World models: binding, placing on the path, the collision rule against the
// player, nearness, path events, hits and the area the model closes off.
#include "KovoModel.h"

#include "KovoPlayer.h"

#include "KovoBoundingBox.h"
#include "KovoDebugSwitches.h"
#include "KovoEngine.h"
#include "KovoEngineLink.h"
#include "KovoSoundFileName.h"
#include "KovoSoundSystem.h"
#include "KovoText.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloGlobalSetting.h"
#include "NaloSetting.h"
#include "NaloTrace.h"

#include "Actor/Motion.h"
#include "Actor/Path.h"
#include "World/World.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>


namespace
{
// The heading of a transform: that of its forward vector, the negated third
// column of its rotation.
float HeadingOf(const Xform& a_X)
{
    return std::atan2(a_X.M[8], -a_X.M[2]);
}

bool RenderBoundingBoxes()
{
    // The setting object is built on the first call, and its value is read on every call.
    static CNaloSetting s_RenderBoxes("RenderBoundingBoxes", "Application", 0);
    return s_RenderBoxes.GetInt() != 0;
}
} // namespace

CKovoModel::CKovoModel(const std::string& a_Name) : CKovoGO(a_Name) {}

CKovoModel::~CKovoModel() = default;

// Without a motion there is no path, and time runs from 0 to 1. m_Path is cleared first, so any
// failure leaves it null. An end time equal to the start time is rejected.
bool CKovoModel::ReadTimeExtents()
{
    m_Path = nullptr;
    m_StartTime = 0.0f;
    m_EndTime = 1.0f;
    if (m_Motion == nullptr)
        return true;
    m_Path = geMotion_GetPath(m_Motion, 0);
    if (m_Path == nullptr)
    {
        Error("motion does not have a path");
        return false;
    }
    if (!gePath_GetTimeExtents(m_Path, &m_StartTime, &m_EndTime))
    {
        Error("gePath_GetTimeExtents() fails");
        return false;
    }
    if (!(m_EndTime > m_StartTime))
    {
        Error("Model has invalid start - endtime");
        return false;
    }
    return true;
}

// The engine model is stored even when it is null. The user data is set, and the object made
// active, only after the path reads well, so FromEngineModel does not find a model whose setup
// failed.
bool CKovoModel::InitModel(World_Model* a_Model, const Vec3d* a_Position)
{
    NALO_ASSERT_TEXT(a_Position != NULL, "a_Position != NULL", "can not init a model at NULL position");
    m_EngineModel = a_Model;
    if (a_Model == nullptr)
    {
        Error(NaloFormat("Model at (%i,%i,%i) has no engine model", static_cast<int>(a_Position->x),
                         static_cast<int>(a_Position->y), static_cast<int>(a_Position->z)));
        return false;
    }
    m_Motion = geWorld_GetModelMotion(a_Model);
    if (!ReadTimeExtents())
        return false;
    m_Position = *a_Position;
    geWorld_SetModelUserData(a_Model, static_cast<CKovoGO*>(this));
    m_IsInitialised = true;
    SetActive(true);
    return true;
}

CKovoModel* CKovoModel::FromEngineModel(World_Model* a_Model)
{
    NALO_ASSERT(a_Model != 0);
    // The user data was stored as a CKovoGO pointer, so it is cast back to that type before the
    // dynamic_cast picks out a CKovoModel; an object that is not a model gives null.
    return dynamic_cast<CKovoModel*>(static_cast<CKovoGO*>(geWorld_GetModelUserData(a_Model)));
}

void* CKovoModel::UserDataOf(World_Model* a_Model)
{
    return geWorld_GetModelUserData(a_Model);
}

Xform CKovoModel::GetPathXForm(float a_Time) const
{
    Xform x;
    Xform_SetIdentity(&x);
    if (m_Path != nullptr)
        gePath_Sample(m_Path, a_Time, &x);
    return x;
}

// m_Time is recorded even outside a sub-level, where the engine transform is left alone.
void CKovoModel::MoveToTime(float a_Time)
{
    const Xform x = GetPathXForm(a_Time);
    if (TestSubLevel() && m_EngineModel != nullptr)
        geWorld_SetModelXForm(GetSubLevel()->GetEngineWorld(), m_EngineModel, &x);
    m_Time = a_Time;
}

CKovoPlayer* CKovoModel::FindPlayer() const
{
    if (!TestSubLevel())
        return nullptr;
    return dynamic_cast<CKovoPlayer*>(GetSubLevel()->GetPlayer());
}

bool CKovoModel::IsTracing() const
{
    // Both the model's m_Debug flag and the global DebugModel setting must be on. DebugTrace
    // checks only m_Debug.
    return m_Debug && GET_GLOBAL_SETTING_DebugModel().GetInt() != 0;
}

void CKovoModel::DebugTrace(const char* a_Format, ...) const
{
    if (!m_Debug)
        return;
    char text[1024];
    va_list args;
    va_start(args, a_Format);
    std::vsnprintf(text, sizeof text, a_Format, args);
    va_end(args);
    NaloTrace("%s", text);
}

// Without a player or an engine model, nothing can collide, so the move is made outright and
// m_Velocity keeps its old value.
bool CKovoModel::TryMoveToTime(float a_Time, int32_t a_Step)
{
    const bool trace = IsTracing();
    if (trace)
        NaloTrace("Model %s tries to move to time %f", GetName().c_str(), a_Time);
    const Xform newXForm = GetPathXForm(a_Time);
    CKovoPlayer* player = FindPlayer();
    if (player == nullptr || m_EngineModel == nullptr)
    {
        MoveToTime(a_Time);
        return true;
    }
    geWorld* world = GetSubLevel()->GetEngineWorld();
    const CKovoBoundingBox box = player->GetBoundingBox();
    const Vec3d p = player->GetPosition();
    Vec3d v = p;
    // v starts at the player's position and may come back moved, which means the model pushes the
    // player. False means the player blocks the move, and nothing changes apart from the crush
    // damage.
    if (!box.TestMoveAgainstModel(m_EngineModel, newXForm, p, v))
    {
        if (trace)
            NaloTrace("Model %s stopped at time %f due to player!", GetName().c_str(), m_Time);
        if (m_CrushDamagePerSecond > 0.0f)
        {
            // Damage scales with the path time asked for. Moving from time 1.0 towards 1.016 at 50
            // per second does 0.8 damage.
            const float seconds = std::fabs(a_Time - m_Time);
            const float damage = seconds * m_CrushDamagePerSecond;
            if (trace)
                NaloTrace("Model %s does %f damage to player in %f seconds", GetName().c_str(), damage, seconds);
            player->OnDamage(damage, this, nullptr);
        }
        return false;
    }
    const bool pushed = v.x != p.x || v.y != p.y || v.z != p.z;
    if (pushed)
        player->SetPosition(v);
    Xform oldXForm;
    geWorld_GetModelXForm(world, m_EngineModel, &oldXForm);
    geWorld_SetModelXForm(world, m_EngineModel, &newXForm);
    Vec3d carry = {0.0f, 0.0f, 0.0f};
    // Only a player standing on the model and less than 1 unit above its floor is carried. The
    // player turns by the heading change. If not pushed, the player also moves by the model's
    // translation plus the shift from turning about the pivot.
    if (player->IsStandingOn(this) && player->GetHeightAboveFloor() < 1.0f)
    {
        const float turn = HeadingOf(newXForm) - HeadingOf(oldXForm);
        player->AddHeading(turn);
        if (!pushed)
        {
            Vec3d_Subtract(&newXForm.Translation, &oldXForm.Translation, &carry);
            Vec3d pivot;
            Vec3d centre = p;
            if (geWorld_GetModelPivot(world, m_EngineModel, &pivot))
                Vec3d_Add(&pivot, &newXForm.Translation, &centre);
            else
                Error("could not get model origin");
            // m is the player's offset from the centre. Without a pivot the centre is the player's
            // own position, so m is zero and only the translation carries the player.
            Vec3d m;
            Vec3d_Subtract(&p, &centre, &m);
            const float c = std::cos(turn);
            const float s = std::sin(turn);
            // The offset turns about the vertical axis. With a turn of 90 degrees (c 0, s 1), an
            // offset of (10, 0, 0) becomes (0, 0, -10), which adds (-10, 0, -10) to the carry.
            const Vec3d turned = {m.x * c + m.z * s, m.y, m.z * c - m.x * s};
            carry.x += turned.x - m.x;
            carry.z += turned.z - m.z;
            player->MoveBy(carry);
        }
    }
    NALO_ASSERT_TEXT(a_Step != -1, "a_Time != KOVOTIME_NONE", "");
    // A zero step gives zero velocity instead of a division by zero. Otherwise velocity is the
    // carry per second: 0.5 units over a 16 ms step is 31.25 units per second.
    if (a_Step == 0)
        m_Velocity = Vec3d{0.0f, 0.0f, 0.0f};
    else
        Vec3d_Scale(&carry, 1.0f / (static_cast<float>(a_Step) * 0.001f), &m_Velocity);
    m_Time = a_Time;
    if (trace)
        NaloTrace("Model %s moved to time %f", GetName().c_str(), a_Time);
    return true;
}

// a_Step milliseconds move the path time by a_Step/1000, so at time 2.0 a 16 ms step asks for
// 2.016. Past the end, the move is clamped to the end time, and the result tells whether that move
// succeeded. Every other step returns false, so landing exactly on the end time reports arrival
// one frame later.
bool CKovoModel::StepTowards(bool a_Forward, int32_t a_Step)
{
    const float step = static_cast<float>(a_Step) * 0.001f;
    const float t = a_Forward ? GetTime() + step : GetTime() - step;
    if (a_Forward ? t > m_EndTime : t < m_StartTime)
        return TryMoveToTime(a_Forward ? m_EndTime : m_StartTime, a_Step);
    TryMoveToTime(t, a_Step);
    return false;
}

// A distance of zero or less never counts as near. The test is a box around m_Position, the
// position given to InitModel. x and z are widened by the distance but y is not, so with a player
// box size of 32 in x and a distance of 100, x differences under 132 pass.
bool CKovoModel::IsPlayerNear(float a_Distance)
{
    if (a_Distance <= 0.0f)
        return false;
    CKovoPlayer* player = FindPlayer();
    if (player == nullptr)
        return false;
    const Vec3d p = player->GetPosition();
    const Vec3d s = player->GetBoundingBox().GetSize();
    return std::fabs(m_Position.x - p.x) < s.x + a_Distance && std::fabs(m_Position.y - p.y) < s.y &&
           std::fabs(m_Position.z - p.z) < s.z + a_Distance;
}

void CKovoModel::FireMotionEvents(float a_From, float a_To)
{
    if (m_Motion == nullptr)
        return;
    // Each event the iterator yields for the range is fired as a MotionCommand script event with
    // its text (empty when null) and its time.
    geMotion_SetupEventIterator(m_Motion, a_From, a_To);
    float time = 0.0f;
    const char* text = nullptr;
    while (geMotion_GetNextEvent(m_Motion, &time, &text))
    {
        const std::string event = text != nullptr ? text : "";
        if (IsTracing())
            NaloTrace("Model %s (%s): Event %s occurs at %f", GetName().c_str(), GetNaloName().c_str(),
                      event.c_str(), time);
        FireScriptEvent("MotionCommand", CNSArgList(CNSVnt(event), CNSVnt(static_cast<double>(time))));
    }
}

void CKovoModel::OnHit(float a_Amount)
{
    FireScriptEvent("OnHitCommand", CNSArgList(CNSVnt(static_cast<double>(a_Amount)), CNSVnt(int32_t{0})));
    DoOnHit(a_Amount);
}

void CKovoModel::SetAreaOpen(bool a_Open)
{
    ChangeAreaOpen(m_AreaOpen, a_Open);
}

void CKovoModel::ChangeAreaOpen(bool& a_Flag, bool a_Open)
{
    // The engine is told only when the flag actually changes.
    if (a_Flag == a_Open)
        return;
    a_Flag = a_Open;
    TellAreaOpen(a_Open);
}

void CKovoModel::TellAreaOpen(bool a_Open)
{
    if (TestSubLevel() && m_EngineModel != nullptr)
        geWorld_SetModelAreaOpen(GetSubLevel()->GetEngineWorld(), m_EngineModel, a_Open ? 1 : 0);
}

bool CKovoModel::Hide(bool a_Deactivate)
{
    // The open state is saved and the area opened before hiding. Show restores the saved state
    // after the base Show has run.
    m_SavedAreaOpen = m_AreaOpen;
    SetAreaOpen(true);
    return CKovoGO::Hide(a_Deactivate);
}

bool CKovoModel::Show()
{
    const bool result = CKovoGO::Show();
    SetAreaOpen(m_SavedAreaOpen);
    return result;
}

// The world position is the engine transform's translation plus the model's pivot. Outside a
// sub-level, without an engine model, or when either query fails, m_Position is returned instead.
Vec3d CKovoModel::GetPosition()
{
    Vec3d result = m_Position;
    if (!TestSubLevel() || m_EngineModel == nullptr)
        return result;
    geWorld* world = GetSubLevel()->GetEngineWorld();
    Xform x;
    Vec3d pivot;
    if (geWorld_GetModelXForm(world, m_EngineModel, &x) && geWorld_GetModelPivot(world, m_EngineModel, &pivot))
        Vec3d_Add(&x.Translation, &pivot, &result);
    return result;
}

// The inverse of GetPosition: the translation becomes the position minus the pivot, and the
// transform's rotation is kept. Returns false when the transform cannot be read or written.
bool CKovoModel::SetPosition(const Vec3d& a_Position)
{
    if (!TestSubLevel() || m_EngineModel == nullptr)
        return false;
    geWorld* world = GetSubLevel()->GetEngineWorld();
    Xform x;
    Vec3d pivot;
    if (!geWorld_GetModelXForm(world, m_EngineModel, &x) || !geWorld_GetModelPivot(world, m_EngineModel, &pivot))
        return false;
    Vec3d_Subtract(&a_Position, &pivot, &x.Translation);
    return geWorld_SetModelXForm(world, m_EngineModel, &x) != 0;
}

void CKovoModel::SetInitialPosition()
{
    // The range check is inclusive. An out-of-range value is reported, and the start time is used
    // instead.
    if (m_StartTime <= m_InitialPosition && m_InitialPosition <= m_EndTime)
    {
        MoveToTime(m_InitialPosition);
        return;
    }
    Error(NaloFormat("Invalid InitialPosition %f", m_InitialPosition));
    MoveToTime(m_StartTime);
}

// The area is closed through SetAreaOpen so the engine hears of it. The path extents are read
// again before the initial position, 0 here, is checked against them.
void CKovoModel::Reset()
{
    m_Time = 0.0f;
    m_Velocity = Vec3d{0.0f, 0.0f, 0.0f};
    SetAreaOpen(false);
    m_SavedAreaOpen = false;
    m_InitialPosition = 0.0f;
    ReadTimeExtents();
    SetInitialPosition();
}

void CKovoModel::DoOnRender()
{
    if (!RenderBoundingBoxes() || !TestSubLevel() || m_EngineModel == nullptr)
        return;
    geWorld* world = GetSubLevel()->GetEngineWorld();
    Vec3d mins, maxs;
    if (!geWorld_GetModelBox(world, m_EngineModel, &mins, &maxs))
        return;
    Xform at;
    Xform_SetIdentity(&at);
    const Vec3d pivot = GetPosition();
    Xform_SetTranslation(&at, pivot.x, pivot.y, pivot.z);
    // The box drawn is the model box shrunk by 128 on every side, and a 6-unit cube marks the
    // position itself.
    const ExtentBox shrunk = {{mins.x + 128.0f, mins.y + 128.0f, mins.z + 128.0f},
                              {maxs.x - 128.0f, maxs.y - 128.0f, maxs.z - 128.0f}};
    CKovoBoundingBox(GetSubLevel(), shrunk).Render(at, 0, 0, 255);
    CKovoBoundingBox(GetSubLevel(), ExtentBox{{-3.0f, -3.0f, -3.0f}, {3.0f, 3.0f, 3.0f}}).Render(at, 255, 0, 255);
}

bool CKovoModel::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments)
{
    // "Reset" is matched regardless of case; all other commands go to CKovoGO.
    if (NaloSameNoCase(a_Command, "Reset"))
    {
        Reset();
        return true;
    }
    return CKovoGO::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoModel::DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New)
{
    CKovoGO::DoOnSubLevelChange(a_Old, a_New);
    // Entering a sub-level places the model at its initial path time in the new world.
    if (a_New.IsNotNull())
        SetInitialPosition();
}

// With the engine's sound system, the sound plays and its handle is returned. A position gives a
// 3D sound only when its definition can be found or created; otherwise the plain file plays.
// Without that system, the engine link plays the file if it has sound, ignoring a_Loop, and a null
// handle is returned.
CNaloRCPointer<CKovoSound> CKovoModel::PlayModelSound(const std::string& a_File, const Vec3d* a_Position,
                                                      bool a_Loop)
{
    const CKovoSoundFileName file(a_File);
    if (CKovoEngine::Exists() && CKovoEngine::Instance().HasSoundSystem())
        if (auto* system = dynamic_cast<CKovoSoundSystem*>(CKovoEngine::Instance().GetSoundSystem()))
        {
            // A positioned sound plays a loaded definition: load it first.
            if (a_Position != nullptr && system->GetSoundDefMgr().GetOrCreateSoundDefByQuality(file).IsNotNull())
                return system->PlayExistingSound3DByName(file, *a_Position, a_Loop, false, 1.0f, 0.0f, 0.0f);
            return system->PlaySoundFile(file, a_Loop, 1.0f, 0.0f, 0.0f);
        }
    CKovoEngineLink* link = CKovoEngineLink::Find();
    if (link != nullptr && link->HasSoundSystem())
        link->PlaySoundFile(file);
    return CNaloRCPointer<CKovoSound>();
}

void CKovoModel::ShowModelText(int a_TextId)
{
    ShowText(a_TextId);
}

// A -1 on either side means no time is set yet, so a_Then takes a_Now and 0 is returned. With then
// -1 and now 5000, then becomes 5000; at now 5500 the result is 500.
int32_t CKovoModel::Elapsed(int32_t a_Now, int32_t& a_Then)
{
    if (a_Now == -1 || a_Then == -1)
    {
        a_Then = a_Now;
        return 0;
    }
    NALO_ASSERT(a_Now >= a_Then);
    return a_Now - a_Then;
}
