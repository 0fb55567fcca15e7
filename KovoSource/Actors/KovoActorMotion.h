// Plays one named motion of an actor's definition on its engine actor: the
// time in whole milliseconds, forwards or backwards at a speed factor,
// looping or stopping at the end, weighted, and cross-faded from the
// previous motion over a quarter of a second when the motion changes.
#pragma once

#include "NaloObject.h"

#include <string>

class CKovoActor;
struct geMotion;

class CKovoActorMotion : public CNaloObject
{
public:
    explicit CKovoActorMotion(CKovoActor* a_Owner) : m_Owner(a_Owner) {}
    ~CKovoActorMotion() override = default;

    void SetMotion(const std::string& a_Name);
    // Asserts "IsInitialized()".
    geMotion* GetMotion() const;
    const std::string& GetMotionName() const { return m_MotionName; }
    // Loop flag, direction from the sign of a_Speed, factor from its size.
    void Play(const std::string& a_Name, bool a_Loop, float a_Speed);

    void SetLoop(bool a_Loop) { m_Loop = a_Loop; }
    bool GetLoop() const { return m_Loop; }
    void SetReverse(bool a_Reverse) { m_Reverse = a_Reverse; }
    bool GetReverse() const { return m_Reverse; }
    void SetTimeFactor(float a_Factor);
    float GetTimeFactor() const { return m_TimeFactor; }
    void SetBlendAmount(float a_Amount);
    float GetBlendAmount() const { return m_BlendAmount; }

    void Advance(int a_Elapsed);
    void Rewind();
    void SetToPart(float a_Part);
    float GetPart() const;
    bool IsFinished() const;
    bool IsInitialized() const { return m_GeMotion != nullptr && !m_Error; }

    int GetTime() const { return m_Time; }
    int GetStartTime() const { return m_StartTime; }
    int GetEndTime() const { return m_EndTime; }
    float GetFadeAmount() const { return m_FadeAmount; }
    geMotion* GetPreviousMotion() const { return m_PreviousGeMotion; }
    bool HasError() const { return m_Error; }
    // Poses the actor at the current time (items drive the time themselves).
    void ApplyPose(int a_Elapsed);

private:
    void Report(const std::string& a_Message) const;

    CKovoActor* m_Owner;
    std::string m_MotionName;
    int m_Time = 0;
    int m_StartTime = -1;
    int m_EndTime = -1;
    int m_Duration = -1;
    geMotion* m_GeMotion = nullptr;
    bool m_Loop = true;
    bool m_Reverse = false;
    float m_TimeFactor = 1.0f;
    bool m_Error = false;
    float m_BlendAmount = 1.0f;
    bool m_Finished = false;
    geMotion* m_PreviousGeMotion = nullptr;
    int m_PreviousTime = -1;
    float m_FadeAmount = 0.0f;
};
