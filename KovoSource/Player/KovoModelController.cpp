// Model controllers: the four repeat modes, the target commands and the
// events passed on the way.
#include "KovoModelController.h"

#include "KovoPlayer.h"

#include "NaloAssert.h"
#include "NaloCompare.h"
#include "NaloFormat.h"
#include "NaloScriptText.h"

#include "EntityName.h"
#include "Entities/EntitySet.h"

#include <iterator>

namespace
{
// The field table tells the entity loader which members of KovoModelControllerEntity to fill and
// with which kind. The layout pairs it with its entry count and the record size, and the entity
// name binds that layout to the "ModelController" class.
const geEntity_FieldLayout c_ControllerFields[] = {
    GE_ENTITY_FIELD(KovoModelControllerEntity, Origin, ENTITY_KIND_POINT),
    GE_ENTITY_FIELD(KovoModelControllerEntity, NaloName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoModelControllerEntity, GroupName, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoModelControllerEntity, Model, ENTITY_KIND_MODEL),
    GE_ENTITY_FIELD(KovoModelControllerEntity, Enabled, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoModelControllerEntity, PlayerCanBlock, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoModelControllerEntity, RepeatMode, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoModelControllerEntity, InitialPosition, ENTITY_KIND_FLOAT),
    GE_ENTITY_FIELD(KovoModelControllerEntity, Debug, ENTITY_KIND_INT),
    GE_ENTITY_FIELD(KovoModelControllerEntity, OnTouchCommand, ENTITY_KIND_STRING),
    GE_ENTITY_FIELD(KovoModelControllerEntity, CrushDamagePerSecond, ENTITY_KIND_FLOAT),
};
const CEntityLayout c_ControllerLayout = {c_ControllerFields, static_cast<int32_t>(std::size(c_ControllerFields)),
                                          sizeof(KovoModelControllerEntity)};
const CEntityName c_ControllerEntityName("ModelController", &c_ControllerLayout);
} // namespace

CKovoModelController::CKovoModelController(const std::string& a_Name) : CKovoModel(a_Name) {}

CKovoModelController::~CKovoModelController() = default;

const CEntityName& CKovoModelController::GetEntityName()
{
    return c_ControllerEntityName;
}

CKovoGO* CKovoModelController::CreateFromEntity(KovoModelControllerEntity* a_ModelController)
{
    NALO_ASSERT(a_ModelController != 0);
    auto* result =
        new CKovoModelController(CKovoGO::MakeObjectName(a_ModelController->NaloName, "ModelController"));
    NALO_ASSERT(result != 0);
    result->SetNaloName(a_ModelController->NaloName != nullptr ? a_ModelController->NaloName : "");
    result->SetGroupName(a_ModelController->GroupName != nullptr ? a_ModelController->GroupName : "");
    // A failed Init still returns the object, only inactive and reported. The initial position and
    // the debug flag are set in both cases, so a later Reset or sub-level entry can still place
    // it.
    if (result->Init(a_ModelController))
        result->SetActive(a_ModelController->Enabled != 0);
    else
    {
        result->SetActive(false);
        result->Error("Init() failed");
    }
    result->SetInitialPositionValue(a_ModelController->InitialPosition);
    result->SetDebugFlag(a_ModelController->Debug != 0);
    return result;
}

bool CKovoModelController::Init(KovoModelControllerEntity* a_ModelController)
{
    NALO_ASSERT(a_ModelController != 0);
    // InitModel's result is kept, not returned at once, so the entity is stored and the mode
    // checked even when binding fails. Reset relies on the stored entity to call Init again.
    const bool result = InitModel(a_ModelController->Model, &a_ModelController->Origin);
    m_ControllerEntity = a_ModelController;
    bool modeValid = true;
    // A mode outside 0..3 is stored as REPEAT_INVALID. StepTime's default branch then reports it
    // again and deactivates the object on its first frame.
    if (a_ModelController->RepeatMode < REPEAT_ONCE || a_ModelController->RepeatMode > REPEAT_TO_TARGET)
    {
        Error(NaloFormat("Invalid RepeatMode %d for ModelController", a_ModelController->RepeatMode));
        m_RepeatMode = REPEAT_INVALID;
        modeValid = false;
    }
    else
        m_RepeatMode = a_ModelController->RepeatMode;
    // A negative value is reported and leaves the previous crush damage in place, which is 0 on a
    // fresh object.
    if (a_ModelController->CrushDamagePerSecond < 0.0f)
        Error("CrushDamagePerSecond should be >= 0");
    else
        m_CrushDamagePerSecond = a_ModelController->CrushDamagePerSecond;
    return modeValid && result;
}

void CKovoModelController::DoOnCollide(CKovoGO* a_GO)
{
    const char* command = m_ControllerEntity != nullptr ? m_ControllerEntity->OnTouchCommand : nullptr;
    // Touches fire the script event only from the player, and only when the entity's
    // OnTouchCommand text is not empty.
    if (command != nullptr && command[0] != '\0' && dynamic_cast<CKovoPlayer*>(a_GO) != nullptr)
        FireScriptEventNoArgs("OnTouchCommand");
}

// Each recorded range is (lower, higher) in path time, whatever the direction of travel, so
// FireMotionEvents gets ascending bounds.
float CKovoModelController::StepTime(float a_Seconds, std::vector<std::pair<float, float>>& a_Events)
{
    float d = a_Seconds;
    float t = GetTime();
    float n = m_StartTime;
    switch (m_RepeatMode)
    {
    case REPEAT_ONCE:
        // The object is deactivated only on the frame that starts at the end. That frame still
        // records the empty range (end, end) and returns the end. Example: end 1, t 0.9, d 0.25
        // gives n 1 and range (0.9, 1).
        if (t >= m_EndTime)
            SetActive(false);
        n = t + d;
        if (n > m_EndTime)
            n = m_EndTime;
        a_Events.emplace_back(t, n);
        return n;
    case REPEAT_LOOP:
        if (d == 0.0f)
            return t;
        n = t + d;
        // Overshoot wraps to the start, repeatedly if the step is longer than the path. Example:
        // start 0, end 1, t 0.9, d 0.3 records (0.9, 1), then t 0, n 0.2, and records (0, 0.2).
        while (n > m_EndTime)
        {
            a_Events.emplace_back(t, m_EndTime);
            const float rest = n - m_EndTime;
            t = m_StartTime;
            n = m_StartTime + rest;
        }
        a_Events.emplace_back(t, n);
        return n;
    case REPEAT_PINGPONG:
        if (d == 0.0f)
            return t;
        // The overshoot bounces back from each end. Example: end 1, t 0.9, d 0.3 forward records
        // (0.9, 1), leaves d 0.2, flips to backwards, then records (0.8, 1) and returns 0.8.
        // m_Backwards keeps the direction for later frames.
        for (;;)
        {
            if (!m_Backwards)
            {
                n = t + d;
                if (n <= m_EndTime)
                {
                    a_Events.emplace_back(t, n);
                    return n;
                }
                a_Events.emplace_back(t, m_EndTime);
                d = n - m_EndTime;
                t = n = m_EndTime;
            }
            else
            {
                n = t - d;
                if (n >= m_StartTime)
                {
                    a_Events.emplace_back(n, t);
                    return n;
                }
                a_Events.emplace_back(m_StartTime, t);
                d = m_StartTime - n;
                t = n = m_StartTime;
            }
            m_Backwards = !m_Backwards;
            // An overshoot of exactly zero stops at the end that was just reached, with the
            // direction already flipped.
            if (d == 0.0f)
                return n;
        }
    case REPEAT_TO_TARGET:
        // A target below zero means none. Reaching the target clears it to -1, so later frames
        // return the current time and DoOnFrameCall does not move.
        if (m_TargetTime < 0.0f)
            return t;
        // SetTo lands on the target in one frame and fires everything between the old time and the
        // target in one range.
        if (m_JumpToTarget)
        {
            n = m_TargetTime;
            m_TargetTime = -1.0f;
            a_Events.emplace_back(t, n);
            return n;
        }
        if (!m_Backwards)
        {
            n = t + d;
            // Moving forward stops exactly at the target instead of passing it. Example: t 0.4, d
            // 0.3, target 0.6 gives n 0.6, and the target is cleared.
            if (n > m_TargetTime)
            {
                n = m_TargetTime;
                m_TargetTime = -1.0f;
            }
            a_Events.emplace_back(t, n);
            return n;
        }
        n = t - d;
        if (n < m_TargetTime)
        {
            n = m_TargetTime;
            m_TargetTime = -1.0f;
        }
        a_Events.emplace_back(n, t);
        return n;
    default:
        Error(NaloFormat("Invalid RepeatMode %d for ModelController (during FrameCall())", m_RepeatMode));
        SetActive(false);
        return t;
    }
}

void CKovoModelController::DoOnFrameCall(int32_t, int32_t a_Step)
{
    // StepTime may flip m_Backwards, so the direction is saved first to be put back when the
    // player refuses the move.
    const bool backwards = m_Backwards;
    std::vector<std::pair<float, float>> events;
    // a_Step is in milliseconds. Example: 40 ms gives a time step of 0.04.
    const float n = StepTime(static_cast<float>(a_Step) * 0.001f, events);
    bool moved = true;
    // When the time does not change there is no move, moved stays true, and the recorded ranges
    // still fire.
    if (n != GetTime())
    {
        // PlayerCanBlock decides whether the move asks the player, and so may be refused, or is
        // forced through.
        if (m_ControllerEntity != nullptr && m_ControllerEntity->PlayerCanBlock != 0)
            moved = TryMoveToTime(n, a_Step);
        else
            MoveToTime(n);
    }
    if (!moved)
    {
        // A refused step is taken again from the same time next frame: its
        // events fire once, when the model passes them.
        m_Backwards = backwards;
        return;
    }
    // Events fire only after an accepted move, in the order StepTime recorded the ranges.
    for (const auto& range : events)
        FireMotionEvents(range.first, range.second);
}

bool CKovoModelController::TargetCommand(const char* a_Name, bool a_Jump, const CNSArgList& a_Arguments)
{
    // Exactly one Double argument is accepted; anything else is reported and changes nothing.
    if (a_Arguments.size() != 1 || a_Arguments[0].GetType() != NST_DOUBLE)
    {
        Error(NaloFormat("%s( '%s' ): invalid time-value", a_Name, NSArgumentsToString(a_Arguments).c_str()));
        return false;
    }
    float value = static_cast<float>(a_Arguments[0].GetDouble());
    // Out-of-range values are reported but still accepted, clamped to the start or end time.
    if (value < m_StartTime)
    {
        Error(NaloFormat("%s( %f ) value out of range (StartTime %f)", a_Name, value, m_StartTime));
        value = m_StartTime;
    }
    if (value > m_EndTime)
    {
        Error(NaloFormat("%s( %f ) value out of range (EndTime %f)", a_Name, value, m_EndTime));
        value = m_EndTime;
    }
    DebugTrace("ModelController %s receives command %s( %f )", GetName().c_str(), a_Name, value);
    m_TargetTime = value;
    // Only MoveTo sets the direction. Example: at time 0.5, MoveTo(0.2) sets backwards, so
    // StepTime subtracts. SetTo jumps, so the direction does not matter.
    if (!a_Jump)
        m_Backwards = GetTime() > value;
    m_JumpToTarget = a_Jump;
    // Any target command switches the controller to REPEAT_TO_TARGET for good; only Reset, through
    // Init, restores the entity's mode.
    m_RepeatMode = REPEAT_TO_TARGET;
    return true;
}

bool CKovoModelController::DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender,
                                       const CNSArgList& a_Arguments)
{
    // Command names match without regard to case; any other command goes to the model's own
    // handling.
    if (NaloSameNoCase(a_Command, "MoveTo"))
        return TargetCommand("MoveTo", false, a_Arguments);
    if (NaloSameNoCase(a_Command, "SetTo"))
        return TargetCommand("SetTo", true, a_Arguments);
    return CKovoModel::DoOnCommand(a_Command, a_Sender, a_Arguments);
}

void CKovoModelController::Reset()
{
    // State is cleared before Init re-reads the mode and crush damage from the stored entity.
    // SetInitialPosition then puts the model back at its start time.
    m_Backwards = false;
    m_RepeatMode = REPEAT_ONCE;
    m_TargetTime = -1.0f;
    Init(m_ControllerEntity);
    SetInitialPosition();
}
