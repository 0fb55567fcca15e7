/*
 * Plays one motion of the owner's definition at a time, with times in whole milliseconds.
 * SetMotion looks the motion up and checks its time extents; Play first sets loop, direction and
 * speed. Advance moves the time by the elapsed step scaled by the time factor, then wraps or
 * clamps it at the ends. ApplyPose sets the pose and blends in the previous motion while its fade
 * runs down over a quarter second. Advance does nothing until IsInitialized holds, and errors go
 * to the owner.
 */
#include "KovoActorMotion.h"

#include "KovoActor.h"
#include "KovoClock.h"

#include "NaloAssert.h"
#include "NaloFormat.h"

#include "Actor/Actor.h"
#include "Actor/ActorDef.h"
#include "Actor/Motion.h"

#include <cmath>

namespace
{
// The cross-fade from the previous motion lasts this many seconds.
constexpr float c_FadeSeconds = 0.25f;
} // namespace

void CKovoActorMotion::Report(const std::string& a_Message) const
{
    m_Owner->Error(a_Message);
}

void CKovoActorMotion::SetMotion(const std::string& a_Name)
{
    m_Error = false;
    // Setting the same name again keeps the current time and fade; only the rewind at the end can
    // still apply.
    if (a_Name != m_MotionName)
    {
        // Within the first half of a fade the motion fading out stays.
        if (m_GeMotion != nullptr && m_FadeAmount < 0.5f)
        {
            // With the fade at 0.8 the new motion simply replaces the current one, and the older
            // motion keeps fading from 0.8. At 0.3 the current motion becomes the one fading out,
            // starting again from 1.0.
            m_PreviousGeMotion = m_GeMotion;
            m_PreviousTime = m_Time;
            m_FadeAmount = 1.0f;
        }
        m_MotionName = a_Name;
        if (a_Name.empty())
            m_GeMotion = nullptr;
        else
            m_GeMotion = geActorDef_GetMotionByName(m_Owner->GetActorDef()->GetDefinition(), a_Name.c_str());
        if (m_GeMotion != nullptr)
        {
            float start = 0.0f;
            float end = 0.0f;
            if (!geMotion_GetTimeExtents(m_GeMotion, &start, &end))
            {
                Report(NaloFormat("geMotion_GetTimeExtents() fails for Actor %s, motion %s", m_Owner->GetName().c_str(),
                                  a_Name.c_str()));
                m_Error = true;
            }
            else
            {
                // Extents beyond what whole milliseconds hold count as invalid.
                const bool inRange = std::isfinite(start) && std::isfinite(end) && std::fabs(start) < 2.0e6f &&
                                     std::fabs(end) < 2.0e6f;
                // Seconds become milliseconds with truncation: extents 0.0 to 1.25 give 0 and
                // 1250, so the duration is 1250.
                m_StartTime = inRange ? static_cast<int>(start * 1000.0f) : 0;
                m_EndTime = inRange ? static_cast<int>(end * 1000.0f) : 0;
                // An empty or inverted range, or one that ends before 1 ms, is an error; the
                // duration is still stored, but the time is not rewound.
                if (m_StartTime >= m_EndTime || m_EndTime < 1)
                {
                    Report(NaloFormat("geMotion_GetTimeExtents() returns invalid start/endtime for Actor %s, motion %s",
                                      m_Owner->GetName().c_str(), a_Name.c_str()));
                    m_Error = true;
                }
                m_Duration = m_EndTime - m_StartTime;
                if (!m_Error)
                    Rewind();
            }
        }
        else if (!a_Name.empty())
        {
            Report(NaloFormat("Actor %s doesn't have motion %s", m_Owner->GetName().c_str(), a_Name.c_str()));
            m_Error = true;
        }
    }
    // A non-looping motion restarts on every call, even when the name is unchanged, so Play can
    // replay a one-shot motion.
    if (IsInitialized() && !m_Loop)
        Rewind();
}

geMotion* CKovoActorMotion::GetMotion() const
{
    NALO_ASSERT(IsInitialized());
    return m_GeMotion;
}

void CKovoActorMotion::Play(const std::string& a_Name, bool a_Loop, float a_Speed)
{
    SetLoop(a_Loop);
    // A negative speed plays the motion backwards at its magnitude: -2 gives reverse at factor 2.
    SetReverse(a_Speed < 0.0f);
    SetTimeFactor(std::fabs(a_Speed));
    SetMotion(a_Name);
}

void CKovoActorMotion::SetTimeFactor(float a_Factor)
{
    if (a_Factor < 0.0f)
    {
        Report("Setting time factor < 0.0");
        a_Factor = -a_Factor;
    }
    m_TimeFactor = a_Factor;
}

void CKovoActorMotion::SetBlendAmount(float a_Amount)
{
    if (a_Amount >= 0.0f && a_Amount <= 1.0f)
        m_BlendAmount = a_Amount;
    else
    {
        Report("Trying to set illegal blend amount");
        // An out-of-range amount falls back to full weight after the report.
        m_BlendAmount = 1.0f;
    }
}

void CKovoActorMotion::Advance(int a_Elapsed)
{
    if (!IsInitialized())
        return;
    // Kept in double so a large step or factor cannot overflow the time.
    const double step = static_cast<double>(a_Elapsed) * m_TimeFactor;
    if (!m_Reverse)
    {
        double time = m_Time + step;
        if (time > m_EndTime)
        {
            // Wraps by whole durations. With start 0, end 1000 and time 950, a step of 120 gives
            // 1070; ceil(70/1000) is 1, so 1000 is subtracted, leaving 70.
            if (m_Loop)
                time -= std::ceil((time - m_EndTime) / m_Duration) * m_Duration;
            else
            {
                // A one-shot motion stops at its end and stays marked finished until Rewind.
                time = m_EndTime;
                m_Finished = true;
            }
        }
        m_Time = static_cast<int>(time);
    }
    else
    {
        double time = m_Time - step;
        if (time < m_StartTime)
        {
            // The same wrap mirrored: with start 0 and end 1000, a time of -70 becomes 930.
            if (m_Loop)
                time += std::ceil((m_StartTime - time) / m_Duration) * m_Duration;
            else
            {
                time = m_StartTime;
                m_Finished = true;
            }
        }
        m_Time = static_cast<int>(time);
    }
    // The pose is set even when the time was clamped, so a finished motion holds its end pose.
    ApplyPose(a_Elapsed);
}

void CKovoActorMotion::ApplyPose(int a_Elapsed)
{
    geActor* actor = m_Owner->GetActor();
    const float seconds = CKovoClock::ToSeconds(m_Time);
    // A blend amount of exactly 1 replaces the pose; any lower value blends this motion into the
    // pose already on the actor.
    if (m_BlendAmount == 1.0f)
        geActor_SetPose(actor, m_GeMotion, seconds, nullptr);
    else
        geActor_BlendPose(actor, m_GeMotion, seconds, nullptr, m_BlendAmount);
    if (m_PreviousGeMotion != nullptr && m_FadeAmount > 0.0f)
    {
        // The previous motion weighs its fade times the blend amount. The fade then drops by the
        // elapsed seconds over 0.25, so a 50 ms step takes 0.2 off.
        geActor_BlendPose(actor, m_PreviousGeMotion, CKovoClock::ToSeconds(m_PreviousTime), nullptr,
                          m_FadeAmount * m_BlendAmount);
        m_FadeAmount -= CKovoClock::ToSeconds(a_Elapsed) / c_FadeSeconds;
        if (m_FadeAmount < 0.0f)
            m_FadeAmount = 0.0f;
    }
}

void CKovoActorMotion::Rewind()
{
    NALO_ASSERT(IsInitialized());
    m_Finished = false;
    // A reversed motion starts from its end time.
    m_Time = m_Reverse ? m_EndTime : m_StartTime;
}

void CKovoActorMotion::SetToPart(float a_Part)
{
    NALO_ASSERT(IsInitialized());
    if (a_Part < 0.0f)
    {
        Report("Setting motion to part < 0.0f");
        a_Part = 0.0f;
    }
    else if (a_Part > 1.0f)
    {
        Report("Setting motion to part > 1.0f");
        a_Part = 1.0f;
    }
    // With start 200 and duration 1000, a part of 0.5 sets the time to 700.
    m_Time = static_cast<int>(static_cast<float>(m_Duration) * a_Part) + m_StartTime;
}

float CKovoActorMotion::GetPart() const
{
    if (!IsInitialized())
        return 0.0f;
    // This is the inverse of SetToPart and returns 0 before a motion is set.
    return static_cast<float>(m_Time - m_StartTime) / static_cast<float>(m_Duration);
}

bool CKovoActorMotion::IsFinished() const
{
    NALO_ASSERT(IsInitialized());
    // A failed motion counts as finished; a looping one never does, whatever m_Finished holds.
    if (m_Error)
        return true;
    if (m_Loop)
        return false;
    return m_Finished;
}
