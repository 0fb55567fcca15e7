// The base of every enemy: a game object that draws nothing itself (its
// body is an actor child, CMkActor or CMkCursorActor) and runs what all
// enemies share: the activity gate, its main state, a look at the target
// twice a second, limited turning, damage and death with the hero's kill
// and score, the battle music of the level's "muziek" object, motions and
// one sound at a time.
//
// Kinds derive from it (through the walking and standing enemies) and
// supply the abstract operations: ranges, main state, collision box, type
// and sounds. The body is kept by SetBody, which links it as a child; the
// enemy adds body and death smoke to its sub-level when it enters one.
#pragma once

#include "MKEnemyInfo.h"

#include "IMkHudTarget.h"

#include "KovoGameObject.h"
#include "KovoObjectReference.h"
#include "KovoSound.h"

#include "NaloRCPointer.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>

class CKovoActor;
class CKovoActorMotion;
class CKovoActorSettings;
class CKovoSoundFileName;
class CMkEnemyMainState;
class CMkSmokeEffect;

class CMkEnemy : public CKovoGO, public IMkHudTarget
{
public:
    // Motion types; NR_MOTION of them.
    enum Motion
    {
        EM_START = 0,
        EM_IDLE = 1,
        EM_WALKFW = 2,
        EM_WALKBW = 3,
        EM_HIT = 4,
        EM_DEATH = 5,
        EM_SHOOT = 6,
        NR_MOTION = 7
    };
    // Sound events of HasSound and PlaySound.
    enum SoundEvent
    {
        SE_CALM = 0,
        SE_NOTICED = 1,
        SE_SHOT = 2,
        SE_HIT = 3,
        SE_DEATH = 4
    };
    // PlayMotion's speed for "0.8 up to 1.2 at random".
    static constexpr float RANDOM_SPEED = FLT_MAX;
    // Vision tests at most this often.
    static constexpr int32_t VISION_INTERVAL = 500;

    // The game object is named a_ObjectName + "Actor"; a_KindName names the
    // settings file. The death smoke is made here as a child.
    CMkEnemy(const std::string& a_ObjectName, const std::string& a_ActorFileName, const std::string& a_KindName);
    ~CMkEnemy() override;

    static const char* GetMotionName(int a_Type);
    // The enemy an aimed-at object belongs to (the hero's shots and its
    // heads-up display ask): the owner of an enemy body, or an enemy
    // itself; null for anything else (decoration actors, buttons).
    static CMkEnemy* FromTarget(CKovoGO* a_Object);

    // ----- Settings and state
    const CMkEnemyInfo& GetInfo() const { return m_Info; }
    CMkEnemyInfo& GetInfo() { return m_Info; }
    int GetHealth() const { return m_Health; }
    bool IsDead() const { return m_Health < 1; }
    bool IsFrozen() const { return m_Frozen; }
    void Freeze() { m_Frozen = true; }
    void UnFreeze() { m_Frozen = false; }
    float GetEyeHeight() const { return m_EyeHeight; }
    Vec3d GetEyePosition();

    // ----- Target and vision
    CNaloRCPointer<CKovoObjectReference> GetTarget() const { return m_Target; }
    // The target's object while it lives and is not destroyed; else null.
    CKovoGO* GetTargetObject() const;
    bool GetTargetFlag() const { return m_TargetCountsForPlayer; }
    bool IsTargetDetected(int32_t a_Now) const;
    bool IsTargetInAttackRange(int32_t a_Now) const;
    void SetLastSeenTime(int32_t a_Time) { m_LastSeenTime = a_Time; }
    int32_t GetLastSeenTime() const { return m_LastSeenTime; }
    int32_t GetLastVisionTime() const { return m_LastVisionTime; }
    float GetTargetDistance() const { return m_TargetDistance; }
    float GetTargetHeading() const { return m_TargetHeading; }
    bool IsTargetVisible() const { return m_TargetVisible; }
    // The facing heading (VectorToHeading convention): the actor's yaw since
    // its initial rotation, less pi/2. Walkers, which turn their cursor
    // actor, answer from it.
    virtual float GetFacing();

    // ----- Main state
    // Deletes the current one (if any) and keeps the new one (may be null).
    void SetMainState(std::unique_ptr<CMkEnemyMainState> a_State);
    // Asserts "m_MainState != 0".
    CMkEnemyMainState& GetMainState() const;
    bool HasMainState() const { return m_MainState != nullptr; }

    // ----- Body, smoke, motions, sounds
    CKovoActorMotion& GetActorMotion();
    // Asserts "m_Settings != 0".
    CKovoActorSettings& GetActorSettings();
    CMkSmokeEffect* GetSmokeEffect() const;
    // At most one sound at a time: a running one-shot is never cut off, the
    // same looping sound is not restarted, another looping one is stopped.
    // Sound off (no sound returned) plays nothing and is no fault.
    void PlaySoundFile(const CKovoSoundFileName& a_File, bool a_Loop, float a_Volume);
    // A kind's six sounds for its sound events: two calm ones (one drawn at
    // random), then noticed, shot, hit and death; other events play nothing.
    void PlayEventSound(const CKovoSoundFileName (&a_Files)[6], int a_Event);
    CKovoSound* GetSound() const { return m_Sound.Get(); }
    // Whether the body's definition has the motion of that name.
    bool ActorHasMotion(const char* a_Name);

    // ----- Battle music (one counter and one flag for all enemies)
    static int GetAttackCounter() { return s_AttackCounter; }
    static bool GetSpecialMusic() { return s_SpecialMusic; }
    // For tests and a new game: no fights, no special music.
    static void ResetMusicState();
    void SetSpecialMusic(bool a_On);
    // The first object named "muziek" (any case) of the sub-level when it
    // is the level's music object; null otherwise.
    CKovoGO* FindMusicObject();

    // ----- IMkHudTarget
    int GetKindNumber() override { return GetEnemyType(); }
    float GetFullHealth() override { return static_cast<float>(m_Info.GetHealth()); }
    float GetRemainingHealth() override { return static_cast<float>(m_Health); }

    // ----- CKovoGO: the body's position
    Vec3d GetPosition() override;
    bool SetPosition(const Vec3d& a_Position) override;

    // ----- The enemy's own virtual operations
    virtual void IncAttackCounter();
    virtual void DecAttackCounter();
    virtual void UpdateHeading(int32_t a_Now, int32_t a_Step);
    virtual void Die();
    virtual float GetViewAngle() = 0;
    virtual float GetSenseRange() = 0;
    virtual float GetVisualRange() = 0;
    virtual void TurnToTarget(int32_t a_Step);
    virtual void TurnToPosition(const Vec3d& a_Position, int32_t a_Step);
    virtual void CanSeeTarget(int32_t a_Now);
    // The distance the vision test holds against the sense and visual
    // ranges: the straight one; kinds that hang above the floor measure
    // across only.
    virtual float GetRangeDistance(const Vec3d& a_Position, const Vec3d& a_Point);
    virtual void InitSettings(CNaloRCPointer<CKovoSubLevel> a_New);
    virtual void LeaveSubLevel(CNaloRCPointer<CKovoSubLevel> a_Old);
    virtual void CreateMainState() = 0;
    virtual bool HasMotion(int a_Type);
    virtual void PlayMotion(int a_Type, bool a_Loop, float a_Speed);
    virtual void FaceTarget();
    virtual void SetTarget(CNaloRCPointer<CKovoObjectReference> a_Target, bool a_CountsForPlayer);
    virtual void SetupCollisionBox() = 0;
    // The body; asserts "HasActor()". The base keeps the body given to SetBody.
    virtual CKovoActor& GetActor();
    virtual bool IsActor(const CKovoGO* a_Object) const;
    virtual bool HasActor() const;
    virtual void SetAlpha(float a_Alpha);
    // Enemy and body inactive, the body invisible, both destroyed.
    virtual void Remove();
    virtual int GetEnemyType() = 0;
    virtual bool HasSound(int a_Event) = 0;
    virtual void PlaySound(int a_Event) = 0;

protected:
    // Links the body as a child (once); the enemy adds it to its sub-level.
    void SetBody(CKovoActor* a_Body);
    CKovoActor* GetBody() const;

    void DoOnFrameCall(int32_t a_Now, int32_t a_Step) override;
    void DoOnRender() override;
    bool DoOnCommand(const std::string& a_Command, CKovoGO* a_Sender, const CNSArgList& a_Arguments) override;
    void DoOnDamage(float a_Amount, CKovoGO* a_By, const Vec3d* a_Position) override;
    void DoOnSubLevelChange(CNaloRCPointer<CKovoSubLevel> a_Old, CNaloRCPointer<CKovoSubLevel> a_New) override;

    // The point the vision test aims at: an actor's box centre, else the position.
    static Vec3d GetTargetPoint(CKovoGO& a_Target);
    // The limited turn toward a heading (both in the facing convention).
    void TurnToHeading(float a_Heading, int32_t a_Step);
    void SendMusicCommand(const char* a_Command);

    CNaloRCPointer<CKovoObjectReference> m_Target;
    std::unique_ptr<CMkEnemyMainState> m_MainState;
    bool m_Frozen = false;
    float m_EyeHeight = 0.0f;
    CNaloRCPointer<CKovoSound> m_Sound;
    bool m_SoundLoops = false;
    std::string m_SoundName;
    CMkEnemyInfo m_Info;
    float m_TargetDistance = FLT_MAX;
    float m_TargetHeading = 0.0f;
    bool m_TargetVisible = false;
    int32_t m_LastSeenTime = -1;
    int32_t m_LastVisionTime = -1;
    bool m_TargetCountsForPlayer = false;
    CKovoGO* m_Effect = nullptr;
    int32_t m_Health;

private:
    CKovoGO* m_Body = nullptr;
    std::string m_ActorFileName;

    static int s_AttackCounter;
    static bool s_SpecialMusic;
};
